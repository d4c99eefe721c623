// The configurator window driven by control names against a simulated scale on a
// pseudo-terminal.

#include "ACombo.h"
#include "AEdit.h"
#include "AnaliseResposta.h"
#include "Application.h"
#include "ComandoZerar.h"
#include "LeituraPeso.h"
#include "MainBrundal.h"
#include "Paths.h"
#include "Reconhecimento.h"
#include "ScaleSimulator.h"
#include "SystemError.h"
#include "mMensagemPlus.h"
#include "support/BalancaSimulada.h"
#include "support/Faults.h"
#include "support/ModalAnswer.h"
#include "support/TestEnvironment.h"
#include "support/TestMain.h"

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cerrno>
#include <climits>
#include <grp.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using namespace leitura;
using namespace testsupport;

namespace {

// Splits the log on line breaks and drops empty parts, so a trailing newline or a blank line never
// shows up as an entry. Tests compare last() and size() of this list, which makes blank log lines
// invisible to them.
QStringList LogLines(const TConfiguradorForm &f)
{
    return f.MemoLog->toPlainText().split(u'\n', Qt::SkipEmptyParts);
}

// Answers the next modal windows in turn (by caption or name), recording what each showed.
// Each waits up to timeoutMs for its window. With `thenNoMore`, a window after the last
// one answered fails the test.
void AnswerInTurn(QStringList answers, QList<ModalSeen> *seen, int timeoutMs = 5000, bool thenNoMore = false)
{
    // An empty list ends the chain: no handler is armed, so a window that opens after the last
    // answer is not handled here.
    if (answers.isEmpty())
        return;
    // The caption for this window is taken off the front. The rest is captured by value, so each
    // nested call works on its own shorter copy of the list.
    const QString first = answers.takeFirst();
    // Arms one handler for the next modal window, which must appear within timeoutMs.
    WhenModal(
        [answers, seen, first, timeoutMs, thenNoMore](QWidget *w) {
            ModalSeen s;
            s.shown = true;
            s.title = w->windowTitle();
            s.texts = Texts(w);
            seen->append(s);
            // Once the last answer is being given and thenNoMore is set, NoModalExpected is armed
            // before the click. Any window the click opens afterwards then fails the test.
            if (answers.isEmpty() && thenNoMore)
                NoModalExpected();
            // The handler for the following window is armed before this window is clicked, because
            // the click itself may open it. With {"Normal", "OK"}, the handler that clicks
            // "Normal" first arms the one that will click "OK" on the result box.
            AnswerInTurn(answers, seen, timeoutMs, thenNoMore);
            ClickButton(w, first);
        },
        timeoutMs);
}

// Whether the process has this device open, read from its descriptors.
bool Holds(qint64 pid, const QString &device)
{
    // Each entry under /proc/<pid>/fd is a link to what that descriptor has open. This only works
    // on Linux.
    const QDir fds(u"/proc/%1/fd"_s.arg(pid));
    // System is passed so that QDir lists descriptor links to devices and other non-regular files.
    // The target is compared as an exact string, so callers pass the canonical device path.
    for (const QFileInfo &fd : fds.entryInfoList(QDir::System | QDir::NoDotAndDotDot))
        if (fd.symLinkTarget() == device)
            return true;
    return false;
}

// Yields an empty string when stat fails. When the group database has no name for the gid, it
// falls back to the number. The permission test builds its expected message from this.
QString GroupOf(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    const group *g = ::getgrgid(st.st_gid);
    return g ? QString::fromLocal8Bit(g->gr_name) : QString::number(st.st_gid);
}

// A missing or unreadable file yields an empty array, the same result as an empty file. Tests that
// need the file check !isEmpty() themselves.
QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Creates the parent folders first and truncates any existing file. If the open fails, nothing is
// written and nothing is reported.
void WriteAll(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

// The simulator command on a link of its own; the guard stops it and removes the link.
auto ScaleProcess(QProcess &scale, const QString &link, const QStringList &args)
{
    // SCALESIM_COMMAND comes from the build. "--link" names the path the simulator makes for its
    // port, and callers then wait for that path to resolve under /dev/pts.
    scale.start(QString::fromUtf8(SCALESIM_COMMAND), QStringList{u"--link"_s, link} + args);
    // The guard captures the process by reference. The QProcess must therefore be declared before
    // the guard, which is true at every call site, so it is still alive when the guard runs at
    // scope end.
    return qScopeGuard([&scale, link] {
        // The process is asked to terminate and is killed only if it has not finished within three
        // seconds. The last wait reaps it either way.
        scale.terminate();
        if (!scale.waitForFinished(3000))
            scale.kill();
        scale.waitForFinished();
        // The link is removed so that a later test's COM2 does not resolve to a terminal that no
        // longer exists.
        QFile::remove(link);
    });
}

} // namespace

// A Qt Test class whose slots each build a configurator window and drive it through its named
// controls. A fresh temporary prefix gives the whole run its own device links and settings
// folders, and each test gets a new simulated scale on COM1 and a new settings file of the
// window's own.
class TestConfigurador : public QObject {
    Q_OBJECT

private:
    // This temporary folder becomes the prefix environment variable in initTestCase. Device links
    // and settings folders all resolve inside it and disappear with it.
    QTemporaryDir prefix;
    // A new simulator per test, started in init() on the COM1 link and stopped in cleanup().
    std::unique_ptr<scalesim::ScaleSimulator> sim;
    QString com1;
    // This is the value handed to each window's constructor. ownNative is where that file lands on
    // disk; tests read and write it directly.
    QString own; // the window's own settings file, fresh for every test
    QString ownNative;

    // A window connected to the simulated scale on COM1 with a short delay.
    std::unique_ptr<TConfiguradorForm> Connected(int delay = 100)
    {
        // An empty port factory is passed. The delay is set before connecting because every
        // reading waits that long for the answer; the default is 250, and shorter waits keep the
        // tests fast.
        auto f = std::make_unique<TConfiguradorForm>(nullptr, TConfiguradorForm::ComPortFactory{}, own);
        f->edDelay->setValue(delay);
        f->btnConnect->click();
        return f;
    }

    // Replaces every simulator rule with a single one. With chunk 0 the answer goes out whole.
    // Otherwise it goes out in pieces of chunk bytes, 5 ms apart: a 6000-byte answer with chunk
    // 1000 goes out in six pieces.
    void Answer(const QByteArray &answer, int chunk = 0)
    {
        sim->ClearRules();
        scalesim::Rule r;
        r.answer = answer;
        r.chunkSize = chunk;
        r.chunkGapMs = chunk ? 5 : 0;
        sim->AddRule(r);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The environment variable is set before any window exists, so every path the window
        // derives from the prefix falls inside the temporary folder.
        testsupport::VerifyRegisteredRun();
        QVERIFY(prefix.isValid());
        qputenv("KESTROVA_PREFIX", prefix.path().toUtf8());
        // COM1 resolves through this link under dosdevices, and the simulator is attached to it.
        com1 = prefix.path() + u"/dosdevices/com1"_s;
    }

    void init()
    {
        // Both paths are recomputed for every test, so settings saved by one test never reach the
        // next.
        ownNative = prefix.path() + u"/own/Brundal.vqd"_s;
        own = testsupport::ArquivoProprioNovo(prefix.path());
        // Each test gets its own simulator, which has no rules, so it stays silent until Answer or
        // SetScale gives it something to say.
        sim = testsupport::IniciaBalanca(com1);
    }

    // Stops the simulator and removes the link, even after a failed test.
    void cleanup() { testsupport::ParaBalanca(sim, com1); }

    // --- the window ---

    void startsWithDefaults()
    {
        TConfiguradorForm f(nullptr, {}, own);
        QString threeParts = QString::fromUtf8(PROJECT_VERSION_TEXT);
        threeParts.truncate(threeParts.lastIndexOf(u'.'));
        QCOMPARE(f.windowTitle(), u"Kestrova Configurador de Balança - "_s + threeParts);
        // The design's area, with one band below for the suggested field, the hex view and
        // the recognised family.
        QCOMPARE(f.size(), QSize(784, 583));
        QCOMPARE(f.cbPort->Text(), u"COM1"_s);
        QCOMPARE(f.cbBaudRate->Text(), u"9600"_s);
        QCOMPARE(f.cbParity->Text(), u"None"_s);
        QCOMPARE(f.cbStopBits->Text(), u"1"_s);
        QCOMPARE(f.cbDataBits->Text(), u"8"_s);
        QCOMPARE(f.cbComando->Text(), u"5"_s);
        // The order of this list fixes the item indexes used elsewhere: index 0 is "5" and index 2
        // is "W", as the weigh-byte rows rely on.
        QCOMPARE(f.cbComando->Values(), (QStringList{u"5"_s, u"4"_s, u"W"_s, u"6"_s}));
        QCOMPARE(f.edDelay->value(), 250);
        QCOMPARE(f.edZerar->Text(), u"Z"_s);
        QVERIFY(f.MemoLog->toPlainText().isEmpty());
        QVERIFY(f.MemoBruto->toPlainText().isEmpty());
        QCOMPARE(f.lbPesoLido->text(), u"---,---"_s);
        QVERIFY(f.btnConnect->isEnabled());
        QVERIFY(f.btCarregarConfig->isEnabled());
        // These buttons need an open port, a raw reading or a confirmed field, so a new window
        // starts with all of them disabled.
        for (QPushButton *b :
             {f.btFechar, f.btEnviar, f.btAutomatico, f.btZerar, f.btZelp, f.btModoDebug, f.btSeparar, f.btConfig})
            QVERIFY2(!b->isEnabled(), qPrintable(b->objectName()));
        QVERIFY(f.edInicial->isEnabled() && f.edFinal->isEnabled() && f.cbDuasCasas->isEnabled());
        // Every control carries its design name.
        for (const char *name : {"MemoLog", "GroupBox1", "cbPort", "btnConnect", "edDelay", "Label1", "edZerar",
                                 "lbPesoLido", "MemoBruto", "edInicial", "cbDuasCasas", "btConfig", "ComPortTimer"})
            QVERIFY2(f.findChild<QObject *>(QString::fromLatin1(name)), name);
        // A fixed-pitch font keeps the ruler lines under a raw answer aligned with its characters.
        QVERIFY(QFontInfo(f.MemoBruto->font()).fixedPitch());
        // Labels on the left, six pixels away.
        QCOMPARE(f.cbPort->EditLabel()->geometry().right() + 1 + 6, f.cbPort->x());
        QCOMPARE(f.cbPort->EditLabel()->text(), u"Porta"_s);
    }

    void connectsAndSendsTheWeighByte_data()
    {
        QTest::addColumn<int>("commandIndex");
        QTest::addColumn<QByteArray>("sent");
        // The row values are indexes into the command list: 0 selects "5", whose byte is 05, and 2
        // selects "W", which goes out as its own character.
        QTest::newRow("5 sends 05") << 0 << QByteArray("\x05");
        QTest::newRow("W sends 57") << 2 << QByteArray("W");
    }
    void connectsAndSendsTheWeighByte()
    {
        QFETCH(int, commandIndex);
        QFETCH(QByteArray, sent);
        auto f = Connected(50);
        QCOMPARE(LogLines(*f), QStringList{u"Conectado à porta COM1"_s});
        QVERIFY(f->SerialBalanca()->Open());
        QVERIFY(!f->btnConnect->isEnabled() && f->btFechar->isEnabled() && f->btEnviar->isEnabled());
        f->cbComando->SetItemIndex(commandIndex);
        sim->ClearReceived();
        f->btEnviar->click();
        // Waits until at least one byte has arrived, since the simulator receives asynchronously.
        QVERIFY(sim->WaitForReceived(1, 2000));
        QCOMPARE(sim->Received(), sent);
        QVERIFY(!f->SerialBalanca()->Open());
    }

    void twoReadingsBothReopenThePort()
    {
        // Stx5 frames 1.234 as the five digits 01234, which is what the log shows for each
        // reading.
        Answer(scalesim::Frames::Stx5(1.234));
        auto f = Connected(100);
        sim->ClearReceived();
        f->btEnviar->click();
        QVERIFY(!f->SerialBalanca()->Open());
        f->btEnviar->click();
        QVERIFY(!f->SerialBalanca()->Open());
        // Two request bytes mean the port was reopened for the second click after the first
        // reading closed it.
        QCOMPARE(sim->Received(), QByteArray("\x05\x05"));
        QCOMPARE(LogLines(*f), (QStringList{u"Conectado à porta COM1"_s, u"Solicitado leitura"_s, u"01234"_s,
                                            u"Solicitado leitura"_s, u"01234"_s}));
        // The port is closed between readings, but the buttons keep showing the connected state so
        // that another reading can be requested.
        QVERIFY(f->btEnviar->isEnabled()); // the buttons still show the connected state
    }

    void noAnswerLogsOnlyTheRequest()
    {
        // No rule is set, so the simulator stays silent. A 60 ms wait is enough to show that
        // nothing is logged but the request.
        auto f = Connected(60);
        f->btEnviar->click();
        QCOMPARE(LogLines(*f), (QStringList{u"Conectado à porta COM1"_s, u"Solicitado leitura"_s}));
        QCOMPARE(f->lbPesoLido->text(), u"---,---"_s);
        QVERIFY(!f->SerialBalanca()->Open());
    }

    void missingPortShowsTheComponentError()
    {
        // COM5 is linked to a device that does not exist.
        QVERIFY(QFile::link(u"/nonexistent/ttyX"_s, prefix.path() + u"/dosdevices/com5"_s));
        TConfiguradorForm f(nullptr, {}, own);
        // Port indexes count from COM1 at 0, so index 4 is COM5.
        f.cbPort->SetItemIndex(4);
        testsupport::ModalSeen seen;
        // The handler is armed before the click because the error box is modal: the click would
        // not return until something answers it.
        testsupport::AnswerNextModal(seen, u"OK"_s);
        f.btnConnect->click();
        QTRY_VERIFY(seen.shown);
        QVERIFY2(seen.texts.contains(u"ie_BadId - Specified comport doesn't exist"_s),
                 qPrintable(seen.texts.join(u'|')));
        // The log stays empty: a failed open must not log "Conectado".
        QVERIFY(f.MemoLog->toPlainText().isEmpty());
        QVERIFY(f.btnConnect->isEnabled());
        QVERIFY(!f.SerialBalanca()->Open());
        // The prefix is shared by every test, so the extra link is removed here.
        QFile::remove(prefix.path() + u"/dosdevices/com5"_s);
    }

    void portInUseShowsTheComponentError()
    {
        // A second component takes COM1 first, so the window's own open is refused with the
        // "already open" error.
        TApdComPort other;
        other.SetComNumber(1);
        other.InitPort();
        QVERIFY(other.Open());
        TConfiguradorForm f(nullptr, {}, own);
        testsupport::ModalSeen seen;
        testsupport::AnswerNextModal(seen, u"OK"_s);
        f.btnConnect->click();
        QTRY_VERIFY(seen.shown);
        QVERIFY2(seen.texts.contains(u"ie_Open - device already open"_s), qPrintable(seen.texts.join(u'|')));
        QVERIFY(f.MemoLog->toPlainText().isEmpty());
        QVERIFY(f.btnConnect->isEnabled());
        // Once the other component releases the port, the same window connects on the next click.
        other.DonePort();
        f.btnConnect->click();
        QVERIFY(!f.btnConnect->isEnabled());
    }

    // A program that opened the port first and takes no lock would read the answers: the
    // reading is refused, naming it, and nothing is sent.
    void programHoldingThePortIsNamed()
    {
        Answer(scalesim::Frames::Stx5(1.234));
        auto f = Connected(100);
        // This first reading proves that the port works and leaves it closed, so the next reading
        // must open it afresh.
        f->btEnviar->click(); // the port closes after each reading
        QVERIFY(!f->SerialBalanca()->Open());
        // The canonical path is the pseudo-terminal itself. Both cat and Holds must use that path,
        // not the link.
        const QString device = QFileInfo(com1).canonicalFilePath();
        QProcess cat;
        cat.start(u"cat"_s, {device});
        QVERIFY(cat.waitForStarted());
        const auto stop = qScopeGuard([&cat] {
            cat.kill();
            cat.waitForFinished();
        });
        // cat opens the device some time after it starts, so the check is retried.
        QTRY_VERIFY(Holds(cat.processId(), device));
        sim->ClearReceived();
        ModalSeen seen;
        AnswerNextModal(seen, u"OK"_s);
        f->btEnviar->click();
        QVERIFY(seen.shown);
        const QString text = seen.texts.join(u'\n');
        // The expected message names the port, the canonical device, the program and its process
        // id.
        QVERIFY2(text.contains(u"A porta COM1 (%1) está aberta no programa cat (processo %2)."_s.arg(device).arg(
                     cat.processId())),
                 qPrintable(text));
        QVERIFY(sim->Received().isEmpty());
        QVERIFY(!f->SerialBalanca()->Open());
        // Once it is gone the port reads again.
        cat.kill();
        QVERIFY(cat.waitForFinished());
        f->btEnviar->click();
        QCOMPARE(LogLines(*f).last(), u"01234"_s);
        QCOMPARE(sim->Received(), QByteArray("\x05"));
    }

    // The simulated scale in a process of its own holds the other end of the port, not a
    // second reader: the port opens and reads.
    void simulatorInAnotherProcessIsNotAHolder()
    {
        const QString com2 = prefix.path() + u"/dosdevices/com2"_s;
        QProcess scale;
        const auto stop = ScaleProcess(scale, com2, {u"--family"_s, u"stx5"_s, u"--weight"_s, u"1.234"_s});
        QVERIFY(scale.waitForStarted());
        // The link appears only after the simulator has made its pseudo-terminal, so the test
        // waits until it resolves under /dev/pts.
        QTRY_VERIFY(QFileInfo(com2).canonicalFilePath().startsWith(u"/dev/pts/"_s));
        // This checks that the simulator really does hold the device, so the window has to tell
        // the other end of the port apart from a second reader.
        QVERIFY(Holds(scale.processId(), QFileInfo(com2).canonicalFilePath()));
        TConfiguradorForm f(nullptr, {}, own);
        // Index 1 is COM2, the link this simulator process made.
        f.cbPort->SetItemIndex(1);
        f.edDelay->setValue(150);
        // Armed before connecting: any error box during the connect or the reading fails the test.
        NoModalExpected();
        f.btnConnect->click();
        f.btEnviar->click();
        QCOMPARE(LogLines(f).last(), u"01234"_s);
    }

    // A user who may not use the device hears that, and which group may, not "already open";
    // a device that only its owner may use (root:root, 0600) is said to be so, with what an
    // administrator does about it.
    void portWithoutPermissionNamesTheGroup_data()
    {
        QTest::addColumn<bool>("soDono");
        QTest::newRow("the group may use it") << false;
        QTest::newRow("only its owner may use it") << true;
    }
    void portWithoutPermissionNamesTheGroup()
    {
        QFETCH(bool, soDono);
        // Handing the device to root requires root, so the owner-only row is skipped otherwise.
        if (soDono && !RunningAsRoot())
            QSKIP("giving the device to root needs root");
        const QString device = QFileInfo(com1).canonicalFilePath();
        QProcess probe;
        // The folder mode, the device mode and the device owner are all recorded before anything
        // changes. The guard below puts back all three even when a check returns early.
        const QFileDevice::Permissions folder = QFile::permissions(prefix.path());
        const QFileDevice::Permissions mode = QFile::permissions(device);
        struct stat antes {};
        QCOMPARE(::stat(QFile::encodeName(device).constData(), &antes), 0);
        const auto restore = qScopeGuard([&] {
            QFile::setPermissions(prefix.path(), folder);
            QFile::setPermissions(device, mode);
            if (::chown(QFile::encodeName(device).constData(), antes.st_uid, antes.st_gid) != 0)
                qWarning("could not give the device back");
        });
        if (soDono) {
            // uid 0 and gid 0 make the device root:root, and the next line leaves only the owner's
            // read and write bits.
            QCOMPARE(::chown(QFile::encodeName(device).constData(), 0, 0), 0);
            QVERIFY(QFile::setPermissions(device, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        } else {
            // As a serial port is on Debian: read and write for its group (0660).
            QVERIFY(QFile::setPermissions(device, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                      QFileDevice::ReadGroup | QFileDevice::WriteGroup));
        }
        // Root bypasses permission bits, so the probe must drop to another user. setgroups runs
        // first because once setuid has dropped privileges the process can no longer change its
        // groups. Exit code 3 marks a failed drop, which the later check for exit code 1 rejects.
        if (RunningAsRoot()) {
            // The child runs as nobody, who may reach the prefix but is not in the device's group.
            QVERIFY(QFile::setPermissions(prefix.path(), folder | QFileDevice::ExeOther | QFileDevice::ReadOther));
            probe.setChildProcessModifier([] {
                if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
                    ::_exit(3);
            });
        } else {
            // The group's bits only: this user, its owner, is refused.
            QVERIFY(QFile::setPermissions(device, QFileDevice::ReadGroup | QFileDevice::WriteGroup));
        }
        // PORT_PROBE comes from the build. "1" asks the probe about COM1.
        QString programa = QString::fromUtf8(PORT_PROBE);
        if (RunningAsRoot()) {
            // The build folder may be closed to other users (a clone in a private temporary
            // folder): nobody runs a copy from the prefix, which it may reach.
            const QString copia = prefix.path() + u"/port_probe"_s;
            QFile::remove(copia);
            QVERIFY(QFile::copy(programa, copia));
            QVERIFY(QFile::setPermissions(copia, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                     QFile::ReadOther | QFile::ExeOther));
            programa = copia;
        }
        probe.start(programa, {u"1"_s});
        QVERIFY(probe.waitForFinished(10000));
        const QString out = QString::fromUtf8(probe.readAllStandardOutput());
        // Exit code 1 is the probe's refusal. A hang fails at the 10-second wait above.
        QCOMPARE(probe.exitCode(), 1);
        QVERIFY2(out.startsWith(u"Sem permissão de leitura e escrita na porta COM1 (%1)."_s.arg(device)),
                 qPrintable(out));
        if (soDono) {
            QVERIFY2(out.contains(u"Só o dono da porta (root) pode usá-la: peça a quem administra o computador uma "
                                  u"regra do sistema (udev) que dê a porta ao grupo dialout"_s),
                     qPrintable(out));
            // For an owner-only device the advice points to an administrator and must not suggest
            // joining the root group.
            QVERIFY2(!out.contains(u"grupo root"_s), qPrintable(out));
        } else {
            // The expected group name comes from the device as it is now, after the permission
            // changes above.
            QVERIFY2(out.contains(u"A porta é do grupo %1:"_s.arg(GroupOf(device))), qPrintable(out));
        }
    }

    void readingModes()
    {
        auto f = Connected(120);
        // Dynamic size.
        f->cbDinamico->setChecked(true);
        Answer("1234");
        f->btEnviar->click();
        QCOMPARE(f->lbPesoLido->text(), u"1,234"_s);
        QCOMPARE(LogLines(*f).last(), u"001,234 -> 1,234"_s);
        // With two decimals, the same digits put the comma before the last two and are shown with
        // three places: 1234 becomes 12,34, shown as 12,340.
        f->cbDuasCasas->setChecked(true);
        f->btEnviar->click();
        QCOMPARE(f->lbPesoLido->text(), u"12,340"_s);
        f->cbDuasCasas->setChecked(false);
        f->cbDinamico->setChecked(false);
        // Fixed positions.
        Answer("  ST 001234 kg\r\n");
        // Fixed positions cut a slice of the answer. The expected log shows the slice "001234"
        // before it is read as 1,234.
        f->edInicial->SetText(u"4"_s);
        f->edFinal->SetText(u"9"_s);
        f->btEnviar->click();
        QCOMPARE(f->lbPesoLido->text(), u"1,234"_s);
        QCOMPARE(LogLines(*f).last(), u"001234 -> 1,234"_s);
        // Positions beyond the answer: nothing shown or logged.
        const int lines = LogLines(*f).size();
        f->edInicial->SetText(u"20"_s);
        f->edFinal->SetText(u"30"_s);
        f->btEnviar->click();
        QCOMPARE(LogLines(*f).size(), lines + 1);
        QCOMPARE(LogLines(*f).last(), u"Solicitado leitura"_s);
        QCOMPARE(f->lbPesoLido->text(), u"1,234"_s);
        // Plain digits, in parts.
        f->edInicial->SetText(QString());
        f->edFinal->SetText(QString());
        Answer("012345");
        f->btEnviar->click();
        QCOMPARE(f->TextoAcumulado(), u"012345"_s);
        Answer("6");
        f->btEnviar->click();
        QCOMPARE(f->lbPesoLido->text(), u"0123456"_s);
        QCOMPARE(LogLines(*f).last(), u"0123456"_s);
    }

    void hostileAnswers_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("chunk");
        QTest::addColumn<QString>("shown");
        // The explicit length is needed because the literal holds a NUL byte, which would
        // otherwise end the array there. The same applies to the NUL row below.
        QTest::newRow("only control characters") << QByteArray("\x02\x03\r\n\x00\x1f", 6) << 0 << u"---,---"_s;
        QTest::newRow("garbage bytes") << QByteArray("\xff\xfe\x80\x81\x9d\xa0\x7f", 7) << 0 << u"---,---"_s;
        // The literal is split so that the digits "34" are not taken into the hexadecimal escape,
        // which would swallow every hex digit that follows it.
        QTest::newRow("NUL bytes inside") << QByteArray("12\x00"
                                                        "34",
                                                        5)
                                          << 0 << u"1234"_s;
        // Sent in pieces, as a device would stream it: the input buffer keeps its 4096 bytes.
        QTest::newRow("longer than the input buffer") << QByteArray(6000, '7') << 1000 << QString(4096, u'7');
    }
    void hostileAnswers()
    {
        QFETCH(QByteArray, answer);
        QFETCH(int, chunk);
        QFETCH(QString, shown);
        // A 300 ms wait leaves room for all six pieces at 5 ms apart.
        auto f = Connected(300);
        Answer(answer, chunk);
        f->btEnviar->click();
        QVERIFY(!f->SerialBalanca()->Open());
        QCOMPARE(f->lbPesoLido->text(), shown);
        // The window still works afterwards, and nothing of the long answer is left over.
        Answer("1234");
        f->cbDinamico->setChecked(true);
        f->btEnviar->click();
        QCOMPARE(f->lbPesoLido->text(), u"1,234"_s);
        QCOMPARE(LogLines(*f).last(), u"001,234 -> 1,234"_s);
    }

    // Control characters of an answer do not split or garble the log: one line per entry.
    void controlCharactersLogReadably()
    {
        auto f = Connected(100);
        f->cbDinamico->setChecked(true);
        // The literal is split because "2" is a hex digit and would otherwise be read as part of
        // the \x1b escape.
        Answer("1\x1b"
               "2\r34");
        const QStringList before = LogLines(*f);
        f->btEnviar->click();
        const QStringList after = LogLines(*f);
        // Exactly two lines are added, the request and the result: the embedded CR must not start
        // a line of its own.
        QCOMPARE(after.size(), before.size() + 2);
        QCOMPARE(after.last(), u"1<ESC>2,<CR>34 -> 0,000"_s);
        for (QChar c : f->MemoLog->toPlainText())
            QVERIFY(c == u'\n' || c.category() != QChar::Other_Control);
    }

    void rawReadingAndRulers()
    {
        auto f = Connected(100);
        // No answer: only the request is logged and the raw mode stays pending.
        f->btModoDebug->click();
        QCOMPARE(LogLines(*f).last(), u"Solicitado leitura"_s);
        QVERIFY(f->LeituraBruta());
        Answer("\x02ST 001234 kg\r");
        f->btEnviar->click();
        QVERIFY(!f->LeituraBruta());
        // The shown line drops the framing bytes. The ruler under it numbers its 12 columns 1 to
        // 9, 0, 1, 2, and the third line puts a 1 at column 10 to mark the tens.
        QCOMPARE(f->MemoBruto->toPlainText(), u"ST 001234 kg\n123456789012\n         1  "_s);
        QVERIFY(f->btSeparar->isEnabled());
        // The cursor is put at the start so the view opens at the beginning of the answer.
        QCOMPARE(f->MemoBruto->textCursor().position(), 0);
        QCOMPARE(f->lbPesoLido->text(), u"---,---"_s); // not interpreted
    }

    void automaticReadingAndItsStop()
    {
        Answer("1234");
        auto f = Connected(50);
        f->cbDinamico->setChecked(true);
        f->btAutomatico->click();
        QCOMPARE(f->btAutomatico->text(), u"Parar o timer"_s);
        // While the timer runs, every control that would start another exchange or change the
        // field is disabled.
        for (QWidget *w :
             std::initializer_list<QWidget *>{f->btEnviar, f->btZerar, f->btZelp, f->btModoDebug, f->btSeparar,
                                              f->btConfig, f->edInicial, f->edFinal, f->cbDuasCasas})
            QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
        // At least two formatted results prove that the timer fired repeatedly rather than once.
        QTRY_VERIFY_WITH_TIMEOUT(LogLines(*f).count(u"001,234 -> 1,234"_s) >= 2, 5000);
        f->btAutomatico->click();
        QCOMPARE(f->btAutomatico->text(), u"Automático (timer)"_s);
        QVERIFY(f->btEnviar->isEnabled() && f->edInicial->isEnabled() && !f->btConfig->isEnabled());
        // Stopping the automatic reading must also stop the timer itself, not just change the
        // caption.
        QVERIFY(!f->ComPortTimer->isActive());
        const int lines = LogLines(*f).size();
        // 900 ms is many 50 ms delays. An unchanged line count shows that no reading was still
        // queued.
        QTest::qWait(900);
        QCOMPARE(LogLines(*f).size(), lines);
    }

    void automaticReadingReportsEveryFailureUntilStopped()
    {
        auto f = Connected(50);
        // The port disappears: COM1 now names a device that does not exist.
        sim->Stop();
        QVERIFY(QFile::link(u"/nonexistent/ttyX"_s, com1));
        f->btAutomatico->click();
        int boxes = 0;
        QElapsedTimer clock;
        clock.start();
        // Two boxes within eight seconds show that each failure is reported and that the timer
        // keeps going after the first.
        while (boxes < 2 && clock.elapsed() < 8000) {
            testsupport::ModalSeen seen;
            testsupport::AnswerNextModal(seen, u"OK"_s, 3000);
            QTRY_VERIFY_WITH_TIMEOUT(seen.shown, 4000);
            QVERIFY2(seen.texts.contains(u"ie_BadId - Specified comport doesn't exist"_s),
                     qPrintable(seen.texts.join(u'|')));
            ++boxes;
            // The test waits until the answered box has really closed before arming the next
            // handler; otherwise that handler could catch the same window.
            QTRY_VERIFY(!QApplication::activeModalWidget());
        }
        QCOMPARE(boxes, 2);
        QTRY_VERIFY(f->ComPortTimer->isActive()); // re-armed after the error
        f->btAutomatico->click();
        QVERIFY(!f->ComPortTimer->isActive());
        // The application's counter of error boxes must not grow once the timer is stopped.
        const int before = TApplication::ErrorBoxesShown();
        QTest::qWait(900);
        QCOMPARE(TApplication::ErrorBoxesShown(), before);
    }

    void closingStopsTheTimerAndThePort()
    {
        Answer("1234");
        auto f = Connected(50);
        // The window is shown so that close() goes through a visible window's close handling.
        f->show();
        f->btAutomatico->click();
        QVERIFY(f->ComPortTimer->isActive());
        QTRY_VERIFY(LogLines(*f).contains(u"Solicitado leitura"_s));
        f->close();
        QVERIFY(!f->ComPortTimer->isActive());
        QCOMPARE(LogLines(*f).last(), u"Porta fechada"_s);
        // After closing, the window no longer has a serial component, which is why SerialBalanca()
        // is tested for null here.
        QVERIFY(!f->SerialBalanca());
        const int lines = LogLines(*f).size();
        // No line appears after the close, so no timed reading outlives it.
        QTest::qWait(800);
        QCOMPARE(LogLines(*f).size(), lines);
    }

    void closingDuringTheWait()
    {
        Answer("1234");
        auto f = Connected(400);
        f->show();
        // The close fires 100 ms into the 400 ms wait. click() does not return until the wait
        // ends, and the timer runs inside it.
        QTimer::singleShot(100, f.get(), [&f] { f->close(); });
        f->btEnviar->click(); // the close runs inside the wait
        // The component is gone once click() returns, and no weight was shown for the answer that
        // came in.
        QVERIFY(!f->SerialBalanca());
        QCOMPARE(f->lbPesoLido->text(), u"---,---"_s);
    }

    // One exchange at a time: what would start another during a reading's wait is refused
    // where the user sees it, and the reading under way still lands.
    void clicksDuringAReadingAreRefused_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("Obter Peso") << u"btEnviar"_s;
        QTest::newRow("Leitura Modo Bruto") << u"btModoDebug"_s;
        QTest::newRow("Zerar balança") << u"btZerar"_s;
    }
    void clicksDuringAReadingAreRefused()
    {
        QFETCH(QString, button);
        Answer(scalesim::Frames::Stx5(1.234));
        auto f = Connected(300);
        f->cbDinamico->setChecked(true);
        // The button is found by its object name from the data row.
        auto *second = f->findChild<QPushButton *>(button);
        QVERIFY(second && second->isEnabled());
        sim->ClearReceived();
        bool clicked = false;
        // At 100 ms into the 300 ms wait an exchange is under way. mouseClick delivers a real
        // press and release, as a user would, instead of calling the slot.
        QTimer::singleShot(100, f.get(), [&] {
            QVERIFY(f->TrocaEmAndamento());
            QTest::mouseClick(second, Qt::LeftButton);
            clicked = true;
        });
        f->btEnviar->click();
        // The flag shows that the second click really happened inside the first reading.
        QVERIFY(clicked);
        // Only the first request byte arrives: the refused click sends nothing, even for the zero
        // command.
        QCOMPARE(sim->Received(), QByteArray("\x05")); // one request, nothing sent inside it
        QCOMPARE(f->lbPesoLido->text(), u"1,234"_s);
        QVERIFY(!f->LeituraBruta());
        const QStringList log = LogLines(*f);
        QVERIFY2(log.contains(u"Aguarde: leitura em andamento."_s), qPrintable(log.join(u'|')));
        // The refusal note comes first and the reading's result is the last line, so the reading
        // under way was not disturbed.
        QCOMPARE(log.last(), u"001,234 -> 1,234"_s);
        QVERIFY(!f->TrocaEmAndamento());
        QVERIFY(!f->SerialBalanca()->Open());
        // Afterwards the same button works.
        sim->ClearReceived();
        QTest::mouseClick(second, Qt::LeftButton);
        QVERIFY(sim->WaitForReceived(1, 2000));
    }

    // "Fechar COM" during the wait drops the answer; the port is not opened again for it.
    void fecharDuringAReadingDropsIt()
    {
        // The answer comes after the close, while the reading still waits.
        sim->ClearRules();
        scalesim::Rule late;
        late.answer = scalesim::Frames::Stx5(1.234);
        // The answer is sent 200 ms after the request, and Fechar COM comes at 100 ms, so the port
        // closes before the answer arrives and while the 400 ms wait still runs.
        late.delayMs = 200;
        sim->AddRule(late);
        auto f = Connected(400);
        f->cbDinamico->setChecked(true);
        sim->ClearReceived();
        QTimer::singleShot(100, f.get(), [&f] { QTest::mouseClick(f->btFechar, Qt::LeftButton); });
        f->btEnviar->click();
        QCOMPARE(f->lbPesoLido->text(), u"---,---"_s);
        QVERIFY(!f->SerialBalanca()->Open());
        QVERIFY(f->btnConnect->isEnabled());
        QCOMPARE(LogLines(*f).last(), u"Porta fechada"_s);
        // A single request byte shows the port was not reopened to fetch the dropped answer.
        QCOMPARE(sim->Received(), QByteArray("\x05"));
    }

    // Closed and shown again, the window has a serial component of its own once more.
    void reopenedWindowWorks()
    {
        Answer("1234");
        TConfiguradorForm f(nullptr, {}, own);
        f.edDelay->setValue(100);
        f.show();
        // The window must be exposed before close() so the close goes through the shown window's
        // path that saves the own settings.
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        f.close();
        QVERIFY(QFile::exists(ownNative));
        QFile::remove(ownNative);
        QVERIFY(f.btnConnect->isEnabled());
        f.show();
        f.btnConnect->click();
        QVERIFY(!f.btnConnect->isEnabled());
        f.cbDinamico->setChecked(true);
        f.btEnviar->click();
        QCOMPARE(f.lbPesoLido->text(), u"1,234"_s);
        f.close();
        QVERIFY(QFile::exists(ownNative)); // saved again at the second close
        // A handler reached while closed reports instead of touching a freed component.
        ModalSeen seen;
        AnswerNextModal(seen, u"OK"_s);
        // The component was released at the close, so a connect handler called now reports that
        // the window was closed.
        f.btnConnect->click();
        QVERIFY(seen.shown);
        QVERIFY(seen.texts.join(u' ').contains(u"a janela foi fechada"_s));
    }

    void fecharDuringTimedReadingStopsIt()
    {
        Answer("1234");
        auto f = Connected(300);
        f->cbDinamico->setChecked(true);
        f->btAutomatico->click();
        // Close the port while the first timed reading waits.
        QTRY_VERIFY(LogLines(*f).contains(u"Solicitado leitura"_s));
        f->btFechar->click();
        // 1200 ms is several reading cycles, long enough for a re-armed timer to have shown
        // itself.
        QTest::qWait(1200);
        QVERIFY(!f->ComPortTimer->isActive());
        QVERIFY(!f->SerialBalanca()->Open());
        QVERIFY(f->btnConnect->isEnabled());
        // The toggle keeps its caption; after reopening, one press stops it.
        f->btnConnect->click();
        QCOMPARE(f->btAutomatico->text(), u"Parar o timer"_s);
        f->btAutomatico->click();
        QCOMPARE(f->btAutomatico->text(), u"Automático (timer)"_s);
        QVERIFY(f->edInicial->isEnabled());
    }

    void noCommandOrParityIsRefused()
    {
        auto f = Connected(50);
        // Index -1 leaves no command selected, which the reading refuses before sending anything.
        f->cbComando->SetItemIndex(-1);
        sim->ClearReceived();
        testsupport::ModalSeen seen;
        testsupport::AnswerNextModal(seen, u"OK"_s);
        f->btEnviar->click();
        QTRY_VERIFY(seen.shown);
        QVERIFY(seen.texts.join(u' ').contains(u"comando"_s));
        // No byte within 150 ms: the refusal happens before the port is written.
        QVERIFY(!sim->WaitForReceived(1, 150));

        // A second window on the same own file checks the parity guard on the connect path.
        TConfiguradorForm g(nullptr, {}, own);
        g.cbParity->SetItemIndex(-1);
        testsupport::ModalSeen seen2;
        testsupport::AnswerNextModal(seen2, u"OK"_s);
        g.btnConnect->click();
        QTRY_VERIFY(seen2.shown);
        QVERIFY(seen2.texts.join(u' ').contains(u"paridade"_s));
        QVERIFY(!g.SerialBalanca()->Open());
        QVERIFY(g.btnConnect->isEnabled());
    }

    void stopBitsOneAndAHalfOpens()
    {
        TConfiguradorForm f(nullptr, {}, own);
        // Index 1 of the stop-bits list is 1.5, which must reach the component as StopBits1_5.
        f.cbStopBits->SetItemIndex(1);
        f.btnConnect->click();
        QVERIFY(f.SerialBalanca()->Open());
        QCOMPARE(f.SerialBalanca()->StopBits(), StopBits1_5);
    }
    // --- weight-field selection ---

    void separarEnabling_data()
    {
        QTest::addColumn<QString>("ini");
        QTest::addColumn<QString>("fin");
        QTest::addColumn<bool>("enabled");
        // The button is enabled only for two numbers above zero with the start strictly before the
        // end. Empty, reversed, equal, zero and non-numeric inputs all leave it disabled.
        QTest::newRow("both valid") << u"4"_s << u"9"_s << true;
        QTest::newRow("one empty") << u""_s << u"9"_s << false;
        QTest::newRow("reversed") << u"9"_s << u"4"_s << false;
        QTest::newRow("equal") << u"5"_s << u"5"_s << false;
        QTest::newRow("zero") << u"0"_s << u"3"_s << false;
        QTest::newRow("not a number") << u"a"_s << u"3"_s << false;
    }
    void separarEnabling()
    {
        QFETCH(QString, ini);
        QFETCH(QString, fin);
        QFETCH(bool, enabled);
        TConfiguradorForm f(nullptr, {}, own);
        f.edInicial->SetText(ini);
        f.edFinal->SetText(fin);
        QCOMPARE(f.btSeparar->isEnabled(), enabled);
    }

    void dynamicBoxClearsPositionsEvenClosed()
    {
        TConfiguradorForm f(nullptr, {}, own);
        f.edInicial->SetText(u"4"_s);
        f.edFinal->SetText(u"9"_s);
        QVERIFY(f.btSeparar->isEnabled());
        // Checking the box clears and disables the positions and enables saving, with no port
        // open.
        f.cbDinamico->setChecked(true);
        QVERIFY(f.btConfig->isEnabled());
        QVERIFY(!f.edInicial->isEnabled() && !f.edFinal->isEnabled());
        QVERIFY(f.edInicial->Text().isEmpty() && f.edFinal->Text().isEmpty());
        QVERIFY(!f.btSeparar->isEnabled());
        f.cbDinamico->setChecked(false);
        QVERIFY(f.edInicial->isEnabled() && f.edFinal->isEnabled());
    }

    void separarChecks_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("ini");
        QTest::addColumn<QString>("fin");
        QTest::addColumn<QString>("message");
        QTest::newRow("before any raw reading")
            << u""_s << u"4"_s << u"9"_s << u"Você deve fazer a leitura de modo bruto para poder separar o peso"_s;
        QTest::newRow("empty positions")
            << u"ST 001234 kg"_s << u""_s << u"9"_s
            << u"Você deve definir a posição inicial e final corretamente onde está o peso"_s;
        QTest::newRow("reversed positions")
            << u"ST 001234 kg"_s << u"9"_s << u"4"_s
            << u"Você deve definir a posição inicial e final corretamente onde está o peso"_s;
        // Positions loaded from a settings file, beyond what can be typed.
        QTest::newRow("negative start, widest span")
            << u"ST 001234 kg"_s << u"-2147483648"_s << u"2147483647"_s
            << u"Você deve definir a posição inicial e final corretamente onde está o peso"_s;
    }
    void separarChecks()
    {
        QFETCH(QString, raw);
        QFETCH(QString, ini);
        QFETCH(QString, fin);
        QFETCH(QString, message);
        TConfiguradorForm f(nullptr, {}, own);
        // MostrarModoBruto puts the text straight into the raw view with no scale involved.
        // Leaving it out reproduces a window that has had no raw reading yet.
        if (!raw.isEmpty())
            f.MostrarModoBruto(raw);
        f.edInicial->SetText(ini);
        f.edFinal->SetText(fin);
        ModalSeen seen;
        AnswerNextModal(seen, u"OK"_s);
        // The button is forced on because the edit rules would keep it disabled for these inputs;
        // this way the handler's own checks are the ones tested.
        f.btSeparar->setEnabled(true);
        f.btSeparar->click();
        QTRY_VERIFY(seen.shown);
        QCOMPARE(seen.title, u"Erro"_s);
        QVERIFY2(seen.texts.contains(message), qPrintable(seen.texts.join(u'|')));
        // A refused separation writes nothing to the log.
        QVERIFY(f.MemoLog->toPlainText().isEmpty());
    }

    void separarConfirmation_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<bool>("twoDecimals");
        QTest::addColumn<QStringList>("warnings"); // bodies of warnings before the question
        QTest::addColumn<QString>("question");
        QTest::addColumn<bool>("boxEnabledAfter");
        // This warning comes when two decimals are on but the cut contains a point or a comma.
        // After it the box is unchecked and disabled.
        const QString conflict = u"Você ativou 2 casas decimais, porém foi encontrado ponto ou vírgula no texto.\n"
                                 u"Duas casas é usada somente quando não há divisor de decimais\n"
                                 u"O parâmetro foi desativado"_s;
        // In "ST 001234 kg", positions 4 to 9 are "001234". With three decimals that reads 1,234;
        // with two decimals it reads 12,340.
        QTest::newRow("three decimals")
            << u"ST 001234 kg"_s << false << QStringList{}
            << u"O texto separado: *001234*\nO peso separado no texto é de: 1,234\nEstá correto?"_s << true;
        QTest::newRow("two decimals")
            << u"ST 001234 kg"_s << true << QStringList{}
            << u"O texto separado: *001234*\nO peso separado no texto é de: 12,340\nEstá correto?"_s << true;
        QTest::newRow("two decimals with a point")
            << u"ST 01.234 kg"_s << true << QStringList{conflict}
            << u"O texto separado: *01.234*\nO peso separado no texto é de: 1,234\nEstá correto?"_s << false;
        // A trailing comma in "01234," gives a weight of 1.234,000 in this window's notation.
        QTest::newRow("separator last")
            << u"ST 01234, kg"_s << true << QStringList{conflict}
            << u"O texto separado: *01234,*\nO peso separado no texto é de: 1.234,000\nEstá correto?"_s << false;
        // "ST 0012" ends inside the span, so the cut is "0012", which the expected question shows
        // as -1,000.
        QTest::newRow("past the end")
            << u"ST 0012"_s << false << QStringList{}
            << u"O texto separado: *0012*\nO peso separado no texto é de: -1,000\nEstá correto?"_s << true;
    }
    void separarConfirmation()
    {
        QFETCH(QString, raw);
        QFETCH(bool, twoDecimals);
        QFETCH(QStringList, warnings);
        QFETCH(QString, question);
        QFETCH(bool, boxEnabledAfter);
        // Both answers are tried, each on a new window, so "Não" is not affected by an earlier
        // "Sim".
        for (const bool yes : {true, false}) {
            TConfiguradorForm f(nullptr, {}, own);
            f.show();
            f.MostrarModoBruto(raw);
            f.edInicial->SetText(u"4"_s);
            f.edFinal->SetText(u"9"_s);
            f.cbDuasCasas->setChecked(twoDecimals);
            QStringList bodies, captions;
            // A std::function is used so the lambda can re-arm itself by name for the box that
            // follows a warning. It is captured by reference and stays alive for the whole click.
            std::function<void(QWidget *)> answer = [&](QWidget *w) {
                auto *d = static_cast<TmDialogForm *>(w);
                bodies << d->BodyLabel->text();
                captions << d->windowTitle();
                if (d->windowTitle() == u"Confirmação"_s) {
                    ClickButton(w, yes ? u"Sim"_s : u"Não"_s);
                } else {
                    WhenModal(answer);
                    ClickButton(w, u"OK"_s);
                }
            };
            WhenModal(answer);
            f.btSeparar->click();
            // Warnings must come, in order, before the question, and the last box must be the
            // confirmation.
            QCOMPARE(bodies.mid(0, warnings.size()), warnings);
            QCOMPARE(bodies.value(warnings.size()), question);
            QCOMPARE(captions.last(), u"Confirmação"_s);
            // Only "Sim" enables saving.
            QCOMPARE(f.btConfig->isEnabled(), yes);
            QCOMPARE(f.cbDuasCasas->isEnabled(), boxEnabledAfter);
            if (!boxEnabledAfter)
                QVERIFY(!f.cbDuasCasas->isChecked());
            // "Não" sends focus back to the start position so the user can retype it.
            if (!yes)
                QCOMPARE(f.focusWidget(), f.edInicial);
        }
    }

    void separarZeroWeightWarns()
    {
        TConfiguradorForm f(nullptr, {}, own);
        f.MostrarModoBruto(u"ST   0000 kg"_s);
        f.edInicial->SetText(u"4"_s);
        f.edFinal->SetText(u"9"_s);
        // Saving is forced on to check that a zero weight leaves the button as it was instead of
        // disabling it.
        f.btConfig->setEnabled(true);
        QString headline, body, caption;
        WhenModal([&](QWidget *w) {
            auto *d = static_cast<TmDialogForm *>(w);
            headline = d->MensLabel->text();
            body = d->BodyLabel->text();
            caption = d->windowTitle();
            ClickButton(w, u"OK"_s);
        });
        f.btSeparar->click();
        QCOMPARE(caption, u"Atenção"_s);
        QCOMPARE(headline, u"Peso lido zero"_s);
        QCOMPARE(body,
                 u"Coloque um produto na balança ou modifique a posição inicial e final\nTexto separado: *  0000*"_s);
        QVERIFY(f.btConfig->isEnabled()); // keeps its state
    }

    // --- beside the design: recognised families, suggested field, hex view ---

    // Separar Texto with every box answered: the bodies in order, "Sim" to the question.
    static QStringList Separa(TConfiguradorForm &f)
    {
        QStringList bodies;
        std::function<void(QWidget *)> answer = [&](QWidget *w) {
            auto *d = static_cast<TmDialogForm *>(w);
            bodies << d->BodyLabel->text();
            if (d->windowTitle() == u"Confirmação"_s) {
                ClickButton(w, u"Sim"_s);
            } else {
                WhenModal(answer);
                ClickButton(w, u"OK"_s);
            }
        };
        WhenModal(answer);
        f.btSeparar->click();
        return bodies;
    }

    void familiesThroughTheWindow_data()
    {
        QTest::addColumn<int>("family");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("field");
        QTest::newRow("stx5") << int(scalesim::Family::Stx5) << u"5"_s << u"STX, cinco dígitos e ETX"_s << u"01234"_s;
        QTest::newRow("stxdec") << int(scalesim::Family::StxDec) << u"W"_s << u"STX, peso com ponto e CR"_s
                                << u"01.234"_s;
        QTest::newRow("stxsigned") << int(scalesim::Family::StxSigned) << u"5"_s
                                   << u"STX, peso com sinal e vírgula e ETX"_s << u"001,234"_s;
        QTest::newRow("continuous") << int(scalesim::Family::Continuous) << u"5"_s << u"envio contínuo"_s
                                    << u"  1.234"_s;
    }
    void familiesThroughTheWindow()
    {
        // Each family in each state through a raw reading: named in one line, a weight
        // only when stable; then the suggested field, which Separar Texto accepts.
        QFETCH(int, family);
        QFETCH(QString, command);
        QFETCH(QString, name);
        QFETCH(QString, field);
        const auto familia = static_cast<scalesim::Family>(family);
        auto f = Connected(150);
        // The command is chosen by its text through Values(), so the rows do not depend on item
        // indexes.
        f->cbComando->SetItemIndex(f->cbComando->Values().indexOf(command));
        const std::pair<scalesim::ScaleState, QString> states[] = {
            {scalesim::ScaleState::Unstable, u"em movimento, sem peso"_s},
            {scalesim::ScaleState::Overload, u"acima da capacidade, sem peso"_s},
            {scalesim::ScaleState::Negative, u"peso negativo"_s},
            {scalesim::ScaleState::Stable, u"estável, 1,234 kg"_s}};
        // Each state goes through a raw reading. The label must name the family and the state, and
        // the weight label stays untouched because raw readings are not interpreted.
        for (const auto &[state, said] : states) {
            sim->SetScale(familia, 1.234, state);
            f->btModoDebug->click();
            QVERIFY2(f->lbFamilia->text().startsWith(u"Balança reconhecida: "_s + name),
                     qPrintable(f->lbFamilia->text()));
            QVERIFY2(f->lbFamilia->text().contains(said), qPrintable(f->lbFamilia->text()));
            QCOMPARE(f->lbPesoLido->text(), u"---,---"_s);
        }
        QVERIFY(f->btSugerir->isEnabled());
        f->btSugerir->click();
        QVERIFY2(f->lbFamilia->text().contains(u"Sugestão pela família reconhecida"_s),
                 qPrintable(f->lbFamilia->text()));
        // Only the first line of the raw view is the answer; the rulers follow it.
        const QString linha = f->MemoBruto->toPlainText().section(u'\n', 0, 0);
        // SepararTexto on the shown line with the suggested positions must give the family's
        // field, blanks included for the continuous family.
        QCOMPARE(SepararTexto(linha, f->edInicial->GetInteger(), f->edFinal->GetInteger()), field);
        const QStringList bodies = Separa(*f);
        // One body means the suggested field drew no warning before the confirmation.
        QCOMPARE(bodies.size(), 1);
        QVERIFY2(bodies.first().contains(u"O peso separado no texto é de: 1,234"_s), qPrintable(bodies.first()));
        QVERIFY(f->btConfig->isEnabled());
        sim->SetContinuous({}, 0);
    }

    void unknownAnswerSuggestsTheLongestDigits()
    {
        // The longest run of digits and separators is "0012,345", at positions 11 to 18. It beats
        // "12" at positions 6 and 7, and it is read as 12,345.
        Answer("PESO 12 / 0012,345 KG\r\n");
        auto f = Connected(100);
        f->btModoDebug->click();
        QCOMPARE(f->lbFamilia->text(),
                 u"Resposta de balança desconhecida: nenhuma família da tabela tem este formato."_s);
        f->btSugerir->click();
        QCOMPARE(f->edInicial->GetInteger(), 11);
        QCOMPARE(f->edFinal->GetInteger(), 18);
        QVERIFY(f->lbFamilia->text().endsWith(
            u"Família desconhecida: sugestão pela maior sequência de dígitos, posições 11 a 18. "
            u"Confirme com \"Separar Texto\"."_s));
        QVERIFY(Separa(*f).value(0).contains(u"O peso separado no texto é de: 12,345"_s));

        // Nothing that looks like digits: nothing is suggested and the positions stay.
        Answer("\x02OK\x03");
        f->btModoDebug->click();
        f->btSugerir->click();
        QCOMPARE(f->edInicial->GetInteger(), 11);
        QVERIFY(f->lbFamilia->text().endsWith(u"A resposta não tem dígitos: não há campo a sugerir."_s));
    }

    void fieldMoveIsWarnedBeforeTheConfirmation()
    {
        // A blank-padded scale at two weights: positions that take "1.234" cut "12.345"
        // short; the suggested field, blanks included, takes both whole.
        auto f = Connected(150);
        sim->SetScale(scalesim::Family::Continuous, 1.234);
        f->btModoDebug->click();
        const QString primeira = f->MemoBruto->toPlainText().section(u'\n', 0, 0);
        // indexOf counts from 0 and positions count from 1, hence the +1. A missing "1.234" would
        // give 0, which the next check rejects.
        const int onde = static_cast<int>(primeira.indexOf(u"1.234"_s)) + 1;
        QVERIFY(onde > 0);
        sim->SetScale(scalesim::Family::Continuous, 12.345);
        f->btModoDebug->click();
        f->edInicial->SetText(QString::number(onde));
        // A span of five characters fits "1.234". At 12.345 the same columns of the blank-padded
        // line hold "2.345", which the warning quotes.
        f->edFinal->SetText(QString::number(onde + 4));
        QStringList bodies = Separa(*f);
        QCOMPARE(bodies.size(), 2);
        QVERIFY2(
            bodies[0].startsWith(u"As posições %1 a %2 não separam o peso do mesmo jeito"_s.arg(onde).arg(onde + 4)),
            qPrintable(bodies[0]));
        // The warning body must quote the cut from each of the two raw readings.
        QVERIFY(bodies[0].contains(u"-> *1.234*"_s));
        QVERIFY(bodies[0].contains(u"-> *2.345*"_s));

        // The suggested field includes the padding blanks, so it cuts 12.345 whole and no warning
        // comes before the confirmation.
        f->btSugerir->click();
        bodies = Separa(*f);
        QCOMPARE(bodies.size(), 1);
        QVERIFY2(bodies[0].contains(u"O peso separado no texto é de: 12,345"_s), qPrintable(bodies[0]));
        sim->SetContinuous({}, 0);
    }

    void fieldMoveCountsTheBlankTheCutReadsAsZero()
    {
        // Weight, price and total, blank-padded: positions 1 to 5 take 12,345 whole, then
        // cut "0390 " from 0,390 kg, which the cut reads as 3,900. The warning comes first.
        auto f = Connected(100);
        Answer("\x02 12345   2900  35800\x03");
        f->btModoDebug->click();
        f->edInicial->SetText(u"1"_s);
        f->edFinal->SetText(u"5"_s);
        // After the second answer the same positions cut "0390 ". The trailing blank is read as a
        // zero digit, so the confirmation says 3,900.
        Answer("\x02  0390   2900   1131\x03");
        f->btModoDebug->click();
        const QStringList bodies = Separa(*f);
        QCOMPARE(bodies.size(), 2);
        QVERIFY2(bodies[0].startsWith(u"As posições 1 a 5 não separam o peso do mesmo jeito"_s), qPrintable(bodies[0]));
        QVERIFY2(bodies[0].contains(u"-> *0390 *"_s), qPrintable(bodies[0]));
        // The confirmation still follows the warning, as the second body.
        QVERIFY2(bodies[1].contains(u"O peso separado no texto é de: 3,900"_s), qPrintable(bodies[1]));
    }

    void suggestionRulersAndCutCountOnTheShownLine()
    {
        // A glitch byte in front of a blank-padded weight: the shown line keeps the blanks
        // that followed it, and the cut takes the line as shown.
        Answer("\xff  1.234kg\r\n");
        auto f = Connected(100);
        f->btModoDebug->click();
        // The first two lines of the raw view are the shown line without the glitch byte and line
        // end, and a ruler 1 to 9 matching its nine characters.
        QCOMPARE(f->MemoBruto->toPlainText().section(u'\n', 0, 1), u"  1.234kg\n123456789"_s);
        f->btSugerir->click();
        // In "  1.234kg", "1" is at column 3 and the last "4" at column 7, so the suggestion is 3
        // to 7, counted on the shown line.
        QCOMPARE(f->edInicial->GetInteger(), 3);
        QCOMPARE(f->edFinal->GetInteger(), 7);
        const QStringList bodies = Separa(*f);
        QCOMPARE(bodies.size(), 1);
        QVERIFY2(bodies[0].contains(u"O texto separado: *1.234*"_s), qPrintable(bodies[0]));
        QVERIFY2(bodies[0].contains(u"O peso separado no texto é de: 1,234"_s), qPrintable(bodies[0]));
    }

    void recognisedFamilyAlwaysSuggestsItsField_data()
    {
        QTest::addColumn<QByteArray>("resposta");
        QTest::addColumn<QString>("estado");
        QTest::addColumn<int>("inicial");
        QTest::addColumn<int>("final");
        // In "US,GS,+  1.234kg", positions 8 to 14 are "  1.234", blanks included. Over capacity,
        // the same span holds "999.999".
        QTest::newRow("continuous, in motion") << QByteArray("US,GS,+  1.234kg\r\n") << u"em movimento"_s << 8 << 14;
        QTest::newRow("continuous, over capacity")
            << QByteArray("OL,GS,+999.999kg\r\n") << u"acima da capacidade"_s << 8 << 14;
        // A frame with no digits still gets the family's field, 1 to 5.
        QTest::newRow("five digits, in motion") << QByteArray("\x02IIIII\x03") << u"em movimento"_s << 1 << 5;
        // A status answer has no field: the family's weight frame puts it there.
        QTest::newRow("checkout status, in motion") << QByteArray("\x02?A\r") << u"em movimento"_s << 1 << 6;
    }
    void recognisedFamilyAlwaysSuggestsItsField()
    {
        QFETCH(QByteArray, resposta);
        QFETCH(QString, estado);
        QFETCH(int, inicial);
        QFETCH(int, final);
        Answer(resposta);
        auto f = Connected(100);
        f->btModoDebug->click();
        QVERIFY2(f->lbFamilia->text().startsWith(u"Balança reconhecida: "_s), qPrintable(f->lbFamilia->text()));
        QVERIFY2(f->lbFamilia->text().contains(estado), qPrintable(f->lbFamilia->text()));
        f->btSugerir->click();
        QVERIFY2(f->lbFamilia->text().contains(
                     u"Sugestão pela família reconhecida: posições %1 a %2"_s.arg(inicial).arg(final)),
                 qPrintable(f->lbFamilia->text()));
        QCOMPARE(f->edInicial->GetInteger(), inicial);
        QCOMPARE(f->edFinal->GetInteger(), final);
    }

    void hexViewNamesTheControlBytes()
    {
        // The literal is split because "0" is a hex digit and would otherwise join the \x02
        // escape.
        Answer("\x02"
               "01234\x03");
        auto f = Connected(100);
        f->btModoDebug->click();
        f->cbHexadecimal->setChecked(true);
        // One hex line gives a four-digit offset, the bytes in hex padded to a fixed column, and
        // then the text with its control bytes named.
        QCOMPARE(f->MemoBruto->toPlainText(),
                 u"0000  02 30 31 32 33 34 03                             <STX>01234<ETX>"_s);
        // The positions still count on the text the hex view stands for.
        f->edInicial->SetText(u"1"_s);
        f->edFinal->SetText(u"5"_s);
        QVERIFY(Separa(*f).value(0).contains(u"O peso separado no texto é de: 1,234"_s));
        f->cbHexadecimal->setChecked(false);
        // Unchecking the box puts back the plain line.
        QCOMPARE(f->MemoBruto->toPlainText().section(u'\n', 0, 0), u"01234"_s);
    }

    void simulatorCommandChangesItsWeightWhileRunning()
    {
        // The command speaks the table's families; a weight typed on its input takes
        // effect at once, so the field-move warning can be shown by hand.
        const QString com2 = prefix.path() + u"/dosdevices/com2"_s;
        QProcess scale;
        const auto stop = ScaleProcess(scale, com2, {u"--family"_s, u"continuous"_s, u"--weight"_s, u"1.234"_s});
        QVERIFY(scale.waitForStarted());
        QTRY_VERIFY(QFileInfo::exists(com2));
        TConfiguradorForm f(nullptr, {}, own);
        f.cbPort->SetItemIndex(1);
        f.edDelay->setValue(250);
        f.btnConnect->click();
        f.btModoDebug->click();
        QVERIFY2(f.lbFamilia->text().endsWith(u"estável, 1,234 kg."_s), qPrintable(f.lbFamilia->text()));
        QByteArray said;
        // Two lines go to the simulator's input: a stable 12.345, then 0.5 marked unstable. The
        // next check waits until it reports the second one.
        scale.write("12.345\n0.5 unstable\n");
        // readAllStandardOutput drains what it returns, so the output is added to "said" across
        // retries.
        QTRY_VERIFY2((said += scale.readAllStandardOutput()).contains("weight 0.5 kg"), said.constData());
        f.btModoDebug->click();
        QVERIFY2(f.lbFamilia->text().contains(u"em movimento"_s), qPrintable(f.lbFamilia->text()));
        scale.write("12.345\n");
        // The first "12.345" line was reported already, so after this second one the text appears
        // exactly twice.
        QTRY_VERIFY2((said += scale.readAllStandardOutput()).count("weight 12.345 kg") == 2, said.constData());
        f.btModoDebug->click();
        QVERIFY2(f.lbFamilia->text().endsWith(u"estável, 12,345 kg."_s), qPrintable(f.lbFamilia->text()));
    }

    void equalPositionsAccepted()
    {
        TConfiguradorForm f(nullptr, {}, own);
        f.MostrarModoBruto(u"ST 001234 kg"_s);
        f.edInicial->SetText(u"9"_s);
        f.edFinal->SetText(u"9"_s);
        // Forced on so the handler's answer for equal positions can be seen. Positions 9 to 9 of
        // "ST 001234 kg" cut "4", read as 4,000.
        f.btSeparar->setEnabled(true);
        QString body;
        WhenModal([&](QWidget *w) {
            body = static_cast<TmDialogForm *>(w)->BodyLabel->text();
            ClickButton(w, u"Sim"_s);
        });
        f.btSeparar->click();
        QCOMPARE(body, u"O texto separado: *4*\nO peso separado no texto é de: 4,000\nEstá correto?"_s);
        // "09" is the number 9, so the positions are still equal and the button stays disabled:
        // the comparison is by number, not by text.
        f.edFinal->SetText(u"09"_s); // the next edit, still equal positions
        QVERIFY(!f.btSeparar->isEnabled());
    }

    // --- the zero command ---

    void zeroCommandBytes_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("wire");
        QTest::addColumn<QString>("logged");
        QTest::newRow("Z") << u"Z"_s << QByteArray("Z") << u"Enviado comando Z"_s;
        // Apostrophes are dropped and each (n) becomes the byte with code n, so "'Z'(13)(10)"
        // sends Z, CR and LF. The log keeps the text as typed.
        QTest::newRow("apostrophes and escapes")
            << u"'Z'(13)(10)"_s << QByteArray("Z\r\n") << u"Enviado comando 'Z'(13)(10)"_s;
        QTest::newRow("escape first") << u"(27)p"_s << QByteArray("\x1bp") << u"Enviado comando (27)p"_s;
        // A parenthesis without a number gives no byte, so nothing is sent, yet the command is
        // still logged.
        QTest::newRow("nothing left") << u"(abc)"_s << QByteArray() << u"Enviado comando (abc)"_s;
        QTest::newRow("emptied edit") << u"   "_s << QByteArray("Z") << u"Enviado comando Z"_s;
        QTest::newRow("accented, through the code page")
            << u"Ç(13)"_s << QByteArray("\xc7\r") << u"Enviado comando Ç(13)"_s;
    }
    void zeroCommandBytes()
    {
        QFETCH(QString, typed);
        QFETCH(QByteArray, wire);
        QFETCH(QString, logged);
        auto f = Connected(50);
        sim->ClearReceived();
        f->edZerar->SetText(typed);
        f->btZerar->click();
        QVERIFY(!f->SerialBalanca()->Open());
        // When no bytes are expected, 200 ms of silence stands for nothing sent. Otherwise the
        // test waits for the full length of the expected bytes.
        if (wire.isEmpty())
            QVERIFY(!sim->WaitForReceived(1, 200));
        else
            QVERIFY(sim->WaitForReceived(int(wire.size()), 2000));
        QCOMPARE(sim->Received(), wire);
        QCOMPARE(LogLines(*f).last(), logged);
        if (typed.trimmed().isEmpty())
            QCOMPARE(f->edZerar->Text(), u"Z"_s);
    }

    void zeroCodeAbove255IsRefused()
    {
        auto f = Connected(50);
        sim->ClearReceived();
        // 300 does not fit in one byte, so the command is refused with a warning that quotes
        // "(300)".
        f->edZerar->SetText(u"Z(300)"_s);
        ModalSeen seen;
        AnswerNextModal(seen, u"OK"_s);
        f->btZerar->click();
        QTRY_VERIFY(seen.shown);
        QCOMPARE(seen.title, u"Atenção"_s);
        QVERIFY2(seen.texts.join(u' ').contains(u"(300)"_s), qPrintable(seen.texts.join(u'|')));
        QVERIFY(!sim->WaitForReceived(1, 200));
        // The log still ends at the connect line: neither a send nor a "Enviado" line happened.
        QCOMPARE(LogLines(*f).last(), u"Conectado à porta COM1"_s);
    }

    void zeroOnAMissingPortReports()
    {
        auto f = Connected(50);
        // The reading leaves the port closed, so the zero command has to reopen it and meets the
        // dangling link.
        f->btEnviar->click(); // the exchange leaves the port closed
        sim->Stop();
        QVERIFY(QFile::link(u"/nonexistent/ttyX"_s, com1));
        ModalSeen seen;
        AnswerNextModal(seen, u"OK"_s);
        f->btZerar->click();
        QTRY_VERIFY(seen.shown);
        QVERIFY(seen.texts.contains(u"ie_BadId - Specified comport doesn't exist"_s));
        // A failed zero command adds no log line after the earlier request.
        QCOMPARE(LogLines(*f).last(), u"Solicitado leitura"_s);
        QVERIFY(!f->SerialBalanca()->Open());
    }

    void zeroHelpText()
    {
        TConfiguradorForm f(nullptr, {}, own);
        QString body, caption;
        WhenModal([&](QWidget *w) {
            caption = w->windowTitle();
            body = static_cast<TmDialogForm *>(w)->BodyLabel->text();
            ClickButton(w, u"OK"_s);
        });
        // The slot is called directly, since the button starts disabled.
        f.btZelpClick();
        QCOMPARE(caption, u"Informação"_s);
        QCOMPARE(body,
                 u"Para enviar caracteres especiais use ().\nPor exemplo para enviar 'Z'#13#10 use: \nZ(13)(10)"_s);
    }
    // --- the settings files ---

    void firstRunWritesTheOwnSettings()
    {
        {
            TConfiguradorForm f(nullptr, {}, own);
            QCOMPARE(f.cbPort->Text(), u"COM1"_s);
            // The own file is written only when the window closes, not when it is built.
            QVERIFY(!QFileInfo::exists(ownNative));
            f.close();
        }
        // The file stores item indexes, not texts: Velocidade=3 is the index of 9600 and
        // Databits=3 the index of 8, while Porta=0 is COM1.
        QCOMPARE(ReadAll(ownNative), QByteArray("[Config]\r\nPorta=0\r\nVelocidade=3\r\nParidade=0\r\nStopbits=0\r\n"
                                                "Databits=3\r\nComando=0\r\nDuasCasas=0\r\nInicial=0\r\nFinal=0\r\n"));
    }

    void ownSettingsLoad_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("baud");
        QTest::addColumn<QString>("ini");
        QTest::addColumn<bool>("separar");
        // Porta=2 selects COM3. Keys left out keep their defaults, such as 9600.
        QTest::newRow("valid positions") << QByteArray("[Config]\r\nPorta=2\r\nInicial=4\r\nFinal=9\r\n") << u"COM3"_s
                                         << u"9600"_s << u"4"_s << true;
        // Reversed positions are not loaded, so the start stays empty and Separar stays disabled.
        QTest::newRow("reversed positions")
            << QByteArray("[config]\nInicial=5\nFinal=3\n") << u"COM1"_s << u"9600"_s << u""_s << false;
        // Indexes outside their lists leave those combos with no text at all.
        QTest::newRow("position outside the list")
            << QByteArray("[Config]\r\nVelocidade=-1\r\nPorta=99\r\n") << u""_s << u""_s << u""_s << false;
    }
    void ownSettingsLoad()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, port);
        QFETCH(QString, baud);
        QFETCH(QString, ini);
        QFETCH(bool, separar);
        WriteAll(ownNative, file);
        TConfiguradorForm f(nullptr, {}, own);
        QCOMPARE(f.cbPort->Text(), port);
        QCOMPARE(f.cbBaudRate->Text(), baud);
        QCOMPARE(f.edInicial->Text(), ini);
        QCOMPARE(f.btSeparar->isEnabled(), separar);
    }

    // The example files that ./run puts in its scratch prefix load, and saving keeps
    // every other section byte for byte.
    void demoFilesLoadAndSave_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("modelToSave");
        QTest::newRow("Hardware") << u"Hardware.vqd"_s << u"Hardware"_s << u"Normal"_s;
        QTest::newRow("SelfCheckout") << u"SelfCheckout.vqd"_s << u"Selfcheckout"_s << u"Conferência"_s;
    }
    void demoFilesLoadAndSave()
    {
        QFETCH(QString, file);
        QFETCH(QString, model);
        QFETCH(QString, modelToSave);
        // DEMO_FOLDER comes from the build.
        const QByteArray original = ReadAll(QString::fromUtf8(DEMO_FOLDER) + u'/' + file);
        QVERIFY(!original.isEmpty());
        const QString native = prefix.path() + u"/drive_c/Pelmora/config/"_s + file;
        WriteAll(native, original);
        TConfiguradorForm f(nullptr, {}, own);
        f.cbComando->SetItemIndex(2);
        QList<ModalSeen> seen;
        AnswerInTurn({model, u"OK"_s}, &seen);
        f.btCarregarConfigClick();
        QCOMPARE(seen.size(), 2);
        QCOMPARE(f.cbComando->Items(), (QStringList{u"5"_s, u"4"_s, u"W"_s, u"6"_s}));
        QCOMPARE(f.cbComando->Text(), u"5"_s);
        QCOMPARE(f.cbPort->Text(), u"COM1"_s);
        QCOMPARE(f.cbBaudRate->Text(), u"9600"_s);
        // Index 4 of the speed list is 19200, the one value the save is expected to change.
        f.cbBaudRate->SetItemIndex(4);
        seen.clear();
        AnswerInTurn({modelToSave, u"OK"_s}, &seen);
        f.btConfigClick();
        QCOMPARE(seen.size(), 2);
        QVERIFY2(seen[1].texts.join(u' ').contains(u"Foi atualizado com sucesso!"_s),
                 qPrintable(seen[1].texts.join(u'|')));
        const QByteArray saved = ReadAll(native);
        // Both sides are compared as Latin-1 text so that a mismatch prints readably. Anchoring
        // the replacement on the DataBits key that follows touches only that one line.
        QCOMPARE(QString::fromLatin1(saved), QString::fromLatin1(original).replace(u"Velocidade=9600\r\nDataBits"_s,
                                                                                   u"Velocidade=19200\r\nDataBits"_s));
    }

    void savesAndLoadsTheFrontEndFile()
    {
        const QString hardware = prefix.path() + u"/drive_c/Pelmora/config/Hardware.vqd"_s;
        // Other sections and comments of the front end's file survive.
        WriteAll(hardware, "; front end\r\n[Geral]\r\nLoja=12\r\n\r\n[Balanca]\r\nModelo=X\r\n");
        {
            TConfiguradorForm f(nullptr, {}, own);
            // Index 2 is COM3, 4800 and Even in their lists. Stop-bits index 1 is 1.5, data-bits
            // index 3 is 8, and command index 2 is "W".
            f.cbPort->SetItemIndex(2);
            f.cbBaudRate->SetItemIndex(2);
            f.cbParity->SetItemIndex(2);
            f.cbStopBits->SetItemIndex(1);
            f.cbDataBits->SetItemIndex(3);
            f.cbComando->SetItemIndex(2);
            f.cbDuasCasas->setChecked(true);
            f.edDelay->setValue(300);
            f.edInicial->SetText(u"4"_s);
            f.edFinal->SetText(u"9"_s);
            QList<ModalSeen> seen;
            AnswerInTurn({u"Normal"_s, u"OK"_s}, &seen);
            f.btConfigClick();
            QCOMPARE(seen.size(), 2);
            QCOMPARE(seen[0].title, u"Confirmação"_s);
            QVERIFY(seen[0].texts.contains(u"Salvar configurações em C:\\Pelmora\\Config\\, em qual modelo?"_s));
            QVERIFY(
                seen[1].texts.contains(u"O arquivo c:\\Pelmora\\config\\Hardware.vqd\nFoi atualizado com sucesso!"_s));
        }
        // The new keys follow Modelo=X in the existing section. The comment line and the other
        // section stay as they were, and the stop bits are written as 1.5.
        QCOMPARE(
            ReadAll(hardware),
            QByteArray("; front end\r\n[Geral]\r\nLoja=12\r\n\r\n[Balanca]\r\nModelo=X\r\nAtivo=1\r\nPortaCOM=3\r\n"
                       "Velocidade=4800\r\nDataBits=8\r\nParidade=E\r\nStopBits=1.5\r\nComandoPesar=W\r\n"
                       "DuasCasas=1\r\nDelay=300\r\nTamanhoDinamico=0\r\nPosicaoInicial=4\r\nPosicaoFinal=9\r\n"));

        TConfiguradorForm g(nullptr, {}, own);
        g.cbStopBits->SetItemIndex(2); // "1.5" is not recognised: the stop bits shown stay
        QList<ModalSeen> seen;
        AnswerInTurn({u"Hardware"_s, u"OK"_s}, &seen);
        g.btCarregarConfigClick();
        QCOMPARE(seen.size(), 2);
        QVERIFY(seen[1].texts.contains(u"O arquivo c:\\Pelmora\\config\\Hardware.vqd\nFoi carregado com sucesso!"_s));
        QCOMPARE(g.cbPort->Text(), u"COM3"_s);
        QCOMPARE(g.cbBaudRate->Text(), u"4800"_s);
        QCOMPARE(g.cbParity->Text(), u"Even"_s);
        QCOMPARE(g.cbStopBits->Text(), u"2"_s);
        QCOMPARE(g.cbDataBits->Text(), u"8"_s);
        QCOMPARE(g.cbComando->Text(), u"W"_s);
        QVERIFY(g.cbDuasCasas->isChecked());
        QCOMPARE(g.edDelay->value(), 300);
        QCOMPARE(g.edInicial->Text(), u"4"_s);
        QCOMPARE(g.edFinal->Text(), u"9"_s);
    }

    void frontEndLoadCases_data()
    {
        QTest::addColumn<QByteArray>("section");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("dataBits");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("ini");
        QTest::addColumn<bool>("dynamic");
        // The section is the one read for the "Selfcheckout" model.
        QTest::newRow("data bits 7") << QByteArray("DataBits=7\r\nComandoPesar=5\r\n") << u"COM1"_s << u"7"_s << u"5"_s
                                     << u""_s << false;
        QTest::newRow("unknown command") << QByteArray("ComandoPesar=X\r\n") << u"COM1"_s << u"8"_s << u""_s << u""_s
                                         << false;
        QTest::newRow("port 12 keeps the list")
            << QByteArray("PortaCOM=12\r\nComandoPesar=4\r\n") << u"COM2"_s << u"8"_s << u"4"_s << u""_s << false;
        QTest::newRow("zero positions") << QByteArray("ComandoPesar=4\r\nPosicaoInicial=0\r\nPosicaoFinal=0\r\n")
                                        << u"COM1"_s << u"8"_s << u"4"_s << u""_s << false;
        // Dynamic size wins over any stored start: the positions come out empty and disabled, and
        // saving is enabled.
        QTest::newRow("dynamic size") << QByteArray("ComandoPesar=4\r\nTamanhoDinamico=1\r\nPosicaoInicial=4\r\n")
                                      << u"COM1"_s << u"8"_s << u"4"_s << u""_s << true;
        QTest::newRow("positions") << QByteArray("ComandoPesar=4\r\nPosicaoInicial=3\r\n") << u"COM1"_s << u"8"_s
                                   << u"4"_s << u"3"_s << false;
    }
    void frontEndLoadCases()
    {
        QFETCH(QByteArray, section);
        QFETCH(QString, port);
        QFETCH(QString, dataBits);
        QFETCH(QString, command);
        QFETCH(QString, ini);
        QFETCH(bool, dynamic);
        const QString self = prefix.path() + u"/drive_c/Pelmora/config/SelfCheckout.vqd"_s;
        WriteAll(self, "[BalancaConferencia]\r\n" + section);
        const QByteArray before = ReadAll(self);
        TConfiguradorForm f(nullptr, {}, own);
        f.cbPort->SetItemIndex(1); // a missing "PortaCOM" reads as 1
        QList<ModalSeen> seen;
        AnswerInTurn({u"Selfcheckout"_s, u"OK"_s}, &seen);
        f.btCarregarConfigClick();
        QCOMPARE(f.cbPort->Text(), port);
        QCOMPARE(f.cbDataBits->Text(), dataBits);
        QCOMPARE(f.cbComando->Text(), command);
        QCOMPARE(f.edInicial->Text(), ini);
        QCOMPARE(f.cbDinamico->isChecked(), dynamic);
        QCOMPARE(f.edInicial->isEnabled(), !dynamic);
        if (dynamic)
            QVERIFY(f.btConfig->isEnabled());
        // The file is compared byte for byte before and after the load.
        QCOMPARE(ReadAll(self), before); // loading never writes
    }

    void missingFrontEndFileLoadsDefaults()
    {
        TConfiguradorForm f(nullptr, {}, own);
        // Port and parity are moved off their defaults so that the load visibly puts them back.
        f.cbPort->SetItemIndex(4);
        f.cbParity->SetItemIndex(3);
        QList<ModalSeen> seen;
        AnswerInTurn({u"Hardware"_s, u"OK"_s}, &seen);
        f.btCarregarConfigClick();
        QCOMPARE(seen.size(), 2);
        QCOMPARE(f.cbPort->Text(), u"COM1"_s);
        QCOMPARE(f.cbParity->Text(), u"None"_s);
        // No file means no command, so none is selected.
        QCOMPARE(f.cbComando->ItemIndex(), -1);
        QCOMPARE(f.edDelay->value(), 250);
        // Loading a missing file does not create it.
        QVERIFY(!QFileInfo::exists(prefix.path() + u"/drive_c/Pelmora/config/Hardware.vqd"_s));
    }

    void savingDynamicWritesEmptyPositions()
    {
        const QString self = prefix.path() + u"/drive_c/Pelmora/config/SelfCheckout.vqd"_s;
        // The folder must exist, or the save fails as in
        // savingIntoAMissingFolderAnnouncesNoSuccess.
        QDir().mkpath(QFileInfo(self).absolutePath());
        TConfiguradorForm f(nullptr, {}, own);
        f.edInicial->SetText(u"4"_s);
        f.edFinal->SetText(u"9"_s);
        f.cbDinamico->setChecked(true);
        QList<ModalSeen> seen;
        AnswerInTurn({u"Conferência"_s, u"OK"_s}, &seen);
        f.btConfigClick();
        const QByteArray bytes = ReadAll(self);
        // This model's section comes first in the file, and "Ativo" is not written for it.
        QVERIFY2(bytes.startsWith("[BalancaConferencia]\r\nPortaCOM=1\r\n"), bytes.constData());
        QVERIFY(bytes.contains("TamanhoDinamico=1\r\nPosicaoInicial=\r\nPosicaoFinal=\r\n"));
        QVERIFY(!bytes.contains("Ativo"));
        // Checking dynamic mode cleared the edits at once, so the file gets empty positions.
        QVERIFY(f.edInicial->Text().isEmpty() && f.edFinal->Text().isEmpty());
    }

    void savingRefusalsWriteNothing()
    {
        const QString hardware = prefix.path() + u"/drive_c/Pelmora/config/Hardware.vqd"_s;
        TConfiguradorForm f(nullptr, {}, own);
        // Cancelled: nothing.
        QList<ModalSeen> seen;
        // "Cancelar" closes the model question and nothing else follows.
        AnswerInTurn({u"Cancelar"_s}, &seen);
        f.btConfigClick();
        QCOMPARE(seen.size(), 1);
        QVERIFY(!QFileInfo::exists(hardware));
        // No parity: refused with a warning, nothing written.
        QDir().mkpath(QFileInfo(hardware).absolutePath());
        f.cbParity->SetItemIndex(-1);
        seen.clear();
        AnswerInTurn({u"Normal"_s, u"OK"_s}, &seen);
        // The button is forced on because it is disabled in a new window; the click then goes
        // through the button itself.
        f.btConfig->setEnabled(true);
        f.btConfig->click();
        QTRY_COMPARE(seen.size(), 2);
        QCOMPARE(seen[1].title, u"Atenção"_s);
        QVERIFY(!QFileInfo::exists(hardware));
        // No weigh command: a file the front end could not weigh with is refused the same way.
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        f.cbParity->SetItemIndex(0);
        f.cbComando->SetItemIndex(-1);
        seen.clear();
        AnswerInTurn({u"Normal"_s, u"OK"_s}, &seen);
        f.btConfig->click();
        QTRY_COMPARE(seen.size(), 2);
        QCOMPARE(seen[1].title, u"Atenção"_s);
        QVERIFY2(seen[1].texts.join(u' ').contains(u"Nenhum comando de pesagem selecionado."_s),
                 qPrintable(seen[1].texts.join(u'|')));
        QCOMPARE(f.focusWidget(), f.cbComando);
        QVERIFY(!QFileInfo::exists(hardware));
        // No port digits: the conversion error names the list, nothing written.
        f.cbComando->SetItemIndex(0);
        f.cbPort->SetItemIndex(-1);
        seen.clear();
        AnswerInTurn({u"Normal"_s, u"OK"_s}, &seen);
        f.btConfig->click();
        QTRY_COMPARE(seen.size(), 2);
        // With no port selected the port text is empty, and the conversion error names the list by
        // its label.
        QVERIFY2(seen[1].texts.contains(u"Porta: '' não é um valor inteiro válido"_s),
                 qPrintable(seen[1].texts.join(u'|')));
        QVERIFY(!QFileInfo::exists(hardware));
    }

    // A save that failed is reported by the document, and no success follows it.
    void savingIntoAMissingFolderAnnouncesNoSuccess()
    {
        TConfiguradorForm f(nullptr, {}, own);
        QList<ModalSeen> seen;
        // No success message may follow the error.
        AnswerInTurn({u"Normal"_s, u"OK"_s}, &seen, 5000, true);
        f.btConfigClick();
        // The short wait gives any stray box time to appear before the boxes are counted.
        QTest::qWait(600);
        QCOMPARE(seen.size(), 2);
        QCOMPARE(seen[1].title, u"Erro"_s);
        QVERIFY(seen[1].texts.contains(u"TmConfig.Destroy"_s));
        QVERIFY2(
            seen[1].texts.contains(
                u"Não foi possível criar o arquivo c:\\Pelmora\\config\\Hardware.vqd: a pasta c:\\Pelmora\\config não existe"_s),
            qPrintable(seen[1].texts.join(u'|')));
    }

    // A full disk, small and large front-end files: the file keeps every section it had,
    // the document reports the cause, and no success is announced.
    void savingOnAFullDiskKeepsTheFrontEndFile_data()
    {
        QTest::addColumn<int>("secoes");
        QTest::addColumn<int>("limite");
        QTest::newRow("small file") << 2 << 64;
        // Each section adds about 45 bytes, so 2 sections are past 64 bytes and 2000 sections are
        // far past 60 KiB. Writing the whole file must hit the limit.
        QTest::newRow("large file") << 2000 << 60 * 1024;
    }
    void savingOnAFullDiskKeepsTheFrontEndFile()
    {
        QFETCH(int, secoes);
        QFETCH(int, limite);
        const QString hardware = prefix.path() + u"/drive_c/Pelmora/config/Hardware.vqd"_s;
        QByteArray antes = "[Balanca]\r\nModelo=X\r\n";
        for (int i = 0; i < secoes; ++i)
            antes += "\r\n[Caixa" + QByteArray::number(i) + "]\r\nImpressora=COM2\r\nGaveta=1\r\n";
        WriteAll(hardware, antes);
        TConfiguradorForm f(nullptr, {}, own);
        QList<ModalSeen> seen;
        AnswerInTurn({u"Normal"_s, u"OK"_s}, &seen, 5000, true);
        {
            // The file-size limit applies only inside this block. The reads that follow are not
            // limited.
            const testsupport::FileSizeLimit cheio(static_cast<rlim_t>(limite));
            f.btConfigClick();
        }
        QTest::qWait(600);
        QCOMPARE(seen.size(), 2);
        QVERIFY(seen[1].texts.contains(u"TmConfig.Destroy"_s));
        // EFBIG is the error a write past the file-size limit gets. The message joins the path
        // with the system's text for it.
        QVERIFY2(seen[1].texts.contains(u"Erro ao gravar o arquivo c:\\Pelmora\\config\\Hardware.vqd: "_s +
                                        plat::SystemErrorText(EFBIG)),
                 qPrintable(seen[1].texts.join(u'|')));
        // The old content is kept byte for byte, with every section.
        QCOMPARE(ReadAll(hardware), antes);
        // Hidden files are listed too, so a temporary file left in the folder would show up here.
        QCOMPARE(QDir(QFileInfo(hardware).absolutePath()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{u"Hardware.vqd"_s});
    }

    void closingOnAFullDiskKeepsTheOwnSettings()
    {
        // The comment line shows that a failed write keeps lines the window does not itself write.
        const QByteArray antes = "[Config]\r\nPorta=2\r\nVelocidade=3\r\n; notas do técnico\r\n";
        WriteAll(ownNative, antes);
        ModalSeen seen;
        {
            TConfiguradorForm f(nullptr, {}, own);
            // A 16-byte limit is smaller than the content to save, so the save made by close()
            // fails.
            const testsupport::FileSizeLimit cheio(16);
            AnswerNextModal(seen, u"OK"_s);
            f.close();
        }
        QVERIFY(seen.shown);
        QVERIFY(seen.texts.contains(u"TmConfig.Destroy"_s));
        QCOMPARE(ReadAll(ownNative), antes);
    }

    // The front end's folder refuses new files but its file may be written: saved in place.
    void savingIntoALockedFolderWritesTheFile()
    {
        const QString pasta = prefix.path() + u"/drive_c/Pelmora/config"_s;
        const QString hardware = pasta + u"/Hardware.vqd"_s;
        WriteAll(hardware, "[Geral]\r\nLoja=12\r\n");
        // The file is writable by other users, while the folder set below lets no one create
        // entries.
        QVERIFY(QFile::setPermissions(hardware, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                    QFileDevice::ReadOther | QFileDevice::WriteOther));
        const auto aberta = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                            QFileDevice::ReadOther | QFileDevice::ExeOther;
        QVERIFY(QFile::setPermissions(prefix.path(), aberta));
        QVERIFY(QFile::setPermissions(pasta, aberta & ~QFileDevice::WriteOwner));
        TConfiguradorForm f(nullptr, {}, own);
        QList<ModalSeen> seen;
        AnswerInTurn({u"Normal"_s, u"OK"_s}, &seen);
        {
            // The click runs as an ordinary user inside this block, so the folder's missing write
            // bit really applies.
            const testsupport::AsOrdinaryUser usuario;
            f.btConfigClick();
        }
        // Write access is given back so that the temporary folder can be removed.
        QFile::setPermissions(pasta, aberta);
        QCOMPARE(seen.size(), 2);
        QVERIFY2(seen[1].texts.contains(u"O arquivo c:\\Pelmora\\config\\Hardware.vqd\nFoi atualizado com sucesso!"_s),
                 qPrintable(seen[1].texts.join(u'|')));
        // The new section follows the existing one after a blank line, so the file was rewritten
        // in place.
        QVERIFY(ReadAll(hardware).startsWith("[Geral]\r\nLoja=12\r\n\r\n[Balanca]\r\nAtivo=1\r\nPortaCOM=1\r\n"));
    }

    void endToEndAgainstTheScale()
    {
        // The folder is created so that the save succeeds.
        QDir().mkpath(prefix.path() + u"/drive_c/Pelmora/config"_s);
        Answer("\x02ST 001234 kg\r");
        {
            auto f = Connected(100);
            f->btModoDebug->click();
            QCOMPARE(f->MemoBruto->toPlainText().section(u'\n', 0, 0), u"ST 001234 kg"_s);
            f->edInicial->SetText(u"4"_s);
            f->edFinal->SetText(u"9"_s);
            QList<ModalSeen> seen;
            // Only the confirmation box is expected, since positions 4 to 9 of "ST 001234 kg" cut
            // the digits with no warning.
            AnswerInTurn({u"Sim"_s}, &seen);
            f->btSeparar->click();
            QVERIFY(f->btConfig->isEnabled());
            seen.clear();
            AnswerInTurn({u"Normal"_s, u"OK"_s}, &seen);
            f->btConfig->click();
            QCOMPARE(seen.size(), 2);
            f->close();
        }
        // A restart: the own settings bring the positions back, and so does the front end's file.
        auto g = std::make_unique<TConfiguradorForm>(nullptr, TConfiguradorForm::ComPortFactory{}, own);
        QCOMPARE(g->edInicial->Text(), u"4"_s);
        g->edInicial->SetText(QString());
        g->edFinal->SetText(QString());
        QList<ModalSeen> seen;
        AnswerInTurn({u"Hardware"_s, u"OK"_s}, &seen);
        g->btCarregarConfigClick();
        QCOMPARE(g->edInicial->Text(), u"4"_s);
        QCOMPARE(g->edFinal->Text(), u"9"_s);
        // The load sets the delay from the file, so the short delay is set again before reading.
        g->edDelay->setValue(100);
        g->btnConnect->click();
        g->btEnviar->click();
        // The loaded positions cut the scale's answer to 1,234 on a normal reading.
        QCOMPARE(g->lbPesoLido->text(), u"1,234"_s);
    }
};

BRUNDAL_TEST_MAIN(TestConfigurador, Widgets)

#include "test_configurador.moc"
