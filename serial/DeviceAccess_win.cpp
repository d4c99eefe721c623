/*
 * Gives the Windows answers to the same questions: no holders, no permission refusal and no
 * advice, while TryDevice opens the port once to test it.
 */
#include "DeviceAccess.h"

#include "SystemError.h"

#include <windows.h>

using namespace Qt::Literals::StringLiterals;

namespace plat {

// Windows opens communication devices exclusively and reports a refusal itself.
QList<DeviceHolder> DeviceHolders(const QString &)
{
    return {};
}

QList<DeviceHolder> NewDeviceHolders(const QString &)
{
    return {};
}

void NoteOwnOpening(const QString &) {}

std::optional<DeviceDenied> DeviceAccessDenied(const QString &)
{
    return std::nullopt;
}

QString DeniedAdvice(const DeviceDenied &)
{
    return {};
}

QString TryDevice(const QString &device, const QString &portName)
{
    // Share mode 0 asks for the port exclusively, so an open held by another program fails here
    // rather than sharing it.
    const HANDLE h = ::CreateFileW(reinterpret_cast<LPCWSTR>(device.utf16()), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD e = ::GetLastError();
        if (e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND)
            return u"A porta %1 não existe."_s.arg(portName);
        // Both codes are taken as the port being in use, since a communication port already open
        // elsewhere is refused with either.
        if (e == ERROR_ACCESS_DENIED || e == ERROR_SHARING_VIOLATION)
            return u"A porta %1 está em uso por outro programa."_s.arg(portName);
        return u"A porta %1 não pode ser aberta: %2"_s.arg(portName, SystemErrorText(static_cast<int>(e)));
    }
    ::CloseHandle(h);
    return {};
}

} // namespace plat
