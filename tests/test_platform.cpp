// The platform layer: regional settings, values, number
// and date texts, the code page, path and port mapping, version records, ticks.

#include "CodePage.h"
#include "Colors.h"
#include "Currency.h"
#include "DateFormat.h"
#include "DateTime.h"
#include "Exceptions.h"
#include "NumberFormat.h"
#include "Paths.h"
#include "RegionalSettings.h"
#include "System.h"
#include "VersionInfo.h"
#include "support/Relogio.h"
#include "support/TestEnvironment.h"
#include "support/TestMain.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <cmath>
#include <limits>

using namespace Qt::Literals::StringLiterals;
using namespace plat;

namespace {
// 5 March 2024 at 07:08:09.045, shared by the date formatting rows and the weekday check.
TDateTime Sample()
{
    return EncodeDate(2024, 3, 5) + EncodeTime(7, 8, 9, 45);
}

// PrefixFolder is compared against the cleaned path, so redundant separators in the temporary
// folder's name make no difference.
QString Native(const QString &p)
{
    return QDir::cleanPath(p);
}
} // namespace

class TestPlatform : public QObject {
    Q_OBJECT

private:
    // Settings in force when each test starts; cleanup restores them, so a SetRegional in one test
    // never changes the separators another test sees.
    TFormatSettings saved;
    // Temporary prefix the path mapping resolves drives under, through the variable init sets.
    QTemporaryDir prefix;

private Q_SLOTS:
    void initTestCase() { testsupport::VerifyRegisteredRun(); }
    void init()
    {
        saved = Regional();
        qputenv("KESTROVA_PREFIX", prefix.path().toUtf8());
    }
    void cleanup() { SetRegional(saved); }

    // --- regional settings ---
    void brazilianByDefault()
    {
        const TFormatSettings b = TFormatSettings::Brazilian();
        // saved is taken in init before any test changes anything, so this compares the startup
        // settings with the Brazilian preset.
        QCOMPARE(saved.DecimalSeparator, b.DecimalSeparator);
        QCOMPARE(b.DecimalSeparator, u',');
        QCOMPARE(b.ThousandSeparator, u'.');
        QCOMPARE(b.DateSeparator, u'/');
        QCOMPARE(b.TimeSeparator, u':');
        QCOMPARE(b.CurrencyString, u"R$"_s);
        QCOMPARE(b.CurrencyDecimals, 2);
    }

    // --- values ---
    // A program without a desktop still reads colours from its settings: the system ones
    // take the classic desktop's values instead of a palette that does not exist.
    void systemColoursWithoutDesktop()
    {
        // The test runs under a QCoreApplication only, so no GUI palette exists to read system
        // colours from.
        QVERIFY(!qobject_cast<QGuiApplication *>(QCoreApplication::instance()));
        QCOMPARE(plat::ColorToRGB(clBtnFace), plat::RGBColor(240, 240, 240));
        QCOMPARE(plat::ColorToRGB(clWindow), clWhite);
        QCOMPARE(plat::ColorToRGB(clWindowText), clBlack);
        QCOMPARE(plat::ColorToRGB(clHighlight), plat::RGBColor(0, 120, 215));
        // A plain colour is returned as it is; only system colours are looked up.
        QCOMPARE(plat::ColorToRGB(clRed), clRed);
        QCOMPARE(plat::ToQColor(clBtnFace), QColor(240, 240, 240));
    }

    void currencyRounding()
    {
        // Amounts are kept in ten-thousandths, rounded to the nearest: 1.23456 becomes 1.2346, raw
        // 12346, and -0.00006 becomes raw -1.
        QCOMPARE(Currency::FromDouble(1.23456).Value, 12346);
        QCOMPARE(Currency::FromDouble(-1.5).Value, -15000);
        QCOMPARE(Currency::FromDouble(-0.00006).Value, -1);
        QCOMPARE(Currency::FromDouble(123.4567).Value, 1234567);
        // 1e16 times 10000 would pass the int64 range, so it throws, as does NaN.
        QVERIFY_THROWS_EXCEPTION(EConvertError, Currency::FromDouble(1e16));
        QVERIFY_THROWS_EXCEPTION(EConvertError, Currency::FromDouble(std::nan("")));
    }

    void dateTimeConversions()
    {
        // Day zero is 30 December 1899, 1 January 2000 falls 36526 days later, and noon is half a
        // day.
        QCOMPARE(EncodeDate(1899, 12, 30), 0.0);
        QCOMPARE(EncodeDate(2000, 1, 1), 36526.0);
        QCOMPARE(EncodeTime(12, 0, 0, 0), 0.5);
        // 2023 has no 29 February and hour 24 is refused, both by throwing EConvertError.
        QVERIFY_THROWS_EXCEPTION(EConvertError, EncodeDate(2023, 2, 29));
        QVERIFY_THROWS_EXCEPTION(EConvertError, EncodeTime(24, 0, 0, 0));
        // For a negative value the integer part picks the day and the fraction's size the time:
        // -1.25 is day -1 plus a quarter day, 06:00.
        DateParts p = DecodeDateTime(-1.25); // the day before day zero, 06:00
        QCOMPARE(p.Year, 1899);
        QCOMPARE(p.Month, 12);
        QCOMPARE(p.Day, 29);
        QCOMPARE(p.Hour, 6);
        // The leftover below a millisecond rounds up to midnight, which carries past the leap day
        // to 1 March.
        p = DecodeDateTime(EncodeDate(2024, 2, 29) + 0.99999999999); // rounds into the next day
        QCOMPARE(p.Month, 3);
        QCOMPARE(p.Day, 1);
        QCOMPARE(p.Hour, 0);
        QCOMPARE(p.MSec, 0);
        const QDateTime q(QDate(2024, 3, 5), QTime(7, 8, 9, 45));
        // The round trip through QDateTime keeps the milliseconds.
        QCOMPARE(ToQDateTime(FromQDateTime(q)), q);
        QCOMPARE(DecodeDateTime(Sample()).DayOfWeek, 3); // a Tuesday, Sunday being 1
    }

    // --- number texts ---
    void formatFloat_data()
    {
        // Each row formats one value with one mask under the Brazilian separators, so the mask's
        // comma and point become point and comma in the output.
        QTest::addColumn<QString>("mask");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("weight grouped") << u"#,##0.000"_s << 1234.5 << u"1.234,500"_s;
        QTest::newRow("weight small") << u"#,##0.000"_s << 0.012 << u"0,012"_s;
        // A tie at the fourth decimal rounds up: 1.2345 shows as 1,235, and 0.0005 as 0,001.
        QTest::newRow("weight rounds on decimal form") << u"#,##0.000"_s << 1.2345 << u"1,235"_s;
        QTest::newRow("weight half up") << u"#,##0.000"_s << 0.0005 << u"0,001"_s;
        QTest::newRow("weight negative") << u"#,##0.000"_s << -1234.5 << u"-1.234,500"_s;
        // -0.0001 rounds to zero under the mask and then carries no minus sign.
        QTest::newRow("negative rounding to zero has no sign") << u"#,##0.000"_s << -0.0001 << u"0,000"_s;
        QTest::newRow("millions") << u"#,##0.000"_s << 1234567.891 << u"1.234.567,891"_s;
        QTest::newRow("zero amount") << u"#,##0.00"_s << 0.0 << u"0,00"_s;
        // Rounding happens before grouping: 999.995 becomes 1000.00 and so gains a thousands
        // separator.
        QTest::newRow("carry into thousands") << u"#,##0.00"_s << 999.995 << u"1.000,00"_s;
        // Optional # decimals are dropped when zero but the 0 before them stays, so 2 shows as
        // 2,0.
        QTest::newRow("optional decimals trimmed") << u"#,##0.0##"_s << 1.5 << u"1,5"_s;
        QTest::newRow("optional decimals rounded") << u"#,##0.0##"_s << 1.23456 << u"1,235"_s;
        QTest::newRow("optional decimals minimum") << u"#,##0.0##"_s << 2.0 << u"2,0"_s;
        QTest::newRow("zero filled") << u"000"_s << 5.0 << u"005"_s;
        // Zero fill sets a minimum width; a wider value is never cut.
        QTest::newRow("zero filled wider value") << u"000"_s << 1234.0 << u"1234"_s;
        QTest::newRow("zero filled negative") << u"000"_s << -7.0 << u"-007"_s;
        QTest::newRow("zero filled rounds") << u"000"_s << 2.5 << u"003"_s;
        QTest::newRow("eight digits") << u"00000000"_s << 12345.0 << u"00012345"_s;
        QTest::newRow("grouping only") << u"#,##0"_s << 1234567.0 << u"1.234.567"_s;
        // A mask of only # shows zero as an empty text.
        QTest::newRow("hash of zero") << u"#"_s << 0.0 << u""_s;
        QTest::newRow("literal prefix") << u"'R$ '#,##0.00"_s << 1234.5 << u"R$ 1.234,50"_s;
        // A literal among the digit places keeps its place from the right, and extra digits go to
        // the leftmost group.
        QTest::newRow("literal in digits") << u"00000-000"_s << 12345678.0 << u"12345-678"_s;
        // With sections split by ;, the second formats negatives using the absolute value and the
        // third formats zero.
        QTest::newRow("negative section") << u"0.00;(0.00)"_s << -5.0 << u"(5,00)"_s;
        QTest::newRow("zero section") << u"0.00;(0.00);'zero'"_s << 0.0 << u"zero"_s;
        // E+ always shows the exponent's sign and 00 gives it two digits; E- in the next row shows
        // the sign only when negative.
        QTest::newRow("scientific") << u"0.00E+00"_s << 12345.0 << u"1,23E+04"_s;
        QTest::newRow("scientific small") << u"0.0E-0"_s << 0.00025 << u"2,5E-4"_s;
        QTest::newRow("empty mask is general") << u""_s << 1.5 << u"1,5"_s;
    }
    void formatFloat()
    {
        QFETCH(QString, mask);
        QFETCH(double, value);
        QFETCH(QString, expected);
        QCOMPARE(FormatFloat(mask, value), expected);
    }

    void formatFollowsRegionalSeparators()
    {
        TFormatSettings us = TFormatSettings::Brazilian();
        us.DecimalSeparator = u'.';
        us.ThousandSeparator = u',';
        // Swapping the separators changes the output and also what parsing accepts, which is why
        // 2,5 is then refused.
        SetRegional(us);
        QCOMPARE(FormatFloat(u"#,##0.000"_s, 1234.5), u"1,234.500"_s);
        QCOMPARE(FloatToStr(2.5), u"2.5"_s);
        QCOMPARE(TryStrToFloat(u"2.5"_s).value_or(-1), 2.5);
        QVERIFY(!TryStrToFloat(u"2,5"_s));
    }

    void generalTexts_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("one and a half") << 1.5 << u"1,5"_s;
        QTest::newRow("tenth") << 0.1 << u"0,1"_s;
        // The general form gives at most fifteen significant digits, as the third shows, except
        // for the largest double below.
        QTest::newRow("third, 15 digits") << 1.0 / 3 << u"0,333333333333333"_s;
        QTest::newRow("fifteen digits plain") << 123456789012345.0 << u"123456789012345"_s;
        // Fifteen integer digits stay plain, while 1e15 and above switch to an exponent; on the
        // small side 0.0001 stays plain and 0.00001 does not.
        QTest::newRow("1e15 exponent") << 1e15 << u"1E15"_s;
        QTest::newRow("1e20") << 1e20 << u"1E20"_s;
        QTest::newRow("0.0001 plain") << 0.0001 << u"0,0001"_s;
        QTest::newRow("0.00001 exponent") << 0.00001 << u"1E-5"_s;
        QTest::newRow("mantissa") << 1.5e-7 << u"1,5E-7"_s;
        QTest::newRow("negative") << -2.5 << u"-2,5"_s;
        QTest::newRow("zero") << 0.0 << u"0"_s;
        // 0.1 + 0.2 is not exactly 0.3 in binary, but fifteen digits round the difference away.
        QTest::newRow("binary noise hidden") << 0.1 + 0.2 << u"0,3"_s;
        // This value needs more than fifteen digits to read back.
        QTest::newRow("largest double") << std::numeric_limits<double>::max() << u"1,7976931348623157E308"_s;
    }
    void generalTexts()
    {
        QFETCH(double, value);
        QFETCH(QString, expected);
        QCOMPARE(FloatToStr(value), expected);
    }

    void largestDoublesReadBack()
    {
        // At fifteen digits these would pass the largest double, and no reading takes that.
        const double max = std::numeric_limits<double>::max();
        // Each value must read back exactly: TryStrToFloat refuses overflow, so a text that
        // rounded up past the largest double would fail rather than return the value.
        for (const double v : {max, -max, std::nextafter(max, 0.0), 1.797693134862315e308, 1.7976931348623e308}) {
            const QString text = FloatToStr(v);
            QVERIFY2(TryStrToFloat(text) == v, qPrintable(text));
        }
    }

    void currencyTexts()
    {
        // CurrToStr prints the ten-thousandths with trailing zeros dropped: 12345 is 1,2345 and
        // 10000 is just 1.
        QCOMPARE(CurrToStr(Currency::FromRaw(12345)), u"1,2345"_s);
        QCOMPARE(CurrToStr(Currency::FromRaw(10000)), u"1"_s);
        QCOMPARE(CurrToStr(Currency::FromRaw(-5000)), u"-0,5"_s);
        QCOMPARE(CurrToStr(Currency::FromRaw(0)), u"0"_s);
        // The most negative raw value prints in full, with no overflow from taking its absolute
        // value.
        QCOMPARE(CurrToStr(Currency::FromRaw(std::numeric_limits<std::int64_t>::min())), u"-922337203685477,5808"_s);
        // 12345678 is 1234.5678, shown as 1.234,57 under the mask.
        QCOMPARE(FormatCurr(u"#,##0.00"_s, Currency::FromRaw(12345678)), u"1.234,57"_s);
        QCOMPARE(StrToCurr(u"1,23456"_s).Value, 12346);
        QCOMPARE(StrToCurr(CurrToStr(Currency::FromRaw(-98765))).Value, -98765);
        // StrToCurr accepts no thousands separators and throws on them.
        QVERIFY_THROWS_EXCEPTION(EConvertError, StrToCurr(u"1.000,00"_s));
    }

    // Amounts read and written on their decimal digits: a double holds neither every tie
    // nor every amount above 2^53 ten-thousandths.
    void currencyTextsAreExact_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("raw"); // -1 with ok false: not an amount
        QTest::addColumn<bool>("ok");
        // A tie at the fifth decimal goes to the even ten-thousandth: both 0,00015 and 0,00025
        // give 2.
        QTest::newRow("tie goes to even, up") << u"0,00015"_s << qint64(2) << true;
        QTest::newRow("tie goes to even, down") << u"0,00025"_s << qint64(2) << true;
        QTest::newRow("tie below the unit") << u"0,00005"_s << qint64(0) << true;
        // Any digit past the tie breaks it upward, here to 1.
        QTest::newRow("above the tie") << u"0,000050001"_s << qint64(1) << true;
        QTest::newRow("negative tie") << u"-0,00035"_s << qint64(-4) << true;
        QTest::newRow("0,65 stays 0,65") << u"0,65"_s << qint64(6500) << true;
        // The exponent is applied to the decimal digits: 1,5E-4 is 1.5 ten-thousandths, a tie that
        // goes to the even 2.
        QTest::newRow("exponent") << u"1,5E-4"_s << qint64(2) << true;
        // A zero stays zero whatever the exponent; the same goes for a value far below one unit.
        QTest::newRow("large exponent of zero") << u"0E999999999999"_s << qint64(0) << true;
        QTest::newRow("tiny") << u"1E-999999999999"_s << qint64(0) << true;
        QTest::newRow("largest") << u"922337203685477,5807"_s << std::numeric_limits<qint64>::max() << true;
        QTest::newRow("most negative") << u"-922337203685477,5808"_s << std::numeric_limits<qint64>::min() << true;
        // The raw range is that of int64: one past the largest fails instead of wrapping, as does
        // a tie rounding up past it.
        QTest::newRow("one past the largest") << u"922337203685477,5808"_s << qint64(-1) << false;
        QTest::newRow("rounds past the largest") << u"922337203685477,58075"_s << qint64(-1) << false;
        QTest::newRow("huge exponent") << u"1E30"_s << qint64(-1) << false;
        QTest::newRow("blanks around") << u" 12,5 "_s << qint64(125000) << true;
        QTest::newRow("no digits") << u","_s << qint64(-1) << false;
    }
    void currencyTextsAreExact()
    {
        QFETCH(QString, text);
        QFETCH(qint64, raw);
        QFETCH(bool, ok);
        const auto v = TryStrToCurr(text);
        QCOMPARE(v.has_value(), ok);
        if (ok)
            QCOMPARE(v->Value, raw);
    }

    void currencyMasksWorkOnTheDigits()
    {
        // 2^53 + 1 ten-thousandths has no double of its own.
        QCOMPARE(FormatCurr(u"0.0000"_s, Currency::FromRaw(9007199254740993)), u"900719925474,0993"_s);
        // The largest and smallest raw values format through masks with every digit intact; the
        // smallest at three decimals rounds ,5808 to ,581.
        QCOMPARE(FormatCurr(u"#,##0.0000"_s, Currency::FromRaw(std::numeric_limits<std::int64_t>::max())),
                 u"922.337.203.685.477,5807"_s);
        QCOMPARE(FormatCurr(u"#,##0.000"_s, Currency::FromRaw(std::numeric_limits<std::int64_t>::min())),
                 u"-922.337.203.685.477,581"_s);
        // Masks round a half upward: 5 ten-thousandths is 0.0005 and shows as 0,001.
        QCOMPARE(FormatCurr(u"#,##0.000"_s, Currency::FromRaw(5)), u"0,001"_s);
        QCOMPARE(FormatCurr(u"0.00;(0.00);zero"_s, Currency::FromRaw(-12345)), u"(1,23)"_s);
        // 40 is 0.004, which rounds to 0.00 under the mask, so the zero section is chosen after
        // rounding.
        QCOMPARE(FormatCurr(u"0.00;(0.00);zero"_s, Currency::FromRaw(40)), u"zero"_s);
    }

    // Each row gives a text, whether TryStrToInt accepts it and the value it should read.
    void integers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("value");
        QTest::newRow("letter") << u"W"_s << false << 0;
        // A blank before the number is allowed, but one after it, or a tab, is not.
        QTest::newRow("leading blank") << u" 5"_s << true << 5;
        QTest::newRow("trailing blank") << u"5 "_s << false << 0;
        QTest::newRow("tab is not a blank") << u"\t5"_s << false << 0;
        QTest::newRow("negative") << u"-12"_s << true << -12;
        QTest::newRow("plus") << u"+7"_s << true << 7;
        // $, x, X, 0x and 0X all start a hexadecimal number.
        QTest::newRow("dollar hex") << u"$1F"_s << true << 31;
        QTest::newRow("x hex") << u"x1f"_s << true << 31;
        QTest::newRow("X hex") << u"X1F"_s << true << 31;
        QTest::newRow("0x hex") << u"0x1F"_s << true << 31;
        QTest::newRow("0X hex") << u"0X1f"_s << true << 31;
        QTest::newRow("negative hex") << u"-$1F"_s << true << -31;
        // Hexadecimal takes any 32-bit pattern, so $FFFFFFFF is -1, while nine hex digits
        // overflow.
        QTest::newRow("hex any pattern") << u"$FFFFFFFF"_s << true << -1;
        QTest::newRow("hex overflow") << u"$100000000"_s << false << 0;
        QTest::newRow("max") << u"2147483647"_s << true << 2147483647;
        QTest::newRow("overflow") << u"2147483648"_s << false << 0;
        QTest::newRow("min") << u"-2147483648"_s << true << std::numeric_limits<int>::min();
        QTest::newRow("empty") << u""_s << false << 0;
        QTest::newRow("blanks") << u"   "_s << false << 0;
        QTest::newRow("sign only") << u"-"_s << false << 0;
        QTest::newRow("dollar only") << u"$"_s << false << 0;
        QTest::newRow("0x only") << u"0x"_s << false << 0;
        QTest::newRow("decimal point") << u"1.5"_s << false << 0;
        // Only ASCII digits count; digits of other scripts are refused.
        QTest::newRow("other script digit") << u"\u0663"_s << false << 0;
        QTest::newRow("leading zeros") << u"007"_s << true << 7;
    }
    void integers()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(int, value);
        const auto v = TryStrToInt(text);
        QCOMPARE(v.has_value(), ok);
        if (ok) {
            QCOMPARE(*v, value);
            // StrToInt must agree with TryStrToInt on every row; on failure StrToIntDef returns
            // its default and StrToInt throws a message quoting the text.
            QCOMPARE(StrToInt(text), value);
        } else {
            QCOMPARE(StrToIntDef(text, -99), -99);
            try {
                StrToInt(text);
                QFAIL("StrToInt accepted an invalid text");
            } catch (const EConvertError &e) {
                QVERIFY2(e.Message().contains(u"'"_s + text + u"'"_s), qPrintable(e.Message()));
            }
        }
    }

    void floats_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("value");
        // Only the regional comma is a decimal separator; a point, thousands groups and a second
        // comma are refused, while blanks around the text are trimmed.
        QTest::newRow("comma") << u"1,5"_s << true << 1.5;
        QTest::newRow("blanks around") << u" 1,5 "_s << true << 1.5;
        QTest::newRow("point is not decimal") << u"1.5"_s << false << 0.0;
        QTest::newRow("no thousands") << u"1.234,5"_s << false << 0.0;
        // A separator may stand at either end: ,5 is 0.5 and 5, is 5.
        QTest::newRow("leading separator") << u",5"_s << true << 0.5;
        QTest::newRow("trailing separator") << u"5,"_s << true << 5.0;
        QTest::newRow("negative") << u"-3"_s << true << -3.0;
        QTest::newRow("exponent") << u"1e3"_s << true << 1000.0;
        QTest::newRow("exponent with decimals") << u"1,5E-2"_s << true << 0.015;
        QTest::newRow("empty") << u""_s << false << 0.0;
        QTest::newRow("letters") << u"abc"_s << false << 0.0;
        QTest::newRow("separator only") << u","_s << false << 0.0;
        QTest::newRow("bare exponent") << u"1e"_s << false << 0.0;
        QTest::newRow("two separators") << u"1,2,3"_s << false << 0.0;
        // 1e999 overflows a double and is refused rather than read as infinity.
        QTest::newRow("overflow") << u"1e999"_s << false << 0.0;
    }
    void floats()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(double, value);
        const auto v = TryStrToFloat(text);
        QCOMPARE(v.has_value(), ok);
        if (ok)
            QCOMPARE(*v, value);
        else
            QVERIFY_THROWS_EXCEPTION(EConvertError, StrToFloat(text));
    }

    // --- date texts ---
    void formatDateTime_data()
    {
        // Each row formats the sample date; letter codes match in either case.
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("expected");
        QTest::newRow("date") << u"DD/MM/YYYY"_s << u"05/03/2024"_s;
        QTest::newRow("date time") << u"DD/MM/YYYY HH:NN:SS"_s << u"05/03/2024 07:08:09"_s;
        QTest::newRow("time") << u"HH:NN:SS"_s << u"07:08:09"_s;
        QTest::newRow("log stamp") << u"YYYY/MM/DD HH:NN:SS"_s << u"2024/03/05 07:08:09"_s;
        // ZZZ gives the milliseconds with three digits, here 045.
        QTest::newRow("folder stamp") << u"YYMMDDHHNNSSZZZ"_s << u"240305070809045"_s;
        QTest::newRow("minutes seconds millis") << u"NN:SS,ZZZ"_s << u"08:09,045"_s;
        QTest::newRow("lower case time") << u"hh:nn:ss"_s << u"07:08:09"_s;
        QTest::newRow("short forms") << u"d/m/yy h:n:s"_s << u"5/3/24 7:8:9"_s;
        // m straight after an h code means minutes, not month.
        QTest::newRow("m after h is minutes") << u"hh:mm"_s << u"07:08"_s;
        QTest::newRow("two-digit year") << u"DD/MM/YY"_s << u"05/03/24"_s;
        // Month and day names come out in Portuguese, and the quoted de is copied as written.
        QTest::newRow("month name") << u"dd 'de' mmmm"_s << u"05 de março"_s;
        QTest::newRow("day name") << u"dddd"_s << u"terça-feira"_s;
        QTest::newRow("short date") << u"ddddd"_s << u"05/03/2024"_s;
        // c gives the short date followed by the long time.
        QTest::newRow("c") << u"c"_s << u"05/03/2024 07:08:09"_s;
        // am/pm turns the hour into a 12-hour one and is written in the pattern's own case.
        QTest::newRow("12 hours") << u"h:nn am/pm"_s << u"7:08 am"_s;
    }
    void formatDateTime()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, expected);
        QCOMPARE(FormatDateTime(pattern, Sample()), expected);
    }

    void dateSeparatorsFollowSettings()
    {
        TFormatSettings s = TFormatSettings::Brazilian();
        s.DateSeparator = u'-';
        s.TimeSeparator = u'.';
        SetRegional(s);
        // The / and : in a pattern stand for the regional separators, and parsing then needs the
        // regional date separator too.
        QCOMPARE(FormatDateTime(u"DD/MM/YYYY HH:NN:SS"_s, Sample()), u"05-03-2024 07.08.09"_s);
        QCOMPARE(StrToDate(u"05-03-2024"_s), EncodeDate(2024, 3, 5));
        QVERIFY(!TryStrToDate(u"05/03/2024"_s));
    }

    void parseDates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("expected");
        const int year = QDate::currentDate().year();
        QTest::newRow("full") << u"05/03/2024"_s << true << EncodeDate(2024, 3, 5);
        QTest::newRow("short numbers") << u"5/3/2024"_s << true << EncodeDate(2024, 3, 5);
        QTest::newRow("blanks around") << u" 05/03/2024 "_s << true << EncodeDate(2024, 3, 5);
        // A missing year takes the current year, read here when the rows are built.
        QTest::newRow("no year") << u"5/3"_s << true << EncodeDate(year, 3, 5);
        // Two-digit years are widened: 24 reads as 2024 and 80 as 1980.
        QTest::newRow("two-digit year near") << u"05/03/24"_s << true << EncodeDate(2024, 3, 5);
        QTest::newRow("two-digit year far") << u"05/03/80"_s << true << EncodeDate(1980, 3, 5);
        QTest::newRow("impossible day") << u"31/02/2024"_s << false << 0.0;
        QTest::newRow("iso order") << u"2024-03-05"_s << false << 0.0;
        QTest::newRow("empty") << u""_s << false << 0.0;
        QTest::newRow("trailing junk") << u"05/03/2024x"_s << false << 0.0;
        // Numbers longer than nine digits are read whole, not cut at nine.
        QTest::newRow("zeros before a day") << u"0000000031/12/2026"_s << true << EncodeDate(2026, 12, 31);
        // Read whole, 0000000100 is day 100 and refused; cut at nine digits it would have become
        // the valid day 10.
        QTest::newRow("day of a hundred") << u"00000000100/01/2026"_s << false << 0.0;
    }
    void parseDates()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(double, expected);
        const auto v = TryStrToDate(text);
        QCOMPARE(v.has_value(), ok);
        if (ok)
            QCOMPARE(*v, expected);
        else
            QVERIFY_THROWS_EXCEPTION(EConvertError, StrToDate(text));
    }

    // A fixed clock is what every reader of "now" sees, a date without a year included.
    void fixedClock()
    {
        const TDateTime agora = EncodeDate(2031, 7, 4) + EncodeTime(12, 30, 0, 0);
        {
            // While relogio exists, Now, Date and the year filled into a date without one all
            // follow the fixed moment.
            testsupport::RelogioFixo relogio(agora);
            QCOMPARE(Now(), agora);
            QCOMPARE(Date(), EncodeDate(2031, 7, 4));
            QCOMPARE(StrToDate(u"5/3"_s), EncodeDate(2031, 3, 5));
        }
        // Once the fixed clock is gone, Now must be within an hour of the system clock again.
        const TDateTime sistema = FromQDateTime(QDateTime::currentDateTime());
        QVERIFY(std::abs(Now() - sistema) < 1.0 / 24);
    }

    void parseTimes()
    {
        QCOMPARE(StrToTime(u"07:08:09"_s), EncodeTime(7, 8, 9, 0));
        // Seconds may be left out, a point adds milliseconds, PM adds twelve hours, and 12 AM is
        // midnight.
        QCOMPARE(StrToTime(u"7:08"_s), EncodeTime(7, 8, 0, 0));
        QCOMPARE(StrToTime(u"07:08:09.045"_s), EncodeTime(7, 8, 9, 45));
        QCOMPARE(StrToTime(u"7:08 PM"_s), EncodeTime(19, 8, 0, 0));
        QCOMPARE(StrToTime(u"12:00 AM"_s), 0.0);
        QVERIFY(!TryStrToTime(u"25:00"_s));
        QVERIFY(!TryStrToTime(u"07"_s));
        // Leading zeros are read whole, so this is hour 7, while the next text is an hour far too
        // large and is refused.
        QCOMPARE(StrToTime(u"0000000007:08"_s), EncodeTime(7, 8, 0, 0));
        QVERIFY(!TryStrToTime(u"00000000000000000400000000:05"_s));
        QVERIFY_THROWS_EXCEPTION(EConvertError, StrToTime(u"x"_s));
        // StrToDateTime takes a date with a time, a date alone or a time alone, and throws when
        // the time part is invalid.
        QCOMPARE(StrToDateTime(u"05/03/2024 07:08:09"_s), EncodeDate(2024, 3, 5) + EncodeTime(7, 8, 9, 0));
        QCOMPARE(StrToDateTime(u"05/03/2024"_s), EncodeDate(2024, 3, 5));
        QCOMPARE(StrToDateTime(u"07:08"_s), EncodeTime(7, 8, 0, 0));
        QVERIFY_THROWS_EXCEPTION(EConvertError, StrToDateTime(u"05/03/2024 99:00"_s));
        // What the typed-value forms write reads back.
        const TDateTime v = EncodeDate(2024, 3, 5) + EncodeTime(7, 8, 9, 0);
        // The text that the date-time pattern writes parses back to the same value.
        QCOMPARE(StrToDateTime(FormatDateTime(u"DD/MM/YYYY HH:NN:SS"_s, v)), v);
    }

    // --- code page ---
    void codePageRoundTripOfAllBytes()
    {
        QByteArray all;
        for (int b = 0; b < 256; ++b)
            all += static_cast<char>(b);
        // Every byte value converts to one character and back, so arbitrary bytes pass through
        // strings unchanged.
        const QString text = AnsiToString(all);
        QCOMPARE(text.size(), 256);
        QCOMPARE(StringToAnsi(text), all);
        QSet<char16_t> distinct;
        for (QChar c : text)
            distinct.insert(c.unicode());
        // 256 distinct characters show that no two bytes share a character, so the round trip
        // above cannot rest on a coincidence.
        QCOMPARE(distinct.size(), 256);
    }

    void codePageCharacters()
    {
        // Bytes above 0x7F follow the code page, not Latin-1: 0x80 is the euro sign and 0x9F is
        // U+0178.
        QCOMPARE(AnsiToChar(0x80), QChar(0x20AC));
        QCOMPARE(AnsiToChar(0xE7), u'ç');
        QCOMPARE(AnsiToChar(0x9F), QChar(0x0178));
        QCOMPARE(StringToAnsi(u"Balança €"_s), QByteArray("Balan\xE7"
                                                          "a \x80"));
        // A character with no byte becomes a single ?; the emoji takes two UTF-16 units yet yields
        // one ?, and U+0100 also has no byte.
        QCOMPARE(StringToAnsi(u"\u4E2D"_s), QByteArray("?"));
        QCOMPARE(StringToAnsi(u"a\U0001F600b"_s), QByteArray("a?b")); // one '?' per character
        QCOMPARE(StringToAnsi(u"\u0100"_s), QByteArray("?"));
    }

    // --- paths ---
    // Windows path -> native path. "%P" is the prefix; "!" marks a path that must be
    // refused. Relative paths start from %P/drive_c/Pelmora/Config.
    void windowsPathsMap_data()
    {
        QTest::addColumn<QString>("windows");
        QTest::addColumn<QString>("native");
        const QString refused = u"!"_s;
        // A helper that adds one row, to keep the long table readable.
        const auto row = [](const char *name, const QString &w, const QString &n) { QTest::newRow(name) << w << n; };
        // Components that exist on disk are matched in any case and take the disk's spelling, from
        // the Hardware.vqd the test function creates.
        row("existing components, any case", u"c:\\pelmora\\config\\hardware.vqd"_s,
            u"%P/drive_c/Pelmora/Config/Hardware.vqd"_s);
        // Components that do not exist keep the spelling they were given.
        row("missing components keep their spelling", u"C:\\pelmora\\Novo\\arq.txt"_s,
            u"%P/drive_c/Pelmora/Novo/arq.txt"_s);
        row("trailing separator", u"C:\\dados\\"_s, u"%P/drive_c/dados/"_s);
        // Forward slashes are accepted, and .. is resolved before matching, so a/../config becomes
        // the existing Config.
        row("forward slashes and ..", u"C:/Pelmora/a/../config"_s, u"%P/drive_c/Pelmora/Config"_s);
        row("dot components", u"C:\\a\\.\\b\\..\\c"_s, u"%P/drive_c/a/c"_s);
        row("drive root", u"C:\\"_s, u"%P/drive_c/"_s);
        // Z:, a path without a drive and an already native path all map to the native root.
        row("Z: is the root", u"Z:\\tmp"_s, u"/tmp"_s);
        row("no drive is Z:", u"\\tmp\\x"_s, u"/tmp/x"_s);
        row("native spelling is Z:", u"/tmp/x"_s, u"/tmp/x"_s);
        row("empty", u""_s, u""_s);
        // The long-path prefix is stripped when a drive follows it.
        row("long-path form with a drive", u"\\\\?\\C:\\pelmora\\x"_s, u"%P/drive_c/Pelmora/x"_s);
        // Relative paths start from the current folder, which the test function sets to
        // Pelmora/Config.
        row("relative", u"arq.txt"_s, u"%P/drive_c/Pelmora/Config/arq.txt"_s);
        row("relative up", u"..\\x"_s, u"%P/drive_c/Pelmora/x"_s);
        // A drive-relative name here starts from that drive's root.
        row("drive-relative", u"C:x\\y"_s, u"%P/drive_c/x/y"_s);
        // Hostile forms: nothing climbs above a drive's root, nothing reaches a network.
        row(".. above C:", u"C:\\..\\..\\etc"_s, u"%P/drive_c/etc"_s);
        row(".. deep above C:", u"C:\\Pelmora\\Config\\..\\..\\..\\..\\..\\..\\etc\\passwd"_s,
            u"%P/drive_c/etc/passwd"_s);
        row(".. above the drive after the long-path form", u"\\\\?\\c:\\..\\..\\etc\\passwd"_s,
            u"%P/drive_c/etc/passwd"_s);
        row(".. above the drive, drive-relative", u"C:..\\..\\..\\etc"_s, u"%P/drive_c/etc"_s);
        row("relative .. above the drive", u"..\\..\\..\\..\\..\\..\\etc\\passwd"_s, u"%P/drive_c/etc/passwd"_s);
        row("relative .. with slashes", u"../../../../../etc/passwd"_s, u"%P/drive_c/etc/passwd"_s);
        // A long-path form with no drive letter after the prefix, UNC, volume and global-root
        // forms, network paths, the device namespace and drive letters with no mapping are all
        // refused.
        row("long-path form without a drive", u"\\\\?\\..\\..\\etc\\passwd"_s, refused);
        row("long-path UNC", u"\\\\?\\UNC\\servidor\\share\\x.ini"_s, refused);
        row("long-path UNC, lower case", u"\\\\?\\unc\\servidor\\share"_s, refused);
        row("long-path UNC, slashes", u"//?/UNC/servidor/share/x.ini"_s, refused);
        row("long-path volume", u"\\\\?\\Volume{0b1c}\\x"_s, refused);
        row("long-path global root", u"\\\\?\\GLOBALROOT\\Device\\x"_s, refused);
        row("network path", u"\\\\servidor\\share\\x"_s, refused);
        row("network path, slashes", u"//servidor/share/x"_s, refused);
        row("device namespace", u"\\\\.\\C:\\x"_s, refused);
        row("unmapped drive", u"D:\\dados\\x.ini"_s, refused);
    }

    void windowsPathsMap()
    {
        QFETCH(QString, windows);
        QFETCH(QString, native);
        const QString p = prefix.path();
        // Creates Hardware.vqd so the matching in any case has an existing file to find.
        QVERIFY(QDir().mkpath(p + u"/drive_c/Pelmora/Config"_s));
        QFile f(p + u"/drive_c/Pelmora/Config/Hardware.vqd"_s);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        const QString before = QDir::currentPath();
        // The current folder is changed for the relative rows, and the scope guard restores it
        // even when a QFAIL leaves early.
        QVERIFY(QDir::setCurrent(p + u"/drive_c/Pelmora/Config"_s));
        const auto back = qScopeGuard([&before] { QDir::setCurrent(before); });
        // A refused row must throw EPathMappingError, carrying the given text in its Path and its
        // message.
        if (native == u"!"_s) {
            try {
                const QString got = ToNativePath(windows);
                QFAIL(qPrintable(u"mapped to "_s + got));
            } catch (const EPathMappingError &e) {
                QCOMPARE(e.Path(), windows);
                QVERIFY2(e.Message().contains(windows), qPrintable(e.Message()));
            }
            return;
        }
        // %P in the expected value is replaced by the real prefix before comparing.
        QCOMPARE(ToNativePath(windows), QString(native).replace(u"%P"_s, p));
    }

    void otherDrivesNeedAMapping()
    {
        const QString p = prefix.path();
        try {
            ToNativePath(u"D:\\dados\\x.ini"_s);
            QFAIL("an unmapped drive was accepted");
        } catch (const EPathMappingError &e) {
            QVERIFY2(e.Message().contains(u"D:\\dados\\x.ini"_s), qPrintable(e.Message()));
            QCOMPARE(e.Path(), u"D:\\dados\\x.ini"_s);
        }
        QTemporaryDir target;
        QVERIFY(QDir().mkpath(p + u"/dosdevices"_s));
        // A d: link under dosdevices makes D: usable, and the mapped path runs through the link,
        // not its target.
        QVERIFY(QFile::link(target.path(), p + u"/dosdevices/d:"_s));
        QCOMPARE(ToNativePath(u"D:\\dados\\x.ini"_s), p + u"/dosdevices/d:/dados/x.ini"_s);
        // A z: link replaces the rule that Z: is the native root.
        QVERIFY(QFile::link(target.path(), p + u"/dosdevices/z:"_s));
        QCOMPARE(ToNativePath(u"Z:\\x"_s), p + u"/dosdevices/z:/x"_s);
        // Removing the z: link gives the later tests, which share the same prefix, the default Z:
        // back.
        QVERIFY(QFile::remove(p + u"/dosdevices/z:"_s));
    }

    void nativePathsComeBackAsWindowsPaths()
    {
        const QString p = prefix.path();
        // ToWindowsPath reverses the mapping; the drive_c folder itself becomes C:\.
        QCOMPARE(ToWindowsPath(p + u"/drive_c/Pelmora/x.vqd"_s), u"C:\\Pelmora\\x.vqd"_s);
        QCOMPARE(ToWindowsPath(p + u"/drive_c"_s), u"C:\\"_s);
        // A native path outside the prefix comes back on Z:, trailing separator included, and maps
        // back to itself.
        QCOMPARE(ToWindowsPath(u"/opt/brundal/"_s), u"Z:\\opt\\brundal\\"_s);
        QCOMPARE(ToNativePath(ToWindowsPath(u"/opt/brundal/x"_s)), u"/opt/brundal/x"_s);
    }

    // With Z: led elsewhere, a native path comes back on the drive that really leads to
    // it, so the program's own files stay where they are.
    void nativePathsFollowTheDriveMapping()
    {
        const QString p = prefix.path();
        QTemporaryDir elsewhere;
        QVERIFY(QDir().mkpath(p + u"/dosdevices"_s));
        QVERIFY(QFile::link(elsewhere.path(), p + u"/dosdevices/z:"_s));
        // The guard removes both links however the test ends, so later tests see neither.
        const auto unlink = qScopeGuard([&p] {
            QFile::remove(p + u"/dosdevices/z:"_s);
            QFile::remove(p + u"/dosdevices/e:"_s);
        });
        // A path inside the link's target and the same path through the link both come back as Z:.
        QCOMPARE(ToWindowsPath(elsewhere.path() + u"/x.ini"_s), u"Z:\\x.ini"_s);
        QCOMPARE(ToWindowsPath(p + u"/dosdevices/z:/x.ini"_s), u"Z:\\x.ini"_s);
        QCOMPARE(ToWindowsPath(p + u"/drive_c/x.ini"_s), u"C:\\x.ini"_s);
        // No drive leads to the executable's folder: refused rather than moved under Z:.
        const QString exe = QCoreApplication::applicationFilePath();
        QVERIFY_THROWS_EXCEPTION(EPathMappingError, ToWindowsPath(exe));
        // Another letter leads to the root: the program's own files map back to themselves.
        QVERIFY(QFile::link(u"/"_s, p + u"/dosdevices/e:"_s));
        // With e: leading to the native root, the executable is reported on E:.
        QVERIFY2(ExecutableFilePath().startsWith(u"E:\\"_s), qPrintable(ExecutableFilePath()));
        const auto real = [](const QString &path) { return QFileInfo(path).canonicalFilePath(); };
        // The mapped path may reach the executable by another route, so both sides are compared as
        // canonical paths.
        QCOMPARE(real(ToNativePath(ExecutableFilePath())), real(exe));
        const QString folder = QFileInfo(exe).absolutePath();
        // A file beside the executable survives the round trip into its own folder.
        const QString own = ToNativePath(ToWindowsPath(folder + u"/Brundal.vqd"_s));
        QCOMPARE(QFileInfo(own).fileName(), u"Brundal.vqd"_s);
        QCOMPARE(real(QFileInfo(own).absolutePath()), real(folder));
    }

    void prefixFromEnvironment()
    {
        const testsupport::EnvGuard kestrova("KESTROVA_PREFIX");
        const testsupport::EnvGuard wine("WINEPREFIX", "/w");
        // The prefix variable set in init comes first, then WINEPREFIX, and with neither set .wine
        // in the home folder.
        QCOMPARE(PrefixFolder(), Native(prefix.path()));
        qunsetenv("KESTROVA_PREFIX");
        QCOMPARE(PrefixFolder(), u"/w"_s);
        qunsetenv("WINEPREFIX");
        QCOMPARE(PrefixFolder(), QDir::homePath() + u"/.wine"_s);
    }

    void portsMapToDevices()
    {
        const QString p = prefix.path();
        // COMn maps to ttyS n-1 when dosdevices has no link for it.
        QCOMPARE(SerialDevicePath(u"COM3"_s), u"/dev/ttyS2"_s);
        QCOMPARE(SerialDevicePath(u"com1"_s), u"/dev/ttyS0"_s);
        QVERIFY(QDir().mkpath(p + u"/dosdevices"_s));
        QVERIFY(QFile::link(u"/dev/null"_s, p + u"/dosdevices/com1"_s));
        // A com1 link under dosdevices takes priority over the ttyS rule.
        QCOMPARE(SerialDevicePath(u"COM1"_s), p + u"/dosdevices/com1"_s);
        // COM0, another kind of port, a missing number and a signed number all give an empty path.
        QCOMPARE(SerialDevicePath(u"COM0"_s), u""_s);
        QCOMPARE(SerialDevicePath(u"LPT1"_s), u""_s);
        QCOMPARE(SerialDevicePath(u"COM"_s), u""_s);
        QCOMPARE(SerialDevicePath(u"COM+1"_s), u""_s);
        QCOMPARE(SerialDevicePath(u"COM12"_s), u"/dev/ttyS11"_s);
        // Parallel ports by the same rule.
        QCOMPARE(ParallelDevicePath(u"LPT2"_s), u"/dev/lp1"_s);
        QVERIFY(QFile::link(u"/dev/null"_s, p + u"/dosdevices/lpt2"_s));
        QCOMPARE(ParallelDevicePath(u"lpt2"_s), p + u"/dosdevices/lpt2"_s);
        QCOMPARE(ParallelDevicePath(u"LPT0"_s), u""_s);
        QCOMPARE(ParallelDevicePath(u"COM1"_s), u""_s);
    }

    // --- version records ---
    void versionRecordsReadBack()
    {
        QVERIFY(GetFileVersionInfoSize(QString::fromUtf8(PROBE_25)) > 0);
        const auto block = GetFileVersionInfo(QString::fromUtf8(PROBE_25));
        QVERIFY(block);
        QCOMPARE(VerQueryTranslation(*block).value_or(0), 0x04E40416u);
        QCOMPARE(VerQueryString(*block, u"\\StringFileInfo\\041604e4\\FileVersion"_s).value_or(u""_s), u"25.8.7.0"_s);
        // Both the key path and the hex language-and-code-page part are matched in any case.
        QCOMPARE(VerQueryString(*block, u"\\stringfileinfo\\041604E4\\productversion"_s).value_or(u""_s),
                 u"25.8.7.0"_s);
        // A key the record lacks gives no value.
        QVERIFY(!VerQueryString(*block, u"\\StringFileInfo\\041604e4\\Nothing"_s));
        // This very test executable carries the project's version.
        const auto own = GetFileVersionInfo(QCoreApplication::applicationFilePath());
        QVERIFY(own);
        // The test executable's own record must carry the project's version text.
        QCOMPARE(VerQueryString(*own, u"\\StringFileInfo\\041604e4\\FileVersion"_s).value_or(u""_s),
                 QString::fromUtf8(PROJECT_VERSION_TEXT));
    }

    void filesWithoutARecord()
    {
        QCOMPARE(GetFileVersionInfoSize(QString::fromUtf8(PROBE_NONE)), 0u);
        // A file with no record and a missing file both give size 0 instead of throwing.
        QCOMPARE(GetFileVersionInfoSize(prefix.path() + u"/missing.exe"_s), 0u);
        // Truncated or lying ELF headers must be refused, not read out of bounds.
        const QString bad = prefix.path() + u"/bad.exe"_s;
        // A bare header start, a header filled with 0xFF after its class and order bytes, plain
        // text and an empty file.
        const QList<QByteArray> samples = {QByteArray("\x7f"
                                                      "ELF"),
                                           QByteArray("\x7f"
                                                      "ELF\x02\x01") +
                                               QByteArray(58, '\xff'),
                                           QByteArray("plain text"), QByteArray()};
        for (const QByteArray &bytes : samples) {
            QFile f(bad);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(bytes);
            f.close();
            // The size query and the block query must both refuse each sample.
            QCOMPARE(GetFileVersionInfoSize(bad), 0u);
            QVERIFY(!GetFileVersionInfo(bad));
        }
    }

    // --- ticks and waiting ---
    void tickCounterAdvances()
    {
        const std::uint32_t t0 = GetTickCount();
        QThread::msleep(30);
        // The ticks are unsigned 32-bit, so the difference stays right even across a wraparound.
        const std::uint32_t d = GetTickCount() - t0;
        // One millisecond below the sleep allows for coarse tick steps, and the 5000 ceiling for a
        // slow machine.
        QVERIFY2(d >= 29 && d < 5000, qPrintable(QString::number(d)));
    }
};

BRUNDAL_TEST_MAIN(TestPlatform, Core)

#include "test_platform.moc"
