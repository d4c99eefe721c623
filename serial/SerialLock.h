#pragma once
// Exclusive hold of an open serial device, so that a second opener is refused.

#include <cstdint>

namespace plat {
// Returns a token for UnlockSerialDevice, -1 when locking is not needed, -2 when the
// device is held by someone else.
int LockSerialDevice(std::intptr_t handle);
void UnlockSerialDevice(int token);
} // namespace plat
