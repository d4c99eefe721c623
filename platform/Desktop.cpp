/*
 * Keeps the taskbar progress and the beep history in process-wide atomics that the getters read
 * back; a beep sounds only under a QApplication.
 */
#include "Desktop.h"

#include <QApplication>
#include <atomic>

namespace plat {
namespace {
std::atomic<TTaskbarProgressState> gState{tpsNone};
std::atomic<std::uint64_t> gCompleted{0};
std::atomic<std::uint64_t> gTotal{0};
std::atomic<TBeep> gLastBeep{TBeep::Default};
std::atomic<int> gBeeps{0};
} // namespace

// A state change first fills the bar, so completed and total both read 1 afterwards.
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
    ++gBeeps;
    // Under a console QCoreApplication, or with no application at all, the beep is only recorded.
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        QApplication::beep();
}

TBeep LastBeep()
{
    return gLastBeep.load();
}
int BeepCount()
{
    return gBeeps.load();
}

} // namespace plat
