// One weighing end to end against the simulated scale on a pseudo-terminal: the time
// from the start of a reading to the weight on screen, less the chosen delay, and the
// processor time used while the reading waits; on the machine as it is and with 1,000
// idle processes more, started here and stopped at the end. Goal: p99 of that overhead
// under 10 ms either way, since a technician feels the rare stall, not the median.
// Baseline in the same run, after each reading: the bare wait (TmRot.Delay of the same
// length) with nothing else around it.
// Usage: bench_reading [readings per round and side] [rounds] (default 100 and 5).

#include "ACombo.h"
#include "Application.h"
#include "BenchReport.h"
#include "MainBrundal.h"
#include "ProcessosOciosos.h"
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

struct Lado {
    std::vector<double> p99, p99Base, cpu, thread;
};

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

    const int delay = 50;
    const int runs = argc > 1 ? std::max(100, std::atoi(argv[1])) : 100;
    const int rounds = argc > 2 ? std::max(5, std::atoi(argv[2])) : 5;
    const int idle = 1000;
    TConfiguradorForm form;
    form.edDelay->setValue(delay);
    form.cbDinamico->setChecked(true);
    form.btnConnect->click();

    // One side of a round: p99 of the readings' overhead and of the bare waits'.
    const auto side = [&](Lado &l) {
        std::vector<double> overhead, baseline, cpuShare, threadShare;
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
                std::exit(1);
            }
            overhead.push_back((ms - delay) / 1e3);
            cpuShare.push_back(100.0 * cpu / (ms / 1000.0));
            threadShare.push_back(100.0 * thread / (ms / 1000.0));
            QElapsedTimer bare;
            bare.start();
            TmRot::Delay(delay);
            baseline.push_back((static_cast<double>(bare.nsecsElapsed()) / 1e6 - delay) / 1e3);
        }
        l.p99.push_back(bench::Percentil(overhead, 0.99));
        l.p99Base.push_back(bench::Percentil(baseline, 0.99));
        l.cpu.push_back(bench::Percentil(cpuShare, 0.5));
        l.thread.push_back(bench::Percentil(threadShare, 0.5));
    };

    bench::ProcessosOciosos machine;
    Lado without, with;
    double load = 0;
    for (int r = 0; r < rounds; ++r) {
        load = std::max(load, bench::Carga());
        const auto busy = [&] {
            if (!machine.Inicia(idle)) {
                std::fprintf(stderr, "could not start %d idle processes\n", idle);
                std::exit(1);
            }
            side(with);
            machine.Para();
        };
        if (r % 2 == 0) {
            side(without);
            busy();
        } else {
            busy();
            side(without);
        }
    }
    std::printf("%d readings per round and side, delay %d ms, %d rounds\n", runs, delay, rounds);
    for (const auto &[name, l] : {std::pair{"as it is", &without}, std::pair{"1,000 idle processes more", &with}}) {
        // The process figure includes the simulated scale's thread; the window's thread
        // alone is what the program costs.
        std::printf("%s: processor time during a reading, median %.2f%% of a core (the window's thread alone %.2f%%)\n",
                    name, bench::Resume(l->cpu).mediana, bench::Resume(l->thread).mediana);
        const bench::Stats ours = bench::Resume(l->p99), base = bench::Resume(l->p99Base);
        bench::Resultado(std::string("serial reading p99 beyond the delay, ") + name + " (baseline: bare delay)",
                         bench::Texto(ours, 1e3, "ms"), bench::Texto(base, 1e3, "ms"),
                         base.mediana > 0 ? ours.mediana / base.mediana : 0, "< 10 ms", ours.mediana * 1e3 < 10.0,
                         load);
    }
    return 0;
}
