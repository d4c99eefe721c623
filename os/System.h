#pragma once
// Small services of the OS: the millisecond tick counter and the screen size.

#include <cstdint>

namespace plat {

// Milliseconds since an arbitrary start, wrapping after about 49.7 days; use unsigned
// differences.
std::uint32_t GetTickCount();

// The primary screen in pixels (1024 x 768 when there is no screen at all).
int ScreenWidth();
int ScreenHeight();

// Waits at least `msecs` milliseconds while the GUI thread keeps handling timers, input
// and paints. The thread sleeps in the event loop between events: no core is kept busy.
void WaitProcessingMessages(std::uint32_t msecs);
// Runs the pending events of the calling thread once (timers, input, paints).
void ProcessMessages();

// Asks the application to end (its event loop returns); counted, so a test without a
// running loop sees the request.
void Terminate();
int TerminateRequests();

} // namespace plat
