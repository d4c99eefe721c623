/*
 * Supplies the Windows build of the path boundary, where Windows paths are already native. The
 * prefix is empty, ToNativePath returns its input unchanged, and the reverse mapping only turns
 * separators into backslashes. Port names become device names in the "\\.\" namespace, and the
 * temp folder gains a trailing backslash.
 */
#include "Paths.h"

#include <QCoreApplication>
#include <QDir>

using namespace Qt::Literals::StringLiterals;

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

namespace {

// "COMn" or "LPTn" as the system's device name for it.
QString PortDevice(const QString &portName, QLatin1StringView kind)
{
    if (!portName.startsWith(kind, Qt::CaseInsensitive))
        return {};
    bool ok = false;
    const int n = portName.mid(kind.size()).toInt(&ok);
    // Here a leading "+" passes toInt, so "COM+1" gives "\\.\COM1"; "COM0" or a non-number gives
    // an empty string.
    if (!ok || n < 1)
        return {};
    // kind supplies the upper-case name, so "com3" gives "\\.\COM3".
    return u"\\\\.\\"_s + QString(kind) + QString::number(n);
}

} // namespace

QString SerialDevicePath(const QString &portName)
{
    return PortDevice(portName, QLatin1StringView("COM"));
}

QString ParallelDevicePath(const QString &portName)
{
    return PortDevice(portName, QLatin1StringView("LPT"));
}

QString TempFolder()
{
    QString folder = QDir::toNativeSeparators(QDir::tempPath());
    if (!folder.endsWith(QLatin1Char('\\')))
        folder += QLatin1Char('\\');
    return folder;
}

QString ExecutableFilePath()
{
    return QDir::toNativeSeparators(QCoreApplication::applicationFilePath());
}

} // namespace plat
