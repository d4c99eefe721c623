#pragma once
// The causes the system has words for; each half of the platform maps its own error
// numbers onto them (SystemError_unix.cpp, SystemError_win.cpp), and the network
// clients map their libraries' codes onto the network ones.

#include <QString>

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
    // Network peers.
    HostNotFound,
    ConnectionRefused,
    ConnectionLost,
    TransferCut,
    TimedOut,
    PeerGaveNothing,
    PeerMisbehaved,
    DataConnectionFailed,
    LoginRefused,
    PeerRefused,
    RemoteNotFound,
    Cancelled,
    LocalWriteFailed,
    LocalReadFailed,
    Other
};

TCause CauseOf(int code);

// The cause in Portuguese, lower case, no final stop; empty for Other.
QString CauseText(TCause cause);

} // namespace plat
