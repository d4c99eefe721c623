/*
 * Chooses the settings folder: the executable's own folder when writable, otherwise a per-user
 * config folder created on demand, returned in Windows form with a trailing backslash.
 */
#include "Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace plat {

QString ProgramSettingsFolder(const QString &programa)
{
    const QString exe = ExecutableFilePath();
    const QString propria = exe.left(exe.lastIndexOf(QLatin1Char('\\')) + 1);
    if (QFileInfo(ToNativePath(propria)).isWritable())
        return propria;
    const QString nativa =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/') + programa;
    QDir().mkpath(nativa);
    return ToWindowsPath(nativa) + QLatin1Char('\\');
}

} // namespace plat
