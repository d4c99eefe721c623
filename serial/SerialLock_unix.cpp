#include "SerialLock.h"

#include <cerrno>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace plat {
namespace {

// The slave side of a pseudo-terminal (majors 136 to 143). Its terminal lives as long as
// the other side (a simulator, a bridge) keeps it open, and so would its exclusive mode:
// a holder that crashed would keep every ordinary user out until that side restarts.
bool IsPseudoTerminal(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode))
        return false;
    const unsigned int m = major(st.st_rdev);
    return m >= 136 && m <= 143;
}

} // namespace

// Both holds live in the kernel, not on disk, and go with the process, a crash included:
// the lock with the open file, the exclusive mode with the terminal, which a real port
// drops when its last opener goes.
int LockSerialDevice(std::intptr_t handle)
{
    const int fd = static_cast<int>(handle);
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK)
        return -2;
    // Later openers that are not root get "busy", whatever they respect: programs on
    // QSerialPort, terminal programs, a cat of the device.
    if (!IsPseudoTerminal(fd))
        ::ioctl(fd, TIOCEXCL);
    return fd;
}

void UnlockSerialDevice(int token)
{
    if (token < 0)
        return;
    if (!IsPseudoTerminal(token))
        ::ioctl(token, TIOCNXCL);
    ::flock(token, LOCK_UN);
}

} // namespace plat
