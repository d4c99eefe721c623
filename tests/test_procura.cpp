// The port scan without its window, against simulated scales on pseudo-terminals: a port
// that vanishes in its turn, ports that stay silent.

#include "ComPort.h"
#include "Exceptions.h"
#include "Paths.h"
#include "ProcuraBalanca.h"
#include "Reconhecimento.h"
#include "ScaleSimulator.h"
#include "support/BalancaSimulada.h"
#include "support/TestEnvironment.h"
#include "support/TestMain.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

} // namespace

class TestProcura : public QObject {
    Q_OBJECT

private:
    QTemporaryDir prefix;
    std::unique_ptr<scalesim::ScaleSimulator> sim;
    QString com1;

private Q_SLOTS:
    void initTestCase()
    {
        testsupport::VerifyRegisteredRun();
        QVERIFY(prefix.isValid());
        qputenv("KESTROVA_PREFIX", prefix.path().toUtf8());
        com1 = prefix.path() + u"/dosdevices/com1"_s;
    }

    void init() { sim = testsupport::IniciaBalanca(com1); }

    void cleanup() { testsupport::ParaBalanca(sim, com1); }

    void scanPastAPortThatVanishesFindsTheFirstOfTwoScales()
    {
        // COM1 goes away in the middle of its turn; COM2 and COM3 hold scales of two
        // families: the scan names the vanished port and stops at the first scale.
        sim->ClearRules();
        scalesim::ScaleSimulator sim2, sim3;
        QVERIFY(sim2.Start(prefix.path() + u"/dosdevices/com2"_s));
        QVERIFY(sim3.Start(prefix.path() + u"/dosdevices/com3"_s));
        sim2.SetScale(scalesim::Family::StxSigned, 2.5);
        sim3.SetScale(scalesim::Family::StxDec, 1.234);
        procura::Opcoes o;
        o.portas = {1, 2, 3};
        o.esperaMs = 40;
        procura::TProcuraBalanca scan([] { return std::make_unique<TApdComPort>(); }, o);
        scan.AoTentar = [this](int n, int, const procura::Combinacao &) {
            // As a USB adapter pulled out: the link stays, its device is gone.
            if (n == 3) {
                sim->Stop();
                QFile::remove(com1);
                QFile::link(u"/dev/ttyUSB-desconectado"_s, com1);
            }
        };
        const procura::Resultado r = scan.Executa();
        QVERIFY(r.achada);
        QCOMPARE(r.achada->Descricao(), u"COM2, 9600, 8N1, comando ENQ"_s);
        QCOMPARE(r.avisos.size(), 1);
        QVERIFY2(r.avisos.first().startsWith(u"COM1 pulada: ie_BadId"_s), qPrintable(r.avisos.first()));
        QCOMPARE(balanca::Reconhece(r.resposta).familia->id, u"stxsigned"_s);
        for (int com : {2, 3})
            QVERIFY2(testsupport::PortaLivre(com), qPrintable(u"COM%1 still held"_s.arg(com)));
    }

    // The ports are tried side by side, yet the answer is the one a scan of one port after
    // the other gives: COM2's scale answers first, but COM1's, at its second speed, wins.
    void portsSideBySideStillGiveTheLowestPortsScale()
    {
        scalesim::Rule lenta = scalesim::FamilyRule(scalesim::Family::Stx5, 1.234);
        lenta.onlyBaud = 4800;
        sim->SetRule(lenta);
        scalesim::ScaleSimulator sim2;
        QVERIFY(sim2.Start(prefix.path() + u"/dosdevices/com2"_s));
        sim2.SetScale(scalesim::Family::StxSigned, 2.5);
        procura::Opcoes o;
        o.portas = {1, 2};
        o.esperaMs = 40;
        procura::TProcuraBalanca scan([] { return std::make_unique<TApdComPort>(); }, o);
        QStringList tentadas;
        scan.AoTentar = [&](int, int, const procura::Combinacao &c) { tentadas << c.Descricao(); };
        const procura::Resultado r = scan.Executa();
        QVERIFY(r.achada);
        QCOMPARE(r.achada->Descricao(), u"COM1, 4800, 8N1, comando ENQ"_s);
        QCOMPARE(balanca::Reconhece(r.resposta).familia->id, u"stx5"_s);
        QCOMPARE(tentadas.mid(0, 2),
                 QStringList({u"COM1, 9600, 8N1, comando ENQ"_s, u"COM2, 9600, 8N1, comando ENQ"_s}));
        // COM2 found nothing more to try once its scale answered.
        QCOMPARE(tentadas.count(u"COM2, 9600, 8N1, comando ENQ"_s), 1);
        QCOMPARE(tentadas.filter(u"COM2"_s).size(), 1);
        for (int com : {1, 2})
            QVERIFY2(testsupport::PortaLivre(com), qPrintable(u"COM%1 still held"_s.arg(com)));
    }

    void scanOfSilentPortsEndsWithoutAScale()
    {
        sim->ClearRules();
        procura::Opcoes o;
        o.portas = {1, 9}; // COM9 has no device here
        o.velocidades = {9600, 2400};
        o.esperaMs = 30;
        procura::TProcuraBalanca scan([] { return std::make_unique<TApdComPort>(); }, o);
        QStringList tentadas;
        scan.AoTentar = [&](int, int, const procura::Combinacao &c) { tentadas << c.Descricao(); };
        const procura::Resultado r = scan.Executa();
        QVERIFY(!r.achada && !r.cancelada);
        // 7E1 is refused by a pseudo-terminal and costs no wait; COM9 is not there at all.
        QCOMPARE(tentadas.size(), 12);
        QCOMPARE(tentadas.first(), u"COM1, 9600, 8N1, comando ENQ"_s);
        QCOMPARE(tentadas.last(), u"COM1, 2400, 7E1, sem comando (envio contínuo)"_s);
        QVERIFY(testsupport::PortaLivre(1));
        // Garbage and NUL bytes are no scale; a run of digits may be one.
        QVERIFY(!procura::RespostaPlausivel(QString::fromLatin1(QByteArray("\0\0\xff?ok", 7))));
        QVERIFY(procura::RespostaPlausivel(u"PESO 0012,345"_s));
    }
};

BRUNDAL_TEST_MAIN(TestProcura, Core)

#include "test_procura.moc"
