// Opening and closing the serial port, as each reading does, on the machine as it is and
// with 1,000 idle processes more: before each opening the port is looked at for another
// program holding it, and that look must not grow with the machine's processes. Goals:
// p99 under 10 ms with the 1,000 processes, and within 1.5x of the p99 without them.
// Beside it, for reference, the walk over every process's descriptors that the look
// saves.
//   bench_port_open [rounds=5] [openings per round and side=1000]

#include "BenchReport.h"
#include "ComPort.h"
#include "DeviceAccess.h"
#include "ProcessosOciosos.h"
#include "ScaleSimulator.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

double P99AbreFecha(int vezes)
{
    std::vector<double> t;
    t.reserve(static_cast<std::size_t>(vezes));
    for (int i = 0; i < vezes; ++i) {
        TApdComPort porta;
        porta.PromptForPort = false;
        porta.SetComNumber(1);
        t.push_back(bench::Segundos([&] {
            porta.InitPort();
            porta.DonePort();
        }));
    }
    return bench::Percentil(t, 0.99);
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir prefix;
    qputenv("KESTROVA_PREFIX", prefix.path().toUtf8());
    QCoreApplication app(argc, argv);
    const int rodadas = argc > 1 ? std::max(5, std::atoi(argv[1])) : 5;
    const int vezes = argc > 2 ? std::max(100, std::atoi(argv[2])) : 1000;
    const int ociosos = 1000;
    scalesim::ScaleSimulator sim;
    QString erro;
    if (!sim.Start(prefix.path() + u"/dosdevices/com1"_s, &erro)) {
        std::fprintf(stderr, "no pseudo-terminal: %s\n", qPrintable(erro));
        return 1;
    }

    bench::ProcessosOciosos maquina;
    std::vector<double> semEles, comEles, andar;
    double carga = 0;
    for (int r = 0; r < rodadas; ++r) {
        carga = std::max(carga, bench::Carga());
        const auto com = [&] {
            if (!maquina.Inicia(ociosos)) {
                std::fprintf(stderr, "could not start %d idle processes\n", ociosos);
                std::exit(1);
            }
            comEles.push_back(P99AbreFecha(vezes));
            andar.push_back(bench::Segundos([&] { plat::DeviceHolders(sim.SlavePath()); }));
            maquina.Para();
        };
        const auto sem = [&] { semEles.push_back(P99AbreFecha(vezes)); };
        if (r % 2 == 0) {
            sem();
            com();
        } else {
            com();
            sem();
        }
    }
    const bench::Stats c = bench::Resume(comEles), s = bench::Resume(semEles);
    std::printf("p99 of %d openings and closings per round and side, %d rounds; the walk over every process "
                "with the 1,000 processes: %s\n",
                vezes, rodadas, bench::Texto(bench::Resume(andar), 1e3, "ms").c_str());
    const double razao = s.mediana > 0 ? c.mediana / s.mediana : 0;
    bench::Resultado("port open+close p99, 1,000 idle processes more (baseline: without them)",
                     bench::Texto(c, 1e3, "ms"), bench::Texto(s, 1e3, "ms"), razao, "< 10 ms and <= 1.5x",
                     c.mediana * 1e3 < 10.0 && razao <= 1.5, carga);
    return 0;
}
