#include "System.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <chrono>

namespace plat {

std::uint32_t GetTickCount()
{
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(ms.count()));
}

namespace {
QScreen *Screen()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) ? QGuiApplication::primaryScreen() : nullptr;
}
} // namespace

int ScreenWidth()
{
    QScreen *s = Screen();
    return s ? s->geometry().width() : 1024;
}

int ScreenHeight()
{
    QScreen *s = Screen();
    return s ? s->geometry().height() : 768;
}

void WaitProcessingMessages(std::uint32_t msecs)
{
    QElapsedTimer elapsed;
    elapsed.start();
    const qint64 target = static_cast<qint64>(msecs) * 1000000;
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) {
        QThread::msleep(msecs);
        return;
    }
    // Pending events run once even for a zero wait.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    while (elapsed.nsecsElapsed() < target) {
        const qint64 leftMs = (target - elapsed.nsecsElapsed() + 999999) / 1000000;
        // A local loop blocks in the OS wait until an event or our own wake-up timer.
        QEventLoop loop;
        QTimer wake;
        wake.setSingleShot(true);
        wake.setTimerType(Qt::PreciseTimer);
        QObject::connect(&wake, &QTimer::timeout, &loop, &QEventLoop::quit);
        wake.start(static_cast<int>(leftMs));
        // Once the application is quitting every new loop returns at once (-1): waiting on
        // would spin a core until the deadline for a reading nobody will see.
        if (loop.exec(QEventLoop::AllEvents) != 0)
            return;
    }
}

void ProcessMessages()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

namespace {
std::atomic<int> gTerminate{0};
}

void Terminate()
{
    ++gTerminate;
    QCoreApplication::quit();
}

int TerminateRequests()
{
    return gTerminate.load();
}

} // namespace plat
