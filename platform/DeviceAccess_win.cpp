#include "DeviceAccess.h"

namespace plat {

// Windows opens communication devices exclusively and reports a refusal itself.
QList<DeviceHolder> DeviceHolders(const QString &)
{
    return {};
}

std::optional<DeviceDenied> DeviceAccessDenied(const QString &)
{
    return std::nullopt;
}

} // namespace plat
