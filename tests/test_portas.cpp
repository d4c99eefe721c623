// TmFile.PortaOK against the simulated scale's port: free, held in this process, held by
// another program, missing, numbered past 9, and a parallel port.

#include "ComPort.h"
#include "Paths.h"
#include "ScaleSimulator.h"
#include "mFileUtil.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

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
};

int RunPortasTests(int argc, char **argv)
{
    TestPortas t;
    return testsupport::RunSuite(t, argc, argv);
}

#include "test_portas.moc"
