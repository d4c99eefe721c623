#pragma once
// Desktop services with no direct equivalent on every desktop: the taskbar progress of
// the application's button, and the system's message beeps. Where the desktop has no
// taskbar progress the requested state is only kept, so it can be read back.

#include <cstdint>

enum TTaskbarProgressState { tpsNone, tpsIndeterminate, tpsNormal, tpsError, tpsPaused };

// The system sounds of the message kinds.
enum class TBeep { Exclamation, Hand, Asterisk, Question, Default };

namespace plat {

// Returns whether the desktop took the request (here: always, the state is kept).
bool SetTaskbarProgressState(TTaskbarProgressState state);
bool SetTaskbarProgressValue(std::uint64_t completed, std::uint64_t total);
TTaskbarProgressState TaskbarProgressState();
std::uint64_t TaskbarProgressCompleted();
std::uint64_t TaskbarProgressTotal();

void MessageBeep(TBeep beep);
// The last beep sounded and how many so far (for tests and diagnostics).
TBeep LastBeep();
int BeepCount();

} // namespace plat
