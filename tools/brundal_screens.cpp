// Saves a picture of every window of the program into the folder given as argument.

#include "ACombo.h"
#include "AEdit.h"
#include "Application.h"
#include "BalaoDica.h"
#include "DeviceAccess.h"
#include "MainBrundal.h"
#include "ProcuraForm.h"
#ifndef _WIN32
#include "ScaleSimulator.h"
#endif
#include "System.h"
#include "dbxAguardeUnit.h"
#include "dbxDatasetAguardeUnit.h"
#include "mMensagem.h"
#include "mMensagemPlus.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <functional>
#ifndef Q_OS_WIN
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>
#endif

namespace {

QString gFolder;
bool gOk = true;

// Offscreen windows have no frame: a plain title bar is drawn so the caption shows too.
void SaveWithTitle(const QPixmap &body, const QString &title, const QString &name)
{
    const int bar = 26;
    QPixmap shot(body.width(), body.height() + bar);
    shot.fill(QColor(0x2B, 0x57, 0x9A));
    QPainter p(&shot);
    p.drawPixmap(0, bar, body);
    p.setPen(Qt::white);
    p.drawText(QRect(8, 0, body.width() - 16, bar), Qt::AlignVCenter | Qt::AlignLeft, title);
    p.end();
    const QString file = QDir(gFolder).filePath(name + QStringLiteral(".png"));
    const bool ok = shot.save(file);
    gOk &= ok;
    std::printf("%s: \"%s\" -> %s\n", ok ? "saved" : "FAILED", qUtf8Printable(title), qUtf8Printable(file));
}

void Grab(QWidget &w, const QString &name)
{
    QApplication::processEvents();
    SaveWithTitle(w.grab(), w.windowTitle(), name);
}

void Save(QWidget &w, const QString &name)
{
    w.show();
    Grab(w, name);
}

// Runs `action` on the next modal window, once it is there.
void OnNextModal(std::function<void(QWidget *)> action)
{
    auto *timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        QWidget *w = QApplication::activeModalWidget();
        if (!w)
            return;
        timer->stop();
        timer->deleteLater();
        action(w);
    });
    timer->start();
}

// Pictures the next modal window once `prepare` has run on it and it has settled, then closes it.
void WhenModal(const QString &name, std::function<void(QWidget *)> prepare = {})
{
    OnNextModal([name, prepare](QWidget *w) {
        if (prepare)
            prepare(w);
        QTimer::singleShot(300, w, [w, name] {
            Grab(*w, name);
            w->close();
        });
    });
}

// Clicks the button with this caption on the next modal window, then runs `then`.
void Answer(const QString &caption, std::function<void()> then = {})
{
    OnNextModal([caption, then](QWidget *w) {
        for (QAbstractButton *b : w->findChildren<QAbstractButton *>())
            if (b->isVisible() && b->text().remove(QLatin1Char('&')) == caption) {
                b->click();
                break;
            }
        if (then)
            then();
    });
}

} // namespace

int main(int argc, char **argv)
{
    TApplication app(argc, argv);
    gFolder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots");
    QDir().mkpath(gFolder);
    // The pictures of failed saves need a prefix of their own, never the real one.
    QTemporaryDir scratch;
    qputenv("KESTROVA_PREFIX", scratch.path().toUtf8());

    TConfiguradorForm main;
    Save(main, QStringLiteral("main-window"));

    // The same window after a weighing and a raw reading, with the texts they leave.
    TConfiguradorForm reading;
    reading.AddLog(QStringLiteral("Conectado à porta COM1"));
    reading.AddLog(QStringLiteral("Solicitado leitura"));
    reading.AddLog(QStringLiteral("001234 -> 1,234"));
    reading.lbPesoLido->setText(QStringLiteral("1,234"));
    reading.MostrarModoBruto(QStringLiteral("\x02ST,GS,+0001,234kg;105 caracteres de resposta bruta da balança para "
                                            "a régua de dezenas.....\r"));
    Save(reading, QStringLiteral("main-window-reading"));

    // A raw reading of a recognised family with its line, the suggested field, then the
    // same answer as bytes in hex.
    TConfiguradorForm familia;
    familia.show();
    familia.MostrarModoBruto(QStringLiteral("\x02+001,234\x03"));
    familia.btSugerir->click();
    Grab(familia, QStringLiteral("main-window-family"));
    // A checkout scale's status answer (in motion): the family's field is still suggested.
    familia.MostrarModoBruto(QStringLiteral("\x02?A\r"));
    familia.btSugerir->click();
    Grab(familia, QStringLiteral("main-window-status-suggestion"));
    familia.MostrarModoBruto(QStringLiteral("ST,GS,+ 12.345kg\r\nST,GS,+ 12.345kg\r\nST,GS"));
    familia.cbHexadecimal->setChecked(true);
    Grab(familia, QStringLiteral("main-window-hex"));
    familia.hide();

#ifndef _WIN32
    // The port scan while it tries, over two silent simulated ports, then cancelled.
    {
        scalesim::ScaleSimulator com1, com2;
        com1.Start(scratch.path() + QStringLiteral("/dosdevices/com1"));
        com2.Start(scratch.path() + QStringLiteral("/dosdevices/com2"));
        TProcuraForm procura(nullptr, [] { return std::make_unique<TApdComPort>(); });
        procura.show();
        QTimer::singleShot(700, &procura, [&procura] {
            Grab(procura, QStringLiteral("scan-in-progress"));
            procura.btCancelar->click();
        });
        procura.Procura();
        Grab(procura, QStringLiteral("scan-cancelled"));
    }
#endif

    // "Separar Texto" on a raw answer, positions 4 to 9.
    TConfiguradorForm separar;
    separar.show();
    separar.MostrarModoBruto(QStringLiteral("ST 001234 kg"));
    separar.edInicial->SetText(QStringLiteral("4"));
    separar.edFinal->SetText(QStringLiteral("9"));
    WhenModal(QStringLiteral("separar-confirmation"));
    separar.btSeparar->click();
    separar.hide();

    // "Salvar Config" refused for want of a weigh command, then for a port list with no
    // number, then failing for a missing front-end folder (which reports, without success).
    TConfiguradorForm salvar;
    salvar.show();
    salvar.btConfig->setEnabled(true); // as after "Separar Texto"
    salvar.cbComando->SetItemIndex(-1);
    Answer(QStringLiteral("Normal"), [] { WhenModal(QStringLiteral("save-no-command")); });
    salvar.btConfig->click();
    salvar.cbComando->SetItemIndex(0);
    salvar.cbBaudRate->SetItemIndex(-1);
    Answer(QStringLiteral("Normal"), [] { WhenModal(QStringLiteral("save-list-not-a-number")); });
    salvar.btConfig->click();
    salvar.cbBaudRate->SetItemIndex(3);
    Answer(QStringLiteral("Normal"), [] { WhenModal(QStringLiteral("save-failed")); });
    salvar.btConfig->click();
    salvar.hide();

#ifndef Q_OS_WIN
    // "Obter Peso" while another program has the port open: COM1 is a pseudo-terminal that
    // a cat holds, as a front end left running would. The cat must not inherit the other
    // end, or it would count as the device itself.
    if (const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        master >= 0 && ::grantpt(master) == 0 && ::unlockpt(master) == 0) {
        const QString slave = QString::fromLocal8Bit(::ptsname(master));
        QDir().mkpath(scratch.path() + QStringLiteral("/dosdevices"));
        QFile::link(slave, scratch.path() + QStringLiteral("/dosdevices/com1"));
        TConfiguradorForm ocupada;
        ocupada.show();
        ocupada.btnConnect->click();
        ocupada.btEnviar->click(); // no answer; the port closes after the reading
        ocupada.AddLog(QStringLiteral("Solicitado leitura"));
        ocupada.AddLog(QStringLiteral("Aguarde: leitura em andamento."));
        ocupada.AddLog(QStringLiteral("\x02"
                                      "01234\x03"));
        Save(ocupada, QStringLiteral("main-window-refusal"));
        QProcess cat;
        cat.start(QStringLiteral("cat"), {slave});
        if (cat.waitForStarted()) {
            QThread::msleep(300);
            WhenModal(QStringLiteral("port-held"));
            ocupada.btEnviar->click();
            cat.kill();
            cat.waitForFinished();
        }
        ocupada.hide();
        ::close(master);
    }
#endif

#ifndef Q_OS_WIN
    // A port that only its owner may use, as the standard error box shows the refusal.
    {
        plat::DeviceDenied negado;
        negado.read = negado.write = true;
        negado.group = QStringLiteral("root");
        negado.owner = QStringLiteral("root");
        negado.groupMayUse = false;
        negado.serialGroup = QStringLiteral("dialout");
        WhenModal(QStringLiteral("port-owner-only"));
        TApplication::ShowException(
            QStringLiteral("Sem permissão de leitura e escrita na porta COM3 (/dev/ttyUSB0).\n") +
            plat::DeniedAdvice(negado));
    }
#endif

    WhenModal(QStringLiteral("dialog-information"));
    TmDlg::Informa(QStringLiteral("O arquivo c:\\Pelmora\\config\\Hardware.vqd\rFoi carregado com sucesso!"));

    WhenModal(QStringLiteral("dialog-warning-details"),
              [](QWidget *w) { static_cast<TmDialogForm *>(w)->DetalhesBtn->click(); });
    TmDlg::Alerta(QStringLiteral("Balança não respondeu"),
                  QStringLiteral("Nenhum byte chegou durante a espera.\rVerifique o cabo e a velocidade da porta."),
                  QStringLiteral("Porta: COM1\r\nVelocidade: 9600\r\nParidade: None\r\nComando: 05"));

    WhenModal(QStringLiteral("dialog-error-countdown"));
    TmDlg::Erro(QStringLiteral("TmConfig.Flush"), QStringLiteral("Não foi possível gravar o arquivo."),
                QStringLiteral("C:\\Pelmora\\config\\Hardware.vqd"), 10);

    WhenModal(QStringLiteral("dialog-show-three"));
    TmDlg::Show({QStringLiteral("Hardware"), QStringLiteral("Selfcheckout"), QStringLiteral("Cancelar")},
                QStringLiteral("Carregar as configurações de qual arquivo?"), 1, QStringLiteral("Confirmação"),
                mtConfirmation);

    // The timed and special dialogs.
    WhenModal(QStringLiteral("dialog-timed-confirmation"));
    TmDlg::ConfirmaTimer(QStringLiteral("As alterações serão gravadas ao fechar esta mensagem."), 10);

    // The query data set's notice before it ends the program.
    WhenModal(QStringLiteral("dialog-dataset-fatal"));
    TmDlg::ConfirmaTimer(
        QStringLiteral("Faltam tabelas necessárias para o funcionamento do sistema, o sistema será finalizado!"), 10);

    WhenModal(QStringLiteral("dialog-timed-ok"));
    TmDlg::ConfirmaOkTimer(QStringLiteral("Zerar a balança"),
                           QStringLiteral("O comando de zero será enviado para a balança em COM1."), 10);

    WhenModal(QStringLiteral("dialog-inattentive"));
    TmDlg::ConfirmaUsuarioDesatento(QStringLiteral("Substituir a configuração da balança no arquivo Hardware.vqd?"));

    WhenModal(QStringLiteral("dialog-mono"));
    TmDlg::ShowMono(QStringLiteral("Porta  Velocidade  Paridade  Bits\n"
                                   "COM1        9600  Nenhuma      8\n"
                                   "COM3        4800  Par          7"),
                    QStringLiteral("Portas configuradas"), mtInformation, QPixmap(), plat::RGBColor(255, 255, 225));

    WhenModal(QStringLiteral("dialog-events"));
    TmDlg::MensagemEventos(
        {QStringLiteral("Imprimir"), QStringLiteral("Copiar para a área de transferência"), QStringLiteral("Fechar")},
        {[](QObject *) {}, [](QObject *) {}}, {false, false}, QStringLiteral("Leitura da balança"),
        QStringLiteral("Peso lido: 1,234\rResposta bruta: 02 30 30 31 32 33 34 03"));

    // A balloon tip over an edit, pictured with the window beneath it.
    {
        QWidget janela;
        janela.setWindowTitle(QStringLiteral("Código do produto"));
        janela.resize(440, 130);
        auto *edit = new QLineEdit(&janela);
        edit->setGeometry(16, 16, 200, 24);
        janela.show();
        TmDlg::setBalloon(edit, QStringLiteral("Informe somente números, sem pontos nem traços."),
                          QStringLiteral("Código inválido"), dlgWarning);
        const QPoint mouse(40, 12);
        QHelpEvent ajuda(QEvent::ToolTip, mouse, edit->mapToGlobal(mouse));
        QApplication::sendEvent(edit, &ajuda);
        QApplication::processEvents();
        QPixmap tela = janela.grab();
        if (TBalaoDica *balao = TBalaoDica::Do(edit); balao && balao->isVisible()) {
            QPainter p(&tela);
            p.drawPixmap(balao->pos() - janela.mapToGlobal(QPoint(0, 0)), balao->grab());
        } else {
            gOk = false;
            std::printf("FAILED: the balloon did not show\n");
        }
        SaveWithTitle(tela, janela.windowTitle(), QStringLiteral("balloon"));
    }

    // The wait window a quarter of the way through, ten seconds in.
    AguardeShow(QStringLiteral("Copiando arquivo 25 de 100: Hardware.vqd"),
                QStringLiteral("Atualizando a configuração da balança"), 100, false, true);
    if (TdbxAguardeForm *w = AguardeAtual()) {
        w->pgbSituacao->setValue(25);
        w->SetContadorTempo(plat::GetTickCount() - 10000);
        w->ppCalculaTempo();
        Grab(*w, QStringLiteral("wait-window"));
    }
    AguardeHide();

    TdbxDatasetAguardeForm dataset;
    Save(dataset, QStringLiteral("wait-dataset"));
    // As the query data set shows it, with a caller's line.
    TdbxDatasetAguardeForm datasetMensagem;
    datasetMensagem.InfoLabel->setText(QStringLiteral("Lendo os produtos..."));
    Save(datasetMensagem, QStringLiteral("wait-dataset-message"));

    return gOk ? 0 : 1;
}
