// TmStr, TmConv, TmRot and TmFile: the examples and the edge cases callers rely on.

#include "Application.h"
#include "Canvas.h"
#include "Desktop.h"
#include "Paths.h"
#include "RegionalSettings.h"
#include "System.h"
#include "mLib.h"
#include "support/TestEnvironment.h"
#include "support/TestMain.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <ctime>

using namespace Qt::Literals::StringLiterals;

class TestUtil : public QObject {
    Q_OBJECT

private:
    // The regional settings are taken before each test and put back after it. This way a test that
    // changes the decimal separator, such as somenteNumerosFollowsTheSeparator, cannot change the
    // results of later tests.
    TFormatSettings saved;

private Q_SLOTS:
    void initTestCase() { testsupport::VerifyRegisteredRun(); }
    void init() { saved = plat::Regional(); }
    void cleanup() { plat::SetRegional(saved); }

    void somenteNumeros_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("deleteSeparator");
        QTest::addColumn<QString>("expected");
        // From "R$ 1.234,56 " only the digits 123456 survive when separators are dropped. Without
        // dropping, the comma survives as the decimal separator in force while the thousands point
        // is still removed, giving 1234,56.
        QTest::newRow("amount, separators dropped") << u"R$ 1.234,56 "_s << true << u"123456"_s;
        QTest::newRow("amount, decimal kept") << u"R$ 1.234,56 "_s << false << u"1234,56"_s;
        QTest::newRow("several separators kept") << u"1,2,3"_s << false << u"1,2,3"_s;
        QTest::newRow("letters only") << u"abc"_s << true << u""_s;
        QTest::newRow("empty") << u""_s << false << u""_s;
        // Only ASCII digits are kept: the Arabic-Indic three and the extended four are dropped,
        // leaving just the Latin 4.
        QTest::newRow("other script digits") << u"\u0663\u06F44"_s << true << u"4"_s;
        QTest::newRow("port name") << u"COM3"_s << false << u"3"_s;
    }
    void somenteNumeros()
    {
        QFETCH(QString, texto);
        QFETCH(bool, deleteSeparator);
        QFETCH(QString, expected);
        QCOMPARE(mStr::SomenteNumeros(texto, deleteSeparator), expected);
    }

    void somenteNumerosFollowsTheSeparator()
    {
        TFormatSettings s = TFormatSettings::Brazilian();
        s.DecimalSeparator = u'.';
        plat::SetRegional(s);
        // With '.' as the decimal separator, the roles swap: the point is kept, the comma goes,
        // and "R$ 1.234,56" becomes "1.23456".
        QCOMPARE(TmStr::SomenteNumeros(u"R$ 1.234,56"_s, false), u"1.23456"_s);
    }

    void contemSomenteNumeros_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("expected");
        // Despite the name, a single digit anywhere makes the result true; an empty text gives
        // false.
        QTest::newRow("one digit after a letter") << u"a1"_s << true;
        QTest::newRow("no digit") << u"abc"_s << false;
        QTest::newRow("digits") << u"12"_s << true;
        QTest::newRow("words and a digit") << u"peso 1"_s << true;
        QTest::newRow("empty") << u""_s << false;
    }
    void contemSomenteNumeros()
    {
        QFETCH(QString, texto);
        QFETCH(bool, expected);
        QCOMPARE(TmStr::ContemSomenteNumeros(texto), expected);
    }

    void somenteASCII()
    {
        // Kept: printable ASCII, À-Ö, Ù-Ü, à-ü (÷ and ø included). Gone: controls, 127,
        // 128-191, × Ø Ý Þ ß, ý þ ÿ and everything above 255.
        const QString in = u" a\tb\u00C0\u00D6\u00D7\u00D8\u00D9\u00DC\u00DD\u00DE\u00DF\u00E0\u00F7\u00F8"
                           u"\u00FC\u00FD\u00FF\u007F\u0080\u00BF\u4E2D\r\n~ "_s;
        // Tracing the input: the blanks, tab, CR and LF, U+007F, U+0080, U+00BF, × (D7), Ý Þ ß, ý
        // ÿ and the CJK character are all removed, and the rest stays in order.
        QCOMPARE(TmStr::SomenteASCII(in), u"ab\u00C0\u00D6\u00D9\u00DC\u00E0\u00F7\u00F8\u00FC~"_s);
        QCOMPARE(TmStr::SomenteASCII(u""_s), u""_s);
        QCOMPARE(TmStr::SomenteASCII(u"\x02\x03"_s), u""_s);
    }

    void padRight_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("tamanho");
        QTest::addColumn<bool>("cortar");
        QTest::addColumn<QString>("expected");
        // Despite its name, PadRight fills on the left. With cutting on, it keeps the rightmost
        // characters, so "12345678" at size 6 becomes "345678".
        QTest::newRow("pads on the left") << u"12"_s << 6 << true << u"000012"_s;
        QTest::newRow("cut keeps the right end") << u"12345678"_s << 6 << true << u"345678"_s;
        QTest::newRow("no cut keeps it whole") << u"12345678"_s << 6 << false << u"12345678"_s;
        QTest::newRow("weight field") << u"1234"_s << 6 << true << u"001234"_s;
        QTest::newRow("weight field too long") << u"1234567"_s << 6 << true << u"234567"_s;
        QTest::newRow("empty") << u""_s << 3 << false << u"000"_s;
        // A size of zero with cutting on gives an empty text, while a negative size without
        // cutting returns the text unchanged.
        QTest::newRow("size zero with cut") << u"ab"_s << 0 << true << u""_s;
        QTest::newRow("negative size without cut") << u"ab"_s << -1 << false << u"ab"_s;
    }
    void padRight()
    {
        QFETCH(QString, texto);
        QFETCH(int, tamanho);
        QFETCH(bool, cortar);
        QFETCH(QString, expected);
        QCOMPARE(TmStr::PadRight(texto, tamanho, u'0', cortar), expected);
    }

    void replace_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("este");
        QTest::addColumn<QString>("porEste");
        QTest::addColumn<bool>("ignoreCase");
        QTest::addColumn<QString>("expected");
        QTest::newRow("exact") << u"aAa"_s << u"a"_s << u"b"_s << false << u"bAb"_s;
        QTest::newRow("ignoring case") << u"aAa"_s << u"a"_s << u"b"_s << true << u"bbb"_s;
        // Inserted text is not scanned again: replacing each "a" in "aa" with "aa" gives exactly
        // four letters.
        QTest::newRow("no re-scan") << u"aa"_s << u"a"_s << u"aa"_s << false << u"aaaa"_s;
        // Ignoring case also folds accented letters, so the pattern "ÇÃ" matches the "çã" in
        // "Ação".
        QTest::newRow("accented letters fold") << u"Ação"_s << u"ÇÃ"_s << u"x"_s << true << u"Axo"_s;
        QTest::newRow("empty pattern") << u"abc"_s << u""_s << u"x"_s << false << u"abc"_s;
        QTest::newRow("removal") << u"1/2/3"_s << u"/"_s << u""_s << false << u"123"_s;
    }
    void replace()
    {
        QFETCH(QString, texto);
        QFETCH(QString, este);
        QFETCH(QString, porEste);
        QFETCH(bool, ignoreCase);
        QFETCH(QString, expected);
        QCOMPARE(TmStr::Replace(texto, este, porEste, ignoreCase), expected);
    }

    void smallTextRoutines()
    {
        // Only runs of plain spaces collapse to one space. Tabs and line breaks stay as they are,
        // and a single leading or trailing space is kept.
        QCOMPARE(TmStr::RemoveEspacosDuplos(u"a     b"_s), u"a b"_s);
        QCOMPARE(TmStr::RemoveEspacosDuplos(u" a "_s), u" a "_s);
        QCOMPARE(TmStr::RemoveEspacosDuplos(u"a\t\t b\r\n\r\nc"_s), u"a\t\t b\r\n\r\nc"_s);
        QCOMPARE(TmStr::RemoveEspacosDuplos(u"   "_s), u" "_s);

        QCOMPARE(TmStr::Ocorre(u"1/2/3"_s, u"/"_s), 2);
        QCOMPARE(TmStr::Ocorre(u"abc"_s, u""_s), 0);
        QCOMPARE(TmStr::Ocorre(u""_s, u"a"_s), 0);
        // Matches never overlap, so "aaa" holds one "aa". Counting is case-sensitive, so "aAa" has
        // two "a".
        QCOMPARE(TmStr::Ocorre(u"aaa"_s, u"aa"_s), 1);
        QCOMPARE(TmStr::Ocorre(u"abab"_s, u"ab"_s), 2);
        QCOMPARE(TmStr::Ocorre(u"aAa"_s, u"a"_s), 2);

        QCOMPARE(TmStr::RepeteStr(u"ab"_s, 3), u"ababab"_s);
        QCOMPARE(TmStr::RepeteStr(u"ab"_s, 0), u""_s);
        // A count of zero or less yields an empty text.
        QCOMPARE(TmStr::RepeteStr(u"ab"_s, -2), u""_s);
    }

    void strZero_data()
    {
        QTest::addColumn<int>("valor");
        QTest::addColumn<int>("tamanho");
        QTest::addColumn<QString>("expected");
        QTest::newRow("two digits") << 5 << 2 << u"05"_s;
        QTest::newRow("zero") << 0 << 3 << u"000"_s;
        // The sign goes in front of the padding and does not count toward the size: -7 at size 4
        // gives "-0007", five characters.
        QTest::newRow("negative") << -7 << 4 << u"-0007"_s;
        QTest::newRow("wider than size") << 12345 << 3 << u"12345"_s;
        QTest::newRow("size zero") << 42 << 0 << u"42"_s;
        QTest::newRow("negative size") << -3 << -1 << u"-3"_s;
        // The minimum int, with its ten digits, is padded to twelve after the sign with no
        // overflow from negating it.
        QTest::newRow("minimum") << std::numeric_limits<int>::min() << 12 << u"-002147483648"_s;
    }
    void strZero()
    {
        QFETCH(int, valor);
        QFETCH(int, tamanho);
        QFETCH(QString, expected);
        QCOMPARE(TmStr::StrZero(valor, tamanho), expected);
    }

    void concatena()
    {
        QString s;
        TmStr::Concatena(s, u"x"_s, u", "_s);
        QCOMPARE(s, u"x"_s);
        TmStr::Concatena(s, u"y"_s, u", "_s);
        QCOMPARE(s, u"x, y"_s);
        // An empty piece still adds the separator, so "x, y" becomes "x, y,".
        TmStr::Concatena(s, u""_s, u","_s);
        QCOMPARE(s, u"x, y,"_s);
        QString v = u"a, b"_s;
        TmStr::Concatena(v, u"c"_s, u", "_s, true); // separator already there: unchanged
        QCOMPARE(v, u"a, b"_s);

        // The array form keeps empty pieces in the middle ("a,,b"). A leading empty piece,
        // however, adds no separator: {"", "a"} gives "a".
        QCOMPARE(TmStr::Concatena(TvqdArrayString{u"a"_s, u""_s, u"b"_s}, u","_s), u"a,,b"_s);
        QCOMPARE(TmStr::Concatena(TvqdArrayString{u""_s, u"a"_s}, u","_s), u"a"_s);
        QCOMPARE(TmStr::Concatena(TvqdArrayString{}, u","_s), u""_s);
    }

    void splitB()
    {
        QStringList out{u"stale"_s};
        TmStr::SplitB(u"ab  c"_s, u' ', out);
        // SplitB returns each separator as a piece of its own, so "ab  c" gives ab, a space, a
        // space and c. It clears the list first, so "stale" is gone.
        QCOMPARE(out, (QStringList{u"ab"_s, u" "_s, u" "_s, u"c"_s}));
        TmStr::SplitB(u""_s, u' ', out);
        QVERIFY(out.isEmpty());
        TmStr::SplitB(u" a "_s, u' ', out);
        QCOMPARE(out, (QStringList{u" "_s, u"a"_s, u" "_s}));
    }

    void split()
    {
        QStringList out{u"velho"_s};
        // One field more than separators: a trailing one gives an empty last field.
        TmStr::Split(u"C:\\a\\"_s, u'\\', out, false, true);
        QCOMPARE(out, (QStringList{u"C:"_s, u"a"_s, u""_s}));
        TmStr::Split(u""_s, u';', out, false, true);
        // An empty input gives one empty field, not an empty list.
        QCOMPARE(out, QStringList{QString()});
        // Blank fields skipped; the list kept and added to.
        out = QStringList{u"velho"_s};
        // The field " " counts as blank and is skipped, just like the empty field between the two
        // semicolons.
        TmStr::Split(u"x; ;;y"_s, u';', out, true, false);
        QCOMPARE(out, (QStringList{u"velho"_s, u"x"_s, u"y"_s}));
    }

    void getStringInfo()
    {
        // A fixed font and pixel size keep the measured widths repeatable; the test expects each
        // line to add h to TextHeight.
        QFont font(u"DejaVu Sans"_s);
        font.setPixelSize(12);
        const TCanvas canvas(font);
        const int h = canvas.TextHeight(u"A"_s);

        // Two paragraphs that fit: two lines.
        TStringInfo i = TmStr::GetStringInfo(u"Linha um\r\nLinha dois"_s, canvas, 1000);
        QCOMPARE(i.LineCount, 2);
        QCOMPARE(i.ScreenText, u"Linha um\r\nLinha dois"_s);
        QCOMPARE(i.TextHeight, 2 * h);
        QCOMPARE(i.MaxLineWidth, std::max(canvas.TextWidth(u"Linha um"_s), canvas.TextWidth(u"Linha dois"_s)));

        // An empty paragraph counts as a line and adds no text; a lone LF is ignored.
        i = TmStr::GetStringInfo(u"a\r\rb\nc"_s, canvas, 1000);
        QCOMPARE(i.LineCount, 3);
        QCOMPARE(i.ScreenText, u"a\r\nbc"_s);

        // Wrapping at blanks: the next line starts with the blank it was broken at.
        const int w = canvas.TextWidth(u"aaa bbb"_s);
        // The maximum is exactly the width of "aaa bbb", so the break falls at the second blank
        // and the new line starts with " ccc".
        i = TmStr::GetStringInfo(u"aaa bbb ccc"_s, canvas, w);
        QCOMPARE(i.LineCount, 2);
        QCOMPARE(i.ScreenText, u"aaa bbb\r\n ccc"_s);
        QCOMPARE(i.MaxLineWidth, w);

        // A piece wider than the maximum stands alone, after an empty line.
        i = TmStr::GetStringInfo(u"wwwwwwwwww"_s, canvas, canvas.TextWidth(u"ww"_s));
        // The single word yields two lines: an empty one and then the word. There is no line break
        // in ScreenText, and MaxLineWidth is the word's own width, which is larger than the
        // maximum asked for.
        QCOMPARE(i.LineCount, 2);
        QCOMPARE(i.ScreenText, u"wwwwwwwwww"_s);
        QCOMPARE(i.MaxLineWidth, canvas.TextWidth(u"wwwwwwwwww"_s));

        // No or an impossible maximum means half the screen.
        const QString longText = QString(400, u'x').replace(u"xxxx"_s, u"xxx "_s);
        const TStringInfo half = TmStr::GetStringInfo(longText, canvas, plat::ScreenWidth() / 2);
        QVERIFY(half.LineCount > 1);
        // Zero, a negative value and a width beyond the screen all fall back to half the screen
        // width, so they must give the same layout as the explicit half.
        for (int m : {0, -5, plat::ScreenWidth() + 1}) {
            const TStringInfo j = TmStr::GetStringInfo(longText, canvas, m);
            QCOMPARE(j.LineCount, half.LineCount);
            QCOMPARE(j.ScreenText, half.ScreenText);
        }

        i = TmStr::GetStringInfo(u""_s, canvas, 100);
        QCOMPARE(i.LineCount, 0);
        QCOMPARE(i.TextHeight, 0);
    }

    void toInt()
    {
        // Text that is not a number gives the default. A leading blank is accepted but a trailing
        // one is not. A "$" prefix reads hexadecimal, so $1F is 31. A value beyond the int range
        // gives the default.
        QCOMPARE(mConv::ToInt(u"W"_s, 0), 0);
        QCOMPARE(mConv::ToInt(u" 5"_s, 0), 5);
        QCOMPARE(mConv::ToInt(u"5 "_s, 9), 9);
        QCOMPARE(mConv::ToInt(u"-12"_s, 0), -12);
        QCOMPARE(mConv::ToInt(u"$1F"_s, 0), 31);
        QCOMPARE(mConv::ToInt(u""_s, 7), 7);
        QCOMPARE(mConv::ToInt(u"99999999999"_s, 3), 3);
    }

    void str2Float_data()
    {
        QTest::addColumn<QString>("valor");
        QTest::addColumn<double>("expected");
        QTest::newRow("decorated amount") << u"R$ 1.234,56"_s << 1234.56;
        // Parentheses make the value negative, so (12,50) is -12.5. A minus anywhere also negates
        // the digits, so "1-2" becomes -12. A point is a thousands mark, so "12.50" is 1250. Two
        // commas make the value 0.
        QTest::newRow("parentheses") << u"(12,50)"_s << -12.5;
        QTest::newRow("minus anywhere") << u"1-2"_s << -12.0;
        QTest::newRow("point is thousands") << u"12.50"_s << 1250.0;
        QTest::newRow("two separators") << u"1,2,3"_s << 0.0;
        QTest::newRow("empty") << u""_s << 0.0;
        QTest::newRow("minus alone") << u"-"_s << 0.0;
        // A lone opening parenthesis does not make the value negative.
        QTest::newRow("one parenthesis") << u"(5"_s << 5.0;
        QTest::newRow("letters") << u"abc"_s << 0.0;
        QTest::newRow("weight with unit") << u" 3,5 kg"_s << 3.5;
    }
    void str2Float()
    {
        QFETCH(QString, valor);
        QFETCH(double, expected);
        QCOMPARE(mConv::Str2Float(valor), expected);
    }

    void ifThen()
    {
        QCOMPARE(mRot::IfThen(true, u"s"_s, u"n"_s), u"s"_s);
        QCOMPARE(mRot::IfThen(false, 1, 2), 2);
        QCOMPARE(mRot::IfThen(false, QChar(u'a'), QChar(u'b')), QChar(u'b'));
    }

    void delayKeepsTimersRunning()
    {
        QTimer timer;
        int ticks = 0;
        // Counting ticks shows that Delay keeps handling events. With a 50 ms period over 250 ms,
        // at least three ticks must arrive even with scheduling slack.
        connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
        timer.start(50);
        QElapsedTimer clock;
        clock.start();
        mRot::Delay(250);
        const qint64 elapsed = clock.elapsed();
        QVERIFY2(elapsed >= 250, qPrintable(QString::number(elapsed)));
        QVERIFY2(ticks >= 3, qPrintable(QString::number(ticks)));
    }

    void delayZeroRunsPendingMessages()
    {
        bool ran = false;
        // A queued call runs only when events are processed, so the flag being set shows that
        // Delay(0) still handles the pending events.
        QMetaObject::invokeMethod(
            this, [&ran] { ran = true; }, Qt::QueuedConnection);
        mRot::Delay(0);
        QVERIFY(ran);
    }

    void delayHandlesClicks()
    {
        QLineEdit edit;
        edit.show();
        // The keystrokes, sent by a timer during the wait, reach the editor only if Delay
        // dispatches input events.
        QTimer::singleShot(20, &edit, [&edit] { QTest::keyClicks(&edit, u"abc"_s); });
        mRot::Delay(120);
        QCOMPARE(edit.text(), u"abc"_s);
    }

    // A reading's wait when the application quits (its last window closed): the wait
    // ends at once instead of spinning a core until its deadline.
    void delayEndsWhenTheApplicationQuits()
    {
        // What quitting does to the running loops (quit() itself acts only inside exec()).
        QTimer::singleShot(20, qApp, [] { QCoreApplication::exit(0); });
        QElapsedTimer clock;
        clock.start();
        const std::clock_t cpu = std::clock();
        mRot::Delay(3000);
        const qint64 elapsed = clock.elapsed();
        // The clock() difference measures processor time rather than wall time. A wait that loops
        // busily for the whole period would use far more than the limit checked below.
        const double cpuMs = 1000.0 * static_cast<double>(std::clock() - cpu) / CLOCKS_PER_SEC;
        // The quit stays pending until an application loop ends: run one, so later tests'
        // loops work again.
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        // exec() returns once the pending quit is taken, which clears it.
        QCoreApplication::exec();
        QVERIFY2(elapsed < 1500, qPrintable(QString::number(elapsed)));
        QVERIFY2(cpuMs < 500, qPrintable(QString::number(cpuMs)));
        // And waits work as before.
        clock.restart();
        mRot::Delay(50);
        QVERIFY(clock.elapsed() >= 50);
    }

    void canFocus()
    {
        QWidget window;
        auto *box = new QGroupBox(&window);
        auto *edit = new QLineEdit(box);
        window.show();
        // A null widget counts as focusable.
        QVERIFY(mRot::CanFocus(edit));
        QVERIFY(mRot::CanFocus(nullptr));
        box->setEnabled(false);
        // Disabling the box, hiding the box, or hiding the window each makes the edit inside
        // unable to take focus.
        QVERIFY(!mRot::CanFocus(edit));
        box->setEnabled(true);
        box->hide();
        QVERIFY(!mRot::CanFocus(edit));
        box->show();
        window.hide();
        QVERIFY(!mRot::CanFocus(edit));
    }

    void setFocus()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *box = new QGroupBox(&window);
        layout->addWidget(box);
        auto *inner = new QVBoxLayout(box);
        auto *first = new QLineEdit(box);
        auto *second = new QLineEdit(box);
        auto *third = new QLineEdit(box);
        inner->addWidget(first);
        inner->addWidget(second);
        inner->addWidget(third);
        auto *outside = new QLineEdit(&window);
        layout->addWidget(outside);
        // Tab order inside the box: third, second, first.
        QWidget::setTabOrder(third, second);
        QWidget::setTabOrder(second, first);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));

        QVERIFY(!mRot::SetFocus(nullptr));
        // Setting focus on a container gives it to the first child that can take focus in tab
        // order. That is third, or second once third is disabled.
        QVERIFY(mRot::SetFocus(box));
        QCOMPARE(window.focusWidget(), third);
        third->setEnabled(false);
        QVERIFY(mRot::SetFocus(box));
        QCOMPARE(window.focusWidget(), second);
        QVERIFY(mRot::SetFocus(outside));
        QCOMPARE(window.focusWidget(), outside);
        box->hide();
        // A hidden target returns false, and the focus stays where it was.
        QVERIFY(!mRot::SetFocus(first));
        QCOMPARE(window.focusWidget(), outside);
    }

    void dirBarra_data()
    {
        QTest::addColumn<QString>("pasta");
        QTest::addColumn<QString>("expected");
        QTest::newRow("already ends") << u"C:\\dados\\"_s << u"C:\\dados\\"_s;
        QTest::newRow("appends") << u"C:\\dados"_s << u"C:\\dados\\"_s;
        QTest::newRow("empty") << u""_s << u"\\"_s;
        // Only a trailing backslash counts as the end, so a path ending in a slash still gets a
        // backslash, and an empty path becomes a lone backslash.
        QTest::newRow("slash does not count") << u"C:/dados/"_s << u"C:/dados/\\"_s;
    }
    void dirBarra()
    {
        QFETCH(QString, pasta);
        QFETCH(QString, expected);
        QCOMPARE(mFile::DirBarra(pasta), expected);
    }

    void dirExe()
    {
        const QString dir = mFile::DirExe();
        QVERIFY(dir.endsWith(u'\\'));
        // DirExe is the application's folder in Windows form plus a backslash; the executable must
        // exist at the native form of that path.
        QCOMPARE(dir, plat::ToWindowsPath(QCoreApplication::applicationDirPath()) + u'\\');
        QVERIFY(
            QFileInfo::exists(plat::ToNativePath(dir + QFileInfo(QCoreApplication::applicationFilePath()).fileName())));
    }

    void fileSize()
    {
        QTemporaryDir prefix;
        // The fake drive C lives under the prefix's drive_c folder. The lookup ignores case, so
        // "c:\dados\ARQ.BIN" finds Dados/Arq.bin.
        const testsupport::EnvGuard prefixo("KESTROVA_PREFIX", prefix.path().toUtf8());
        QVERIFY(QDir().mkpath(prefix.path() + u"/drive_c/Dados"_s));
        QFile f(prefix.path() + u"/drive_c/Dados/Arq.bin"_s);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(1234, 'x'));
        f.close();
        QCOMPARE(mFile::FileSize(u"c:\\dados\\ARQ.BIN"_s), 1234);
        // A missing file, a folder, and an unmapped drive letter all give 0.
        QCOMPARE(mFile::FileSize(u"C:\\Dados\\nada.bin"_s), 0);
        QCOMPARE(mFile::FileSize(u"C:\\Dados"_s), 0);
        QCOMPARE(mFile::FileSize(u"Q:\\x.bin"_s), 0);
        // Sizes above 4 GiB need both halves (a sparse file costs no disk).
        QFile big(prefix.path() + u"/drive_c/Dados/big.bin"_s);
        QVERIFY(big.open(QIODevice::WriteOnly));
        QVERIFY(big.resize(5LL * 1024 * 1024 * 1024 + 7));
        big.close();
        // 5 GiB plus 7 does not fit in 32 bits, so the exact result shows that the upper half of
        // the size is read.
        QCOMPARE(mFile::FileSize(u"C:\\Dados\\big.bin"_s), 5LL * 1024 * 1024 * 1024 + 7);
    }

    void versions()
    {
        const QString p25 = plat::ToWindowsPath(QString::fromUtf8(PROBE_25));
        const QString p1 = plat::ToWindowsPath(QString::fromUtf8(PROBE_1));
        const QString none = plat::ToWindowsPath(QString::fromUtf8(PROBE_NONE));
        // GetVersaoArquivo gives all four parts of the version, and GetVersaoArquivo3Niveis gives
        // the first three.
        QCOMPARE(mFile::GetVersaoArquivo(p25), u"25.8.7.0"_s);
        QCOMPARE(mFile::GetVersaoArquivo3Niveis(p25), u"25.8.7"_s);
        QCOMPARE(mFile::GetVersaoArquivo(p1), u"1.2.3.45"_s);
        QCOMPARE(mFile::GetVersaoArquivo3Niveis(p1), u"1.2.3"_s);
        // A file without version data, a missing drive and a missing file all give an empty text.
        QCOMPARE(mFile::GetVersaoArquivo(none), u""_s);
        QCOMPARE(mFile::GetVersaoArquivo3Niveis(none), u""_s);
        QCOMPARE(mFile::GetVersaoArquivo(u"Q:\\nada.exe"_s), u""_s);
        QCOMPARE(mFile::GetVersaoArquivo(p25 + u".missing"_s), u""_s);
        // The test program's own executable must carry PROJECT_VERSION_TEXT as its version.
        QCOMPARE(mFile::GetVersaoArquivo(plat::ExecutableFilePath()), QString::fromUtf8(PROJECT_VERSION_TEXT));
    }

    // The desktop sounds its plain beep; the pitch and length asked for are kept.
    void speakerBip()
    {
        // The message beep is sounded first so that LastBeep holds Hand; the final check then
        // shows Bip did not replace it.
        plat::MessageBeep(TBeep::Hand);
        const int beeps = plat::BeepCount();
        TmSpeaker::Bip(440, 250);
        QCOMPARE(plat::BeepCount(), beeps + 1);
        QCOMPARE(plat::LastBip().Frequencia, 440);
        QCOMPARE(plat::LastBip().Duracao, 250);
        QCOMPARE(plat::LastBeep(), TBeep::Hand); // a tone is not a message beep
    }
};

BRUNDAL_TEST_MAIN(TestUtil, Widgets)

#include "test_util.moc"
