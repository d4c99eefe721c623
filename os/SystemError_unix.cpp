/*
 * The Unix half of the error mapping: it reads errno and sorts errno values into the shared
 * causes. Several values can share a cause: EACCES and EPERM, EMFILE and ENFILE, ENXIO and ENODEV.
 * Anything not listed becomes Other, which the caller shows by number.
 */
#include "SystemError.h"
#include "SystemErrorCauses.h"

#include <cerrno>

namespace plat {

// errno holds the last failure of the calling thread, so this must be read before any other call
// that could overwrite it.
int LastSystemError()
{
    return errno;
}

TCause CauseOf(int code)
{
    switch (code) {
    case ENOSPC:
        return TCause::DiskFull;
    case EDQUOT:
        return TCause::QuotaExceeded;
    case EFBIG:
        return TCause::FileTooLarge;
    case EACCES:
    case EPERM:
        return TCause::AccessDenied;
    case EROFS:
        return TCause::ReadOnlyDisk;
    case ENOENT:
        return TCause::NotFound;
    case ENOTDIR:
        return TCause::NotAFolder;
    case EISDIR:
        return TCause::IsAFolder;
    case EEXIST:
        return TCause::Exists;
    case ENAMETOOLONG:
        return TCause::NameTooLong;
    case ELOOP:
        return TCause::TooManyLinks;
    case EMFILE:
    case ENFILE:
        return TCause::TooManyOpenFiles;
    case EBUSY:
        return TCause::Busy;
    case ETXTBSY:
        return TCause::InUse;
    case EIO:
        return TCause::DeviceError;
    case ENXIO:
    case ENODEV:
        return TCause::NoDevice;
    case ENOMEM:
        return TCause::OutOfMemory;
    case EINVAL:
        return TCause::InvalidArgument;
    case EXDEV:
        return TCause::OtherDisk;
    case ESTALE:
        return TCause::NetworkGone;
    // Every unlisted errno value lands here. Only Other produces the numbered fallback text.
    default:
        return TCause::Other;
    }
}

} // namespace plat
