#pragma once
// The application object: runs the event loop and is the one place where errors that
// escape an event handler are caught. EAbort ends the handler silently; any other
// error is shown in the standard error box and the program goes on.
// SIGXFSZ is ignored, so a write past the file-size limit (ulimit -f) fails like a full
// disk and the save that met it says so, instead of ending the program without a word.

#include <QApplication>
#include <exception>
#include <type_traits>
#include <utility>

class TApplication : public QApplication {
    Q_OBJECT
public:
    // Installs the desktop's user-interface services for its lifetime.
    TApplication(int &argc, char **argv);
    ~TApplication() override;

    bool notify(QObject *receiver, QEvent *event) override;

    // Runs the pending events of the GUI thread once (timers, input, paints).
    static void ProcessMessages();

    // Reports the exception being handled; call only inside a catch block.
    static void HandleCurrentException() noexcept;
    // The standard error box: a critical message box with the error's text.
    static void ShowException(const QString &message);
    // The plain message box: the program's name as caption, the text and OK.
    static void ShowMessage(const QString &message);
    // Number of error boxes shown so far in this process (for tests and diagnostics).
    static int ErrorBoxesShown();

    // Asks the application to end (its event loop returns); counted, so a test without a
    // running loop sees the request.
    static void Terminate();
    static int TerminateRequests();

    // The program's main window, on which dialogs may centre; the active window when unset.
    static void SetMainForm(QWidget *form);
    static QWidget *MainForm();
};

// Wraps a slot so that an error thrown in it is reported like one thrown from an event.
// Qt does not let exceptions cross its signal dispatch, so every handler is connected
// through this.
template <class F> auto Guarded(F f)
{
    return [f = std::move(f)](auto &&...args) {
        try {
            // Signals may carry more arguments than the handler takes (or a private tag).
            if constexpr (std::is_invocable_v<const F &, decltype(args)...>)
                f(std::forward<decltype(args)>(args)...);
            else
                f();
        } catch (...) {
            TApplication::HandleCurrentException();
        }
    };
}
