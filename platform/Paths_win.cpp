/*
 * Windows builds need no mapping: there is no prefix, paths pass through with only separators
 * converted, and a COM port name becomes its device-namespace path, so "COM10" gives "\\.\COM10".
 */
#include "Paths.h"

#include <QCoreApplication>
#include <QDir>

namespace plat {

QString PrefixFolder()
{
    return {};
}

QString ToNativePath(const QString &windowsPath)
{
    return windowsPath;
}

QString ToWindowsPath(const QString &nativePath)
{
    return QDir::toNativeSeparators(nativePath);
}

QString SerialDevicePath(const QString &portName)
{
    if (!portName.startsWith(QLatin1String("COM"), Qt::CaseInsensitive))
        return {};
    bool ok = false;
    const int n = portName.mid(3).toInt(&ok);
    if (!ok || n < 1)
        return {};
    return QStringLiteral("\\\\.\\COM") + QString::number(n);
}

QString ExecutableFilePath()
{
    return QDir::toNativeSeparators(QCoreApplication::applicationFilePath());
}

} // namespace plat
