// TmConv: ANSI number and date texts, flags, arithmetic guards, truncation and the four
// rounding rules. Rounding and truncation work on decimal digits, never on a binary
// product: 0,65 is a tie, though its double lies a hair below it.

#include "mConvert.h"

#include "DateFormat.h"
#include "DateTime.h"
#include "Decimal.h"
#include "Exceptions.h"
#include "NumberFormat.h"
#include "RegionalSettings.h"
#include "mString.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

using namespace Qt::Literals::StringLiterals;

namespace {

using plat::Decimal;
using plat::TieRule;

// A finite double as the decimal its general text (15 significant digits) shows.
Decimal Decimal15(double v)
{
    Decimal d = plat::ToDecimal(v, 15);
    // An empty digit list is a zero, so its sign is cleared here; rounding and truncation then
    // start from an unsigned zero.
    d.Negative = d.Negative && !d.Digits.empty();
    return d;
}

// ANSI: an optional sign, digits with an optional point and fraction, an optional exponent.
bool TextoAnsi(const QString &t)
{
    qsizetype i = 0;
    // Consumes a run of digits from the shared index i and returns how many it took, so each call
    // continues where the scan stopped.
    const auto digitos = [&] {
        const qsizetype inicio = i;
        while (i < t.size() && t.at(i) >= u'0' && t.at(i) <= u'9')
            ++i;
        return i - inicio;
    };
    if (i < t.size() && (t.at(i) == u'-' || t.at(i) == u'+'))
        ++i;
    // The integer part and the fraction together need at least one digit: "5." and ".5" pass, "."
    // and "-" fail.
    qsizetype n = digitos();
    if (i < t.size() && t.at(i) == u'.') {
        ++i;
        n += digitos();
    }
    if (n == 0)
        return false;
    // An exponent needs a digit after its optional sign, so "1e" and "1e+" fail instead of reading
    // as 1.
    if (i < t.size() && (t.at(i) == u'E' || t.at(i) == u'e')) {
        ++i;
        if (i < t.size() && (t.at(i) == u'-' || t.at(i) == u'+'))
            ++i;
        if (digitos() == 0)
            return false;
    }
    // Anything left over, such as a comma, a space or a currency sign, makes the text not ANSI.
    return i == t.size();
}

// Round a Currency (ten-thousandths) to `casas` decimals.
Currency ArredondaCurrency(Currency valor, int casas, TieRule empate)
{
    return plat::RoundCurrency(valor, casas, empate);
}

// Grouping goes before the decimal separator becomes a point: with "." grouping and "," decimals,
// "1.234,56" gives "1234,56" and then "1234.56"; the other order would delete the new point.
QString Ansi(QString texto)
{
    const TFormatSettings &r = plat::Regional();
    texto.remove(r.ThousandSeparator);
    if (r.DecimalSeparator != u'.')
        texto.replace(r.DecimalSeparator, u'.');
    return texto;
}

} // namespace

std::int64_t TmConv::ToInt64(const QString &Texto, int DefaultParaErro)
{
    // Any text TryStrToInt64 does not read gives the int default, widened to 64 bits.
    return plat::TryStrToInt64(Texto).value_or(DefaultParaErro);
}

double TmConv::StrAnsi2Float(const QString &Valor)
{
    // What FloatToAnsi writes, exponents included, reads back exactly.
    const QString t = Valor.trimmed();
    // TextoAnsi has already required a digit, so the string is not empty; from_chars takes no
    // leading plus, hence the skip. An out-of-range or infinite result falls through to the
    // tolerant reading.
    if (TextoAnsi(t)) {
        const std::string s = t.toStdString();
        double v = 0;
        const char *inicio = s.data() + (s.front() == '+' ? 1 : 0);
        const auto r = std::from_chars(inicio, s.data() + s.size(), v);
        if (r.ec == std::errc() && std::isfinite(v))
            return v;
    }
    // Otherwise the regional thousand separator is rewritten as the decimal separator, and the
    // text goes through Str2Float's cleaning of decorations and sign.
    const TFormatSettings &reg = plat::Regional();
    QString texto = Valor;
    texto.replace(reg.ThousandSeparator, reg.DecimalSeparator);
    return Str2Float(texto);
}

double TmConv::StrFormated2Float(const QString &asValor)
{
    // Any point the filter leaves is taken as grouping and dropped; the strict StrToFloat then
    // raises on text it cannot read.
    QString t = TmStr::SomenteNumeros(asValor, false);
    t.remove(u'.');
    return plat::StrToFloat(t);
}

double TmConv::StrFormated2FloatDef(const QString &asValor, double adDefault)
{
    // Empty text skips the strict reader; other text that fails reaches the catch, and only
    // EConvertError becomes the default.
    if (asValor.isEmpty())
        return adDefault;
    try {
        return StrFormated2Float(asValor);
    } catch (const EConvertError &) {
        return adDefault;
    }
}

QString TmConv::Str2FloatAnsi(const QString &Valor)
{
    // The tolerant value is printed in regional form, then its decimal separator becomes a point.
    QString t = plat::FloatToStr(Str2Float(Valor));
    t.replace(plat::DecimalSeparator(), u'.');
    return t;
}

QString TmConv::FloatToAnsi(double Valor)
{
    return Ansi(plat::FloatToStr(Valor));
}

QString TmConv::CurrToAnsi(Currency Valor)
{
    return Ansi(plat::CurrToStr(Valor));
}

QString TmConv::FloatToAnsiFormated(double Valor, const QString &Formato)
{
    // Grouping has no place in an ANSI number: "#,##0.00" gives "1234.56", not "1.234.56".
    return Ansi(plat::FormatFloat(Formato, Valor));
}

std::int64_t TmConv::FormatCurrencyToCompare(Currency Valor)
{
    // Value holds ten-thousandths, so dividing by 100 keeps hundredths, and integer division drops
    // the rest toward zero: 12,3456 gives 1234 and -12,3456 gives -1234.
    return Valor.Value / 100;
}

double TmConv::StrAnsiToDate(const QString &pData, double pDefaultParamErro, bool pComAspas)
{
    // A field reads only as one to four plain digits, with no sign and no spaces.
    const auto numero = [](const QString &t) -> std::optional<int> {
        if (t.isEmpty() || t.size() > 4 ||
            !std::all_of(t.begin(), t.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
            return std::nullopt;
        return t.toInt();
    };
    // With pComAspas the first character is taken as the opening quote and dropped without
    // checking it.
    QString r = pComAspas ? pData.mid(1) : pData;
    const qsizetype barra1 = r.indexOf(u'/');
    if (barra1 < 0)
        return pDefaultParamErro;
    const std::optional<int> mes = numero(r.left(barra1));
    r = r.mid(barra1 + 1);
    const qsizetype barra2 = r.indexOf(u'/');
    if (barra2 < 0)
        return pDefaultParamErro;
    const std::optional<int> dia = numero(r.left(barra2));
    r = r.mid(barra2 + 1);
    // The year has four digits: "12/31/24" is not the year 24.
    const std::optional<int> ano = r.size() >= 4 ? numero(r.left(4)) : std::nullopt;
    QString resto = r.mid(4);
    // The closing quote goes when there is one; a missing one costs no digit.
    if (pComAspas && resto.endsWith(u'\''))
        resto.chop(1);
    TDateTime data = 0;
    // After the year only nothing or a space may follow, so "12/31/20245" fails; TryEncodeDate
    // also rejects impossible dates such as month 13.
    if (!mes || !dia || !ano || (!resto.isEmpty() && resto.front() != u' ') ||
        !plat::TryEncodeDate(*ano, *mes, *dia, data))
        return pDefaultParamErro;
    // A time that does not read adds 0, leaving the date at midnight; a trailing " 10:20:30" adds
    // that time.
    return data + plat::TryStrToTime(resto.trimmed()).value_or(0);
}

bool TmConv::ToBoolean(const QString &Texto)
{
    // Only the first character counts: "Sim", "s" and "10" are true; " S" and empty text are
    // false.
    return !Texto.isEmpty() && (Texto.front() == u'S' || Texto.front() == u's' || Texto.front() == u'1');
}

QString TmConv::FromBoolean(bool Valor, bool ComAspas)
{
    const QString t = Valor ? u"S"_s : u"N"_s;
    return ComAspas ? u'\'' + t + u'\'' : t;
}

QString TmConv::FromBooleanPontinho(bool Valor, bool ComAspas)
{
    const QString t = Valor ? u"S"_s : u"."_s;
    return ComAspas ? u'\'' + t + u'\'' : t;
}

QString TmConv::IntToBin(int Valor, int DigitosBinario)
{
    // The result has DigitosBinario + 1 characters, most significant first: IntToBin(5, 3) is
    // "0101"; a negative count gives empty text and more than 4095 raises.
    if (DigitosBinario < 0)
        return {};
    if (DigitosBinario > 4095)
        throw EConvertError(u"IntToBin: %1 dígitos binários é demais"_s.arg(DigitosBinario));
    QString r;
    r.reserve(DigitosBinario + 1);
    for (int i = DigitosBinario; i >= 0; --i) {
        // Past the value's 32 bits every bit is the sign's.
        const bool bit = i >= 31 ? Valor < 0 : ((static_cast<std::uint32_t>(Valor) >> i) & 1U) != 0;
        r += bit ? u'1' : u'0';
    }
    return r;
}

bool TmConv::InRangeInt(int aiNumero, int aiInicial, int aiFinal)
{
    return aiInicial <= aiNumero && aiNumero <= aiFinal;
}

QString TmConv::ArrayIntToInStr(const QList<int> &aaInt, const QString &asSeparador)
{
    QStringList partes;
    // Plain decimal numbers joined by the separator: {1, 2, 3} with "," gives "1,2,3"; an empty
    // list gives empty text.
    for (int v : aaInt)
        partes << QString::number(v);
    return partes.join(asSeparador);
}

namespace {

// A quotient within a relative 1e-9 of a whole number is whole: 0,3 / 0,1 is 2,9999999999999996.
bool Inteiro(double q)
{
    if (!std::isfinite(q))
        return false;
    // The tolerance grows with the quotient and is never below 1e-9, so large quotients get a
    // matching absolute slack.
    const double perto = std::nearbyint(q);
    return std::fabs(q - perto) <= 1e-9 * std::max(1.0, std::fabs(q));
}

} // namespace

bool TmConv::IsMultiplo(int Valor, int Multiplo)
{
    // A Multiplo smaller than Valor, or a Multiplo of 0 or 1, is rejected, so (5, 5) and (3, 12)
    // are true and (12, 3) false. Valor -1 answers before the modulo, which for the smallest int
    // would overflow.
    if (Multiplo == 0 || Multiplo == 1 || Multiplo < Valor || Valor == 0)
        return false;
    return Valor == 1 || Valor == -1 || Multiplo % Valor == 0;
}

bool TmConv::IsMultiplo(int Valor, double Multiplo)
{
    if (Multiplo == 0 || Multiplo == 1 || Multiplo < Valor || Valor == 0)
        return false;
    return Valor == 1 || Inteiro(Multiplo / Valor);
}

bool TmConv::IsMultiplo(double Valor, int Multiplo)
{
    if (Multiplo == 0 || Multiplo == 1 || Valor > Multiplo || Valor == 0 || !std::isfinite(Valor))
        return false;
    return Valor == 1 || Inteiro(Multiplo / Valor);
}

bool TmConv::IsMultiplo(double Valor, double Multiplo)
{
    // Unlike the other overloads, Multiplo 1 is not rejected here: IsMultiplo(0.5, 1.0) is true.
    if (Multiplo == 0 || Multiplo < Valor || Valor == 0 || !std::isfinite(Valor) || !std::isfinite(Multiplo))
        return false;
    return Valor == 1 || Inteiro(Multiplo / Valor);
}

double TmConv::Divide(double Valor1, double Valor2)
{
    if (Valor2 == 0 || !std::isfinite(Valor1) || !std::isfinite(Valor2))
        return 0;
    const double q = Valor1 / Valor2;
    // A quotient whose general text carries an exponent, very large or very small, gives 0 as
    // well.
    if (!std::isfinite(q) || plat::FloatToStr(q).contains(u'E', Qt::CaseInsensitive))
        return 0;
    return q;
}

double TmConv::ConfereBugZero(double Valor)
{
    // Every value below 0,0001 becomes 0, negative ones included: -5 gives 0.
    return Valor < 0.0001 ? 0 : Valor;
}

double TmConv::Trunca(double Valor, int Decimais)
{
    // A zero of either sign gives plain 0; infinities and NaN come back as they are.
    if (Valor == 0 || !std::isfinite(Valor))
        return Valor == 0 ? 0 : Valor;
    // Negative values too are cut on their digits: -0,29 stays -0,29 at two places.
    Decimal d = Decimal15(Valor);
    // A negative Decimais cuts at the units: 2,999 at two places is 2,99, and at -1 places it is
    // 2.
    plat::TruncateTo(d, std::max(Decimais, 0));
    return plat::ToDouble(d);
}

double TmConv::Arredonda(double Valor, int Precisao)
{
    if (!std::isfinite(Valor))
        return Valor;
    // Only the fraction rounds: at 0 places a half goes to 0, so 1,5 gives 1.
    Decimal d = Decimal15(Valor);
    const int p = std::max(Precisao, 0);
    // With no places the fraction is rounded alone, ties to even, which sends exactly one half to
    // 0: 2,5 gives 2, 2,51 gives 3, -2,7 gives -3.
    if (p == 0) {
        std::string inteiro, fracao;
        plat::SplitDigits(d, inteiro, fracao);
        Decimal meio = plat::FromParts(false, std::string(), fracao);
        plat::RoundTo(meio, 0, TieRule::ToEven);
        const double i = plat::ToDouble(plat::FromParts(d.Negative, inteiro, std::string()));
        // A non-zero rounded fraction adds one unit away from zero; returning 0.0 for a zero whole
        // part avoids a negative zero.
        return !meio.Digits.empty() ? i + (d.Negative ? -1 : 1) : (i == 0 ? 0.0 : i);
    }
    // Ties go to the even digit on the decimal digits: 0,65 at one place gives 0,6 and 0,75 gives
    // 0,8.
    plat::RoundTo(d, p, TieRule::ToEven);
    const double r = plat::ToDouble(d);
    return r == 0 ? 0.0 : r;
}

double TmConv::TruncaArredonda(double Valor, int Precisao)
{
    // Cutting one digit past the precision first means only that digit decides: 1,2349 at two
    // places is 1,234, then 1,23; 1,2251 is 1,225, a tie, then 1,22.
    return Arredonda(Trunca(Valor, Precisao + 1), Precisao);
}

double TmConv::FloatComp(double Valor1, int Decimais)
{
    return TruncaArredonda(Valor1, Decimais);
}

bool TmConv::FloatIgual(double Valor1, double Valor2, int Decimais, double DiferencaAceitavel)
{
    const double r1 = FloatComp(Valor1, Decimais);
    const double r2 = FloatComp(Valor2, Decimais);
    // Equal printed texts count as equal, so doubles a hair apart after rounding still match.
    if (plat::FloatToStr(r1) == plat::FloatToStr(r2))
        return true;
    if (DiferencaAceitavel == 0)
        return false;
    // A difference of exactly the tolerance is within it, though its double lies a hair above.
    const double margem = std::fabs(DiferencaAceitavel) * (1 + 1e-9) + 1e-12;
    return std::fabs(r1 - r2) <= margem;
}

bool TmConv::FloatMaior(double Valor1, double Valor2, int Decimais)
{
    return FloatComp(Valor1, Decimais) > FloatComp(Valor2, Decimais);
}

bool TmConv::FloatMenor(double Valor1, double Valor2, int Decimais)
{
    return FloatComp(Valor1, Decimais) < FloatComp(Valor2, Decimais);
}

Currency TmConv::ArredondaSimples(Currency Valor)
{
    return ArredondaCurrency(Valor, 2, TieRule::AwayFromZero);
}

Currency TmConv::ArredondaSimples(Currency Valor, int CasasDecimais)
{
    return ArredondaCurrency(Valor, CasasDecimais, TieRule::AwayFromZero);
}

Currency TmConv::ArredondaSimplesQtd(Currency Valor)
{
    // Simple rounding works at two places for amounts and three for quantities; ArredondaBancario
    // below uses the same even-tie rule as ABNT.
    return ArredondaCurrency(Valor, 3, TieRule::AwayFromZero);
}

Currency TmConv::ArredondaABNTNBR5891(Currency Valor, int CasasDecimais)
{
    return ArredondaCurrency(Valor, CasasDecimais, TieRule::ToEven);
}

Currency TmConv::ArredondaBancario(Currency Valor, int CasasDecimais)
{
    return ArredondaABNTNBR5891(Valor, CasasDecimais);
}

double TmConv::ArredondaAritmetica(double AValorEntrada, int AQtdeCasas, bool ArredondarValor)
{
    if (!std::isfinite(AValorEntrada))
        return AValorEntrada;
    const int casas = std::clamp(AQtdeCasas, 0, 15);
    // The digits of the value cut at ten places, then at the kept ones; the deciding
    // digit, the one before it and what follows decide.
    Decimal t = Decimal15(AValorEntrada);
    plat::TruncateTo(t, 10);
    Decimal r = t;
    plat::TruncateTo(r, casas);
    if (ArredondarValor) {
        const char x = plat::DigitAt(t, casas + 1);
        // The kept digit that decides a 5; with no places kept it is the units digit.
        const char k = plat::DigitAt(t, casas);
        bool depois = false;
        for (int p = casas + 2; p <= 10 && !depois; ++p)
            depois = plat::DigitAt(t, p) != '0';
        // A 5 rounds up after an odd kept digit, after a kept 0, or when any later digit up to the
        // tenth place is non-zero: at two places 2,335 and 2,305 go up, 2,345 stays 2,34, and
        // 2,3451 becomes 2,35.
        const bool sobe = x > '5' || (x == '5' && ((k - '0') % 2 == 1 || k == '0' || depois));
        if (sobe) {
            // The sign is copied from t, so the added unit moves the value away from zero on the
            // input's side.
            r.Negative = t.Negative;
            plat::AddUnit(r, casas);
        }
    }
    const double v = plat::ToDouble(r);
    return v == 0 ? 0.0 : v;
}

int TmConv::RestoInt(Currency acDividendo, Currency acDivisor)
{
    // Both sides keep only their integer parts, cut toward zero, so a divisor of absolute value
    // below 1 becomes 0 and raises. RestoInt(7,9; 2,5) is 7 mod 2, which is 1; the remainder takes
    // the dividend's sign, so -7 gives -1.
    const std::int64_t dividendo = acDividendo.Value / Currency::Scale;
    const std::int64_t divisor = acDivisor.Value / Currency::Scale;
    if (divisor == 0)
        throw EDivByZero(u"Divisão por zero"_s);
    // Divisor -1 answers 0 before the modulo, which for the smallest 64-bit dividend would
    // overflow; a remainder can still exceed int when the divisor does.
    const std::int64_t resto = divisor == -1 ? 0 : dividendo % divisor;
    if (resto < std::numeric_limits<int>::min() || resto > std::numeric_limits<int>::max())
        throw EConvertError(u"RestoInt: o resto %1 não cabe num inteiro"_s.arg(resto));
    return static_cast<int>(resto);
}

QString TmConv::Modulo10(const QString &Codigo)
{
    int soma = 0;
    int peso = 2;
    // Digits are weighted 2, 1, 2, ... from the right, and a product above 9 counts as the sum of
    // its digits: "123" gives 6 + 2 + 2 = 10, so "0". An empty code gives "0".
    for (qsizetype i = Codigo.size() - 1; i >= 0; --i) {
        const QChar c = Codigo.at(i);
        if (c < u'0' || c > u'9')
            throw EConvertError(u"Modulo10: '%1' não é um número"_s.arg(Codigo));
        int produto = (c.unicode() - u'0') * peso;
        while (produto > 9)
            produto = produto / 10 + produto % 10;
        soma += produto;
        peso = peso == 2 ? 1 : 2;
    }
    return QString::number((10 - soma % 10) % 10);
}

double TmConv::CalcCubaCm(double Altura, double Largura, double Profundidade)
{
    return Altura * Largura * Profundidade;
}

double TmConv::CalcCubaM(double AlturaCm, double LarguraCm, double ProdundidadeCM)
{
    // Cubic centimetres to cubic metres, a million to one.
    return CalcCubaCm(AlturaCm, LarguraCm, ProdundidadeCM) / 1000000.0;
}
