// The port scan from the configurator window: its window, what the window takes from a
// scale found, a scan cancelled midway; simulated scales on pseudo-terminals.

#include "ACombo.h"
#include "Application.h"
#include "ComPort.h"
#include "Exceptions.h"
#include "MainBrundal.h"
#include "Paths.h"
#include "ProcuraForm.h"
#include "ScaleSimulator.h"
#include "support/BalancaSimulada.h"
#include "support/ModalAnswer.h"
#include "support/TestEnvironment.h"
#include "support/TestMain.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace testsupport;

namespace {

QStringList LogLines(const TConfiguradorForm &f)
{
    return f.MemoLog->toPlainText().split(u'\n', Qt::SkipEmptyParts);
}

// The scan's window, answered when the scan has ended: what it said, then "Fechar".
struct Procurado {
    QString texto;
    QString avisos;
    QString fechar;
    qint64 cancelamentoMs = -1;
};
void AoProcurar(Procurado *p, int cancelarAposMs = -1, bool comEscape = false)
{
    // Watched from a timer, never waited for inside the answer: the scan runs below it.
    WhenModal([p, cancelarAposMs, comEscape](QWidget *w) {
        auto *form = qobject_cast<TProcuraForm *>(w);
        if (!form) {
            QTest::qFail("the scan's window did not open", __FILE__, __LINE__);
            w->close();
            return;
        }
        auto *vigia = new QTimer(form);
        auto *desde = new QElapsedTimer;
        auto *cancelado = new QElapsedTimer;
        desde->start();
        QObject::connect(vigia, &QTimer::timeout, form, [=] {
            if (cancelarAposMs >= 0 && !cancelado->isValid() && desde->elapsed() >= cancelarAposMs &&
                form->Procurando()) {
                cancelado->start();
                if (comEscape)
                    QTest::keyClick(form, Qt::Key_Escape);
                else
                    form->btCancelar->click();
                return;
            }
            if (form->Procurando())
                return;
            if (cancelado->isValid())
                p->cancelamentoMs = cancelado->elapsed();
            p->texto = form->lbTentando->text();
            p->avisos = form->MemoAvisos->toPlainText();
            p->fechar = form->btCancelar->text();
            vigia->stop();
            delete desde;
            delete cancelado;
            form->btCancelar->click();
        });
        vigia->start(2);
    });
}

} // namespace

class TestProcuraJanela : public QObject {
    Q_OBJECT

private:
    QTemporaryDir prefix;
    std::unique_ptr<scalesim::ScaleSimulator> sim;
    QString com1;
    QString own; // the window's own settings file, fresh for every test

private Q_SLOTS:
    void initTestCase()
    {
        testsupport::VerifyRegisteredRun();
        QVERIFY(prefix.isValid());
        qputenv("KESTROVA_PREFIX", prefix.path().toUtf8());
        com1 = prefix.path() + u"/dosdevices/com1"_s;
    }

    void init()
    {
        own = ArquivoProprioNovo(prefix.path());
        sim = testsupport::IniciaBalanca(com1);
    }

    void cleanup() { testsupport::ParaBalanca(sim, com1); }

    void scanFindsTheScaleAndSkipsBusyPorts()
    {
        // COM1 silent, COM2 held by another component, COM3 a scale asked with ENQ at 4800.
        sim->ClearRules();
        scalesim::ScaleSimulator sim2, sim3;
        QVERIFY(sim2.Start(prefix.path() + u"/dosdevices/com2"_s));
        QVERIFY(sim3.Start(prefix.path() + u"/dosdevices/com3"_s));
        // A scale that speaks only 4800: the scan passes 9600 by.
        scalesim::Rule soEm4800 = scalesim::FamilyRule(scalesim::Family::Stx5, 1.234);
        soEm4800.onlyBaud = 4800;
        sim3.SetRule(soEm4800);
        TApdComPort other;
        other.SetComNumber(2);
        other.InitPort();
        TConfiguradorForm f(nullptr, {}, own);
        f.cbComando->SetItemIndex(2); // "W": the scan puts back what it found
        Procurado p;
        AoProcurar(&p);
        f.btProcurar->click();
        QCOMPARE(p.texto, u"Balança encontrada: COM3, 4800, 8N1, comando ENQ."_s);
        QCOMPARE(p.fechar, u"Fechar"_s);
        QCOMPARE(p.avisos, u"COM2 em uso por outro programa: pulada."_s);
        QCOMPARE(f.cbPort->Text(), u"COM3"_s);
        QCOMPARE(f.cbBaudRate->Text(), u"4800"_s);
        QCOMPARE(f.cbDataBits->Text(), u"8"_s);
        QCOMPARE(f.cbParity->Text(), u"None"_s);
        QCOMPARE(f.cbComando->Text(), u"5"_s);
        QCOMPARE(LogLines(f).last(), u"Balança encontrada: COM3, 4800, 8N1, comando ENQ"_s);
        other.DonePort();
        for (int com : {1, 2, 3})
            QVERIFY2(PortaLivre(com), qPrintable(u"COM%1 still held"_s.arg(com)));
        // And the window reads the scale with what was found.
        f.btnConnect->click();
        f.btModoDebug->click();
        QVERIFY2(f.lbFamilia->text().contains(u"estável, 1,234 kg"_s), qPrintable(f.lbFamilia->text()));
        sim2.Stop();
        sim3.Stop();
    }

    void scanCancelledMidwayLeavesEveryPortClosed_data()
    {
        QTest::addColumn<bool>("comEscape");
        QTest::newRow("Cancelar") << false;
        QTest::newRow("Escape") << true;
    }
    void scanCancelledMidwayLeavesEveryPortClosed()
    {
        QFETCH(bool, comEscape);
        sim->ClearRules();
        scalesim::ScaleSimulator sim2;
        QVERIFY(sim2.Start(prefix.path() + u"/dosdevices/com2"_s));
        TConfiguradorForm f(nullptr, {}, own);
        Procurado p;
        AoProcurar(&p, 400, comEscape);
        f.btProcurar->click();
        QVERIFY2(p.cancelamentoMs >= 0 && p.cancelamentoMs < 200, qPrintable(QString::number(p.cancelamentoMs)));
        QCOMPARE(p.texto, u"Procura cancelada: nenhuma porta ficou aberta."_s);
        QCOMPARE(f.cbPort->Text(), u"COM1"_s); // nothing found, nothing changed
        for (int com : {1, 2})
            QVERIFY2(PortaLivre(com), qPrintable(u"COM%1 still held"_s.arg(com)));
        sim2.Stop();
    }
};

BRUNDAL_TEST_MAIN(TestProcuraJanela, Widgets)

#include "test_procura_janela.moc"
