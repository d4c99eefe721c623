#include "SerialLock.h"

namespace plat {
// Windows opens communication devices exclusively already.
int LockSerialDevice(std::intptr_t)
{
    return -1;
}
void UnlockSerialDevice(int) {}
} // namespace plat
