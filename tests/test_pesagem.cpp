// The weighing rules without a window or a scale: the weight field cut from an answer,
// the raw view's rulers, the readable log text, the command and parity texts, the moved
// field warning and the zero command's escapes.

#include "AnaliseResposta.h"
#include "ComPort.h"
#include "ComandoZerar.h"
#include "LeituraPeso.h"
#include "support/TestEnvironment.h"
#include "support/TestMain.h"

#include <QCoreApplication>
#include <QTest>
#include <algorithm>
#include <climits>
#include <limits>

using namespace Qt::Literals::StringLiterals;
using namespace leitura;

class TestPesagem : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { testsupport::VerifyRegisteredRun(); }

    // Each row gives the raw answer, whether it has two decimals, the field TextoDinamico builds,
    // and that field after ConvertePeso and FormataPeso. The field is the answer's last six
    // characters, padded with zeros on the left, with a comma before the last three (two with
    // twoDecimals): 1234 becomes 001,234 or 0012,34.
    void dynamicSize_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("twoDecimals");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("shown");
        QTest::newRow("three decimals") << u"1234"_s << false << u"001,234"_s << u"1,234"_s;
        // 0012,34 converts to 12.34, and FormataPeso shows it with three decimals, giving 12,340.
        QTest::newRow("two decimals") << u"1234"_s << true << u"0012,34"_s << u"12,340"_s;
        QTest::newRow("too long keeps the right end") << u"12345678"_s << false << u"345,678"_s << u"345,678"_s;
        // The cut works on characters, not digits: the last six of 1.234kg are .234kg, which gets
        // its comma after three; a field holding letters converts to zero.
        QTest::newRow("letters read as zero") << u"1.234kg"_s << false << u".23,4kg"_s << u"0,000"_s;
        QTest::newRow("thousands grouped") << u"999999"_s << false << u"999,999"_s << u"999,999"_s;
    }
    void dynamicSize()
    {
        QFETCH(QString, answer);
        QFETCH(bool, twoDecimals);
        QFETCH(QString, field);
        QFETCH(QString, shown);
        const QString t = TextoDinamico(answer, twoDecimals);
        QCOMPARE(t, field);
        QCOMPARE(FormataPeso(ConvertePeso(t)), shown);
    }

    // Positions are 1-based and inclusive, and raw is the weight in ten-thousandths, the field's
    // last three digits being decimals.
    void separarPeso_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("twoDecimals");
        QTest::addColumn<int>("ini");
        QTest::addColumn<int>("fin");
        QTest::addColumn<qint64>("raw");
        // 001234 is read as 1,234 and so comes back as 12340.
        QTest::newRow("digits") << u"001234"_s << false << 1 << 6 << qint64(12340);
        // Positions 4..9 of this text are " 12345"; the blank counts as 0, giving 12,345 or
        // 123450.
        QTest::newRow("blank is zero") << u"ST  12345 kg"_s << false << 4 << 9 << qint64(123450);
        QTest::newRow("point is the decimal") << u"12.345"_s << false << 1 << 6 << qint64(123450);
        // A field of only three characters gets no comma and reads as the whole number 123, hence
        // 1230000.
        QTest::newRow("short field gets no comma") << u"123"_s << false << 1 << 3 << qint64(1230000);
        QTest::newRow("letters read as zero") << u"12,3kg"_s << false << 1 << 6 << qint64(0);
        QTest::newRow("two decimals") << u"001234"_s << true << 1 << 6 << qint64(123400);
        QTest::newRow("inside an answer") << u"ST 001234 kg"_s << false << 4 << 9 << qint64(12340);
        // A range that runs past the text's end gives the PesoTamanhoErrado marker instead of a
        // weight, whether it starts inside the text (10..20) or wholly beyond it (40..45).
        QTest::newRow("past the end") << u"ST 001234 kg"_s << false << 10 << 20 << qint64(PesoTamanhoErrado.Value);
        QTest::newRow("beyond the text") << u"ST 001234 kg"_s << false << 40 << 45 << qint64(PesoTamanhoErrado.Value);
        // Control characters are dropped before positions are counted, so 4..9 still finds 001234.
        QTest::newRow("control characters do not count")
            << u"\x02ST\x01 001234 kg\x03"_s << false << 4 << 9 << qint64(12340);
        QTest::newRow("negative field") << u"-01234"_s << false << 1 << 6 << qint64(-12340);
        // fin - ini + 1 does not fit an int here.
        QTest::newRow("widest positions")
            << u"ST 001234 kg"_s << false << INT_MIN << INT_MAX << qint64(PesoTamanhoErrado.Value);
        // Swapped extremes also give the marker rather than wrapping round into a usable range.
        QTest::newRow("reversed widest positions")
            << u"ST 001234 kg"_s << false << INT_MAX << INT_MIN << qint64(PesoTamanhoErrado.Value);
    }
    void separarPeso()
    {
        QFETCH(QString, text);
        QFETCH(bool, twoDecimals);
        QFETCH(int, ini);
        QFETCH(int, fin);
        QFETCH(qint64, raw);
        QCOMPARE(SepararPeso(text, twoDecimals, ini, fin).Value, raw);
    }

    // SepararTexto works on the same text with its STX and ETX; the rows show control characters
    // are removed before cutting.
    void separarTexto_data()
    {
        QTest::addColumn<int>("ini");
        QTest::addColumn<int>("fin");
        QTest::addColumn<QString>("field");
        QTest::newRow("inside") << 4 << 9 << u"001234"_s;
        // The length fin - ini + 1 = 7 is taken before the start moves up to position 1, so seven
        // characters come back, not four.
        QTest::newRow("start before the text") << -2 << 4 << u"ST 0012"_s;
        QTest::newRow("reversed") << 9 << 4 << u""_s;
        // That length does not fit an int here, yet the whole text comes back rather than an empty
        // or wrapped cut.
        QTest::newRow("widest positions") << INT_MIN << INT_MAX << u"ST 001234 kg"_s;
        // Starting at the last position with an unbounded end gives only the final character.
        QTest::newRow("from the last to the widest") << 12 << INT_MAX << u"g"_s;
        QTest::newRow("reversed widest positions") << INT_MAX << INT_MIN << u""_s;
    }
    void separarTexto()
    {
        QFETCH(int, ini);
        QFETCH(int, fin);
        QFETCH(QString, field);
        QCOMPARE(SepararTexto(u"\x02ST 001234 kg\x03"_s, ini, fin), field);
    }

    // Answers arrive one by one and share acumulado; each call either shows a text or shows
    // nothing (nullopt, written "-").
    void plainDigits_data()
    {
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QStringList>("shown"); // "-" for nothing shown
        QTest::newRow("six then one") << QStringList{u"012345"_s, u"6"_s} << QStringList{u"-"_s, u"0123456"_s};
        QTest::newRow("one at a time") << QStringList{u"1"_s, u"2"_s} << QStringList{u"1"_s, u"12"_s};
        QTest::newRow("long zero") << QStringList{u"0000,000"_s} << QStringList{u"000,000"_s};
        // The short zero shows nothing until the next part arrives, then the joined 0000,000 is
        // shown.
        QTest::newRow("short zero waits") << QStringList{u"0000,00"_s, u"0"_s} << QStringList{u"-"_s, u"0000,000"_s};
        // An answer with no digits shows nothing and empties what was gathered, so the following 2
        // starts afresh instead of making 12.
        QTest::newRow("no digits drops the parts")
            << QStringList{u"1"_s, u"kg"_s, u"2"_s} << QStringList{u"1"_s, u"-"_s, u"2"_s};
        QTest::newRow("decorated") << QStringList{u"P: 1,234 kg"_s} << QStringList{u"1,234"_s};
    }
    void plainDigits()
    {
        QFETCH(QStringList, answers);
        QFETCH(QStringList, shown);
        QString acumulado;
        for (qsizetype i = 0; i < answers.size(); ++i) {
            const auto t = ProcessaDigitos(answers[i], acumulado);
            QCOMPARE(t.value_or(u"-"_s), shown[i]);
        }
    }

    void rulers_data()
    {
        QTest::addColumn<int>("length");
        QTest::newRow("12") << 12;
        QTest::newRow("25") << 25;
        QTest::newRow("105") << 105;
    }
    void rulers()
    {
        QFETCH(int, length);
        QString answer;
        for (int i = 0; i < length; ++i)
            answer += QChar(u'A' + i % 26);
        // STX and CR LF are stripped, so the first line is the bare answer and both rulers are
        // measured against it.
        const QStringList l = LinhasModoBruto(u"\x02"_s + answer + u"\r\n"_s);
        QCOMPARE(l.size(), 3);
        QCOMPARE(l[0], answer);
        QCOMPARE(l[1].size(), length);
        // The units line shows p mod 10 under each position, so position 10 shows 0.
        for (int p = 1; p <= length; ++p)
            QCOMPARE(l[1][p - 1], QChar(u'0' + p % 10));
        // Tens: each mark stands under its position until a two-digit mark pushes the rest.
        for (int p = 10; p <= std::min(length, 99); p += 10)
            QCOMPARE(l[2].mid(p - 1, 1), QString::number(p / 10));
        // From 100 the mark 10 takes two columns starting under position 100, which makes the tens
        // line one longer than the answer.
        if (length >= 105) {
            QCOMPARE(l[2].mid(99, 2), u"10"_s);
            QCOMPARE(l[2].size(), length + 1);
        }
        QCOMPARE(LinhasModoBruto(u"ST 001234 kg"_s),
                 (QStringList{u"ST 001234 kg"_s, u"123456789012"_s, u"         1  "_s}));
        // An answer of only control characters gives no lines at all, not three empty ones.
        QVERIFY(LinhasModoBruto(u"\x01\x02\x03"_s).isEmpty());
    }

    void readableLogText_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("legivel");
        QTest::newRow("plain") << u"ST 001,234 kg"_s << u"ST 001,234 kg"_s;
        QTest::newRow("frame") << u"\x02"
                                  u"01234\x03"_s
                               << u"<STX>01234<ETX>"_s;
        QTest::newRow("escape and line ends") << u"\x1b"
                                                 u"p\r\n"_s
                                              << u"<ESC>p<CR><LF>"_s;
        // The explicit length 6 keeps the NUL and the characters after it, which the literal's end
        // would otherwise cut off.
        QTest::newRow("NUL, tab, DEL") << QString::fromLatin1("1\0"
                                                              "2\t3\x7f",
                                                              6)
                                       << u"1<NUL>2<HT>3<DEL>"_s;
        // A control with no short name is shown as its hex code point in brackets.
        QTest::newRow("C1 control and line separator") << u"a\u0085b\u2028c"_s << u"a<85>b<2028>c"_s;
        QTest::newRow("accents stay") << u"Balança ç €"_s << u"Balança ç €"_s;
    }
    void readableLogText()
    {
        QFETCH(QString, texto);
        QFETCH(QString, legivel);
        QCOMPARE(TextoLegivel(texto), legivel);
    }

    // A number that fits a byte is sent as that byte (5 gives 0x05); otherwise the first
    // character's code is sent, so W gives 0x57 and 256 gives 0x32, the code of 2.
    void commandBytes_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("byte");
        QTest::newRow("5") << u"5"_s << 0x05;
        QTest::newRow("4") << u"4"_s << 0x04;
        QTest::newRow("W") << u"W"_s << 0x57;
        QTest::newRow("6") << u"6"_s << 0x06;
        QTest::newRow("256 has no low byte") << u"256"_s << 0x32;
        // An empty command gives no byte at all.
        QTest::newRow("none") << u""_s << -1;
    }
    void commandBytes()
    {
        QFETCH(QString, command);
        QFETCH(int, byte);
        const auto b = leitura::ComandoPeso(command);
        QCOMPARE(b ? int(*b) : -1, byte);
    }

    void parity()
    {
        QCOMPARE(ParidadePorTexto(u"Even"_s), pEven);
        QCOMPARE(ParidadePorTexto(u"Mark"_s), pMark);
        QCOMPARE(ParidadePorTexto(u"Odd"_s), pOdd);
        QCOMPARE(ParidadePorTexto(u"Space"_s), pSpace);
        QCOMPARE(ParidadePorTexto(u"None"_s), pNone);
        // An unknown name falls back to no parity, while an empty name gives no value.
        QCOMPARE(ParidadePorTexto(u"x"_s), pNone);
        QVERIFY(!ParidadePorTexto(u""_s));
    }

    void fieldMoveRule_data()
    {
        QTest::addColumn<QString>("anterior");
        QTest::addColumn<QString>("atual");
        QTest::addColumn<int>("ini");
        QTest::addColumn<int>("fin");
        QTest::addColumn<bool>("avisa");
        QTest::newRow("a blank after the number reads as a zero")
            << u"12345   2900"_s << u"0390   2900"_s << 1 << 5 << true;
        // Blanks in front of the number count as leading zeros, so this shorter reading raises no
        // warning.
        QTest::newRow("blanks in front read as zeros") << u"P12345 x"_s << u"P  345 x"_s << 2 << 6 << false;
        // In the current answer a digit stands just before position 3, so the number is cut by the
        // field and a warning is expected.
        QTest::newRow("a digit just outside cuts the number") << u"x 1.234 y"_s << u"x12.345 y"_s << 3 << 7 << true;
        QTest::newRow("the same layout twice") << u"ST 001234 kg"_s << u"ST 012345 kg"_s << 4 << 9 << false;
    }
    void fieldMoveRule()
    {
        QFETCH(QString, anterior);
        QFETCH(QString, atual);
        QFETCH(int, ini);
        QFETCH(int, fin);
        QFETCH(bool, avisa);
        QCOMPARE(analise::AvisoCampoMovel(anterior, atual, ini, fin).has_value(), avisa);
    }

    void decodesEscapes_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("decoded");
        QTest::newRow("plain") << u"Z"_s << u"Z"_s;
        // Each parenthesised decimal becomes the character with that code: (13)(10) are CR and LF.
        QTest::newRow("CR LF") << u"Z(13)(10)"_s << u"Z\r\n"_s;
        QTest::newRow("empty parentheses") << u"()"_s << u""_s;
        QTest::newRow("letters inside") << u"(x)"_s << u""_s;
        // Letters inside are skipped and the digits joined, so (1a3) reads as 13, a CR.
        QTest::newRow("digits among letters") << u"(1a3)"_s << u"\r"_s;
        // An unclosed group runs to the end of the text and is still decoded.
        QTest::newRow("unclosed") << u"Z(13"_s << u"Z\r"_s;
        QTest::newRow("lone closing") << u"a)b"_s << u"a)b"_s;
        // A code too large for any character is dropped with its parentheses, leaving only the A.
        QTest::newRow("too long a number") << u"(99999999999999999999)A"_s << u"A"_s;
    }
    void decodesEscapes()
    {
        QFETCH(QString, typed);
        QFETCH(QString, decoded);
        QCOMPARE(zerar::TratarCaracteresEspeciais(typed), decoded);
    }

    void codesAbove255AreListed_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QList<qint64>>("listed");
        QTest::newRow("in range") << u"Z(13)(255)"_s << QList<qint64>{};
        QTest::newRow("above") << u"Z(256)(13)(999)"_s << QList<qint64>{256, 999};
        QTest::newRow("leading zeros") << u"(00000000000000000000013)"_s << QList<qint64>{};
        // A number beyond 64 bits is listed as the largest qint64, not wrapped.
        QTest::newRow("too long for 64 bits")
            << u"(99999999999999999999)A"_s << QList<qint64>{std::numeric_limits<qint64>::max()};
    }
    void codesAbove255AreListed()
    {
        QFETCH(QString, typed);
        QFETCH(QList<qint64>, listed);
        QList<qint64> acima255;
        // The list is filled only through the pointer; the decoded text is not checked here.
        zerar::TratarCaracteresEspeciais(typed, &acima255);
        QCOMPARE(acima255, listed);
    }
};

BRUNDAL_TEST_MAIN(TestPesagem, Core)

#include "test_pesagem.moc"
