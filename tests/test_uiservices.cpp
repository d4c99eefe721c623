// The plain user-interface services, in force until the dialogs install theirs: every
// message as one line on the standard error stream, every question answered with its
// default, no wait window; and installing and removing other services.

#include "UiServices.h"
#include "support/ServicosGravados.h"
#include "support/TestEnvironment.h"
#include "support/TestMain.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryFile>
#include <QTest>
#include <cstdio>
#include <functional>
#if !defined(_WIN32)
#include <unistd.h>
#endif

using namespace Qt::Literals::StringLiterals;

namespace {

// What the action wrote to the standard error stream.
QByteArray Stderr(const std::function<void()> &action)
{
#if defined(_WIN32)
    // On Windows the action still runs, so its effects still happen, but nothing is captured and
    // the result is always empty. messagesGoToStderr skips there because of this.
    action();
    return {};
#else
    QTemporaryFile file;
    // The text in angle brackets never equals an expected output, so a failure to open the file
    // makes the comparison fail visibly instead of passing with empty output.
    if (!file.open())
        return "<no temporary file>";
    // Flushing before the redirection keeps text that is already buffered out of the capture.
    // Flushing again after the action pushes its buffered output into the file before descriptor 2
    // is put back.
    std::fflush(stderr);
    // The duplicate keeps the real standard error open so that dup2 can restore it afterwards; it
    // is then closed so no descriptor leaks.
    const int saved = ::dup(2);
    ::dup2(file.handle(), 2);
    action();
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    // The file is read through a fresh handle opened by name. The writes through descriptor 2
    // moved the shared offset of file's handle to the end, and a new open starts reading at the
    // beginning.
    QFile read(file.fileName());
    return read.open(QIODevice::ReadOnly) ? read.readAll() : QByteArray("<unreadable>");
#endif
}

} // namespace

class TestUiServices : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        testsupport::VerifyRegisteredRun();
        // The plain services must be the ones in force at the start, because every later test
        // compares against them or expects their output.
        QCOMPARE(&ui::Servicos(), &ui::ServicosSimples());
    }

    void messagesGoToStderr_data()
    {
        QTest::addColumn<std::function<void()>>("action");
        QTest::addColumn<QByteArray>("written");
        using F = std::function<void()>;
        QTest::newRow("error with caption and details")
            << F([] { ui::Servicos().Erro(u"TmConfig.Destroy"_s, u"Não foi possível gravar"_s, u"C:\\a.ini"_s); })
            << QByteArray("Erro (TmConfig.Destroy): Não foi possível gravar\n  C:\\a.ini\n");
        QTest::newRow("error, text only")
            << F([] { ui::Servicos().Erro(QString(), u"Falhou"_s, QString()); }) << QByteArray("Erro: Falhou\n");
        QTest::newRow("warning") << F([] { ui::Servicos().Alerta(u"Consulta cancelada"_s, true); })
                                 << QByteArray("Atenção: Consulta cancelada\n");
        QTest::newRow("information") << F([] { ui::Servicos().Informa(u"Gravado"_s, false); })
                                     << QByteArray("Gravado\n");
        QTest::newRow("timed notice") << F([] { ui::Servicos().ConfirmaTimer(u"O sistema será fechado"_s, 5); })
                                      << QByteArray("O sistema será fechado\n");
        QTest::newRow("plain message") << F([] { ui::Servicos().Mensagem(u"Erro ao gravar o arquivo"_s); })
                                       << QByteArray("Erro ao gravar o arquivo\n");
        QTest::newRow("question, default yes")
            << F([] { ui::Servicos().Confirma(u"Continuar?"_s, true); }) << QByteArray("Continuar? (resposta: Sim)\n");
        QTest::newRow("question, default no")
            << F([] { ui::Servicos().Confirma(u"Apagar?"_s, false); }) << QByteArray("Apagar? (resposta: Não)\n");
        QTest::newRow("port prompt") << F([] {
            ui::Servicos().PerguntaPorta({u"COM1"_s, u"COM2"_s});
        }) << QByteArray("Nenhuma porta serial escolhida: não há a quem perguntar.\n");
        // The expected output is empty because none of these calls writes anything. That includes
        // the wait window, the sound, and building and destroying a TCursorEspera.
        QTest::newRow("wait window, cursor and sound say nothing") << F([] {
            ui::Servicos().AguardeMostra(u"Aguarde"_s);
            ui::Servicos().AguardeEsconde();
            const ui::TCursorEspera cursor;
            ui::Servicos().Som();
        }) << QByteArray();
    }
    void messagesGoToStderr()
    {
#if defined(_WIN32)
        QSKIP("the standard error stream is captured through its POSIX descriptor");
#endif
        QFETCH(std::function<void()>, action);
        QFETCH(QByteArray, written);
        QCOMPARE(Stderr(action), written);
    }

    // There is no capture here, so the plain services still write their lines to stderr; only the
    // returned answers are checked.
    void questionsGetTheirDefaults()
    {
        QVERIFY(ui::Servicos().Confirma(u"Continuar?"_s, true));
        QVERIFY(!ui::Servicos().Confirma(u"Continuar?"_s, false));
        // Without anyone to ask, the answer is -1 whether or not there are ports to choose from.
        QCOMPARE(ui::Servicos().PerguntaPorta({u"COM1"_s, u"COM2"_s}), -1);
        QCOMPARE(ui::Servicos().PerguntaPorta({}), -1);
        QObject dono;
        QVERIFY(!ui::Servicos().Espera(&dono, u"Consultando"_s));
    }

    void installedServicesAnswerUntilRemoved()
    {
        {
            testsupport::ServicosGravados gravados;
            gravados.respostaConfirma = false;
            gravados.respostaPorta = 1;
            QCOMPARE(&ui::Servicos(), &gravados);
            // A failing QVERIFY or QCOMPARE inside the lambda returns only from the lambda, but
            // QTest still records the failure. The checks run while stderr is captured, so that
            // any text the recording services let through would show up in the result.
            const QByteArray escrito = Stderr([] {
                ui::Servicos().Erro(u"T"_s, u"texto"_s, u"detalhes"_s);
                QVERIFY(!ui::Servicos().Confirma(u"Continuar?"_s, true));
                QCOMPARE(ui::Servicos().PerguntaPorta({u"COM1"_s, u"COM2"_s}), 1);
                const ui::TCursorEspera cursor;
            });
            QCOMPARE(escrito, QByteArray()); // nothing of it reached the plain services
            // Only the service calls are recorded, in order. The wait cursor is not among them; it
            // is tracked separately by the cursorEspera count.
            QCOMPARE(gravados.Nomes(), (QStringList{u"Erro"_s, u"Confirma"_s, u"PerguntaPorta"_s}));
            QCOMPARE(gravados.chamadas[0].textos, (QStringList{u"T"_s, u"texto"_s, u"detalhes"_s}));
            QCOMPARE(gravados.chamadas[2].textos, (QStringList{u"COM1"_s, u"COM2"_s}));
            QCOMPARE(gravados.cursorEspera, 0); // the scope put the cursor back
        }
        QCOMPARE(&ui::Servicos(), &ui::ServicosSimples());
        // Installing a null pointer leaves the plain services in force rather than leaving none.
        ui::InstalaServicos(nullptr);
        QCOMPARE(&ui::Servicos(), &ui::ServicosSimples());
    }
};

BRUNDAL_TEST_MAIN(TestUiServices, Core)

#include "test_uiservices.moc"
