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
// A tone of a pitch (Hz) and a length (ms). This desktop has no way to ask for either:
// it sounds the plain beep, and the request is kept for LastBip.
void Bip(int frequencia, int duracao);

struct TBip {
    int Frequencia = 0;
    int Duracao = 0;
};

// The last message beep, the last tone asked of Bip, and how many of both so far (for
// tests and diagnostics).
TBeep LastBeep();
TBip LastBip();
int BeepCount();

} // namespace plat
