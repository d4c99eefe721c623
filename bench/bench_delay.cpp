// Processor time used while TmRot.Delay waits one second, beside the baseline of a
// busy wait that processes messages in a tight loop. Goal: under 5% of a core.

#include "BenchReport.h"
#include "mRotinas.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTimer>
#include <cstdio>
#include <ctime>
#include <vector>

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

    // Alternated rounds, so the machine's drift falls on both alike.
    std::vector<double> delayPct, busyPct;
    int delayTicks = 0;
    double load = 0;
    const auto delayRound = [&] {
        const int before = ticks;
        const Sample d = Measure([] { TmRot::Delay(1000); });
        delayTicks = ticks - before;
        delayPct.push_back(100.0 * d.cpu / d.wall);
    };
    const auto busyRound = [&] {
        const Sample b = Measure([] {
            QElapsedTimer t;
            t.start();
            while (t.elapsed() < 1000)
                QCoreApplication::processEvents(QEventLoop::AllEvents);
        });
        busyPct.push_back(100.0 * b.cpu / b.wall);
    };
    for (int r = 0; r < 5; ++r) {
        load = std::max(load, bench::Carga());
        if (r % 2 == 0) {
            delayRound();
            busyRound();
        } else {
            busyRound();
            delayRound();
        }
    }
    const bench::Stats d = bench::Resume(delayPct), b = bench::Resume(busyPct);
    std::printf("Delay(1000) beside a busy wait of 1 s processing messages, 5 rounds; timer ticks during the last "
                "Delay: %d\n",
                delayTicks);
    bench::Resultado("processor time while Delay(1000) waits (baseline: busy wait), % of a core",
                     bench::Texto(d, 1, "%"), bench::Texto(b, 1, "%"), b.mediana > 0 ? d.mediana / b.mediana : 0,
                     "< 5% of a core", d.mediana < 5.0, load);
    return 0;
}
