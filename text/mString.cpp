/*
 * Implements TmStr's text routines: trimming, character filters, padding, replacing, counting,
 * joining and splitting, zero-filling numbers, removing accents, and wrapping text to a canvas
 * width. No routine keeps state between calls. The decimal separator, screen width and number
 * formatting come from plat calls on each use. Routines build on one another: SomenteNumeros and
 * SomenteASCII trim first, RemoveEspacosDuplos and Ocorre go through Replace, the list Concatena
 * calls the single one, and GetStringInfo wraps text through SplitB.
 */
#include "mString.h"

#include "Canvas.h"
#include "NumberFormat.h"
#include "RegionalSettings.h"
#include "System.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// Only the ASCII digits 0 to 9 count; digits of other scripts are not accepted.
bool IsDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}
} // namespace

QString TmStr::Trim(const QString &Texto)
{
    qsizetype b = 0, e = Texto.size();
    while (b < e && Texto[b].unicode() <= 32)
        ++b;
    while (e > b && Texto[e - 1].unicode() <= 32)
        --e;
    return Texto.mid(b, e - b);
}

QString TmStr::SomenteNumeros(const QString &Texto, bool DeleteDecimalSeparator)
{
    // With separator ',' and DeleteDecimalSeparator false, " R$ 12,50 " gives "12,50"; with true
    // it gives "1250".
    const QChar sep = plat::DecimalSeparator();
    QString out;
    for (QChar c : Trim(Texto))
        if (IsDigit(c) || (!DeleteDecimalSeparator && c == sep))
            out += c;
    return out;
}

bool TmStr::ContemSomenteNumeros(const QString &Texto)
{
    for (QChar c : Texto)
        if (IsDigit(c))
            return true;
    return false;
}

QString TmStr::SomenteASCII(const QString &Texto)
{
    QString out;
    for (QChar ch : Trim(Texto)) {
        const char16_t c = ch.unicode();
        // Keeps codes 32 to 126 and the ranges 192–214, 217–220 and 224–252, so codes 215, 216,
        // 221 to 223 and everything from 253 on are dropped.
        if ((c >= 32 && c <= 126) || (c >= 192 && c <= 214) || (c >= 217 && c <= 220) || (c >= 224 && c <= 252))
            out += ch;
    }
    return out;
}

QString TmStr::PadRight(const QString &Texto, int Tamanho, QChar PadChar, bool abCortarTexto)
{
    QString out = Texto;
    // A negative count means Texto is already longer, so nothing is added; only abCortarTexto
    // shortens it, keeping the rightmost characters: "12345" with Tamanho 3 gives "345".
    const qsizetype missing = Tamanho - Texto.size();
    if (missing > 0)
        out.prepend(QString(missing, PadChar));
    if (abCortarTexto && out.size() > Tamanho)
        out = Tamanho > 0 ? out.right(Tamanho) : QString();
    return out;
}

QString TmStr::Replace(const QString &Texto, const QString &Este, const QString &PorEste, bool IgnoraCaseSensitive)
{
    // An empty pattern returns the input unchanged, since QString::replace with an empty pattern
    // would insert PorEste between every character.
    if (Este.isEmpty())
        return Texto;
    QString out = Texto;
    return out.replace(Este, PorEste, IgnoraCaseSensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
}

QString TmStr::RemoveEspacosDuplos(const QString &S)
{
    QString out = S;
    // Loops because one pass halves a run of spaces: "a    b" becomes "a  b", then "a b".
    while (out.contains(QLatin1String("  ")))
        out = Replace(out, u"  "_s, u" "_s);
    return out;
}

QString TmStr::StrZero(int Valor, int Tamanho)
{
    if (Tamanho <= 0)
        return QString::number(Valor);
    // The mask has Tamanho zeros, "000" for Tamanho 3.
    return plat::FormatFloat(QString(Tamanho, QLatin1Char('0')), Valor);
}

int TmStr::Ocorre(const QString &Texto, const QString &SubTexto)
{
    if (Texto.isEmpty() || SubTexto.isEmpty())
        return 0;
    // Counts by how much removing every occurrence shortens the text: "ababa" with "ab" loses 4
    // characters, and 4 / 2 = 2. Matches do not overlap, so "aaa" with "aa" gives 1.
    return static_cast<int>((Texto.size() - Replace(Texto, SubTexto, QString()).size()) / SubTexto.size());
}

QString TmStr::RepeteStr(const QString &Texto, int Qtd)
{
    return Qtd <= 0 ? QString() : Texto.repeated(Qtd);
}

void TmStr::Concatena(QString &asEste, const QString &asComEste, const QString &asSeparadorSePreenchido,
                      bool asValidaSeJaExiste)
{
    // The skip tests whether asEste already holds the separator text; an empty separator never
    // skips.
    if (asValidaSeJaExiste && !asSeparadorSePreenchido.isEmpty() && asEste.contains(asSeparadorSePreenchido))
        return;
    // An empty asEste takes asComEste alone, so the result never starts with a separator.
    if (asEste.isEmpty())
        asEste = asComEste;
    else
        asEste += asSeparadorSePreenchido + asComEste;
}

QString TmStr::Concatena(const TvqdArrayString &aaLista, const QString &asSeparador)
{
    QString out;
    for (const QString &item : aaLista)
        Concatena(out, item, asSeparador, false);
    return out;
}

void TmStr::SplitB(const QString &asText, QChar asSplitToken, QStringList &aoOut)
{
    aoOut.clear();
    QString run;
    for (QChar c : asText) {
        // Each token is its own element and the runs between tokens stay whole, so "a  b" gives
        // "a", " ", " ", "b", and joining the pieces rebuilds the text.
        if (c == asSplitToken) {
            if (!run.isEmpty())
                aoOut << run;
            aoOut << QString(c);
            run.clear();
        } else {
            run += c;
        }
    }
    if (!run.isEmpty())
        aoOut << run;
}

void TmStr::Split(const QString &Texto, QChar Separador, QStringList &MatrizSaida, bool IgnorarStringVazias,
                  bool LimpaMatrizSaida)
{
    if (LimpaMatrizSaida)
        MatrizSaida.clear();
    for (const QString &campo : Texto.split(Separador))
        if (!IgnorarStringVazias || !Trim(campo).isEmpty())
            MatrizSaida << campo;
}

TStringInfo TmStr::GetStringInfo(const QString &asText, const TCanvas &aoCanvas, int aiMaxLineWidth)
{
    const int screen = plat::ScreenWidth();
    // A width that is not positive or is wider than the screen falls back to half the screen
    // width.
    const int maxWidth = (aiMaxLineWidth <= 0 || aiMaxLineWidth > screen) ? screen / 2 : aiMaxLineWidth;
    TStringInfo info;

    auto emit = [&](const QString &line) {
        info.MaxLineWidth = std::max(info.MaxLineWidth, aoCanvas.TextWidth(line));
        if (!info.ScreenText.isEmpty())
            info.ScreenText += u"\r\n"_s;
        info.ScreenText += line;
    };
    auto layout = [&](const QString &paragraph) {
        if (!paragraph.isEmpty()) {
            QStringList pieces;
            SplitB(paragraph, QLatin1Char(' '), pieces);
            QString line;
            for (const QString &piece : pieces) {
                // Pieces are added while the line fits; the piece that overflows starts the next
                // line, so a line can begin with a space, and a piece wider than maxWidth still
                // sits on a line alone.
                if (aoCanvas.TextWidth(line + piece) <= maxWidth) {
                    line += piece;
                } else {
                    emit(line);
                    line = piece;
                    ++info.LineCount;
                }
            }
            if (!line.isEmpty())
                emit(line);
        }
        // Each paragraph adds one to LineCount, an empty one too, besides one per wrap; an empty
        // paragraph adds nothing to ScreenText.
        ++info.LineCount;
    };

    QString paragraph;
    for (QChar c : asText) {
        // CR ends a paragraph and LF is dropped, so "a\r\nb" and "a\rb" split alike, while a lone
        // LF joins its lines.
        if (c == QLatin1Char('\r')) {
            layout(paragraph);
            paragraph.clear();
        } else if (c != QLatin1Char('\n')) {
            paragraph += c;
        }
    }
    if (!paragraph.isEmpty())
        layout(paragraph);
    info.TextHeight = aoCanvas.TextHeight(u"A"_s) * info.LineCount;
    return info;
}

QString TmStr::PadLeft(const QString &Texto, int Tamanho)
{
    if (Tamanho <= 0)
        return {};
    return Texto.size() >= Tamanho ? Texto.left(Tamanho) : Texto + QString(Tamanho - Texto.size(), QLatin1Char(' '));
}

QString TmStr::Campo(const QString &Texto, QChar Separador, int Indice)
{
    if (Indice < 1)
        return {};
    const QStringList campos = Texto.split(Separador);
    return Indice <= campos.size() ? campos.at(Indice - 1) : QString();
}

QString TmStr::StrZeroSinal(std::int64_t Valor, int Tamanho)
{
    const bool negativo = Valor < 0;
    // Negating Valor + 1 before the cast avoids overflow on the smallest int64, which yields
    // 9223372036854775808.
    const QString digitos =
        negativo ? QString::number(static_cast<std::uint64_t>(-(Valor + 1)) + 1) : QString::number(Valor);
    const QString cheio =
        digitos.size() < Tamanho ? QString(Tamanho - digitos.size(), QLatin1Char('0')) + digitos : digitos;
    return negativo ? QLatin1Char('-') + cheio : cheio;
}

QString TmStr::RemoveAcentos(const QString &Texto)
{
    static const QString com = u"ÁÀÂÃÄÉÈÊËÍÌÎÏÓÒÔÕÖÚÙÛÜÇÑÝáàâãäéèêëíìîïóòôõöúùûüçñýÿªº"_s;
    static const QString sem = u"AAAAAEEEEIIIIOOOOOUUUUCNYaaaaaeeeeiiiiooooouuuucnyyao"_s;
    QString r = Texto;
    for (QChar &c : r) {
        // Position i in com maps to position i in sem, so both strings must keep the same length
        // and order.
        const qsizetype i = com.indexOf(c);
        if (i >= 0)
            c = sem.at(i);
    }
    return r;
}
