#include "Application.h"

#include "Exceptions.h"

#include <QMessageBox>
#include <QPointer>
#include <QWidget>
#include <atomic>

namespace {
std::atomic<int> gErrorBoxes{0};
QPointer<QWidget> gMainForm;
} // namespace

TApplication::TApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        HandleCurrentException();
        return true;
    }
}

void TApplication::ProcessMessages()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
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
            ShowException(QStringLiteral("Erro desconhecido."));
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
    Caixa(QMessageBox::Critical, QStringLiteral("ErrorBox"), message);
}

void TApplication::ShowMessage(const QString &message)
{
    Caixa(QMessageBox::NoIcon, QStringLiteral("MessageBox"), message);
}

namespace {
std::atomic<int> gTerminate{0};
}

void TApplication::Terminate()
{
    ++gTerminate;
    QCoreApplication::quit();
}

int TApplication::TerminateRequests()
{
    return gTerminate.load();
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
