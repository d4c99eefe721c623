// TmConv: ANSI number and date texts, flags, the arithmetic guards, truncation, the four
// rounding rules at every tie, and comparisons with a tolerance.

#include "DateTime.h"
#include "Exceptions.h"
#include "mConvert.h"
#include "support/TestEnvironment.h"
#include "support/TestMain.h"

#include <QCoreApplication>
#include <QTest>
#include <cmath>
#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace {

// Quiet NaN used only to check that the guards turn it aside: Divide gives 0 and both IsMultiplo
// overloads give false.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// An amount written with four decimals, as ten-thousandths.
Currency C(double valor)
{
    // Results below are compared against C(esperado), so the expected value goes through the same
    // FromDouble conversion as the input, and both sides land on the same ten-thousandth.
    return Currency::FromDouble(valor);
}

} // namespace

// Each private slot is one test function; a slot named X_data fills a table whose rows QTest feeds
// to X, and X reads the columns with QFETCH by name and by the exact type given to addColumn.
class TestConversao : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once, before any other slot in this class.
    void initTestCase() { testsupport::VerifyRegisteredRun(); }

    // ---- readers and writers of numbers ----

    void ansiIdaEVolta_data()
    {
        // The literal types must match the column types: a row written as 1 instead of 1.0 would
        // hold an int and fail QFETCH(double).
        QTest::addColumn<double>("valor");
        QTest::addColumn<QString>("ansi");
        QTest::newRow("plain") << 1234.5 << u"1234.5"_s;
        QTest::newRow("negative") << -123.456 << u"-123.456"_s;
        QTest::newRow("tenth") << 0.1 << u"0.1"_s;
        // Very small and very large values are written with an E exponent that has no plus sign
        // and no padding, and the reader must take that same form back.
        QTest::newRow("small, with an exponent") << 1e-5 << u"1E-5"_s;
        QTest::newRow("large, with an exponent") << 1e20 << u"1E20"_s;
        QTest::newRow("zero") << 0.0 << u"0"_s;
    }
    void ansiIdaEVolta()
    {
        QFETCH(double, valor);
        QFETCH(QString, ansi);
        // Each row pins both directions, so a change to either the writer or the reader breaks it.
        QCOMPARE(mConv::FloatToAnsi(valor), ansi);
        QCOMPARE(mConv::StrAnsi2Float(ansi), valor);
    }

    void leitores()
    {
        // The reader takes a dot decimal, an exponent with an explicit sign, and a leading plus.
        QCOMPARE(mConv::StrAnsi2Float(u"1234.56"_s), 1234.56);
        QCOMPARE(mConv::StrAnsi2Float(u"-2.5E+3"_s), -2500.0);
        QCOMPARE(mConv::StrAnsi2Float(u"+7"_s), 7.0);
        QCOMPARE(mConv::StrFormated2Float(u"-1.234,50"_s), 1234.5); // the sign is lost
        // The formatted reader skips a currency prefix and reads a comma as the decimal mark and a
        // dot as grouping.
        QCOMPARE(mConv::StrFormated2Float(u"R$ 12,50"_s), 12.5);
        // With nothing numeric to read, the throwing reader raises EConvertError, while the Def
        // variant below returns the given default for both empty and unreadable text.
        QVERIFY_THROWS_EXCEPTION(EConvertError, mConv::StrFormated2Float(u"abc"_s));
        QCOMPARE(mConv::StrFormated2FloatDef(u""_s, 7.5), 7.5);
        QCOMPARE(mConv::StrFormated2FloatDef(u"abc"_s, 7.5), 7.5);
        QCOMPARE(mConv::StrFormated2FloatDef(u"3,25"_s, 7.5), 3.25);
        // Unlike the readers above, this returns text: formatted input rewritten with a dot
        // decimal and no grouping.
        QCOMPARE(mConv::Str2FloatAnsi(u"1.234,5"_s), u"1234.5"_s);
        // The full int64 range is accepted, but any stray character makes the whole text fall back
        // to the default, with no partial value.
        QCOMPARE(mConv::ToInt64(u"9223372036854775807"_s, -1), std::numeric_limits<std::int64_t>::max());
        QCOMPARE(mConv::ToInt64(u"12a"_s, -7), std::int64_t(-7));
        // Raw 12345678 in ten-thousandths is 1234.5678, and all four places are written.
        QCOMPARE(mConv::CurrToAnsi(Currency::FromRaw(12345678)), u"1234.5678"_s);
        // Grouping has no place in an ANSI number.
        QCOMPARE(mConv::FloatToAnsiFormated(1234.56, u"#,##0.00"_s), u"1234.56"_s);
        // The mask's decimal places are kept, padding with zeros.
        QCOMPARE(mConv::FloatToAnsiFormated(0.5, u"0.000"_s), u"0.500"_s);
        // Past R$ 21.474.836,47 the hundredths no longer fit 32 bits.
        QCOMPARE(mConv::FormatCurrencyToCompare(Currency::FromRaw(214748364800)), std::int64_t(2147483648));
        // -1.999 is -19990 ten-thousandths; dividing by 100 gives -199.9, and the expected -199
        // shows the hundredths are cut toward zero, not rounded to -200.
        QCOMPARE(mConv::FormatCurrencyToCompare(C(-1.999)), std::int64_t(-199));
    }

    void datasAnsi_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("aspas");
        QTest::addColumn<double>("esperado"); // -1: the default
        const double dia = plat::EncodeDate(2024, 12, 31);
        // The order is month/day/year, and one-digit fields are allowed.
        QTest::newRow("date") << u"12/31/2024"_s << false << dia;
        QTest::newRow("short fields") << u"2/3/2024"_s << false << plat::EncodeDate(2024, 2, 3);
        // With aspas set, the surrounding quotes are stripped, and a time after the date is added
        // to the day as a fraction.
        QTest::newRow("quoted with time")
            << u"'12/31/2024 10:20:30'"_s << true << dia + plat::EncodeTime(10, 20, 30, 0);
        QTest::newRow("closing quote missing")
            << u"'12/31/2024 10:20:30"_s << true << dia + plat::EncodeTime(10, 20, 30, 0);
        // A time part that cannot be read leaves the date at midnight rather than rejecting the
        // whole text.
        QTest::newRow("unreadable time is midnight") << u"12/31/2024 abc"_s << false << dia;
        // Each of the next rows is rejected and must return the default; 31 cannot be a month, and
        // the year must have exactly four digits.
        QTest::newRow("day first") << u"31/12/2024"_s << false << -1.0;
        QTest::newRow("two-digit year") << u"12/31/24"_s << false << -1.0;
        QTest::newRow("year of five digits") << u"12/31/20245"_s << false << -1.0;
        QTest::newRow("29 February of a leap year") << u"02/29/2024"_s << false << plat::EncodeDate(2024, 2, 29);
        // 2023 is not a leap year, so 29 February is invalid and falls back.
        QTest::newRow("29 February otherwise") << u"02/29/2023"_s << false << -1.0;
        QTest::newRow("letters") << u"1a/31/2024"_s << false << -1.0;
        QTest::newRow("one slash") << u"12/2024"_s << false << -1.0;
        QTest::newRow("empty") << u""_s << false << -1.0;
    }
    void datasAnsi()
    {
        QFETCH(QString, texto);
        QFETCH(bool, aspas);
        QFETCH(double, esperado);
        // A fixed default date that no valid row produces, so a wrong fallback shows up.
        const double padrao = plat::EncodeDate(1999, 1, 1);
        // A negative expectation stands for "returns the default", so rejection rows need not
        // repeat padrao.
        QCOMPARE(mConv::StrAnsiToDate(texto, padrao, aspas), esperado < 0 ? padrao : esperado);
    }

    void flags()
    {
        // S, sim and 1 count as true; anything else tried here is false, and a leading space is
        // not trimmed, so " S" is false.
        for (const QString &sim : {u"S"_s, u"sim"_s, u"1"_s})
            QVERIFY(mConv::ToBoolean(sim));
        for (const QString &nao : {u"N"_s, u""_s, u"0"_s, u" S"_s})
            QVERIFY(!mConv::ToBoolean(nao));
        // The second argument wraps the flag in single quotes; false is written as N by default.
        QCOMPARE(mConv::FromBoolean(true, true), u"'S'"_s);
        QCOMPARE(mConv::FromBoolean(false), u"N"_s);
        // The Pontinho form writes a dot instead of N for false.
        QCOMPARE(mConv::FromBooleanPontinho(false, false), u"."_s);
        QCOMPARE(mConv::FromBooleanPontinho(true, true), u"'S'"_s);
    }

    void bitsEListas()
    {
        // The second argument is the highest bit index, so 3 gives four digits and 7 gives eight;
        // a negative index gives empty text.
        QCOMPARE(mConv::IntToBin(5, 3), u"0101"_s);
        QCOMPARE(mConv::IntToBin(5, 7), u"00000101"_s);
        QCOMPARE(mConv::IntToBin(5, -1), u""_s);
        // Past bit 31 the value is sign-extended: -1 up to index 33 yields 34 ones.
        QCOMPARE(mConv::IntToBin(-1, 33), QString(34, u'1'));
        QCOMPARE(mConv::IntToBin(std::numeric_limits<int>::min(), 31), u'1' + QString(31, u'0'));
        // For a positive value the higher bits are zeros: index 40 gives 41 digits, 38 zeros then
        // 101.
        QCOMPARE(mConv::IntToBin(5, 40), QString(38, u'0') + u"101"_s);
        // An index this large raises EConvertError instead of building the text.
        QVERIFY_THROWS_EXCEPTION(EConvertError, mConv::IntToBin(5, std::numeric_limits<int>::max()));
        // Both bounds are inclusive.
        QVERIFY(mConv::InRangeInt(5, 5, 9));
        QVERIFY(!mConv::InRangeInt(10, 5, 9));
        // The separator is used exactly as given, spaces included, and an empty list gives empty
        // text.
        QCOMPARE(mConv::ArrayIntToInStr({1, 2, 3}, u","_s), u"1,2,3"_s);
        QCOMPARE(mConv::ArrayIntToInStr({1, 2}, u", "_s), u"1, 2"_s);
        QCOMPARE(mConv::ArrayIntToInStr({}, u","_s), u""_s);
    }

    // ---- guards ----

    void multiplos()
    {
        // The first argument is the divisor: 9 is a multiple of 3, 10 is not.
        QVERIFY(mConv::IsMultiplo(3, 9));
        QVERIFY(!mConv::IsMultiplo(3, 10));
        QVERIFY(!mConv::IsMultiplo(2, 1));
        QVERIFY(mConv::IsMultiplo(1, 7));
        QVERIFY(!mConv::IsMultiplo(0, 5)); // no division by zero
        QVERIFY(!mConv::IsMultiplo(0, 5.0));
        QVERIFY(mConv::IsMultiplo(3, 9.0));
        QVERIFY(!mConv::IsMultiplo(2.0, 1));
        // In the double overload 3 / 0.5 = 6, a whole number, so this counts as a multiple.
        QVERIFY(mConv::IsMultiplo(0.5, 3));
        QVERIFY(mConv::IsMultiplo(0.1, 0.3)); // 2,9999999999999996 is three
        QVERIFY(mConv::IsMultiplo(0.5, 1.0)); // only the double overload takes 1
        // 0.5 / 0.3 is about 1.67, not whole.
        QVERIFY(!mConv::IsMultiplo(0.3, 0.5));
        // A zero divisor gives false even when the other value is also zero.
        QVERIFY(!mConv::IsMultiplo(0.0, 0.0));
        QVERIFY(!mConv::IsMultiplo(kNaN, 1.0));
        QVERIFY(!mConv::IsMultiplo(0.1, kNaN));
    }

    void guardas()
    {
        // Division by zero gives 0 instead of an infinity or an exception.
        QCOMPARE(mConv::Divide(1, 0), 0.0);
        QCOMPARE(mConv::Divide(1, 4), 0.25);
        QCOMPARE(mConv::Divide(-1, 4), -0.25);
        // A result as large as 1e20 is returned as 0, like NaN on the next line.
        QCOMPARE(mConv::Divide(1e20, 1), 0.0);
        QCOMPARE(mConv::Divide(kNaN, 1), 0.0);
        // A non-terminating quotient is checked by hand against a fixed tolerance of 1e-15.
        QVERIFY(std::fabs(mConv::Divide(1, 3) - 1.0 / 3) < 1e-15);
        // Negatives and anything below 0.0001, the smallest Currency step, become 0; 0.0001 itself
        // is kept.
        QCOMPARE(mConv::ConfereBugZero(-5), 0.0);
        QCOMPARE(mConv::ConfereBugZero(0.00009), 0.0);
        QCOMPARE(mConv::ConfereBugZero(0.0001), 0.0001);
        // The remainder takes the sign of the dividend: 10 mod 3 is 1 and -10 mod 3 is -1.
        QCOMPARE(mConv::RestoInt(C(10), C(3)), 1);
        QCOMPARE(mConv::RestoInt(C(-10), C(3)), -1);
        // Fractions are dropped before dividing, so 10.9 and 3.9 act as 10 and 3.
        QCOMPARE(mConv::RestoInt(C(10.9), C(3.9)), 1);
        QCOMPARE(mConv::RestoInt(C(7), C(-1)), 0);
        // A divisor of 0.5 drops to 0 and raises EDivByZero.
        QVERIFY_THROWS_EXCEPTION(EDivByZero, mConv::RestoInt(C(5), C(0.5)));
        QVERIFY_THROWS_EXCEPTION(
            EConvertError, mConv::RestoInt(Currency::FromRaw(9000000000000000), Currency::FromRaw(8000000000000000)));
        // The expected digits match weighting the digits 2,1,2,... from the right, adding the
        // digits of each product, and taking ten minus the sum mod 10: for 261533 the sum is
        // 6+3+1+1+3+2=16, giving 4.
        QCOMPARE(mConv::Modulo10(u"0"_s), u"0"_s);
        QCOMPARE(mConv::Modulo10(u"123"_s), u"0"_s);
        QCOMPARE(mConv::Modulo10(u"261533"_s), u"4"_s);
        QVERIFY_THROWS_EXCEPTION(EConvertError, mConv::Modulo10(u"12a"_s));
        // Sides in centimetres: the Cm form returns the plain product, and the M form divides by
        // 1,000,000, so 100×100×100 gives 1.
        QCOMPARE(mConv::CalcCubaCm(10, 20, 30), 6000.0);
        QCOMPARE(mConv::CalcCubaM(100, 100, 100), 1.0);
    }

    // ---- truncation and rounding ----

    void trunca_data()
    {
        QTest::addColumn<double>("valor");
        QTest::addColumn<int>("casas");
        QTest::addColumn<double>("esperado");
        // Truncation cuts toward zero for both signs.
        QTest::newRow("1,23456") << 1.23456 << 2 << 1.23;
        QTest::newRow("-1,239") << -1.239 << 2 << -1.23;
        QTest::newRow("whole") << 7.0 << 2 << 7.0;
        // In binary, 0.29 × 100 is just under 29, yet the expected 0.29 requires that this does
        // not come out as 0.28.
        QTest::newRow("0,29") << 0.29 << 2 << 0.29;
        QTest::newRow("-0,29") << -0.29 << 2 << -0.29;
        QTest::newRow("tiny") << 0.00005 << 4 << 0.0;
        // Huge values come back unchanged; a negative place count acts like zero places.
        QTest::newRow("huge") << 1e20 << 2 << 1e20;
        QTest::newRow("no places") << 2.99 << 0 << 2.0;
        QTest::newRow("negative places are none") << -2.99 << -1 << -2.0;
    }
    void trunca()
    {
        QFETCH(double, valor);
        QFETCH(int, casas);
        QFETCH(double, esperado);
        QCOMPARE(mConv::Trunca(valor, casas), esperado);
    }

    void arredonda_data()
    {
        QTest::addColumn<double>("valor");
        QTest::addColumn<int>("casas");
        QTest::addColumn<double>("esperado");
        // These rows pin Arredonda's own tie handling, which differs from every rule in
        // regrasDeArredondamento: 1.5 and 2.5 both go down to the lower whole number.
        QTest::newRow("1,5 at 0: the fraction's half goes to 0") << 1.5 << 0 << 1.0;
        QTest::newRow("2,5 at 0") << 2.5 << 0 << 2.0;
        QTest::newRow("1,6 at 0") << 1.6 << 0 << 2.0;
        QTest::newRow("-1,6 at 0") << -1.6 << 0 << -2.0;
        QTest::newRow("2,675: a tie, up to the even 8") << 2.675 << 2 << 2.68;
        QTest::newRow("2,665: a tie, stays on the even 6") << 2.665 << 2 << 2.66;
        QTest::newRow("0,65 at 1") << 0.65 << 1 << 0.6;
        // Rounding 0.96 to one place carries into the units, giving 1.0.
        QTest::newRow("0,96 at 1 carries") << 0.96 << 1 << 1.0;
        QTest::newRow("-2,345") << -2.345 << 2 << -2.34;
    }
    void arredonda()
    {
        QFETCH(double, valor);
        QFETCH(int, casas);
        QFETCH(double, esperado);
        QCOMPARE(mConv::Arredonda(valor, casas), esperado);
    }

    void comparacoes()
    {
        // 2.6749999 stays at 2.67 and is not pushed up to 2.68.
        QCOMPARE(mConv::TruncaArredonda(2.6749999, 2), 2.67);
        // FloatComp reduces the value to the given places, so differences below half a hundredth
        // vanish before the comparison.
        QCOMPARE(mConv::FloatComp(1.004, 2), 1.0);
        QVERIFY(mConv::FloatIgual(1.004, 1.0, 2, 0));
        // The last argument is a tolerance added on top of the place rounding.
        QVERIFY(mConv::FloatIgual(1.01, 1.0, 2, 0.02));
        QVERIFY(!mConv::FloatIgual(1.01, 1.0, 2, 0.005));
        QVERIFY(mConv::FloatIgual(1.02, 1.00, 2, 0.02)); // exactly the tolerance
        QVERIFY(!mConv::FloatIgual(1.03, 1.00, 2, 0.02));
        // At two places, 1.006 counts as greater than 1.0 but 1.004 does not.
        QVERIFY(mConv::FloatMaior(1.006, 1.0, 2));
        QVERIFY(!mConv::FloatMaior(1.004, 1.0, 2));
        QVERIFY(mConv::FloatMenor(0.994, 1.0, 2));
    }

    void regrasDeArredondamento_data()
    {
        // The regra text chooses the function, and any text not listed falls through to the
        // banker's rule.
        QTest::addColumn<QString>("regra");
        QTest::addColumn<double>("valor");
        QTest::addColumn<int>("casas");
        QTest::addColumn<double>("esperado");
        // Simple: ties away from zero.
        QTest::newRow("simple 2,3451") << u"simples"_s << 2.3451 << 2 << 2.35;
        QTest::newRow("simple 2,3449") << u"simples"_s << 2.3449 << 2 << 2.34;
        QTest::newRow("simple -2,3451") << u"simples"_s << -2.3451 << 2 << -2.35;
        QTest::newRow("simple 2,345 tie") << u"simples"_s << 2.345 << 2 << 2.35;
        QTest::newRow("simple -2,345 tie") << u"simples"_s << -2.345 << 2 << -2.35;
        QTest::newRow("simple 0,65 at 1") << u"simples"_s << 0.65 << 1 << 0.7;
        QTest::newRow("simple -0,65 at 1") << u"simples"_s << -0.65 << 1 << -0.7;
        QTest::newRow("simple 2,5 at 0") << u"simples"_s << 2.5 << 0 << 3.0;
        // Currency already holds four places, so rounding to 4 leaves the value as it is.
        QTest::newRow("simple at 4 places is as it was") << u"simples"_s << 2.3451 << 4 << 2.3451;
        // The qtd form rounds to three places and sends ties away from zero.
        QTest::newRow("quantity 1,23451") << u"qtd"_s << 1.23451 << 3 << 1.235;
        QTest::newRow("quantity 1,2345 tie") << u"qtd"_s << 1.2345 << 3 << 1.235;
        // ABNT NBR 5891 and banker's: ties to the even digit, both signs.
        QTest::newRow("ABNT 2,345") << u"abnt"_s << 2.345 << 2 << 2.34;
        QTest::newRow("ABNT 2,355") << u"abnt"_s << 2.355 << 2 << 2.36;
        QTest::newRow("ABNT 2,3451") << u"abnt"_s << 2.3451 << 2 << 2.35;
        QTest::newRow("ABNT -2,345") << u"abnt"_s << -2.345 << 2 << -2.34;
        QTest::newRow("ABNT -2,355") << u"abnt"_s << -2.355 << 2 << -2.36;
        QTest::newRow("ABNT 0,65 at 1") << u"abnt"_s << 0.65 << 1 << 0.6;
        QTest::newRow("ABNT 0,75 at 1") << u"abnt"_s << 0.75 << 1 << 0.8;
        QTest::newRow("ABNT 2,5 at 0") << u"abnt"_s << 2.5 << 0 << 2.0;
        QTest::newRow("ABNT 3,5 at 0") << u"abnt"_s << 3.5 << 0 << 4.0;
        QTest::newRow("banker's 2,345") << u"bancario"_s << 2.345 << 2 << 2.34;
        QTest::newRow("banker's -0,75 at 1") << u"bancario"_s << -0.75 << 1 << -0.8;
    }
    void regrasDeArredondamento()
    {
        QFETCH(QString, regra);
        QFETCH(double, valor);
        QFETCH(int, casas);
        QFETCH(double, esperado);
        Currency r;
        if (regra == u"simples")
            r = casas == 2 ? mConv::ArredondaSimples(C(valor)) : mConv::ArredondaSimples(C(valor), casas);
        else if (regra == u"qtd")
            r = mConv::ArredondaSimplesQtd(C(valor));
        else if (regra == u"abnt")
            r = mConv::ArredondaABNTNBR5891(C(valor), casas);
        else
            r = mConv::ArredondaBancario(C(valor), casas);
        QCOMPARE(r, C(esperado));
    }

    void arredondamentoForaDoAlcance()
    {
        const Currency maximo = Currency::FromRaw(std::numeric_limits<std::int64_t>::max());
        // Rounding the largest raw value to whole units must go past the int64 maximum, so it is
        // refused.
        QVERIFY_THROWS_EXCEPTION(EConvertError, mConv::ArredondaSimples(maximo, 0));
        // At -15 places this value rounds to zero instead of raising.
        QCOMPARE(mConv::ArredondaSimples(maximo, -15), Currency::FromRaw(0));
        const Currency minimo = Currency::FromRaw(std::numeric_limits<std::int64_t>::min());
        // The ABNT rule also refuses the most negative raw value.
        QVERIFY_THROWS_EXCEPTION(EConvertError, mConv::ArredondaABNTNBR5891(minimo, 0));
    }

    void aritmetica_data()
    {
        QTest::addColumn<double>("valor");
        QTest::addColumn<int>("casas");
        QTest::addColumn<bool>("arredondar");
        QTest::addColumn<double>("esperado");
        // On an exact tie the kept digit goes to the even digit, except where the rows below show
        // otherwise: a kept 0 goes up, as in 2.305 → 2.31 and 0.5 → 1.
        QTest::newRow("2,345: even kept digit, zeros after") << 2.345 << 2 << true << 2.34;
        QTest::newRow("2,355: odd kept digit") << 2.355 << 2 << true << 2.36;
        QTest::newRow("2,305: kept digit 0") << 2.305 << 2 << true << 2.31;
        QTest::newRow("2,3451: a 1 after the 5") << 2.3451 << 2 << true << 2.35;
        QTest::newRow("2,347") << 2.347 << 2 << true << 2.35;
        QTest::newRow("2,344") << 2.344 << 2 << true << 2.34;
        // The kept 019 ends in an odd 9, so it becomes 020; the carry runs through every kept
        // digit.
        QTest::newRow("0,0195 at 3: 019 becomes 020") << 0.0195 << 3 << true << 0.02;
        QTest::newRow("1,995: every kept digit 9") << 1.995 << 2 << true << 2.0;
        // With arredondar false, the extra digits are simply cut off.
        QTest::newRow("2,349 not rounded") << 2.349 << 2 << false << 2.34;
        QTest::newRow("2,5 at no places: even units") << 2.5 << 0 << true << 2.0;
        QTest::newRow("3,5 at no places: odd units") << 3.5 << 0 << true << 4.0;
        QTest::newRow("0,5 at no places: units 0") << 0.5 << 0 << true << 1.0;
        // The carry can reach the units: 0.9999999 becomes 1.0.
        QTest::newRow("a fraction next to 1") << 0.9999999 << 2 << true << 1.0;
        QTest::newRow("negative as its absolute value") << -2.355 << 2 << true << -2.36;
    }
    void aritmetica()
    {
        QFETCH(double, valor);
        QFETCH(int, casas);
        QFETCH(bool, arredondar);
        QFETCH(double, esperado);
        QCOMPARE(mConv::ArredondaAritmetica(valor, casas, arredondar), esperado);
    }
};

BRUNDAL_TEST_MAIN(TestConversao, Core)

#include "test_conversao.moc"
