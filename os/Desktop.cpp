/*
 * Keeps the taskbar progress and the beep requests in process-wide atomics instead of showing
 * them, so tests and diagnostics can read back the last state, value, beep and tone. Every beep or
 * tone goes through Soa, which counts it and then plays the UI service's one plain sound.
 */
#include "Desktop.h"

#include "UiServices.h"

#include <atomic>

namespace plat {
namespace {
std::atomic<TTaskbarProgressState> gState{tpsNone};
std::atomic<std::uint64_t> gCompleted{0};
std::atomic<std::uint64_t> gTotal{0};
std::atomic<TBeep> gLastBeep{TBeep::Default};
std::atomic<int> gBeeps{0};
std::atomic<int> gBipFrequencia{0};
std::atomic<int> gBipDuracao{0};

void Soa()
{
    // Counted before the sound plays, so BeepCount includes this beep even if Som throws.
    ++gBeeps;
    ui::Servicos().Som();
}
} // namespace

bool SetTaskbarProgressState(TTaskbarProgressState state)
{
    // As the classic routine does: a full bar, then the state.
    SetTaskbarProgressValue(1, 1);
    gState = state;
    return true;
}

bool SetTaskbarProgressValue(std::uint64_t completed, std::uint64_t total)
{
    gCompleted = completed;
    gTotal = total;
    return true;
}

TTaskbarProgressState TaskbarProgressState()
{
    return gState.load();
}
std::uint64_t TaskbarProgressCompleted()
{
    return gCompleted.load();
}
std::uint64_t TaskbarProgressTotal()
{
    return gTotal.load();
}

void MessageBeep(TBeep beep)
{
    gLastBeep = beep;
    Soa();
}

void Bip(int frequencia, int duracao)
{
    gBipFrequencia = frequencia;
    gBipDuracao = duracao;
    Soa();
}

TBeep LastBeep()
{
    return gLastBeep.load();
}
TBip LastBip()
{
    return {gBipFrequencia.load(), gBipDuracao.load()};
}
int BeepCount()
{
    return gBeeps.load();
}

} // namespace plat
