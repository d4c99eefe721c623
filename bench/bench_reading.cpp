// One weighing end to end against the simulated scale on a pseudo-terminal: the time
// from the start of a reading to the weight on screen, less the chosen delay, and the
// processor time used while the reading waits. Goal: p99 of that overhead under 10 ms,
// since a technician feels the rare stall, not the median. Baseline in the same run: the
// bare wait (TmRot.Delay of the same length) with nothing else around it.
// Usage: bench_reading [readings] (default 200, enough for a p99 that is not the worst).

#include "ACombo.h"
#include "Application.h"
#include "MainBrundal.h"
#include "ScaleSimulator.h"
#include "mRotinas.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {
double CpuSeconds(clockid_t clock = CLOCK_PROCESS_CPUTIME_ID)
{
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}
double Percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(p * static_cast<double>(v.size() - 1))];
}
double Median(const std::vector<double> &v)
{
    return Percentile(v, 0.5);
}
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir prefix;
    qputenv("KESTROVA_PREFIX", prefix.path().toUtf8());
    TApplication app(argc, argv);
    scalesim::ScaleSimulator sim;
    QString error;
    if (!sim.Start(prefix.path() + u"/dosdevices/com1"_s, &error)) {
        std::fprintf(stderr, "no pseudo-terminal: %s\n", qPrintable(error));
        return 1;
    }
    scalesim::Rule rule;
    rule.answer = "001234";
    sim.AddRule(rule);

    const int delay = 100;
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    TConfiguradorForm form;
    form.edDelay->setValue(delay);
    form.cbDinamico->setChecked(true);
    form.btnConnect->click();

    std::vector<double> overhead, cpuShare, threadShare, baseline;
    for (int i = 0; i < runs; ++i) {
        form.lbPesoLido->setText(u"---,---"_s);
        QElapsedTimer wall;
        const double cpu0 = CpuSeconds();
        const double thread0 = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        wall.start();
        form.btEnviar->click();
        const double ms = static_cast<double>(wall.nsecsElapsed()) / 1e6;
        const double cpu = CpuSeconds() - cpu0;
        const double thread = CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - thread0;
        if (form.lbPesoLido->text() != u"1,234"_s) {
            std::fprintf(stderr, "reading %d failed: %s\n", i, qPrintable(form.lbPesoLido->text()));
            return 1;
        }
        overhead.push_back(ms - delay);
        cpuShare.push_back(100.0 * cpu / (ms / 1000.0));
        threadShare.push_back(100.0 * thread / (ms / 1000.0));

        QElapsedTimer bare;
        bare.start();
        TmRot::Delay(delay);
        baseline.push_back(static_cast<double>(bare.nsecsElapsed()) / 1e6 - delay);
    }
    std::printf("readings: %d, delay %d ms; each, less the delay (ms):", runs, delay);
    for (double o : overhead)
        std::printf(" %.1f", o);
    std::printf("\n");
    const auto report = [](const char *what, const std::vector<double> &v) {
        std::printf("%s median %.2f ms, p90 %.2f ms, p99 %.2f ms, worst %.2f ms\n", what, Median(v), Percentile(v, 0.9),
                    Percentile(v, 0.99), *std::max_element(v.begin(), v.end()));
    };
    report("reading to weight on screen, less the delay:", overhead);
    // The worst cases follow the machine's scheduling too: the bare wait shows how much.
    report("baseline bare Delay, less the delay:        ", baseline);
    // The process figure includes the simulated scale's thread; the window's thread alone
    // is what the program costs.
    std::printf("processor time during a reading: median %.2f%% of a core, p90 %.2f%% (the window's thread alone: "
                "median %.2f%%, p90 %.2f%%)\n",
                Median(cpuShare), Percentile(cpuShare, 0.9), Median(threadShare), Percentile(threadShare, 0.9));
    const double p99 = Percentile(overhead, 0.99);
    std::printf("goal p99 overhead under 10 ms: %s (p99 %.2f ms)\n", p99 < 10.0 ? "met" : "NOT met", p99);
    return 0;
}
