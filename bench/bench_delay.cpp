// Processor time used while TmRot.Delay waits one second, beside the baseline of a
// busy wait that processes messages in a tight loop. Goal: under 5% of a core.

#include "mRotinas.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTimer>
#include <cstdio>
#include <ctime>

namespace {
double CpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

struct Sample {
    double wall = 0, cpu = 0;
};

template <class F> Sample Measure(F wait)
{
    QElapsedTimer wall;
    const double cpu0 = CpuSeconds();
    wall.start();
    wait();
    return {static_cast<double>(wall.nsecsElapsed()) / 1e9, CpuSeconds() - cpu0};
}
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // A timer of the window keeps ticking during the wait, as in a real exchange.
    QTimer timer;
    int ticks = 0;
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start(50);

    const Sample delay = Measure([] { TmRot::Delay(1000); });
    const int delayTicks = ticks;
    const Sample busy = Measure([] {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 1000)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
    });

    const double delayPct = 100.0 * delay.cpu / delay.wall;
    const double busyPct = 100.0 * busy.cpu / busy.wall;
    std::printf("Delay(1000):            wall %.3f s, cpu %.4f s = %.2f%% of a core, timer ticks %d\n", delay.wall,
                delay.cpu, delayPct, delayTicks);
    std::printf("baseline busy wait:     wall %.3f s, cpu %.4f s = %.2f%% of a core\n", busy.wall, busy.cpu, busyPct);
    std::printf("ratio Delay/busy wait:  %.4f\n", busy.cpu > 0 ? delay.cpu / busy.cpu : 0.0);
    std::printf("goal (< 5%% of a core): %s\n", delayPct < 5.0 ? "met" : "NOT met");
    return 0;
}
