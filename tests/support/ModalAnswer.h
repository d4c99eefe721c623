#pragma once
// Answers modal windows through their real widgets, for every GUI test: wait for the
// next modal window, read what it shows, click a button by caption or name, press Esc.
// The action runs inside the modal window's own event loop, as a user's would.

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <functional>

namespace testsupport {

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

inline bool ClickButton(QWidget *w, const QString &captionOrName)
{
    QAbstractButton *b = FindButton(w, captionOrName);
    if (!b)
        return false;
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
// once; the poll stops after timeoutMs. `done`, when given, is set when the action ran.
// Windows that `wanted` turns down are passed over (a window closing on its way out).
inline void WhenModalWhere(std::function<bool(QWidget *)> wanted, std::function<void(QWidget *)> action,
                           int timeoutMs = 5000, bool *done = nullptr)
{
    auto *timer = new QTimer;
    auto *elapsed = new QElapsedTimer;
    elapsed->start();
    QPointer<QWidget> before = QApplication::activeModalWidget();
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, elapsed, before, wanted, action, timeoutMs, done] {
        QWidget *w = QApplication::activeModalWidget();
        const bool fresh = w && w != before.data() && w->isVisible() && wanted(w);
        if (!fresh && elapsed->elapsed() <= timeoutMs)
            return;
        timer->stop();
        timer->deleteLater();
        delete elapsed;
        if (fresh) {
            QPointer<QWidget> guard = w;
            action(w);
            if (done)
                *done = true;
            // A check that failed inside the action returned early: close the window so
            // the test reports the failure instead of waiting on it for ever.
            if (QTest::currentTestFailed() && guard && guard->isVisible())
                guard->close();
        }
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
