#pragma once
// Exclusive hold of an open serial device, so that a second opener is refused.
// Unix: a lock on the open device (flock) and the terminal's exclusive mode (TIOCEXCL),
// which turns away every later opener that is not root. Both live in the kernel and go
// with the process, a crash included; no lock file is written. A pseudo-terminal gets
// the lock only: its exclusive mode would outlive a crashed holder.

#include <cstdint>

namespace plat {
// Returns a token for UnlockSerialDevice, -1 when locking is not needed, -2 when the
// device is held by someone else.
int LockSerialDevice(std::intptr_t handle);
void UnlockSerialDevice(int token);
} // namespace plat
