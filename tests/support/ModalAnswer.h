#pragma once
// Answers the next modal window through its real widgets: waits for it to become the
// active modal widget, lets the test read it, then clicks a button by its text.

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTimer>
#include <functional>

namespace testsupport {

struct ModalSeen {
    bool shown = false;
    QString title;
    QStringList texts; // every label's text, in widget order
};

// Arms a poll that answers the next modal window by clicking the button whose text
// (without '&') equals `buttonText`; the record is filled when the window is seen.
inline void AnswerNextModal(ModalSeen &seen, const QString &buttonText, int timeoutMs = 5000)
{
    auto *timer = new QTimer;
    auto *elapsed = new QElapsedTimer;
    elapsed->start();
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, elapsed, &seen, buttonText, timeoutMs] {
        QWidget *w = QApplication::activeModalWidget();
        if (!w) {
            if (elapsed->elapsed() > timeoutMs) {
                timer->stop();
                timer->deleteLater();
                delete elapsed;
            }
            return;
        }
        seen.shown = true;
        seen.title = w->windowTitle();
        for (QLabel *l : w->findChildren<QLabel *>())
            if (!l->text().isEmpty())
                seen.texts << l->text();
        for (QAbstractButton *b : w->findChildren<QAbstractButton *>()) {
            if (b->text().remove(QLatin1Char('&')) == buttonText) {
                b->click();
                break;
            }
        }
        timer->stop();
        timer->deleteLater();
        delete elapsed;
    });
    timer->start();
}

} // namespace testsupport
