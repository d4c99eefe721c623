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

using namespace Qt::Literals::StringLiterals;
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
    const QString file = QDir(gFolder).filePath(name + u".png"_s);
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
    gFolder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : u"screenshots"_s;
    QDir().mkpath(gFolder);
    // The pictures of failed saves need a prefix of their own, never the real one.
    QTemporaryDir scratch;
    qputenv("KESTROVA_PREFIX", scratch.path().toUtf8());

    TConfiguradorForm main;
    Save(main, u"main-window"_s);

    // The same window after a weighing and a raw reading, with the texts they leave.
    TConfiguradorForm reading;
    reading.AddLog(u"Conectado à porta COM1"_s);
    reading.AddLog(u"Solicitado leitura"_s);
    reading.AddLog(u"001234 -> 1,234"_s);
    reading.lbPesoLido->setText(u"1,234"_s);
    reading.MostrarModoBruto(u"\x02ST,GS,+0001,234kg;105 caracteres de resposta bruta da balança para "
                             "a régua de dezenas.....\r"_s);
    Save(reading, u"main-window-reading"_s);

    // A raw reading of a recognised family with its line, the suggested field, then the
    // same answer as bytes in hex.
    TConfiguradorForm familia;
    familia.show();
    familia.MostrarModoBruto(u"\x02+001,234\x03"_s);
    familia.btSugerir->click();
    Grab(familia, u"main-window-family"_s);
    // A checkout scale's status answer (in motion): the family's field is still suggested.
    familia.MostrarModoBruto(u"\x02?A\r"_s);
    familia.btSugerir->click();
    Grab(familia, u"main-window-status-suggestion"_s);
    familia.MostrarModoBruto(u"ST,GS,+ 12.345kg\r\nST,GS,+ 12.345kg\r\nST,GS"_s);
    familia.cbHexadecimal->setChecked(true);
    Grab(familia, u"main-window-hex"_s);
    familia.hide();

#ifndef _WIN32
    // The port scan while it tries, over two silent simulated ports, then cancelled.
    {
        scalesim::ScaleSimulator com1, com2;
        com1.Start(scratch.path() + u"/dosdevices/com1"_s);
        com2.Start(scratch.path() + u"/dosdevices/com2"_s);
        TProcuraForm procura(nullptr, [] { return std::make_unique<TApdComPort>(); });
        procura.show();
        QTimer::singleShot(700, &procura, [&procura] {
            Grab(procura, u"scan-in-progress"_s);
            procura.btCancelar->click();
        });
        procura.Procura();
        Grab(procura, u"scan-cancelled"_s);
    }
#endif

    // "Separar Texto" on a raw answer, positions 4 to 9.
    TConfiguradorForm separar;
    separar.show();
    separar.MostrarModoBruto(u"ST 001234 kg"_s);
    separar.edInicial->SetText(u"4"_s);
    separar.edFinal->SetText(u"9"_s);
    WhenModal(u"separar-confirmation"_s);
    separar.btSeparar->click();
    separar.hide();

    // "Salvar Config" refused for want of a weigh command, then for a port list with no
    // number, then failing for a missing front-end folder (which reports, without success).
    TConfiguradorForm salvar;
    salvar.show();
    salvar.btConfig->setEnabled(true); // as after "Separar Texto"
    salvar.cbComando->SetItemIndex(-1);
    Answer(u"Normal"_s, [] { WhenModal(u"save-no-command"_s); });
    salvar.btConfig->click();
    salvar.cbComando->SetItemIndex(0);
    salvar.cbBaudRate->SetItemIndex(-1);
    Answer(u"Normal"_s, [] { WhenModal(u"save-list-not-a-number"_s); });
    salvar.btConfig->click();
    salvar.cbBaudRate->SetItemIndex(3);
    Answer(u"Normal"_s, [] { WhenModal(u"save-failed"_s); });
    salvar.btConfig->click();
    salvar.hide();

#ifndef Q_OS_WIN
    // "Obter Peso" while another program has the port open: COM1 is a pseudo-terminal that
    // a cat holds, as a front end left running would. The cat must not inherit the other
    // end, or it would count as the device itself.
    if (const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        master >= 0 && ::grantpt(master) == 0 && ::unlockpt(master) == 0) {
        const QString slave = QString::fromLocal8Bit(::ptsname(master));
        QDir().mkpath(scratch.path() + u"/dosdevices"_s);
        QFile::link(slave, scratch.path() + u"/dosdevices/com1"_s);
        TConfiguradorForm ocupada;
        ocupada.show();
        ocupada.btnConnect->click();
        ocupada.btEnviar->click(); // no answer; the port closes after the reading
        ocupada.AddLog(u"Solicitado leitura"_s);
        ocupada.AddLog(u"Aguarde: leitura em andamento."_s);
        ocupada.AddLog(u"\x02"
                       "01234\x03"_s);
        Save(ocupada, u"main-window-refusal"_s);
        QProcess cat;
        cat.start(u"cat"_s, {slave});
        if (cat.waitForStarted()) {
            QThread::msleep(300);
            WhenModal(u"port-held"_s);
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
        negado.group = u"root"_s;
        negado.owner = u"root"_s;
        negado.groupMayUse = false;
        negado.serialGroup = u"dialout"_s;
        WhenModal(u"port-owner-only"_s);
        TApplication::ShowException(u"Sem permissão de leitura e escrita na porta COM3 (/dev/ttyUSB0).\n"_s +
                                    plat::DeniedAdvice(negado));
    }
#endif

    WhenModal(u"dialog-information"_s);
    TmDlg::Informa(u"O arquivo c:\\Pelmora\\config\\Hardware.vqd\rFoi carregado com sucesso!"_s);

    WhenModal(u"dialog-warning-details"_s, [](QWidget *w) { static_cast<TmDialogForm *>(w)->DetalhesBtn->click(); });
    TmDlg::Alerta(u"Balança não respondeu"_s,
                  u"Nenhum byte chegou durante a espera.\rVerifique o cabo e a velocidade da porta."_s,
                  u"Porta: COM1\r\nVelocidade: 9600\r\nParidade: None\r\nComando: 05"_s);

    WhenModal(u"dialog-error-countdown"_s);
    TmDlg::Erro(u"TmConfig.Flush"_s, u"Não foi possível gravar o arquivo."_s, u"C:\\Pelmora\\config\\Hardware.vqd"_s,
                10);

    WhenModal(u"dialog-show-three"_s);
    TmDlg::Show({u"Hardware"_s, u"Selfcheckout"_s, u"Cancelar"_s}, u"Carregar as configurações de qual arquivo?"_s, 1,
                u"Confirmação"_s, mtConfirmation);

    // The timed and special dialogs.
    WhenModal(u"dialog-timed-confirmation"_s);
    TmDlg::ConfirmaTimer(u"As alterações serão gravadas ao fechar esta mensagem."_s, 10);

    // The query data set's notice before it ends the program.
    WhenModal(u"dialog-dataset-fatal"_s);
    TmDlg::ConfirmaTimer(u"Faltam tabelas necessárias para o funcionamento do sistema, o sistema será finalizado!"_s,
                         10);

    WhenModal(u"dialog-timed-ok"_s);
    TmDlg::ConfirmaOkTimer(u"Zerar a balança"_s, u"O comando de zero será enviado para a balança em COM1."_s, 10);

    WhenModal(u"dialog-inattentive"_s);
    TmDlg::ConfirmaUsuarioDesatento(u"Substituir a configuração da balança no arquivo Hardware.vqd?"_s);

    WhenModal(u"dialog-mono"_s);
    TmDlg::ShowMono(u"Porta  Velocidade  Paridade  Bits\n"
                    "COM1        9600  Nenhuma      8\n"
                    "COM3        4800  Par          7"_s,
                    u"Portas configuradas"_s, mtInformation, QPixmap(), plat::RGBColor(255, 255, 225));

    WhenModal(u"dialog-events"_s);
    TmDlg::MensagemEventos({u"Imprimir"_s, u"Copiar para a área de transferência"_s, u"Fechar"_s},
                           {[](QObject *) {}, [](QObject *) {}}, {false, false}, u"Leitura da balança"_s,
                           u"Peso lido: 1,234\rResposta bruta: 02 30 30 31 32 33 34 03"_s);

    // A balloon tip over an edit, pictured with the window beneath it.
    {
        QWidget janela;
        janela.setWindowTitle(u"Código do produto"_s);
        janela.resize(440, 130);
        auto *edit = new QLineEdit(&janela);
        edit->setGeometry(16, 16, 200, 24);
        janela.show();
        TmDlg::setBalloon(edit, u"Informe somente números, sem pontos nem traços."_s, u"Código inválido"_s, dlgWarning);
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
        SaveWithTitle(tela, janela.windowTitle(), u"balloon"_s);
    }

    // The wait window a quarter of the way through, ten seconds in.
    AguardeShow(u"Copiando arquivo 25 de 100: Hardware.vqd"_s, u"Atualizando a configuração da balança"_s, 100, false,
                true);
    if (TdbxAguardeForm *w = AguardeAtual()) {
        w->pgbSituacao->setValue(25);
        w->SetContadorTempo(plat::GetTickCount() - 10000);
        w->ppCalculaTempo();
        Grab(*w, u"wait-window"_s);
    }
    AguardeHide();

    TdbxDatasetAguardeForm dataset;
    Save(dataset, u"wait-dataset"_s);
    // As the query data set shows it, with a caller's line.
    TdbxDatasetAguardeForm datasetMensagem;
    datasetMensagem.InfoLabel->setText(u"Lendo os produtos..."_s);
    Save(datasetMensagem, u"wait-dataset-message"_s);

    return gOk ? 0 : 1;
}
