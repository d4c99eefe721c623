#pragma once
// The causes the system has words for; each half of the platform maps its own error
// numbers onto them (SystemError_unix.cpp, SystemError_win.cpp).

namespace plat {

enum class TCause {
    DiskFull,
    QuotaExceeded,
    FileTooLarge,
    AccessDenied,
    ReadOnlyDisk,
    NotFound,
    NotAFolder,
    IsAFolder,
    Exists,
    NameTooLong,
    InvalidName,
    TooManyLinks,
    TooManyOpenFiles,
    Busy,
    InUse,
    DeviceError,
    NoDevice,
    OutOfMemory,
    InvalidArgument,
    OtherDisk,
    NetworkGone,
    Other
};

TCause CauseOf(int code);

} // namespace plat
