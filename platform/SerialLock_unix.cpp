/*
 * Takes a non-blocking exclusive flock on an open serial descriptor; the token is the descriptor,
 * -2 when locked elsewhere, or -1.
 */
#include "SerialLock.h"

#include <cerrno>
#include <sys/file.h>

namespace plat {

int LockSerialDevice(std::intptr_t handle)
{
    const int fd = static_cast<int>(handle);
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        return fd;
    return errno == EWOULDBLOCK ? -2 : -1;
}

void UnlockSerialDevice(int token)
{
    if (token >= 0)
        ::flock(token, LOCK_UN);
}

} // namespace plat
