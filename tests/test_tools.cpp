// The scale simulator through a real pseudo-terminal, opened as the program opens its
// port: frames, rules, timing, continuous output, links; and the command's options.

#include "ScaleSimulator.h"
#include "SimOptions.h"
#include "support/TestEnvironment.h"
#include "support/TestMain.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using namespace scalesim;

// These registrations let QTest::addColumn and QFETCH carry these types through the data-driven
// tables below. Without them, those tables would not compile.
Q_DECLARE_METATYPE(scalesim::Family)
Q_DECLARE_METATYPE(scalesim::ScaleState)
Q_DECLARE_METATYPE(scalesim::Rule)

namespace {

QByteArray Hex(const char *hex)
{
    return QByteArray::fromHex(QByteArray(hex));
}

// Sets only the request, answer and delay. chunkSize and chunkGapMs keep Rule's own defaults, and
// tests that need chunking set them afterwards.
Rule MakeRule(const char *requestHex, const QByteArray &answer, int delayMs = 0)
{
    Rule r;
    r.request = Hex(requestHex);
    r.answer = answer;
    r.delayMs = delayMs;
    return r;
}

// "05 -> 02 30 d0 c0/0; ..." so that a table can spell out the rules it expects.
QString Describe(const QList<Rule> &rules)
{
    // Each rule becomes "request -> answer dDELAY cSIZE/GAP". QByteArray::toHex writes lowercase
    // digits, which is why the expected strings use them. An empty answer leaves two spaces after
    // the arrow, as in "1b 50 ->  d200 c3/20".
    QStringList parts;
    for (const Rule &r : rules)
        parts << u"%1 -> %2 d%3 c%4/%5"_s
                     .arg(QString::fromLatin1(r.request.toHex(' ')), QString::fromLatin1(r.answer.toHex(' ')))
                     .arg(r.delayMs)
                     .arg(r.chunkSize)
                     .arg(r.chunkGapMs);
    // Rules keep their list order, so a mismatch in order shows up in the comparison.
    return parts.join(u"; "_s);
}

// The program's end of the line, opened as the program opens its port: raw, both
// buffers flushed (unless the test wants to see what was queued).
class Port {
public:
    // O_NONBLOCK keeps read() in Pieces from waiting, and poll() does all the waiting. O_NOCTTY
    // keeps the terminal from becoming the test's controlling terminal. If open fails, fd stays -1
    // and only IsOpen reports it.
    explicit Port(const QString &path, bool flush = true)
    {
        fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (fd < 0)
            return;
        // cfmakeraw turns off echo and line processing, so bytes such as 0D or 03 pass through
        // unchanged.
        termios t{};
        ::tcgetattr(fd, &t);
        ::cfmakeraw(&t);
        ::tcsetattr(fd, TCSANOW, &t);
        // Flushing throws away anything the simulator queued before this open. Callers that want
        // to inspect that backlog pass false.
        if (flush)
            ::tcflush(fd, TCIOFLUSH);
    }
    // The descriptor belongs to this object alone, and the deleted copy operations below stop a
    // second close of the same fd.
    ~Port()
    {
        if (fd >= 0)
            ::close(fd);
    }
    Port(const Port &) = delete;
    Port &operator=(const Port &) = delete;

    bool IsOpen() const { return fd >= 0; }
    // A short write counts as failure, as does writing on a port that did not open (fd -1).
    bool Write(const QByteArray &bytes) { return ::write(fd, bytes.constData(), bytes.size()) == bytes.size(); }

    // What arrives until `count` bytes are there or the time is up; each read is one piece.
    QList<QByteArray> Pieces(qsizetype count, int timeoutMs, QList<qint64> *times = nullptr)
    {
        // Loops until at least count bytes have come in or timeoutMs has passed. One read can
        // return more than count, and nothing is trimmed, so callers that need an exact length cut
        // the result themselves.
        QList<QByteArray> pieces;
        qsizetype total = 0;
        QElapsedTimer t;
        t.start();
        // With count at zero the loop never runs, and an empty list comes back at once.
        while (total < count && t.elapsed() < timeoutMs) {
            pollfd p{fd, POLLIN, 0};
            // The poll waits only for the time still left, and never less than 1 ms, so a
            // remainder of zero cannot turn into a busy spin. A timeout or error just sends the
            // loop back to check the clock again.
            if (::poll(&p, 1, static_cast<int>(std::max<qint64>(1, timeoutMs - t.elapsed()))) <= 0)
                continue;
            char buf[8192];
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n > 0) {
                pieces << QByteArray(buf, n);
                total += n;
                // Each entry is milliseconds since this call began, one per piece, so gaps between
                // chunks can be measured.
                if (times)
                    *times << t.elapsed();
            }
        }
        return pieces;
    }
    // The count of 1 << 20 (1048576 bytes) in ReadFor is never reached in these tests. That makes
    // it wait out the full time and return whatever arrived.
    QByteArray Read(qsizetype count, int timeoutMs) { return Pieces(count, timeoutMs).join(); }
    // Everything that arrives within ms.
    QByteArray ReadFor(int ms) { return Read(1 << 20, ms); }

    int fd = -1;
};

} // namespace

// Without /dev/ptmx the pty tests skip on a developer's machine; CI must provide it.
#define REQUIRE_PTY()                                                                                                  \
    do {                                                                                                               \
        if (!ptyProblem.isEmpty()) {                                                                                   \
            const QByteArray why = (u"no pseudo-terminal: "_s + ptyProblem).toLocal8Bit();                             \
            if (qEnvironmentVariable("CI") == u"true"_s)                                                               \
                QFAIL(why.constData());                                                                                \
            QSKIP(why.constData());                                                                                    \
        }                                                                                                              \
    } while (false)

// Each pty test starts its own ScaleSimulator on a fresh pseudo-terminal and talks to it through
// Port. The tests then check both the bytes on the line and the simulator's own counters.
class TestTools : public QObject {
    Q_OBJECT

private:
    // Read by REQUIRE_PTY at the start of every test that needs a terminal.
    QString ptyProblem; // why no pty can be opened here; empty when one can

private Q_SLOTS:
    void initTestCase()
    {
        testsupport::VerifyRegisteredRun();
        // A throwaway start with no link path tells whether this machine can create a
        // pseudo-terminal at all. The probe stops when it goes out of scope.
        ScaleSimulator probe;
        QString error;
        // Start may fail without filling error, so a fixed text keeps ptyProblem non-empty and the
        // pty tests still skip or fail.
        if (!probe.Start(QString(), &error))
            ptyProblem = error.isEmpty() ? u"cannot start"_s : error;
    }

    // --- the frames, as a client receives them after the family's request ---
    void frames_data()
    {
        QTest::addColumn<Family>("family");
        QTest::addColumn<double>("kg");
        QTest::addColumn<ScaleState>("state");
        QTest::addColumn<bool>("net");
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QByteArray>("expected"); // empty: no answer at all
        // The short names keep each row on one line. A row that uses S but has a weight out of
        // range still expects the N or O frame, so the range check overrides a stable state.
        const auto S = ScaleState::Stable, U = ScaleState::Unstable, N = ScaleState::Negative, O = ScaleState::Overload;
        const QByteArray enq = Hex("05"), w = Hex("57");
        // All rows of one family send the same request byte. Only the weight, state and net flag
        // change the answer.
        QTest::newRow("stx5 1.234") << Family::Stx5 << 1.234 << S << false << enq << Hex("02 30 31 32 33 34 03");
        QTest::newRow("stx5 zero") << Family::Stx5 << 0.0 << S << false << enq << Hex("02 30 30 30 30 30 03");
        // 99.999 is the largest weight that still gives a digit frame, and 100.0 on the next rows
        // falls back to the overload frame.
        QTest::newRow("stx5 99.999 fits") << Family::Stx5 << 99.999 << S << false << enq << Hex("02 39 39 39 39 39 03");
        QTest::newRow("stx5 grams rounded")
            << Family::Stx5 << 0.0496 << S << false << enq << Hex("02 30 30 30 35 30 03");
        QTest::newRow("stx5 unstable") << Family::Stx5 << 1.234 << U << false << enq << Hex("02 49 49 49 49 49 03");
        QTest::newRow("stx5 negative") << Family::Stx5 << 1.234 << N << false << enq << Hex("02 4E 4E 4E 4E 4E 03");
        QTest::newRow("stx5 overload") << Family::Stx5 << 1.234 << O << false << enq << Hex("02 53 53 53 53 53 03");
        QTest::newRow("stx5 weight below zero")
            << Family::Stx5 << -0.2 << S << false << enq << Hex("02 4E 4E 4E 4E 4E 03");
        QTest::newRow("stx5 weight above 99.999")
            << Family::Stx5 << 100.0 << S << false << enq << Hex("02 53 53 53 53 53 03");
        // The silent family answers like stx5 only when the weight is stable and non-zero.
        // Unstable or zero rows expect no answer at all.
        QTest::newRow("stx5-silent stable")
            << Family::Stx5SilentUnstable << 1.234 << S << false << enq << Hex("02 30 31 32 33 34 03");
        QTest::newRow("stx5-silent unstable")
            << Family::Stx5SilentUnstable << 1.234 << U << false << enq << QByteArray();
        QTest::newRow("stx5-silent at zero") << Family::Stx5SilentUnstable << 0.0 << S << false << enq << QByteArray();
        QTest::newRow("stxdec 1.234") << Family::StxDec << 1.234 << S << false << w << Hex("02 30 31 2E 32 33 34 0D");
        // The net flag adds one byte before the terminator, making the frame 9 bytes instead of 8.
        QTest::newRow("stxdec net") << Family::StxDec << 1.234 << S << true << w << Hex("02 30 31 2E 32 33 34 4E 0D");
        QTest::newRow("stxdec 12.5") << Family::StxDec << 12.5 << S << false << w << Hex("02 31 32 2E 35 30 30 0D");
        QTest::newRow("stxdec in motion") << Family::StxDec << 1.234 << U << false << w << Hex("02 3F 41 0D");
        QTest::newRow("stxdec under zero") << Family::StxDec << 1.234 << N << false << w << Hex("02 3F 44 0D");
        QTest::newRow("stxdec over capacity") << Family::StxDec << 1.234 << O << false << w << Hex("02 3F 42 0D");
        QTest::newRow("stxdec weight below zero") << Family::StxDec << -1.0 << S << false << w << Hex("02 3F 44 0D");
        QTest::newRow("stxdec weight above 99.999") << Family::StxDec << 150.0 << S << false << w << Hex("02 3F 42 0D");
        QTest::newRow("stxsigned 1.234") << Family::StxSigned << 1.234 << S << false << enq
                                         << Hex("02 2B 30 30 31 2C 32 33 34 03");
        QTest::newRow("stxsigned 123.456")
            << Family::StxSigned << 123.456 << S << false << enq << Hex("02 2B 31 32 33 2C 34 35 36 03");
        QTest::newRow("stxsigned unstable")
            << Family::StxSigned << 1.234 << U << false << enq << Hex("02 2B 49 49 49 2C 49 49 49 03");
        QTest::newRow("stxsigned negative")
            << Family::StxSigned << 1.234 << N << false << enq << Hex("02 2D 49 49 49 2C 49 49 49 03");
        QTest::newRow("stxsigned overload")
            << Family::StxSigned << 1.234 << O << false << enq << Hex("02 2B 53 53 53 2C 53 53 53 03");
        // 1000.0 overflows the signed family's three integer places and gives the same bytes as
        // the overload row above.
        QTest::newRow("stxsigned weight above 999.999")
            << Family::StxSigned << 1000.0 << S << false << enq << Hex("02 2B 53 53 53 2C 53 53 53 03");
    }
    void frames()
    {
        QFETCH(Family, family);
        QFETCH(double, kg);
        QFETCH(ScaleState, state);
        QFETCH(bool, net);
        QFETCH(QByteArray, request);
        QFETCH(QByteArray, expected);
        REQUIRE_PTY();
        ScaleSimulator sim;
        // The fourth argument is the answer delay, zero here, and the last is the net flag.
        sim.SetScale(family, kg, state, 0, net);
        QString error;
        // An empty path starts the simulator without a link, and the test opens SlavePath
        // directly.
        QVERIFY2(sim.Start(QString(), &error), qPrintable(error));
        Port port(sim.SlavePath());
        QVERIFY(port.IsOpen());
        QVERIFY(port.Write(request));
        // With no answer expected there is no byte count to wait for. The test therefore waits
        // until the request is recorded, then confirms 300 ms of silence and an answer count of
        // zero.
        if (expected.isEmpty()) {
            QVERIFY(sim.WaitForReceived(request.size(), 3000));
            QCOMPARE(port.ReadFor(300), QByteArray());
            QCOMPARE(sim.AnswersSent(), 0);
        } else {
            // After the exact frame, 100 ms of silence shows that no second answer or stray byte
            // followed it.
            QCOMPARE(port.Read(expected.size(), 3000), expected);
            QCOMPARE(port.ReadFor(100), QByteArray());
            // QTRY retries for a while, since the counter may be updated after the bytes have
            // already reached the port.
            QTRY_COMPARE(sim.AnswersSent(), 1);
        }
        // Every byte written is recorded as received, including those that matched no rule.
        QCOMPARE(sim.Received(), request);
    }

    // --- which request gets which answer; everything received is recorded ---
    void rules_data()
    {
        QTest::addColumn<QList<Rule>>("rules");
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<int>("answers");
        // Rows built from these two rules show how matching works on a stream of bytes, not on
        // whole writes.
        const Rule enqOk = MakeRule("05", "ok"_ba);
        const Rule escP = MakeRule("1B 50", "P!"_ba);
        QTest::newRow("one-byte request") << QList<Rule>{enqOk} << Hex("05") << "ok"_ba << 1;
        QTest::newRow("unmatched request: recorded, not answered") << QList<Rule>{enqOk} << "W"_ba << QByteArray() << 0;
        // Two request bytes in one write are matched one after the other and give two answers.
        QTest::newRow("two requests in one write") << QList<Rule>{enqOk} << Hex("05 05") << "okok"_ba << 2;
        QTest::newRow("multi-byte request") << QList<Rule>{escP} << Hex("1B 50") << "P!"_ba << 1;
        // Leading noise and a repeated first byte do not stop the match that ends at the last
        // byte.
        QTest::newRow("multi-byte request after noise") << QList<Rule>{escP} << Hex("00 1B 1B 50") << "P!"_ba << 1;
        QTest::newRow("multi-byte request in the wrong order")
            << QList<Rule>{escP} << Hex("50 1B") << QByteArray() << 0;
        QTest::newRow("part of a multi-byte request") << QList<Rule>{escP} << Hex("1B") << QByteArray() << 0;
        // An empty request matches after every byte, so three bytes sent give three answers and a
        // count of 3.
        QTest::newRow("empty request answers every byte") << QList<Rule>{MakeRule("", "."_ba)} << "abc"_ba
                                                          << "..."_ba << 3;
        // An answer with no bytes is not counted as sent.
        QTest::newRow("empty answer stays silent") << QList<Rule>{MakeRule("05", {})} << Hex("05") << QByteArray() << 0;
        // Both rules end at the final 50 byte. Only the longer one answers, once, rather than
        // both.
        QTest::newRow("longest request wins")
            << QList<Rule>{MakeRule("1B 50", "long"_ba), MakeRule("50", "short"_ba)} << Hex("1B 50") << "long"_ba << 1;
        QTest::newRow("shorter request alone")
            << QList<Rule>{MakeRule("1B 50", "long"_ba), MakeRule("50", "short"_ba)} << Hex("50") << "short"_ba << 1;
        // Between rules with the same request, the one added last answers.
        QTest::newRow("latest of equal rules wins")
            << QList<Rule>{MakeRule("05", "old"_ba), MakeRule("05", "new"_ba)} << Hex("05") << "new"_ba << 1;
    }
    void rules()
    {
        QFETCH(QList<Rule>, rules);
        QFETCH(QByteArray, sent);
        QFETCH(QByteArray, expected);
        QFETCH(int, answers);
        REQUIRE_PTY();
        ScaleSimulator sim;
        for (const Rule &r : rules)
            sim.AddRule(r);
        QVERIFY(sim.Start(QString()));
        Port port(sim.SlavePath());
        QVERIFY(port.Write(sent));
        QVERIFY(sim.WaitForReceived(sent.size(), 3000));
        // When silence is expected, the test reads with an unreachable count for 300 ms. Otherwise
        // it reads the exact answer length within 3 s.
        QCOMPARE(port.Read(expected.isEmpty() ? 1 << 20 : expected.size(), expected.isEmpty() ? 300 : 3000), expected);
        QCOMPARE(port.ReadFor(100), QByteArray());
        QCOMPARE(sim.Received(), sent);
        // The answer count must match the table, for example 2 for the two-requests row.
        QTRY_COMPARE(sim.AnswersSent(), answers);
    }

    void setScaleReplacesTheFamilysRule()
    {
        REQUIRE_PTY();
        ScaleSimulator sim;
        sim.SetScale(Family::Stx5, 1.234);
        // The second SetScale for the same family replaces the first rule instead of adding a
        // second one. The following read would therefore see a second frame if both stayed.
        sim.SetScale(Family::Stx5, 2.5);
        QVERIFY(sim.Start(QString()));
        Port port(sim.SlavePath());
        QVERIFY(port.Write(Hex("05")));
        QCOMPARE(port.Read(7, 3000), Hex("02 30 32 35 30 30 03"));
        QCOMPARE(port.ReadFor(150), QByteArray());
        // Rules are cleared while the simulator is running, and the change takes effect for the
        // next request without a restart.
        sim.ClearRules();
        // Clearing the record first lets the final check see only the second request byte.
        sim.ClearReceived();
        QVERIFY(port.Write(Hex("05")));
        QVERIFY(sim.WaitForReceived(1, 3000));
        QCOMPARE(port.ReadFor(200), QByteArray());
        QCOMPARE(sim.Received(), Hex("05"));
    }

    // --- timing ---
    void delayedAnswer()
    {
        REQUIRE_PTY();
        ScaleSimulator sim;
        // The fourth argument is a 400 ms answer delay.
        sim.SetScale(Family::Stx5, 1.234, ScaleState::Stable, 400);
        QVERIFY(sim.Start(QString()));
        Port port(sim.SlavePath());
        QElapsedTimer t;
        t.start();
        QVERIFY(port.Write(Hex("05")));
        // Nothing may arrive in the first 150 ms of the 400 ms delay.
        QCOMPARE(port.ReadFor(150), QByteArray());
        QCOMPARE(port.Read(7, 5000), Hex("02 30 31 32 33 34 03"));
        // The 5 ms below 400 allows for timer granularity between the write and the simulator's
        // own clock.
        QVERIFY2(t.elapsed() >= 395, qPrintable(QString::number(t.elapsed())));
    }

    void requestsDuringADelayAreRecordedAndAnsweredInTurn()
    {
        REQUIRE_PTY();
        ScaleSimulator sim;
        // A waits 800 ms and B has no delay, which shows whether answers can overtake one another.
        sim.AddRule(MakeRule("05", "A"_ba, 800));
        sim.AddRule(MakeRule("57", "B"_ba, 0));
        QVERIFY(sim.Start(QString()));
        Port port(sim.SlavePath());
        QElapsedTimer t;
        t.start();
        QVERIFY(port.Write(Hex("05")));
        QVERIFY(sim.WaitForReceived(1, 3000));
        QVERIFY(port.Write("W"_ba));
        QVERIFY(sim.WaitForReceived(2, 3000));
        // Both requests must have been recorded before A's 800 ms ran out. Otherwise the zero
        // answer count below would prove nothing.
        QVERIFY2(t.elapsed() < 800, "too slow a machine to tell reception from the delayed answer");
        QCOMPARE(sim.AnswersSent(), 0);
        // B was due at once but waits for A: answers keep the order of their requests.
        QCOMPARE(port.Read(2, 5000), "AB"_ba);
        QCOMPARE(sim.Received(), Hex("05 57"));
    }

    // Twelve answer bytes in chunks of 5 give pieces of 5, 5 and 2 with two gaps between them. At
    // 150 ms each, the last piece comes at least 300 ms after the first, minus the 5 ms slack
    // allowed below.
    void chunkedAnswerArrivesInPieces()
    {
        REQUIRE_PTY();
        ScaleSimulator sim;
        Rule r = MakeRule("05", "0123456789AB"_ba);
        r.chunkSize = 5; // 5 + 5 + 2
        r.chunkGapMs = 150;
        sim.AddRule(r);
        QVERIFY(sim.Start(QString()));
        Port port(sim.SlavePath());
        QVERIFY(port.Write(Hex("05")));
        QList<qint64> times;
        const QList<QByteArray> pieces = port.Pieces(12, 5000, &times);
        QCOMPARE(pieces.join(), "0123456789AB"_ba);
        // The first read holding at most 5 bytes shows that no more than one chunk was sent before
        // the first gap.
        QVERIFY2(pieces.first().size() <= 5, pieces.first().constData());
        QVERIFY2(times.last() - times.first() >= 295, qPrintable(QString::number(times.last() - times.first())));
        QTRY_COMPARE(sim.AnswersSent(), 1);
    }

    void continuousSendsUnasked()
    {
        REQUIRE_PTY();
        ScaleSimulator sim;
        const QByteArray frame = Frames::Stx5(1.234);
        QVERIFY(sim.Start(QString()));
        Port port(sim.SlavePath());
        // Output starts only after the port is open, since opening flushes both buffers and would
        // throw away frames queued before.
        sim.SetContinuous(frame, 40);
        // The frame is 7 bytes long, so the test needs 28 bytes. A read may bring more than four
        // frames, and left() trims the result to four before comparing.
        QCOMPARE(port.Read(frame.size() * 4, 5000).left(frame.size() * 4), frame.repeated(4));
        // Continuous frames are not recorded as received and are not counted as answers.
        QCOMPARE(sim.Received(), QByteArray());
        QCOMPARE(sim.AnswersSent(), 0);

        // An interval of 0 stops continuous output.
        sim.SetContinuous(frame, 0);
        port.ReadFor(150); // what was on its way
        QCOMPARE(port.ReadFor(300), QByteArray());
    }

    // Nobody reads: the queue fills, later frames are dropped whole and nothing blocks.
    void continuousWithoutReaderDropsWholeFrames()
    {
        REQUIRE_PTY();
        ScaleSimulator sim;
        const QByteArray frame = Frames::Stx5(1.234); // 7 bytes: does not divide the queue
        QVERIFY(sim.Start(QString()));
        // A 1 ms interval with no port open fills the pseudo-terminal's buffer quickly.
        sim.SetContinuous(frame, 1);
        QTRY_VERIFY_WITH_TIMEOUT(sim.BytesDropped() > 0, 10000);
        // Dropped bytes must come in multiples of the 7-byte frame, so no frame is ever cut off
        // partway.
        QCOMPARE(sim.BytesDropped() % frame.size(), 0);
        sim.SetContinuous({}, 0);

        // Opening without a flush lets the test read the backlog that built up while nobody was
        // reading.
        Port port(sim.SlavePath(), false);
        const QByteArray queued = port.ReadFor(300);
        // The backlog must be non-empty and at most 4096 bytes.
        QVERIFY2(queued.size() > 0 && queued.size() <= 4096, qPrintable(QString::number(queued.size())));
        // The backlog must hold only whole frames. Since 4096 is 585 frames of 7 bytes plus 1
        // byte, a frame cut off at a full buffer would leave a remainder here.
        QCOMPARE(queued, frame.repeated(queued.size() / frame.size()));

        QElapsedTimer t;
        t.start();
        // Stop has to return promptly even though the buffer was full when output stopped.
        sim.Stop();
        QVERIFY2(t.elapsed() < 2000, qPrintable(QString::number(t.elapsed())));
    }

    // --- life cycle and links ---
    void startStopAndStartAgain()
    {
        REQUIRE_PTY();
        ScaleSimulator sim;
        // The 10 s delay keeps an answer pending at the moment Stop is called.
        sim.AddRule(MakeRule("05", "A"_ba, 10000));
        QVERIFY(sim.Start(QString()));
        QVERIFY(sim.IsRunning());
        QVERIFY(sim.SlavePath().startsWith(u"/dev/"_s));
        QString error;
        // A second Start while running fails, and its error text names the terminal already in
        // use.
        QVERIFY(!sim.Start(QString(), &error));
        QVERIFY(error.contains(sim.SlavePath()));

        // A pending answer does not hold Stop up.
        Port port(sim.SlavePath());
        QVERIFY(port.Write(Hex("05")));
        QVERIFY(sim.WaitForReceived(1, 3000));
        QElapsedTimer t;
        t.start();
        // Stop must return within 2 s rather than wait out the pending 10 s answer.
        sim.Stop();
        QVERIFY2(t.elapsed() < 2000, qPrintable(QString::number(t.elapsed())));
        QVERIFY(!sim.IsRunning());
        // After Stop the slave path is empty, and calling Stop a second time on the next line is
        // harmless.
        QCOMPARE(sim.SlavePath(), QString());
        sim.Stop();

        // Rules are cleared before the restart so that only the StxDec rule answers on the new
        // terminal.
        sim.ClearRules();
        sim.SetScale(Family::StxDec, 1.234);
        QVERIFY(sim.Start(QString()));
        // A fresh start begins with nothing recorded as received.
        QCOMPARE(sim.Received(), QByteArray());
        Port again(sim.SlavePath());
        QVERIFY(again.Write("W"_ba));
        QCOMPARE(again.Read(8, 3000), Hex("02 30 31 2E 32 33 34 0D"));
    }

    void linkCreatedReplacedRemoved()
    {
        REQUIRE_PTY();
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString link = dir.path() + u"/prefix/dosdevices/com1"_s;
        // A dangling link left by an earlier run.
        QVERIFY(QDir().mkpath(QFileInfo(link).path()));
        // A dangling link from an earlier run sits on the path, and Start must replace it.
        QVERIFY(QFile::link(u"/dev/pts/no-such-terminal"_s, link));

        ScaleSimulator first;
        first.SetScale(Family::Stx5, 1.234);
        QString error;
        // Start with a path creates the link, along with any missing folders, pointing at the new
        // slave device.
        QVERIFY2(first.Start(link, &error), qPrintable(error));
        QCOMPARE(first.LinkPath(), link);
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(QFileInfo(link).symLinkTarget(), first.SlavePath());
        {
            // This port closes at the end of the block, before the second simulator takes the link
            // over.
            Port port(link);
            QVERIFY(port.IsOpen());
            QVERIFY(port.Write(Hex("05")));
            QCOMPARE(port.Read(7, 3000), Hex("02 30 31 32 33 34 03"));
        }

        // Another simulator takes the path over: stopping the first leaves its link.
        ScaleSimulator second;
        // Starting a second simulator on the same path points the link at its terminal instead.
        QVERIFY2(second.Start(link, &error), qPrintable(error));
        QCOMPARE(QFileInfo(link).symLinkTarget(), second.SlavePath());
        // The first simulator leaves the link alone on Stop, because the link no longer points at
        // its terminal.
        first.Stop();
        QCOMPARE(QFileInfo(link).symLinkTarget(), second.SlavePath());
        // The owner of the link removes it on Stop and leaves the folder empty.
        second.Stop();
        QVERIFY(!QFileInfo(link).isSymLink());
        QVERIFY(!QFileInfo::exists(link));
        QCOMPARE(QDir(QFileInfo(link).path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());

        // Folders are created; something that is not a link is left alone.
        const QString deep = dir.path() + u"/a/b/c/com2"_s;
        ScaleSimulator third;
        // Starting on this path creates the missing folders a, b and c.
        QVERIFY2(third.Start(deep, &error), qPrintable(error));
        QVERIFY(QFileInfo(deep).isSymLink());
        third.Stop();
        // A regular file now sits where the link was.
        QFile file(deep);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("keep");
        file.close();
        error.clear();
        // Start refuses the path, names it in the error and does not start. The file's content
        // checked below stays as it was.
        QVERIFY(!third.Start(deep, &error));
        QVERIFY2(error.contains(deep), qPrintable(error));
        QVERIFY(!third.IsRunning());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), "keep"_ba);
    }

    // The program opens and closes the port around every exchange.
    void reopeningManyTimes()
    {
        REQUIRE_PTY();
        QTemporaryDir dir;
        const QString link = dir.path() + u"/com1"_s;
        ScaleSimulator sim;
        sim.SetScale(Family::StxSigned, 1.234);
        QVERIFY(sim.Start(link));
        const QByteArray expected = Hex("02 2B 30 30 31 2C 32 33 34 03");
        // Each pass opens the port through the link and closes it at the end of the loop body.
        // This covers 50 open, exchange and close cycles on one running simulator.
        for (int i = 0; i < 50; ++i) {
            Port port(link);
            QVERIFY2(port.IsOpen(), qPrintable(QString::number(i)));
            QVERIFY(port.Write(Hex("05")));
            QCOMPARE(port.Read(expected.size(), 3000), expected);
        }
        // Fifty requests give fifty answers and fifty recorded bytes, with nothing dropped.
        QTRY_COMPARE(sim.AnswersSent(), 50);
        QCOMPARE(sim.Received(), Hex("05").repeated(50));
        QCOMPARE(sim.BytesDropped(), 0);
    }

    void waitForReceivedKeepsEventsFlowing()
    {
        REQUIRE_PTY();
        ScaleSimulator sim;
        QVERIFY(sim.Start(QString()));
        Port port(sim.SlavePath());
        // With nothing written, the wait returns false once its 100 ms have passed.
        QVERIFY(!sim.WaitForReceived(1, 100));
        // Written from this thread's event loop, as a QSerialPort here would write.
        QTimer::singleShot(50, [&] { port.Write("xy"_ba); });
        QVERIFY(sim.WaitForReceived(2, 5000));
        QCOMPARE(sim.Received(), "xy"_ba);
    }

    void listenerSeesTraffic()
    {
        REQUIRE_PTY();
        // seen is only touched while m is held, in case the listener is called from a thread other
        // than the test's.
        std::mutex m;
        QList<QPair<bool, QByteArray>> seen;
        ScaleSimulator sim;
        sim.SetListener([&](ScaleSimulator::Traffic t, const QByteArray &bytes) {
            std::lock_guard lock(m);
            seen.append({t == ScaleSimulator::Traffic::Received, bytes});
        });
        sim.SetScale(Family::StxDec, 1.234);
        QVERIFY(sim.Start(QString()));
        Port port(sim.SlavePath());
        QVERIFY(port.Write("W"_ba));
        QCOMPARE(port.Read(8, 3000).size(), 8);
        // Stop comes before the comparison, so every callback for this exchange has already
        // happened.
        sim.Stop();
        // The listener reports the received request first and the sent answer second, each with
        // its exact bytes.
        const QList<QPair<bool, QByteArray>> expected{{true, "W"_ba}, {false, Hex("02 30 31 2E 32 33 34 0D")}};
        QCOMPARE(seen, expected);
    }

    // --- building bytes from the command line's texts ---
    void fromHex_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("spaced") << u"02 30 31"_s << true << Hex("023031");
        QTest::newRow("packed") << u"023031"_s << true << Hex("023031");
        // Prefixes are accepted in either case, and the digits are too.
        QTest::newRow("0x prefixes, any case") << u"0x02 0X3a FF"_s << true << Hex("02 3A FF");
        QTest::newRow("tabs and line breaks") << u" 02\t30\n31 "_s << true << Hex("023031");
        // Empty text is valid and gives no bytes.
        QTest::newRow("empty") << u""_s << true << QByteArray();
        QTest::newRow("odd number of digits") << u"023"_s << false << QByteArray();
        QTest::newRow("a one-digit byte") << u"02 3 31"_s << false << QByteArray();
        QTest::newRow("not hex") << u"zz"_s << false << QByteArray();
        // Any error gives an empty result, not the bytes decoded before the bad digit.
        QTest::newRow("bad digit after good bytes") << u"02 30 3g"_s << false << QByteArray();
        QTest::newRow("0x alone") << u"0x"_s << false << QByteArray();
        QTest::newRow("commas") << u"02,30"_s << false << QByteArray();
    }
    void fromHex()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(QByteArray, expected);
        // good starts as the opposite of the expected value, which proves FromHex really writes
        // it.
        bool good = !ok;
        QCOMPARE(Frames::FromHex(text, &good), expected);
        QCOMPARE(good, ok);
        // The call without an ok pointer must give the same bytes.
        QCOMPARE(Frames::FromHex(text), expected);
    }

    void fromText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("plain") << u"W"_s << true << "W"_ba;
        // The escape takes exactly two hex digits, so the following "01" stays as text. That gives
        // the 02 30 31 at the start of the expected bytes.
        QTest::newRow("escapes") << u"\\x02"
                                    u"01.234\\r\\n\\t"_s
                                 << true << Hex("02 30 31 2E 32 33 34 0D 0A 09");
        QTest::newRow("backslash") << u"a\\\\b"_s << true << "a\\b"_ba;
        // Characters up to Latin-1 become one byte each, while characters beyond it, as in the
        // last row, are an error.
        QTest::newRow("Latin-1") << u"\u00e9"_s << true << Hex("E9");
        QTest::newRow("unknown escape") << u"\\q"_s << false << QByteArray();
        QTest::newRow("backslash at the end") << u"ab\\"_s << false << QByteArray();
        QTest::newRow("one hex digit") << u"\\x4"_s << false << QByteArray();
        QTest::newRow("beyond Latin-1") << u"\u20ac"_s << false << QByteArray();
    }
    void fromText()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(QByteArray, expected);
        // As in fromHex, good starts as the wrong value so that the check proves FromText sets it.
        bool good = !ok;
        QCOMPARE(Frames::FromText(text, &good), expected);
        QCOMPARE(good, ok);
    }

    // --- the command's options ---
    void options_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("rules");
        QTest::addColumn<QString>("link");
        QTest::addColumn<QByteArray>("continuous");
        // The weight "1,234" with a comma gives the same frame as 1.234, and the link path is kept
        // as given.
        QTest::newRow("family and weight")
            << QStringList{u"--link"_s, u"/tmp/x/com1"_s, u"--family"_s, u"stx5"_s, u"--weight"_s, u"1,234"_s}
            << u"05 -> 02 30 31 32 33 34 03 d0 c0/0"_s << u"/tmp/x/com1"_s << QByteArray();
        // The option=value form is accepted as well as a separate value.
        QTest::newRow("state") << QStringList{u"--family=stxsigned"_s, u"--weight=1.234"_s, u"--state=negative"_s}
                               << u"05 -> 02 2d 49 49 49 2c 49 49 49 03 d0 c0/0"_s << QString() << QByteArray();
        // The family's rule comes first, followed by the request and answer pairs in order.
        // --delay, --chunk and --chunk-gap apply to all three rules, the family's included. The
        // empty --answer-hex shows up as two spaces after the arrow.
        QTest::newRow("pairs follow the family, timing applies to all")
            << QStringList{u"--family"_s,   u"stxdec"_s,      u"--weight"_s, u"1.5"_s,
                           u"--net"_s,      u"--request"_s,   u"05"_s,       u"--answer-text"_s,
                           u"\\x02OK\\r"_s, u"--request"_s,   u"1B 50"_s,    u"--answer-hex"_s,
                           u""_s,           u"--delay"_s,     u"200"_s,      u"--chunk"_s,
                           u"3"_s,          u"--chunk-gap"_s, u"20"_s}
            << u"57 -> 02 30 31 2e 35 30 30 4e 0d d200 c3/20; 05 -> 02 4f 4b 0d d200 c3/20; 1b 50 ->  d200 c3/20"_s
            << QString() << QByteArray();
        // An empty request prints nothing before the arrow, which gives a leading space.
        QTest::newRow("request for every byte") << QStringList{u"--request"_s, u""_s, u"--answer-hex"_s, u"06"_s}
                                                << u" -> 06 d0 c0/0"_s << QString() << QByteArray();
        // With a family, --continuous repeats the family's own frame. Without one, the next row
        // shows it uses the first rule's answer.
        QTest::newRow("continuous sends the family's frame")
            << QStringList{u"--family"_s, u"stx5"_s, u"--weight"_s, u"2"_s, u"--continuous"_s, u"100"_s}
            << u"05 -> 02 30 32 30 30 30 03 d0 c0/0"_s << QString() << Hex("02 30 32 30 30 30 03");
        QTest::newRow("continuous sends the first answer")
            << QStringList{u"--request"_s, u"57"_s, u"--answer-hex"_s, u"41 42"_s, u"--continuous"_s, u"100"_s}
            << u"57 -> 41 42 d0 c0/0"_s << QString() << "AB"_ba;
    }
    // Checks what the parsed Options hold for each accepted command line.
    void options()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, rules);
        QFETCH(QString, link);
        QFETCH(QByteArray, continuous);
        Options o;
        QString error;
        QVERIFY2(ParseArguments(args, &o, &error), qPrintable(error));
        // Describe makes a wrong order, delay or chunk value readable in the failure message.
        QCOMPARE(Describe(o.rules), rules);
        QCOMPARE(o.link, link);
        QCOMPARE(o.continuousFrame, continuous);
        // Every accepted row here uses an interval of 100, and the interval is 0 whenever no
        // continuous frame was asked for.
        QCOMPARE(o.continuousMs, continuous.isEmpty() ? 0 : 100);
        QVERIFY(!o.help);
    }

    void badOptions_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown option") << QStringList{u"--speed"_s, u"9600"_s} << u"unknown option --speed"_s;
        QTest::newRow("missing value") << QStringList{u"--link"_s} << u"--link needs a value"_s;
        QTest::newRow("unknown family") << QStringList{u"--family"_s, u"abc"_s} << u"unknown family abc"_s;
        QTest::newRow("unknown state") << QStringList{u"--family"_s, u"stx5"_s, u"--state"_s, u"wobbly"_s}
                                       << u"unknown state wobbly"_s;
        QTest::newRow("weight not a number")
            << QStringList{u"--family"_s, u"stx5"_s, u"--weight"_s, u"heavy"_s} << u"not a weight"_s;
        QTest::newRow("weight without family") << QStringList{u"--weight"_s, u"1"_s} << u"need --family"_s;
        QTest::newRow("net for another family")
            << QStringList{u"--family"_s, u"stx5"_s, u"--net"_s} << u"--net applies to --family stxdec"_s;
        QTest::newRow("flag with a value") << QStringList{u"--net=1"_s} << u"--net takes no value"_s;
        QTest::newRow("request without answer")
            << QStringList{u"--request"_s, u"05"_s, u"--request"_s, u"57"_s, u"--answer-hex"_s, u"41"_s}
            << u"--request 05 has no answer"_s;
        QTest::newRow("last request without answer")
            << QStringList{u"--request"_s, u"05"_s} << u"--request 05 has no answer"_s;
        QTest::newRow("answer without request")
            << QStringList{u"--answer-hex"_s, u"41"_s} << u"--answer-hex must follow a --request"_s;
        // A second answer for the same request counts as an answer that does not follow a request.
        QTest::newRow("two answers for a request")
            << QStringList{u"--request"_s, u"05"_s, u"--answer-hex"_s, u"41"_s, u"--answer-text"_s, u"B"_s}
            << u"--answer-text must follow a --request"_s;
        QTest::newRow("request not hex") << QStringList{u"--request"_s, u"ENQ"_s, u"--answer-hex"_s, u"41"_s}
                                         << u"--request: not hex bytes: ENQ"_s;
        QTest::newRow("answer not hex") << QStringList{u"--request"_s, u"05"_s, u"--answer-hex"_s, u"4"_s}
                                        << u"--answer-hex: not hex bytes"_s;
        QTest::newRow("bad escape") << QStringList{u"--request"_s, u"05"_s, u"--answer-text"_s, u"\\q"_s}
                                    << u"--answer-text: bad escape"_s;
        // A minus sign fails the whole-number check instead of giving a negative delay.
        QTest::newRow("negative delay") << QStringList{u"--delay"_s, u"-5"_s} << u"--delay: not a whole number"_s;
        QTest::newRow("chunk not a number") << QStringList{u"--chunk"_s, u"many"_s} << u"--chunk: not a whole number"_s;
        QTest::newRow("gap without chunk") << QStringList{u"--chunk-gap"_s, u"10"_s} << u"--chunk-gap needs --chunk"_s;
        QTest::newRow("continuous with nothing to send")
            << QStringList{u"--continuous"_s, u"100"_s} << u"--continuous needs"_s;
        // --link and --com are mutually exclusive.
        QTest::newRow("link and com") << QStringList{u"--link"_s, u"/tmp/a"_s, u"--com"_s, u"1"_s} << u"not both"_s;
        QTest::newRow("com zero") << QStringList{u"--com"_s, u"0"_s} << u"not a port number"_s;
    }
    void badOptions()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        Options o;
        QString error;
        QVERIFY(!ParseArguments(args, &o, &error));
        // Only a fragment of the message is checked, so the rest of the wording can change freely.
        QVERIFY2(error.contains(message), qPrintable(error));
    }

    void helpOption()
    {
        Options o;
        QString error;
        // --help alone parses successfully and only sets the help flag.
        QVERIFY(ParseArguments({u"--help"_s}, &o, &error));
        QVERIFY(o.help);
    }
};

BRUNDAL_TEST_MAIN(TestTools, Core)

#include "test_tools.moc"
