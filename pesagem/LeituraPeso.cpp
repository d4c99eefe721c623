/*
 * Rules that turn a scale's answer into a weight. SepararTexto and SepararPeso first clean the
 * answer with mStr::SomenteASCII, then hand it to CortaLinha and PesoDaLinha. Those cut 1-based,
 * inclusive positions, and PesoDaLinha reshapes the field into a decimal text for ConvertePeso.
 * The other functions cover the dynamic field, the plain-digits mode, the raw display rulers, the
 * command and parity items and readable log text. All of them are stateless except
 * ProcessaDigitos, whose accumulator belongs to the caller.
 */
#include "LeituraPeso.h"

#include "NumberFormat.h"
#include "mLib.h"

using namespace Qt::Literals::StringLiterals;

namespace leitura {

Currency ConvertePeso(const QString &texto)
{
    // Text that does not parse gives a default Currency, never an error.
    return plat::TryStrToCurr(texto).value_or(Currency{});
}

QString FormataPeso(Currency peso)
{
    return plat::FormatCurr(u"#,##0.000"_s, peso);
}

QString SepararTexto(const QString &texto, int ini, int fin)
{
    return CortaLinha(mStr::SomenteASCII(texto), ini, fin);
}

Currency SepararPeso(const QString &texto, bool duasCasas, int ini, int fin)
{
    return PesoDaLinha(mStr::SomenteASCII(texto), duasCasas, ini, fin);
}

QString CortaLinha(const QString &linha, int ini, int fin)
{
    // As a copy of (fin - ini + 1) characters from ini: a start before the text counts from 1.
    // Counted in 64 bits: extreme positions overflow an int.
    const qint64 count = static_cast<qint64>(fin) - ini + 1;
    if (count <= 0)
        return {};
    // A start below 1 moves the start to position 1 but keeps the count. So ini 0, fin 3 takes
    // four characters from position 1, and a line that is too short gives fewer.
    return linha.mid(std::max(ini, 1) - 1, count);
}

Currency PesoDaLinha(const QString &linha, bool duasCasas, int ini, int fin)
{
    QString f = CortaLinha(linha, ini, fin);
    // A short field means the positions run past the end of the line; this is reported as
    // PesoTamanhoErrado rather than as a smaller weight.
    if (f.size() != static_cast<qint64>(fin) - ini + 1)
        return PesoTamanhoErrado;
    // Blanks become zeros and a dot becomes a comma, so " 12.5" becomes "012,5".
    f.replace(QLatin1Char(' '), QLatin1Char('0'));
    f.replace(QLatin1Char('.'), QLatin1Char(','));
    // With no separator and more than three characters, a comma goes before the last two or three
    // digits: "001234" becomes "0012,34" with two decimals or "001,234" with three.
    if (!f.contains(QLatin1Char(',')) && f.size() > 3)
        f.insert(f.size() - mRot::IfThen(duasCasas, 2, 3), QLatin1Char(','));
    return ConvertePeso(f);
}

QString TextoDinamico(const QString &resposta, bool duasCasas)
{
    QString t = mStr::PadRight(resposta, 6, QLatin1Char('0'), true);
    // The comma goes in front of the character at position 6 - k (1-based).
    t.insert(6 - mRot::IfThen(duasCasas, 1, 2) - 1, QLatin1Char(','));
    return t;
}

std::optional<QString> ProcessaDigitos(const QString &resposta, QString &acumulado)
{
    QString t = mStr::SomenteNumeros(resposta, false);
    // Text that is not all digits also throws away any pieces collected so far.
    if (!mStr::ContemSomenteNumeros(t)) {
        acumulado.clear();
        return std::nullopt;
    }
    // A single character is a piece of a split answer: it is appended, and the running text is
    // shown.
    if (t.size() == 1) {
        acumulado += t;
        return acumulado;
    }
    // A six-character text, or exactly "0000,00", starts a new accumulation and shows nothing yet.
    if (t.size() == 6 || (t.size() == 7 && t == QLatin1String("0000,00"))) {
        acumulado = t;
        return std::nullopt;
    }
    // This one value is shown as "000,000".
    if (t == QLatin1String("0000,000"))
        t = u"000,000"_s;
    acumulado.clear();
    return t;
}

QStringList LinhasModoBruto(const QString &resposta)
{
    const QString limpo = mStr::SomenteASCII(resposta);
    if (limpo.isEmpty())
        return {};
    QString unidades, dezenas;
    // The units ruler repeats 1 to 9 and then 0. The tens ruler writes p / 10 at each multiple of
    // ten, so position 100 writes "10" across two characters.
    for (int p = 1; p <= limpo.size(); ++p) {
        unidades += QLatin1Char(static_cast<char>('0' + p % 10));
        // A two-digit mark pushes the rest of the ruler one place right, as it always did.
        dezenas += p % 10 == 0 ? QString::number(p / 10) : u" "_s;
    }
    return {limpo, unidades, dezenas};
}

bool PosicoesValidas(int ini, int fin)
{
    // Equal positions are refused because the check needs ini strictly below fin.
    return ini > 0 && fin > 0 && ini < fin;
}

std::optional<unsigned char> ComandoPeso(const QString &comando)
{
    if (comando.isEmpty())
        return std::nullopt;
    const int n = mConv::ToInt(comando, 0);
    // Only the low byte counts: a number whose low byte is 0, such as 256, falls back to the first
    // character's code, also cut to one byte.
    if ((n & 0xFF) != 0)
        return static_cast<unsigned char>(n & 0xFF);
    return static_cast<unsigned char>(comando[0].unicode() & 0xFF);
}

std::optional<TParity> ParidadePorTexto(const QString &texto)
{
    if (texto.isEmpty())
        return std::nullopt;
    switch (texto[0].unicode()) {
    case u'E':
        return pEven;
    case u'M':
        return pMark;
    case u'O':
        return pOdd;
    case u'S':
        return pSpace;
    default:
        // Any other first letter, including 'N', gives no parity.
        return pNone;
    }
}

QString TextoLegivel(const QString &texto)
{
    static const char *const kNomes[32] = {"NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",  "HT",  "LF",
                                           "VT",  "FF",  "CR",  "SO",  "SI",  "DLE", "DC1", "DC2", "DC3", "DC4", "NAK",
                                           "SYN", "ETB", "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};
    QString out;
    out.reserve(texto.size());
    for (const QChar c : texto) {
        const char16_t u = c.unicode();
        // Codes below 32 get their names from the table, which is indexed by the code itself, so
        // the table must keep all 32 entries in order.
        if (u < 32)
            out += QLatin1Char('<') + QLatin1String(kNomes[u]) + QLatin1Char('>');
        else if (u == 0x7F)
            out += u"<DEL>"_s;
        else if (c.category() == QChar::Other_Control || u == 0x2028 || u == 0x2029)
            out += QLatin1Char('<') + QString::number(u, 16).toUpper().rightJustified(2, QLatin1Char('0')) +
                   QLatin1Char('>');
        else
            out += c;
    }
    return out;
}

} // namespace leitura
