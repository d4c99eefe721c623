#include "SerialSpeed.h"

#include <asm/termbits.h>
#include <cerrno>
#include <sys/ioctl.h>

namespace plat {

bool SetCustomSpeed(int fd, int baud)
{
#if defined(TCGETS2) && defined(BOTHER)
    termios2 t{};
    if (::ioctl(fd, TCGETS2, &t) != 0)
        return false;
    // The output speed in numbers; no input speed of its own means the same as output.
    t.c_cflag &= ~(CBAUD | (CBAUD << IBSHIFT));
    t.c_cflag |= BOTHER;
    t.c_ispeed = static_cast<speed_t>(baud);
    t.c_ospeed = static_cast<speed_t>(baud);
    return ::ioctl(fd, TCSETS2, &t) == 0;
#else
    (void)fd;
    (void)baud;
    errno = EINVAL;
    return false;
#endif
}

} // namespace plat
