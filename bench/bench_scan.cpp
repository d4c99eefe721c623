// The port scan over 8 simulated ports by 4 speeds by 2 formats by 3 commands, with the
// scale on the last port and the last speed, beside the same number of plain
// open-write-wait-close cycles with the same waits. Goals: the scan costs at most 1.1x
// the sum of its waits and ends in under 30 s with the default waits.
//
// A pseudo-terminal refuses 7 data bits with parity at once, so those combinations cost
// no wait in either column; they are counted apart.

#include "ComPort.h"
#include "ProcuraBalanca.h"
#include "ScaleSimulator.h"
#include "mRotinas.h"
#include <QCoreApplication>

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>
#include <vector>

using namespace Qt::Literals::StringLiterals;

int main(int argc, char **argv)
{
    QTemporaryDir prefix;
    qputenv("KESTROVA_PREFIX", prefix.path().toUtf8());
    QCoreApplication app(argc, argv);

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

    procura::TProcuraBalanca scan([] { return std::make_unique<TApdComPort>(); }, opcoes);
    std::vector<procura::Combinacao> tentadas;
    scan.AoTentar = [&](int, int, const procura::Combinacao &c) { tentadas.push_back(c); };
    QElapsedTimer t;
    t.start();
    const procura::Resultado r = scan.Executa();
    const double scanMs = static_cast<double>(t.nsecsElapsed()) / 1e6;
    if (!r.achada) {
        std::fprintf(stderr, "the scan did not find the scale\n");
        return 1;
    }

    // The same exchanges done plainly: open, write, wait the whole wait, close.
    int comEspera = 0;
    t.restart();
    for (const procura::Combinacao &c : tentadas) {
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
        mRot::Delay(static_cast<std::uint32_t>(opcoes.esperaMs));
        porta.DonePort();
        ++comEspera;
    }
    const double plainMs = static_cast<double>(t.nsecsElapsed()) / 1e6;
    const double esperas = static_cast<double>(comEspera) * opcoes.esperaMs;

    std::printf("found: %s after %d combinations (%zu tried, %d with a wait of %d ms, %zu refused at once)\n",
                qPrintable(r.achada->Descricao()), r.tentadas, tentadas.size(), comEspera, opcoes.esperaMs,
                tentadas.size() - static_cast<std::size_t>(comEspera));
    std::printf("scan                                %9.1f ms\n", scanMs);
    std::printf("plain open-write-wait-close cycles  %9.1f ms\n", plainMs);
    std::printf("sum of the waits                    %9.1f ms\n", esperas);
    std::printf("scan / sum of the waits             %9.3f   plain / sum of the waits %.3f\n", scanMs / esperas,
                plainMs / esperas);
    std::printf("goal scan <= 1.1x the sum of its waits: %s\n", scanMs <= 1.1 * esperas ? "met" : "NOT met");
    std::printf("goal scan under 30 s:                   %s\n", scanMs < 30000 ? "met" : "NOT met");
    return 0;
}
