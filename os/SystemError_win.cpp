/*
 * The Windows half of the error mapping: it reads GetLastError and sorts Win32 codes into the
 * shared causes. Several codes can share a cause; for example, both disk-full codes give DiskFull
 * and four device faults give DeviceError. No code here maps to NotAFolder or TooManyLinks, so
 * those causes never come out of this file. Unlisted codes become Other and are shown by number.
 */
#include "SystemError.h"
#include "SystemErrorCauses.h"

#include <windows.h>

#ifndef ERROR_DISK_QUOTA_EXCEEDED
// Defined only when windows.h has not defined it, so the quota case below still compiles.
#define ERROR_DISK_QUOTA_EXCEEDED 1295L // missing from some SDKs' headers
#endif

namespace plat {

int LastSystemError()
{
    // The DWORD is handed out as an int; CauseOf casts it back to DWORD before the switch, so the
    // comparison sees the same bits.
    return static_cast<int>(::GetLastError());
}

TCause CauseOf(int code)
{
    switch (static_cast<DWORD>(code)) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return TCause::DiskFull;
    case ERROR_DISK_QUOTA_EXCEEDED:
        return TCause::QuotaExceeded;
    case ERROR_FILE_TOO_LARGE:
        return TCause::FileTooLarge;
    case ERROR_ACCESS_DENIED:
    case ERROR_PRIVILEGE_NOT_HELD:
        return TCause::AccessDenied;
    case ERROR_WRITE_PROTECT:
        return TCause::ReadOnlyDisk;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return TCause::NotFound;
    // ERROR_DIRECTORY is reported as IsAFolder.
    case ERROR_DIRECTORY:
        return TCause::IsAFolder;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return TCause::Exists;
    case ERROR_FILENAME_EXCED_RANGE:
        return TCause::NameTooLong;
    case ERROR_INVALID_NAME:
        return TCause::InvalidName;
    case ERROR_TOO_MANY_OPEN_FILES:
        return TCause::TooManyOpenFiles;
    case ERROR_BUSY:
        return TCause::Busy;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return TCause::InUse;
    case ERROR_CRC:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
    case ERROR_IO_DEVICE:
        return TCause::DeviceError;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return TCause::OutOfMemory;
    case ERROR_INVALID_PARAMETER:
        return TCause::InvalidArgument;
    case ERROR_NOT_SAME_DEVICE:
        return TCause::OtherDisk;
    // A network name that was deleted and a network path that cannot be found both read as
    // NetworkGone.
    case ERROR_NETNAME_DELETED:
    case ERROR_BAD_NETPATH:
        return TCause::NetworkGone;
    // Unlisted codes give Other, which turns into the numbered text.
    default:
        return TCause::Other;
    }
}

} // namespace plat
