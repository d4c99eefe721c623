#include "Application.h"

#include "Exceptions.h"
#include "FileIO.h"
#include "ServicosDesktop.h"
#include "System.h"
#include "UiServices.h"

#include <QMessageBox>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <atomic>
#include <chrono>
#include <csignal>

using namespace Qt::Literals::StringLiterals;

namespace {
std::atomic<int> gErrorBoxes{0};
QPointer<QWidget> gMainForm;
// For bench/bench_startup: with BRUNDAL_FIRST_PAINT_FILE set, the steady clock in
// nanoseconds is written to that new file once the first top-level window has been
// painted (a widget window paints while it handles its expose), and the program ends
// there, 0 when the file was written; unset, nothing changes.
QString gFirstPaintFile;

void FirstPaintDone(QObject *receiver)
{
    const auto *window = qobject_cast<QWindow *>(receiver);
    if (!window || !window->isTopLevel() || !window->isExposed())
        return;
    const auto ns =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch());
    const QString file = std::exchange(gFirstPaintFile, QString());
    bool written = false;
    try {
        written = plat::CreateNewFile(file, file, QByteArray::number(static_cast<qint64>(ns.count())));
    } catch (const Exception &) {
        // The exit status says it; an error box would keep the program open.
    }
    QCoreApplication::exit(written ? 0 : 1);
}
} // namespace

TApplication::TApplication(int &argc, char **argv) : QApplication(argc, argv)
{
#ifdef SIGXFSZ
    // A write past the file-size limit would end the program without a word; ignored, it
    // fails like a full disk, and the save that met it says so.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    gFirstPaintFile = qEnvironmentVariable("BRUNDAL_FIRST_PAINT_FILE");
    ui::InstalaServicos(&ServicosDesktop());
}

TApplication::~TApplication()
{
    ui::InstalaServicos(nullptr);
}

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        const bool result = QApplication::notify(receiver, event);
        if (!gFirstPaintFile.isEmpty() && event->type() == QEvent::Expose)
            FirstPaintDone(receiver);
        return result;
    } catch (...) {
        HandleCurrentException();
        return true;
    }
}

void TApplication::ProcessMessages()
{
    plat::ProcessMessages();
}

void TApplication::HandleCurrentException() noexcept
{
    try {
        try {
            throw;
        } catch (const EAbort &) {
            // Silent by design: whoever raised it has already told the user.
        } catch (const Exception &e) {
            ShowException(e.Message());
        } catch (const std::exception &e) {
            ShowException(QString::fromLocal8Bit(e.what()));
        } catch (...) {
            ShowException(u"Erro desconhecido."_s);
        }
    } catch (...) {
        // The error box itself failed (no GUI left): nothing more can be done here.
    }
}

namespace {

// A message box over the window in front, captioned with the program's name.
void Caixa(QMessageBox::Icon icone, const QString &nome, const QString &message)
{
    QString title = QGuiApplication::applicationDisplayName();
    if (title.isEmpty())
        title = QCoreApplication::applicationName();
    QWidget *parent = QApplication::activeModalWidget();
    if (!parent)
        parent = QApplication::activeWindow();
    QMessageBox box(icone, title, message, QMessageBox::Ok, parent);
    box.setObjectName(nome);
    // Messages carry file and device text: markup in them is shown, never rendered.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace

void TApplication::ShowException(const QString &message)
{
    ++gErrorBoxes;
    Caixa(QMessageBox::Critical, u"ErrorBox"_s, message);
}

void TApplication::ShowMessage(const QString &message)
{
    Caixa(QMessageBox::NoIcon, u"MessageBox"_s, message);
}

void TApplication::Terminate()
{
    plat::Terminate();
}

int TApplication::TerminateRequests()
{
    return plat::TerminateRequests();
}

int TApplication::ErrorBoxesShown()
{
    return gErrorBoxes.load();
}

void TApplication::SetMainForm(QWidget *form)
{
    gMainForm = form;
}

QWidget *TApplication::MainForm()
{
    return gMainForm ? gMainForm.data() : QApplication::activeWindow();
}
