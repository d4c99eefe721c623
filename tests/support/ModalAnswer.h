#pragma once
// Answers modal windows through their real widgets, for every GUI test: wait for the
// next modal window, read what it shows, click a button by caption or name, press Esc.
// The action runs inside the modal window's own event loop, as a user's would.

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <functional>

namespace testsupport {

using namespace Qt::Literals::StringLiterals;

// The caption as shown, without the accelerator marks.
inline QString Caption(const QAbstractButton *b)
{
    return b->text().remove(QLatin1Char('&'));
}

// A visible button of the window whose caption (without '&') or object name matches.
inline QAbstractButton *FindButton(QWidget *w, const QString &captionOrName)
{
    for (QAbstractButton *b : w->findChildren<QAbstractButton *>())
        if (b->isVisible() && (Caption(b) == captionOrName || b->objectName() == captionOrName))
            return b;
    return nullptr;
}

// The running test function and data row: a poll never outlives the test that set it.
inline QString CurrentTest()
{
    const char *function = QTest::currentTestFunction();
    const char *tag = QTest::currentDataTag();
    return QString::fromUtf8(function ? function : "") + QLatin1Char('/') + QString::fromUtf8(tag ? tag : "");
}

// Closes a modal window without choosing any of its buttons.
inline void CloseModal(QWidget *w)
{
    if (auto *d = qobject_cast<QDialog *>(w))
        d->done(QDialog::Rejected);
    else
        w->close();
}

// A missing button fails the test and closes the window, so the code under test goes on
// instead of waiting on it until the suite's timeout.
inline bool ClickButton(QWidget *w, const QString &captionOrName)
{
    QAbstractButton *b = FindButton(w, captionOrName);
    if (!b) {
        QTest::qFail(qPrintable(u"no button \"%1\" in the window \"%2\""_s.arg(captionOrName, w->windowTitle())),
                     __FILE__, __LINE__);
        CloseModal(w);
        return false;
    }
    b->click();
    return true;
}

// Esc goes to the focused control, as a key press does.
inline void PressKey(QWidget *w, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget *target = w->focusWidget() ? w->focusWidget() : w;
    QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
}

inline void PressEsc(QWidget *w)
{
    PressKey(w, Qt::Key_Escape);
}

// Every non-empty label text of the window, in widget order.
inline QStringList Texts(QWidget *w)
{
    QStringList out;
    for (QLabel *l : w->findChildren<QLabel *>())
        if (!l->text().isEmpty())
            out << l->text();
    return out;
}

// Runs `action` with the next modal window that is not the one active now. Returns at
// once; `done`, when given, is set when the action ran. Windows that `wanted` turns down
// are passed over (a window closing on its way out). No window within timeoutMs fails the
// test; one that opens later in the same test is closed so the test cannot hang on it.
// The poll ends with its test: it never acts on the next test's window.
inline void WhenModalWhere(std::function<bool(QWidget *)> wanted, std::function<void(QWidget *)> action,
                           int timeoutMs = 5000, bool *done = nullptr)
{
    // Owned by the application too: a poll set in a suite's last test goes with it.
    auto *timer = new QTimer(QCoreApplication::instance());
    auto *elapsed = new QElapsedTimer;
    elapsed->start();
    QPointer<QWidget> before = QApplication::activeModalWidget();
    const QString test = CurrentTest();
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, elapsed, before, wanted, action, timeoutMs, done, test] {
        const auto finish = [timer, elapsed] {
            timer->stop();
            timer->deleteLater();
            delete elapsed;
        };
        if (CurrentTest() != test) {
            finish();
            return;
        }
        QWidget *w = QApplication::activeModalWidget();
        const bool fresh = w && w != before.data() && w->isVisible() && wanted(w);
        const bool expired = elapsed->elapsed() > timeoutMs;
        if (fresh && expired) {
            QTest::qFail(
                qPrintable(
                    u"the window \"%1\" opened after %2 ms; closed unanswered"_s.arg(w->windowTitle()).arg(timeoutMs)),
                __FILE__, __LINE__);
            CloseModal(w);
            finish();
            return;
        }
        if (!fresh) {
            if (expired && !timer->property("failed").toBool()) {
                timer->setProperty("failed", true);
                QTest::qFail(qPrintable(u"no modal window opened within %1 ms"_s.arg(timeoutMs)), __FILE__, __LINE__);
            }
            return;
        }
        finish();
        QPointer<QWidget> guard = w;
        action(w);
        if (done)
            *done = true;
        // A check that failed inside the action returned early: close the window so
        // the test reports the failure instead of waiting on it for ever.
        if (QTest::currentTestFailed() && guard && guard->isVisible())
            CloseModal(guard);
    });
    timer->start();
}

// For the rest of the test no modal window may open: one that does fails the test and
// is closed at once.
inline void NoModalExpected()
{
    // Owned by the application too: a poll set in a suite's last test goes with it.
    auto *timer = new QTimer(QCoreApplication::instance());
    QPointer<QWidget> before = QApplication::activeModalWidget();
    const QString test = CurrentTest();
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, before, test] {
        if (CurrentTest() != test) {
            timer->stop();
            timer->deleteLater();
            return;
        }
        QWidget *w = QApplication::activeModalWidget();
        if (!w || w == before.data() || !w->isVisible())
            return;
        QStringList texts;
        for (QLabel *l : w->findChildren<QLabel *>())
            if (!l->text().isEmpty())
                texts << l->text();
        QTest::qFail(qPrintable(u"unexpected window: "_s + texts.join(QLatin1Char('|'))), __FILE__, __LINE__);
        CloseModal(w);
    });
    timer->start();
}

inline void WhenModal(std::function<void(QWidget *)> action, int timeoutMs = 5000, bool *done = nullptr)
{
    WhenModalWhere([](QWidget *) { return true; }, std::move(action), timeoutMs, done);
}

struct ModalSeen {
    bool shown = false;
    QString title;
    QStringList texts; // every label's text, in widget order
    QStringList buttons;
};

// Answers the next modal window by clicking the button with this caption or name.
inline void AnswerNextModal(ModalSeen &seen, const QString &buttonText, int timeoutMs = 5000)
{
    WhenModal(
        [&seen, buttonText](QWidget *w) {
            seen.shown = true;
            seen.title = w->windowTitle();
            seen.texts = Texts(w);
            for (QAbstractButton *b : w->findChildren<QAbstractButton *>())
                if (b->isVisible())
                    seen.buttons << b->text();
            ClickButton(w, buttonText);
        },
        timeoutMs);
}

} // namespace testsupport
