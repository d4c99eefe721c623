// The port scan over 8 simulated ports by 4 speeds by 2 formats by 3 commands, with the
// scale on the last port at the last speed, beside the plain exchanges of the slowest
// single port (open, write, wait the whole wait, close, one after the other): the ports
// are tried side by side, so the whole scan should cost about one port's waits. Measured
// on the machine as it is and with 1,000 idle processes more. Goals: within 1.2x the
// slowest port's waits, and under 10 s on real ports.
//
// A pseudo-terminal refuses 7 data bits with parity at once, so those combinations cost
// no wait here; a real port waits for each. The projection for real ports scales the
// measured ratio to every combination waiting.

#include "BenchReport.h"
#include "ComPort.h"
#include "ProcessosOciosos.h"
#include "ProcuraBalanca.h"
#include "ScaleSimulator.h"
#include "mRotinas.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

struct Volta {
    double scan = 0;
    bool achou = false;
};

Volta Procura(const procura::Opcoes &opcoes, std::vector<procura::Combinacao> *tentadas = nullptr)
{
    procura::TProcuraBalanca scan([] { return std::make_unique<TApdComPort>(); }, opcoes);
    if (tentadas)
        scan.AoTentar = [&](int, int, const procura::Combinacao &c) { tentadas->push_back(c); };
    Volta v;
    v.scan = bench::Segundos([&] { v.achou = scan.Executa().achada.has_value(); });
    return v;
}

// One port's exchanges done plainly; returns how many waited.
int Simples(const std::vector<procura::Combinacao> &combinacoes, int esperaMs)
{
    int comEspera = 0;
    for (const procura::Combinacao &c : combinacoes) {
        TApdComPort porta;
        porta.PromptForPort = false;
        porta.SetComNumber(c.porta);
        porta.SetBaud(c.baud);
        porta.SetDataBits(c.bitsDados);
        porta.SetParity(c.paridade);
        try {
            porta.InitPort();
        } catch (const Exception &) {
            continue; // refused at once, as in the scan
        }
        if (!c.comando.isEmpty())
            porta.PutString(c.comando);
        mRot::Delay(static_cast<std::uint32_t>(esperaMs));
        porta.DonePort();
        ++comEspera;
    }
    return comEspera;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir prefix;
    qputenv("KESTROVA_PREFIX", prefix.path().toUtf8());
    QCoreApplication app(argc, argv);
    const int rodadas = argc > 1 ? std::max(5, std::atoi(argv[1])) : 5;
    const int ociosos = 1000;

    const procura::Opcoes opcoes;
    std::vector<std::unique_ptr<scalesim::ScaleSimulator>> sims;
    for (int com = 1; com <= 8; ++com) {
        auto sim = std::make_unique<scalesim::ScaleSimulator>();
        QString error;
        if (!sim->Start(prefix.path() + u"/dosdevices/com%1"_s.arg(com), &error)) {
            std::fprintf(stderr, "no pseudo-terminal: %s\n", qPrintable(error));
            return 1;
        }
        sims.push_back(std::move(sim));
    }
    scalesim::Rule escala = scalesim::FamilyRule(scalesim::Family::Stx5, 1.234);
    escala.onlyBaud = opcoes.velocidades.last();
    sims.back()->SetRule(escala);

    // Which combinations the scan tries, per port; the slowest port is the one with most.
    std::vector<procura::Combinacao> tentadas;
    if (!Procura(opcoes, &tentadas).achou) {
        std::fprintf(stderr, "the scan did not find the scale\n");
        return 1;
    }
    std::map<int, std::vector<procura::Combinacao>> porPorta;
    for (const procura::Combinacao &c : tentadas)
        porPorta[c.porta].push_back(c);
    const auto lenta = std::max_element(porPorta.begin(), porPorta.end(), [](const auto &a, const auto &b) {
                           return a.second.size() < b.second.size();
                       })->second;
    const int esperas = Simples(lenta, opcoes.esperaMs);
    std::printf("scan: %zu exchanges on %zu ports; the slowest port tries %zu, %d of them with a wait of %d ms\n",
                tentadas.size(), porPorta.size(), lenta.size(), esperas, opcoes.esperaMs);

    bench::ProcessosOciosos maquina;
    for (const bool cheia : {false, true}) {
        if (cheia && !maquina.Inicia(ociosos)) {
            std::fprintf(stderr, "could not start %d idle processes\n", ociosos);
            return 1;
        }
        bool achou = true;
        const bench::Par p = bench::Alternado(
            rodadas,
            [&] {
                const Volta v = Procura(opcoes);
                achou = achou && v.achou;
                return v.scan;
            },
            [&] { return bench::Segundos([&] { Simples(lenta, opcoes.esperaMs); }); });
        if (!achou) {
            std::fprintf(stderr, "a scan did not find the scale\n");
            return 1;
        }
        const std::string onde = cheia ? ", 1,000 idle processes more" : "";
        bench::Resultado("port scan 8 ports side by side vs slowest port's waits" + onde, p, 1.2);
        if (!cheia) {
            // On real ports 7E1 waits too: every combination of a port costs its wait.
            const std::size_t porPortaReal =
                static_cast<std::size_t>(opcoes.velocidades.size() * opcoes.formatos.size() * opcoes.comandos.size());
            const double projetado = p.Razao() * static_cast<double>(porPortaReal) * opcoes.esperaMs / 1e3;
            char nosso[64], base[64];
            std::snprintf(nosso, sizeof nosso, "%.2f s projected", projetado);
            std::snprintf(base, sizeof base, "%zu waits of %d ms a port", porPortaReal, opcoes.esperaMs);
            bench::Resultado("port scan on real ports (every combination waits)", nosso, base, -1, "< 10 s",
                             projetado < 10.0, p.cargaMax);
        }
    }
    return 0;
}
