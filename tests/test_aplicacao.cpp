// The application object: errors at the event boundary and the desktop services it
// installs, which turn the lower libraries' questions into the program's dialogs.

#include "Application.h"
#include "Exceptions.h"
#include "UiServices.h"
#include "dbxDatasetAguardeUnit.h"
#include "mMensagemPlus.h"
#include "support/ModalAnswer.h"
#include "support/TestEnvironment.h"
#include "support/TestMain.h"

#include <QInputDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <functional>

using namespace Qt::Literals::StringLiterals;
using namespace plat;

namespace {
// Runs action from inside its own event handler when a QEvent::User arrives, so an exception
// leaves through event delivery, where the tests expect the application object to catch it.
class Thrower : public QObject {
public:
    std::function<void()> action;
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::User) {
            action();
            // Marks the event handled; other events go on to QObject.
            return true;
        }
        return QObject::event(e);
    }
};
} // namespace

class TestAplicacao : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { testsupport::VerifyRegisteredRun(); }

    // --- errors at the event boundary ---
    void errorFromEventIsShownAndProgramGoesOn()
    {
        Thrower t;
        t.action = [] { throw EConvertError(u"'x' não é um valor inteiro válido"_s); };
        // The answer is armed before posting, because the error box is modal and waits for a
        // reply.
        testsupport::ModalSeen seen;
        testsupport::AnswerNextModal(seen, u"OK"_s);
        // Read before posting, so before + 1 shows that exactly one box appeared for one
        // exception.
        const int before = TApplication::ErrorBoxesShown();
        QCoreApplication::postEvent(&t, new QEvent(QEvent::User));
        QTRY_VERIFY(seen.shown);
        QCOMPARE(TApplication::ErrorBoxesShown(), before + 1);
        QVERIFY(seen.texts.contains(u"'x' não é um valor inteiro válido"_s));
        // Waits until the box is gone, so no modal is left over for the next test.
        QTRY_VERIFY(!QApplication::activeModalWidget());
    }

    // A message holding file or device text is shown as written, markup included.
    void errorBoxShowsMarkupAsText()
    {
        const QString mensagem = u"<b>Falha</b> ao ler <i>C:\\x.ini</i>"_s;
        bool literal = false;
        bool answered = false;
        testsupport::WhenModal(
            [&](QWidget *w) {
                for (QLabel *l : w->findChildren<QLabel *>())
                    if (l->text() == mensagem)
                        literal = l->sizeHint().width() >= QFontMetrics(l->font()).horizontalAdvance(mensagem);
                testsupport::ClickButton(w, u"OK"_s);
            },
            5000, &answered);
        // Blocks while the box is modal; the WhenModal handler clicks OK within 5000 ms and sets
        // answered.
        TApplication::ShowException(mensagem);
        QVERIFY(answered);
        QVERIFY(literal);
    }

    void abortIsSilent()
    {
        Thrower t;
        bool ran = false;
        t.action = [&ran] {
            ran = true;
            Abort();
        };
        const int before = TApplication::ErrorBoxesShown();
        QCoreApplication::postEvent(&t, new QEvent(QEvent::User));
        QTRY_VERIFY(ran);
        // QTRY only waited for the action to run; this pause gives the loop time to show a box if
        // one were coming.
        QTest::qWait(50);
        QCOMPARE(TApplication::ErrorBoxesShown(), before);
    }

    void guardedSlotReportsError()
    {
        testsupport::ModalSeen seen;
        testsupport::AnswerNextModal(seen, u"OK"_s);
        // Guarded reports an exception thrown in a timer slot as an error box; the second call
        // shows that EAbort stays silent.
        QTimer::singleShot(0,
                           Guarded([] { throw EFOpenError(u"Não foi possível abrir C:\\x.txt"_s, u"C:\\x.txt"_s); }));
        QTRY_VERIFY(seen.shown);
        QVERIFY(seen.texts.contains(u"Não foi possível abrir C:\\x.txt"_s));
        bool silent = true;
        // Read only after the first box was answered, so that box is not counted.
        const int before = TApplication::ErrorBoxesShown();
        QTimer::singleShot(0, Guarded([&silent] {
                               silent = false;
                               throw EAbort();
                           }));
        QTRY_VERIFY(!silent);
        QCOMPARE(TApplication::ErrorBoxesShown(), before);
    }

    // --- the desktop services ---
    void servicesAreTheDesktops() { QVERIFY(&ui::Servicos() != &ui::ServicosSimples()); }

    void erroShowsTheErrorBox()
    {
        QString titulo, texto, detalhes;
        bool answered = false;
        testsupport::WhenModal(
            [&](QWidget *w) {
                // Fields are read only from a TmDialogForm; any other modal leaves them empty, and
                // the comparisons below fail.
                if (auto *d = qobject_cast<TmDialogForm *>(w)) {
                    titulo = d->MensLabel->text();
                    texto = d->BodyLabel->text();
                    detalhes = d->DetalhesMemo->toPlainText();
                }
                testsupport::ClickButton(w, u"OK"_s);
            },
            5000, &answered);
        ui::Servicos().Erro(u"TmConfig.Destroy"_s, u"Não foi possível gravar C:\\a.ini"_s, u"Disco cheio"_s);
        QVERIFY(answered);
        QCOMPARE(titulo, u"TmConfig.Destroy"_s);
        QCOMPARE(texto, u"Não foi possível gravar C:\\a.ini"_s);
        QCOMPARE(detalhes, u"Disco cheio"_s);
    }

    void perguntaPortaListsThePorts_data()
    {
        // An index into portas, which PerguntaPorta is expected to return: "last" picks COM7 and
        // gives 2.
        QTest::addColumn<int>("escolha"); // -1: Cancel
        QTest::newRow("first") << 0;
        QTest::newRow("last") << 2;
        QTest::newRow("cancelled") << -1;
    }
    void perguntaPortaListsThePorts()
    {
        QFETCH(int, escolha);
        const QStringList portas{u"COM1"_s, u"COM3"_s, u"COM7"_s};
        QString titulo, rotulo;
        QStringList itens;
        bool answered = false;
        testsupport::WhenModal(
            [&](QWidget *w) {
                auto *d = qobject_cast<QInputDialog *>(w);
                // An unexpected modal is closed so the test cannot hang; the empty fields then
                // fail the comparisons.
                if (!d) {
                    testsupport::CloseModal(w);
                    return;
                }
                titulo = d->windowTitle();
                rotulo = d->labelText();
                itens = d->comboBoxItems();
                if (escolha < 0) {
                    d->reject();
                } else {
                    d->setTextValue(portas[escolha]);
                    d->accept();
                }
            },
            5000, &answered);
        QCOMPARE(ui::Servicos().PerguntaPorta(portas), escolha);
        QVERIFY(answered);
        QCOMPARE(titulo, u"Porta serial"_s);
        QCOMPARE(rotulo, u"Escolha a porta:"_s);
        QCOMPARE(itens, portas);
    }

    void esperaShowsTheQueryBoxUntilReleased()
    {
        QWidget dono;
        dono.show();
        // The box is created as a child of dono, and the returned handle owns it: reset destroys
        // the box and the QPointer becomes null.
        auto espera = ui::Servicos().Espera(&dono, u"Consultando os produtos..."_s);
        QVERIFY(espera);
        QPointer<TdbxDatasetAguardeForm> caixa = dono.findChild<TdbxDatasetAguardeForm *>();
        QVERIFY(caixa);
        QVERIFY(caixa->isVisible());
        QCOMPARE(caixa->InfoLabel->text(), u"Consultando os produtos..."_s);
        espera.reset();
        QVERIFY(caixa.isNull());
    }
};

// Widgets runs the suite under TApplication, so ui::Servicos() gives the desktop services.
BRUNDAL_TEST_MAIN(TestAplicacao, Widgets)

#include "test_aplicacao.moc"
