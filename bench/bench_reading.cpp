// One weighing end to end against the simulated scale on a pseudo-terminal: the time
// from the start of a reading to the weight on screen, less the chosen delay (goal:
// under 10 ms), and the processor time used while the reading waits. Baseline in the
// same run: the bare wait (TmRot.Delay of the same length) with nothing else around it.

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
#include <ctime>
#include <vector>

namespace {
double CpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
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
    if (!sim.Start(prefix.path() + QStringLiteral("/dosdevices/com1"), &error)) {
        std::fprintf(stderr, "no pseudo-terminal: %s\n", qPrintable(error));
        return 1;
    }
    scalesim::Rule rule;
    rule.answer = "001234";
    sim.AddRule(rule);

    const int delay = 100;
    const int runs = 40;
    TConfiguradorForm form;
    form.edDelay->setValue(delay);
    form.cbDinamico->setChecked(true);
    form.btnConnect->click();

    std::vector<double> overhead, cpuShare, baseline;
    for (int i = 0; i < runs; ++i) {
        form.lbPesoLido->setText(QStringLiteral("---,---"));
        QElapsedTimer wall;
        const double cpu0 = CpuSeconds();
        wall.start();
        form.btEnviar->click();
        const double ms = static_cast<double>(wall.nsecsElapsed()) / 1e6;
        const double cpu = CpuSeconds() - cpu0;
        if (form.lbPesoLido->text() != QStringLiteral("1,234")) {
            std::fprintf(stderr, "reading %d failed: %s\n", i, qPrintable(form.lbPesoLido->text()));
            return 1;
        }
        overhead.push_back(ms - delay);
        cpuShare.push_back(100.0 * cpu / (ms / 1000.0));

        QElapsedTimer bare;
        bare.start();
        TmRot::Delay(delay);
        baseline.push_back(static_cast<double>(bare.nsecsElapsed()) / 1e6 - delay);
    }
    std::printf("readings: %d, delay %d ms; each, less the delay (ms):", runs, delay);
    for (double o : overhead)
        std::printf(" %.1f", o);
    std::printf("\n");
    // The worst cases follow the machine's scheduling: the bare wait shows them too.
    std::printf(
        "reading to weight on screen, less the delay: median %.2f ms, p90 %.2f ms, worst %.2f ms (goal < 10 ms)\n",
        Median(overhead), Percentile(overhead, 0.9), *std::max_element(overhead.begin(), overhead.end()));
    std::printf("baseline bare Delay(%d), less the delay:     median %.2f ms, p90 %.2f ms, worst %.2f ms\n", delay,
                Median(baseline), Percentile(baseline, 0.9), *std::max_element(baseline.begin(), baseline.end()));
    std::printf("processor time during a reading: median %.2f%% of a core\n", Median(cpuShare));
    return 0;
}
