// TmFile.PortaOK against the simulated scale's port: free, held in this process, held by
// another program, missing, numbered past 9, and a parallel port. The serial component's
// hold on the port: nothing in the lock folders, a second process refused, nothing left
// after a crash; and its settings as the device sees them.

#include "ComPort.h"
#include "Paths.h"
#include "ScaleSimulator.h"
#include "mFileUtil.h"
#include "support/PortProbe.h"
#include "support/TestEnvironment.h"
#include "support/TestMain.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

// The kernel's termios header, for the speed in numbers (termios2); the C library's
// <termios.h> must stay out of this file.
#include <asm/termbits.h>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

Q_DECLARE_METATYPE(TParity)

namespace {

// Where a serial port's lock file may go: the folders that QSerialPort and the UUCP
// convention try, and the temporary folder.
QStringList LockFolders()
{
    const QStringList candidates{u"/var/lock"_s,       u"/run/lock"_s,         u"/etc/locks"_s, u"/var/spool/locks"_s,
                                 u"/var/spool/uucp"_s, u"/var/lock/lockdev"_s, u"/tmp"_s,       u"/var/tmp"_s,
                                 QDir::tempPath()};
    QStringList folders;
    for (const QString &c : candidates) {
        const QString real = QFileInfo(c).canonicalFilePath();
        if (!real.isEmpty() && QFileInfo(real).isDir() && !folders.contains(real))
            folders << real;
    }
    return folders;
}

// A lock file of the device names its link's path or the terminal's name with "/" as "_"
// (LCK.._tmp_..._dosdevices_com13, LCK..pts_4), maybe with a suffix of its own.
bool NamesDevice(const QString &name, const QString &link, const QString &device)
{
    for (QString part : {link, device.mid(5)}) {
        part.replace(u'/', u'_');
        if (name.contains(QRegularExpression(QRegularExpression::escape(part) + u"($|\\.)"_s)))
            return true;
    }
    return false;
}

QStringList LockFilesOf(const QString &link, const QString &device)
{
    QStringList found;
    for (const QString &folder : LockFolders())
        for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::System | QDir::Hidden))
            if (NamesDevice(name, link, device))
                found << folder + u'/' + name;
    return found;
}

// Everything created, written, moved in or removed in the lock folders from now on.
class LockFolderWatch {
public:
    LockFolderWatch() : fFd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        for (const QString &folder : LockFolders())
            if (fFd >= 0 && ::inotify_add_watch(fFd, QFile::encodeName(folder).constData(),
                                                IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO | IN_DELETE) < 0) {
                ::close(fFd);
                fFd = -1;
            }
    }
    ~LockFolderWatch()
    {
        if (fFd >= 0)
            ::close(fFd);
    }
    LockFolderWatch(const LockFolderWatch &) = delete;
    LockFolderWatch &operator=(const LockFolderWatch &) = delete;
    bool ok() const { return fFd >= 0; }

    // The names among them that belong to the device.
    QStringList SeenOf(const QString &link, const QString &device) const
    {
        QStringList seen;
        alignas(inotify_event) char buffer[8192];
        for (;;) {
            const ssize_t n = ::read(fFd, buffer, sizeof buffer);
            if (n <= 0)
                break;
            for (ssize_t at = 0; at < n;) {
                inotify_event event{};
                std::memcpy(&event, buffer + at, sizeof event);
                const char *text = buffer + at + sizeof event;
                const QString name = QFile::decodeName(QByteArray(text, qstrnlen(text, event.len)));
                if (NamesDevice(name, link, device) && !seen.contains(name))
                    seen << name;
                at += static_cast<ssize_t>(sizeof event + event.len);
            }
        }
        return seen;
    }

private:
    int fFd;
};

// The device's settings as the kernel keeps them.
termios2 Settings(const QString &device)
{
    termios2 t{};
    const int fd = ::open(QFile::encodeName(device).constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        ::ioctl(fd, TCGETS2, &t);
        ::close(fd);
    }
    return t;
}

// The component on COMn with these settings, for an opening of the test's own.
void Ajusta(TApdComPort &porta, int com, int baud, int dataBits, TParity parity, int stopBits)
{
    porta.PromptForPort = false;
    porta.SetComNumber(com);
    porta.SetBaud(baud);
    porta.SetDataBits(dataBits);
    porta.SetParity(parity);
    porta.SetStopBits(stopBits);
}

} // namespace

class TestPortas : public QObject {
    Q_OBJECT

private:
    QString fDosDevices;

    bool Simula(scalesim::ScaleSimulator &sim, const QString &nome)
    {
        QString erro;
        if (sim.Start(fDosDevices + u'/' + nome, &erro))
            return true;
        return testsupport::RequireEnvironment(u"no pseudo-terminal for the simulated scale: "_s + erro);
    }

    // The probe as an ordinary user, given the way to this port and its device.
    testsupport::PortProbe Sonda(const scalesim::ScaleSimulator &sim) const
    {
        return testsupport::PortProbe(QString::fromUtf8(PORT_PROBE), {plat::PrefixFolder(), fDosDevices},
                                      sim.SlavePath());
    }

private Q_SLOTS:
    void initTestCase()
    {
        testsupport::VerifyRegisteredRun();
        fDosDevices = plat::PrefixFolder() + u"/dosdevices"_s;
        QVERIFY(QDir().mkpath(fDosDevices));
    }

    void serial()
    {
        scalesim::ScaleSimulator sim;
        if (!Simula(sim, u"com12"_s))
            return;
        QString msg = u"lixo"_s;
        // Free: a number past 9 works like any other.
        QVERIFY2(mFile::PortaOK(12, tiCOM, msg), qPrintable(msg));
        QCOMPARE(msg, QString());
        // The test leaves the port free: the program can open it right after.
        QVERIFY2(mFile::PortaOK(12, tiCOM, msg), qPrintable(msg));

        {
            // Held by the serial component here.
            TApdComPort dono;
            dono.PromptForPort = false;
            dono.SetComNumber(12);
            dono.InitPort();
            QVERIFY(!mFile::PortaOK(12, tiCOM, msg));
            QCOMPARE(msg, kErrOpen);
        }

        {
            // Held by another program that opened the device.
            QProcess outro;
            outro.setStandardInputFile(sim.SlavePath());
            outro.start(u"sleep"_s, {u"30"_s});
            QVERIFY(outro.waitForStarted());
            QVERIFY(!mFile::PortaOK(12, tiCOM, msg));
            QVERIFY2(msg.contains(u"está aberta no programa sleep"_s), qPrintable(msg));
            outro.kill();
            outro.waitForFinished();
        }
        QVERIFY2(mFile::PortaOK(12, tiCOM, msg), qPrintable(msg));

        // No such port.
        QVERIFY(!mFile::PortaOK(77, tiCOM, msg));
        QCOMPARE(msg, kErrBadId);
        QVERIFY(!mFile::PortaOK(0, tiCOM, msg));
        QCOMPARE(msg, kErrBadId);
    }

    // The look for other holders is not repeated while nothing opened the device since it
    // found nobody: a program that opens it later, whether our port is closed or open at
    // that moment, or behind a link moved to another device, is still named.
    void programaQueAbreDepoisEhNomeado()
    {
        scalesim::ScaleSimulator sim, outraBalanca;
        if (!Simula(sim, u"com14"_s) || !Simula(outraBalanca, u"com15"_s))
            return;
        const auto abre = [] {
            TApdComPort porta;
            porta.PromptForPort = false;
            porta.SetComNumber(14);
            porta.InitPort();
        };
        const auto recusada = [&](const QString &dispositivo) {
            try {
                abre();
            } catch (const EComPortError &e) {
                return e.Message().contains(u"(%1) está aberta no programa sleep"_s.arg(dispositivo));
            }
            return false;
        };
        const auto segura = [](QProcess &p, const QString &dispositivo) {
            p.setStandardInputFile(dispositivo);
            p.start(u"sleep"_s, {u"30"_s});
            return p.waitForStarted();
        };
        for (int i = 0; i < 3; ++i)
            abre(); // found nobody, and our own openings since leave it so

        {
            QProcess outro;
            QVERIFY(segura(outro, sim.SlavePath()));
            QVERIFY(recusada(sim.SlavePath()));
            QVERIFY(recusada(sim.SlavePath()));
            outro.kill();
            outro.waitForFinished();
        }
        abre();

        {
            TApdComPort nossa;
            nossa.PromptForPort = false;
            nossa.SetComNumber(14);
            nossa.InitPort();
            QProcess outro;
            QVERIFY(segura(outro, sim.SlavePath()));
            nossa.DonePort();
            QVERIFY(recusada(sim.SlavePath()));
            outro.kill();
            outro.waitForFinished();
        }
        abre();

        {
            // The same port now leads to a device that another program already holds.
            QProcess outro;
            QVERIFY(segura(outro, outraBalanca.SlavePath()));
            const QString link = fDosDevices + u"/com14"_s;
            QVERIFY(QFile::remove(link));
            QVERIFY(QFile::link(outraBalanca.SlavePath(), link));
            QVERIFY(recusada(outraBalanca.SlavePath()));
            outro.kill();
            outro.waitForFinished();
        }
        abre();
    }

    void paralela()
    {
        scalesim::ScaleSimulator sim;
        if (!Simula(sim, u"lpt2"_s))
            return;
        QString msg;
        QVERIFY2(mFile::PortaOK(2, tiLPT, msg), qPrintable(msg));
        QCOMPARE(msg, QString());
        {
            QProcess outro;
            outro.setStandardInputFile(sim.SlavePath());
            outro.start(u"sleep"_s, {u"30"_s});
            QVERIFY(outro.waitForStarted());
            QVERIFY(!mFile::PortaOK(2, tiLPT, msg));
            QVERIFY2(msg.startsWith(u"A porta LPT2 ("_s) && msg.contains(u"sleep"_s), qPrintable(msg));
            outro.kill();
            outro.waitForFinished();
        }
        QVERIFY(!mFile::PortaOK(9, tiLPT, msg));
        QCOMPARE(msg, u"A porta LPT9 não existe."_s);
        QVERIFY(!mFile::PortaOK(0, tiLPT, msg));
        QCOMPARE(msg, u"A porta LPT0 não existe."_s);
        // Printers and network queues have no device to open.
        QVERIFY(!mFile::PortaOK(1, tiPRN, msg));
        QVERIFY(!mFile::PortaOK(1, tiREDE, msg));
    }

    // A reading creates, writes and removes nothing in the lock folders, so no exchange
    // waits for a disk: the hold lives in the kernel.
    void leituraNaoEscreveNasPastasDeTrava()
    {
        scalesim::ScaleSimulator sim;
        if (!Simula(sim, u"com13"_s))
            return;
        scalesim::Rule regra;
        regra.answer = "001234";
        sim.AddRule(regra);
        const QString link = fDosDevices + u"/com13"_s;
        LockFolderWatch watch;
        QVERIFY(watch.ok());

        TApdComPort porta;
        porta.PromptForPort = false;
        porta.SetComNumber(13);
        porta.InitPort();
        QCOMPARE(LockFilesOf(link, sim.SlavePath()), QStringList());
        porta.FlushInBuffer();
        porta.PutChar('\x05');
        QTRY_COMPARE(static_cast<int>(porta.InBuffUsed()), 6);
        QByteArray resposta;
        while (porta.CharReady())
            resposta += porta.GetChar();
        QCOMPARE(resposta, "001234"_ba);
        porta.DonePort();

        QCOMPARE(watch.SeenOf(link, sim.SlavePath()), QStringList());
        QCOMPARE(LockFilesOf(link, sim.SlavePath()), QStringList());
    }

    // While the component holds the port, the component in another process, as an
    // ordinary user, is refused; once the port is closed, that process opens it.
    void outroProcessoRecusadoEnquantoAPortaEstaPresa()
    {
        scalesim::ScaleSimulator sim;
        if (!Simula(sim, u"com14"_s))
            return;
        const testsupport::PortProbe sonda = Sonda(sim);
        QVERIFY(sonda.ok());
        using Saida = QPair<int, QString>;

        TApdComPort dono;
        dono.PromptForPort = false;
        dono.SetComNumber(14);
        dono.InitPort();
        QCOMPARE(sonda.Run({u"14"_s}), Saida(1, kErrOpen));
        dono.DonePort();
        QCOMPARE(sonda.Run({u"14"_s}), Saida(0, u"aberta"_s));
    }

    // A program killed while it holds the port leaves nothing behind: no lock file, no
    // lock, no exclusive mode. The port opens again at once, here and for an ordinary user.
    void programaMortoNaoDeixaAPortaPresa()
    {
        scalesim::ScaleSimulator sim;
        if (!Simula(sim, u"com15"_s))
            return;
        const QString link = fDosDevices + u"/com15"_s;
        const QString device = sim.SlavePath();
        const testsupport::PortProbe sonda = Sonda(sim);
        QVERIFY(sonda.ok());
        LockFolderWatch watch;
        QVERIFY(watch.ok());

        QProcess dono;
        sonda.Start(dono, {u"15"_s, u"segura"_s});
        QVERIFY(dono.waitForStarted());
        QTRY_VERIFY(dono.canReadLine());
        QCOMPARE(dono.readLine().trimmed(), "aberta"_ba);
        {
            // Held indeed: the lock on the device refuses a second one.
            const int fd = ::open(QFile::encodeName(device).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
            QVERIFY(fd >= 0);
            const bool presa = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
            ::close(fd);
            QVERIFY(presa);
        }
        QVERIFY(::kill(static_cast<pid_t>(dono.processId()), SIGKILL) == 0);
        QVERIFY(dono.waitForFinished(5000));
        QCOMPARE(dono.exitStatus(), QProcess::CrashExit);

        QCOMPARE(LockFilesOf(link, device), QStringList());
        QCOMPARE(watch.SeenOf(link, device), QStringList());
        // The ordinary user first: root passes an exclusive mode, and its own opening
        // would clear one left behind.
        QCOMPARE(sonda.Run({u"15"_s}), (QPair<int, QString>(0, u"aberta"_s)));
        TApdComPort porta;
        porta.PromptForPort = false;
        porta.SetComNumber(15);
        porta.InitPort();
        QVERIFY(porta.Open());
        porta.DonePort();
    }

    // The settings as the device keeps them, on opening and at once when changed while
    // open: speeds of the table and outside it, stop bits, raw bytes without flow control.
    void configuracaoChegaAoDispositivo_data()
    {
        QTest::addColumn<int>("baud");
        QTest::addColumn<int>("stopBits");
        QTest::addColumn<bool>("doisStopBits");
        QTest::newRow("9600 8N1") << 9600 << 1 << false;
        QTest::newRow("4800 8N2") << 4800 << 2 << true;
        QTest::newRow("115200 8N1.5: the two-stop-bit setting") << 115200 << StopBits1_5 << true;
        QTest::newRow("14400, outside the table") << 14400 << 1 << false;
        QTest::newRow("250000 8N2, outside the table") << 250000 << 2 << true;
    }
    void configuracaoChegaAoDispositivo()
    {
        QFETCH(int, baud);
        QFETCH(int, stopBits);
        QFETCH(bool, doisStopBits);
        scalesim::ScaleSimulator sim;
        if (!Simula(sim, u"com16"_s))
            return;
        TApdComPort porta;
        Ajusta(porta, 16, baud, 8, pNone, stopBits);
        porta.InitPort();

        termios2 t = Settings(sim.SlavePath());
        QCOMPARE(t.c_ospeed, static_cast<speed_t>(baud));
        QCOMPARE(t.c_ispeed, static_cast<speed_t>(baud));
        QCOMPARE((t.c_cflag & CSTOPB) != 0, doisStopBits);
        QCOMPARE(t.c_cflag & (CLOCAL | CREAD | CRTSCTS), tcflag_t{CLOCAL | CREAD});
        QCOMPARE(t.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), tcflag_t{0});
        QCOMPARE(t.c_iflag & (IXON | IXOFF | ICRNL | ISTRIP), tcflag_t{0});
        QCOMPARE(t.c_oflag & OPOST, tcflag_t{0});

        const int outra = baud == 9600 ? 57600 : 9600;
        porta.SetBaud(outra);
        porta.SetStopBits(doisStopBits ? 1 : 2);
        t = Settings(sim.SlavePath());
        QCOMPARE(t.c_ospeed, static_cast<speed_t>(outra));
        QCOMPARE((t.c_cflag & CSTOPB) != 0, !doisStopBits);
        porta.DonePort();
    }

    // A setting the device cannot take, or keeps otherwise without a word (a
    // pseudo-terminal keeps 8 data bits without parity), is the component's error, and
    // the port stays closed and free.
    void configuracaoRecusada_data()
    {
        QTest::addColumn<int>("baud");
        QTest::addColumn<int>("dataBits");
        QTest::addColumn<TParity>("parity");
        QTest::addColumn<int>("stopBits");
        QTest::addColumn<QString>("msg");
        QTest::newRow("speed 0") << 0 << 8 << pNone << 1 << u"ie_BadParams - velocidade inválida (0)"_s;
        QTest::newRow("9 data bits") << 9600 << 9 << pNone << 1
                                     << u"ie_BadParams - bits de dados inválidos (9): use de 5 a 8"_s;
        QTest::newRow("7E1") << 9600 << 7 << pEven << 1
                             << u"ie_BadParams - a porta não aceita 7 bits de dados, paridade Even"_s;
        QTest::newRow("8M1") << 9600 << 8 << pMark << 1 << u"ie_BadParams - a porta não aceita paridade Mark"_s;
        QTest::newRow("5N1.5") << 2400 << 5 << pNone << StopBits1_5
                               << u"ie_BadParams - a porta não aceita 5 bits de dados"_s;
    }
    void configuracaoRecusada()
    {
        QFETCH(int, baud);
        QFETCH(int, dataBits);
        QFETCH(TParity, parity);
        QFETCH(int, stopBits);
        QFETCH(QString, msg);
        scalesim::ScaleSimulator sim;
        if (!Simula(sim, u"com16"_s))
            return;
        TApdComPort porta;
        Ajusta(porta, 16, baud, dataBits, parity, stopBits);
        QString erro;
        try {
            porta.InitPort();
        } catch (const EComPortError &e) {
            erro = e.Message();
        }
        QCOMPARE(erro, msg);
        QVERIFY(!porta.Open());
        Ajusta(porta, 16, 9600, 8, pNone, 1);
        porta.InitPort();
        QVERIFY(porta.Open());
    }
};

BRUNDAL_TEST_MAIN(TestPortas, Core)

#include "test_portas.moc"
