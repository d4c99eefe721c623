/*
 * Decides, by input type, which characters a labelled edit or combo refuses, and cleans text
 * pasted or dropped into one. ColagemPorTamanho trims or refuses a paste by the maximum size;
 * LimpaParaCombo turns a comma or point into the decimal separator and runs each character through
 * the combo's filter.
 */
#include "FiltrosEntrada.h"

#include "RegionalSettings.h"
#include "mString.h"

#include <algorithm>

namespace entrada {
namespace {

char16_t Maiuscula(QChar c)
{
    const char16_t u = c.unicode();
    // Only ASCII a to z are raised, by the 32 between 'a' (97) and 'A' (65); any other character
    // comes back as it was.
    return u >= u'a' && u <= u'z' ? static_cast<char16_t>(u - 32) : u;
}

bool Entre(char16_t c, char16_t de, char16_t ate)
{
    return c >= de && c <= ate;
}

bool Digito(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

bool CampoNumerico(TInputType Tipo)
{
    return Tipo == itNumeros || Tipo == itDinheiro;
}

// The filters of both controls; a numbers combo also takes the blank.
bool Recusa(TInputType Tipo, QChar Key, bool brancoEmNumeros)
{
    const char16_t c = Maiuscula(Key);
    switch (Tipo) {
    case itNumeros:
        // Digits (48 to 57) and control characters below 32 pass; the combo's range starts at 33,
        // which lets the blank (32) through too.
        return c >= 128 || Entre(c, brancoEmNumeros ? 33 : 32, 47) || Entre(c, 58, 127);
    case itDinheiro:
        // Besides digits, money lets through 44, 45 and 46 (comma, minus, point).
        return c >= 128 || Entre(c, 32, 43) || c == 47 || Entre(c, 58, 127);
    case itLetras:
        return Digito(c);
    case itNormal:
        break;
    }
    return false;
}

bool RecusaNoEdit(TInputType Tipo, QChar Key)
{
    return Recusa(Tipo, Key, false);
}

bool RecusaNoCombo(TInputType Tipo, QChar Key)
{
    return Recusa(Tipo, Key, true);
}

QString SomenteNumerosComSeparador(const QString &Texto)
{
    return TmStr::SomenteNumeros(Texto, false);
}

std::optional<QString> ColagemPorTamanho(const QString &Texto, TInputType Tipo, int MaxSize)
{
    if (MaxSize == 0)
        return Texto;
    // A negative MaxSize leaves no room: cabe is 0, so a number or plain field keeps nothing and a
    // money field refuses any text with a digit in it.
    const qsizetype cabe = std::max(MaxSize, 0);
    switch (Tipo) {
    case itNumeros: {
        const QString digitos = TmStr::SomenteNumeros(Texto, true);
        return Texto.size() > MaxSize ? digitos.left(cabe) : digitos;
    }
    case itDinheiro: {
        // Measured on what will land: "R$ 12,50" is five characters, not eight.
        const QString valor = SomenteNumerosComSeparador(Texto);
        if (valor.size() > cabe)
            return std::nullopt;
        return valor;
    }
    case itNormal:
    case itLetras:
        break;
    }
    return Texto.size() > MaxSize ? Texto.left(cabe) : Texto;
}

QString LimpaParaCombo(const QString &Texto, TInputType Tipo)
{
    const QChar sep = plat::DecimalSeparator();
    QString out;
    for (QChar c : Texto) {
        if (Tipo == itDinheiro && (c == u',' || c == u'.')) {
            // Any second comma or point is dropped, not only a second separator: "1.234,5" with a
            // comma separator keeps "1,2345".
            if (out.contains(sep))
                continue;
            c = sep;
        }
        // Control characters are dropped whatever the type, so a pasted line break never lands.
        if (c.unicode() < 32 || RecusaNoCombo(Tipo, c))
            continue;
        out += c;
    }
    return out;
}

} // namespace entrada
