// TmStr: amounts in words for cheques, receipts and promissory notes.

#include "mString.h"

#include "Currency.h"
#include "Exceptions.h"

#include <array>

using namespace Qt::Literals::StringLiterals;

namespace {

// Index 0 is empty so that a zero digit adds no word.
const std::array<QString, 10> kUnidades = {u""_s,      u"Um"_s,   u"Dois"_s, u"Três"_s, u"Quatro"_s,
                                           u"Cinco"_s, u"Seis"_s, u"Sete"_s, u"Oito"_s, u"Nove"_s};
const std::array<QString, 10> kDezADezenove = {u"Dez"_s,      u"Onze"_s,    u"Doze"_s,      u"Treze"_s,
                                               u"Quatorze"_s, u"Quinze"_s,  u"Dezesseis"_s, u"Dezessete"_s,
                                               u"Dezoito"_s,  u"Dezenove"_s};
// Entries 0 and 1 stay empty: a tens digit of 1 is read from kDezADezenove together with the units
// digit.
const std::array<QString, 10> kDezenas = {u""_s,          u""_s,         u"Vinte"_s,   u"Trinta"_s,  u"Quarenta"_s,
                                          u"Cinqüenta"_s, u"Sessenta"_s, u"Setenta"_s, u"Oitenta"_s, u"Noventa"_s};
const std::array<QString, 10> kCentenas = {
    u""_s,           u"Cento"_s,      u"Duzentos"_s,   u"Trezentos"_s,  u"Quatrocentos"_s,
    u"Quinhentos"_s, u"Seiscentos"_s, u"Setecentos"_s, u"Oitocentos"_s, u"Novecentos"_s};

// Indexes of the five groups: three-digit billions, millions, thousands and units, then the cents
// padded to three digits.
enum { Bilhoes, Milhoes, Milhares, Unidades, Centavos };

// The cents slot holds a marker, '!' for singular and '?' for plural, which Extenso swaps for the
// caller's cent words only after the whole text is joined.
const std::array<QString, 5> kSingular = {u" Bilhão"_s, u" Milhão"_s, u" Mil"_s, u""_s, u" !"_s};
const std::array<QString, 5> kPlural = {u" Bilhões"_s, u" Milhões"_s, u" Mil"_s, u""_s, u" ?"_s};

int Dig(QChar c)
{
    return c.unicode() - u'0';
}

// Reads three digits: the hundreds, then the tens and units, joined by " e ". "115" gives "Cento e
// Quinze", "235" gives "Duzentos e Trinta e Cinco" and "020" gives "Vinte"; "000" gives nothing
// and "100" alone gives "Cem".
QString Grupo(const QString &g)
{
    if (g == u"000")
        return {};
    if (g == u"100")
        return u" Cem "_s;
    QString r;
    const auto junta = [&r](const QString &palavra) {
        if (!r.isEmpty())
            r += u" e "_s;
        r += palavra;
    };
    const int c = Dig(g.at(0));
    const int d = Dig(g.at(1));
    const int u = Dig(g.at(2));
    if (c != 0)
        r += kCentenas[c];
    if (d == 1)
        junta(kDezADezenove[u]);
    else if (d >= 2)
        junta(kDezenas[d]);
    if (u != 0 && d != 1)
        junta(kUnidades[u]);
    return r;
}

// Accents taken off, quotes and tildes dropped: what a cheque printer takes.
QString SemAcentos(const QString &t)
{
    QString r;
    for (QChar c : TmStr::RemoveAcentos(t))
        if (c != u'"' && c != u'\'' && c != u'`' && c != u'~' && c != QChar(0x00B4))
            r += c;
    return r;
}

} // namespace

QString TmStr::Extenso(Currency Valor, const QString &IntSing, const QString &IntPlural, const QString &DecSing,
                       const QString &DecPlural)
{
    // Cents as the currency format shows them (two places, half away from zero); the
    // currency name is judged on that rounded amount.
    if (Valor.Value < 0)
        throw EConvertError(u"Extenso: valor negativo"_s);
    // Value/100 gives cents, and a remainder of 50 or more rounds up: a Value of 12350 gives 124
    // cents.
    const std::int64_t centavos = Valor.Value / 100 + (Valor.Value % 100 >= 50 ? 1 : 0);
    // 10^14 cents is one trillion whole units, more than the twelve integer digits the four groups
    // hold.
    constexpr std::int64_t kTrilhao = 1'000'000'000'000LL * 100;
    if (centavos >= kTrilhao)
        throw EConvertError(u"Extenso: valor a partir de um trilhão"_s);
    // Twelve integer digits, a point and two cents make 15 characters: 1234,56 gives
    // "000000001234.56", read as groups 000, 000, 001 and 234, with cents 056.
    const QString texto =
        (QString::number(centavos / 100) + u'.' + QString::number(centavos % 100).rightJustified(2, u'0'))
            .rightJustified(15, u'0');

    std::array<QString, 5> g;
    const std::array<QString, 5> grupos = {texto.mid(0, 3), texto.mid(3, 3), texto.mid(6, 3), texto.mid(9, 3),
                                           u'0' + texto.mid(13, 2)};
    for (int i = 0; i < 5; ++i) {
        g[i] = Grupo(grupos[i]);
        // Cents after any integer words are joined by " e "; each non-empty group then takes its
        // scale word, singular only for 001.
        if (i == Centavos && grupos[i] != u"000" &&
            !(g[Bilhoes].isEmpty() && g[Milhoes].isEmpty() && g[Milhares].isEmpty() && g[Unidades].isEmpty()))
            g[i] = u" e "_s + g[i];
        if (!g[i].isEmpty())
            g[i] += grupos[i] == u"001" ? kSingular[i] : kPlural[i];
    }

    // Billions are followed by ", " when millions or thousands remain and by " e " when only units
    // do; millions follow the same rule against thousands.
    if (!g[Bilhoes].isEmpty() && !(g[Milhoes].isEmpty() && g[Milhares].isEmpty() && g[Unidades].isEmpty()))
        g[Bilhoes] += texto.mid(3, 6) != u"000000" ? u", "_s : u" e "_s;
    if (!g[Milhoes].isEmpty() && !(g[Milhares].isEmpty() && g[Unidades].isEmpty()))
        g[Milhoes] += texto.mid(6, 3) != u"000" ? u", "_s : u" e "_s;
    // Thousands before units take " e " when the units are a round hundred or below a hundred,
    // otherwise ", ": 1200 reads "Um Mil e Duzentos" and 1234 "Um Mil, Duzentos e Trinta e
    // Quatro".
    if (!g[Milhares].isEmpty() && !g[Unidades].isEmpty())
        g[Milhares] += (texto.at(9) == u'0' || texto.mid(10, 2) == u"00") ? u" e "_s : u", "_s;
    for (int i = 0; i < 4; ++i)
        if (!g[i].isEmpty() && !g[i + 1].isEmpty())
            g[i] += u' ';

    // Zero gives "Zero" with no currency word. Under one whole, the currency follows the cents
    // ("Cinqüenta Centavos de Real"), and from one to under two the singular follows the units.
    // Above a million with no units, "de" goes before the plural ("Dois Milhões de Reais").
    if (centavos == 0)
        g[Bilhoes] = u"Zero"_s;
    else if (centavos < 100)
        g[Centavos] += u" de "_s + IntSing;
    else if (centavos < 200)
        g[Unidades] += u' ' + IntSing + u' ';
    else if (centavos > 100'000'000 && g[Unidades].isEmpty())
        g[Unidades] = u" de "_s + IntPlural + u' ';
    else
        g[Unidades] += u' ' + IntPlural + u' ';

    QString r = g[Bilhoes] + g[Milhoes] + g[Milhares] + g[Unidades] + g[Centavos];
    r.replace(u'!', DecSing);
    r.replace(u'?', DecPlural);
    // Blanks added around words pile up where groups are empty; they are collapsed to single
    // blanks and the result is trimmed.
    while (r.contains(u"  "_s))
        r.replace(u"  "_s, u" "_s);
    return Trim(r);
}

QString TmStr::QuebraExtenso(double Valor, int Linha1, int Linha2)
{
    const QString t =
        SemAcentos(Extenso(Currency::FromDouble(Valor), u"Real"_s, u"Reais"_s, u"Centavo"_s, u"Centavos"_s).toUpper());
    // Pads with '*' up to the width; text that is already as wide or wider is left whole.
    const auto preenche = [](const QString &s, int largura) {
        return s.size() >= largura ? s : s + QString(largura - s.size(), u'*');
    };
    // Each line ends with '^'; when everything fits the first line, the second line is only '*'.
    if (t.size() <= Linha1)
        return preenche(t, Linha1) + u'^' + QString(std::max(Linha2, 0), u'*');

    // The break: the last blank within the width that follows a non-blank.
    const auto quebra = [](const QString &s, int largura) -> qsizetype {
        // The search starts at the last index inside the width. A result of 0 means no break was
        // found, and the first line is then empty, all '*'.
        for (qsizetype i = std::min<qsizetype>(largura, s.size()) - 1; i > 0; --i)
            if (s.at(i) == u' ' && s.at(i - 1) != u' ')
                return i;
        return 0;
    };
    const qsizetype b = quebra(t, Linha1);
    QString r = preenche(Trim(t.left(b)), Linha1) + u'^';
    QString resto = t.mid(b);
    // Reached only when the text overflows the first line, so a zero or negative second width
    // throws only then.
    if (Linha2 <= 0)
        throw EConvertError(u"QuebraExtenso: o valor por extenso não cabe em linhas de %1 caracteres"_s.arg(Linha2));
    // What does not fit the second line goes on over further lines of the same width.
    while (resto.size() > Linha2) {
        qsizetype c = quebra(resto, Linha2);
        if (c == 0)
            c = Linha2; // a single word wider than the line
        r += preenche(resto.left(c), Linha2) + u'^';
        // Each further piece keeps at its front the blank it was split at, since only the first
        // line is trimmed.
        resto = resto.mid(c);
    }
    return r + preenche(resto, Linha2) + u'^';
}
