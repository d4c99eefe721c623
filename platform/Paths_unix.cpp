/*
 * Translates Windows-style paths into host paths under a Wine-style prefix (drive_c and dosdevices
 * folders) and back, and maps COM port names to host device files. ToNativePath normalizes
 * separators, picks a base folder from the drive letter, collapses "." and ".." by text, then
 * hands the parts to Resolve, which matches each against existing entries without regard to case.
 * ToWindowsPath goes the other way: anything under drive_c becomes C:, everything else Z:. The
 * prefix is read from the environment on every call, and input with no mapping raises
 * EPathMappingError.
 */
#include "Paths.h"

#include "Exceptions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace plat {
namespace {

// A dangling symbolic link counts as present, since QFileInfo::exists follows links and reports
// false for a broken one.
bool Present(const QString &path)
{
    const QFileInfo fi(path);
    return fi.exists() || fi.isSymLink();
}

// Appends each component to base, matching existing entries without regard to case.
QString Resolve(QString base, const QStringList &components, bool trailingSlash)
{
    bool lookup = true;
    for (const QString &c : components) {
        if (!base.isEmpty() && !base.endsWith(QLatin1Char('/')))
            base += QLatin1Char('/');
        QString actual = c;
        // The exact spelling is tried first so the folder is listed only on a miss; for example
        // "Windows" with only "windows" on disk resolves to "windows".
        if (lookup && !Present(base + c)) {
            const QDir dir(base.isEmpty() ? QStringLiteral(".") : base);
            const QStringList entries =
                dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            bool found = false;
            for (const QString &e : entries) {
                if (e.compare(c, Qt::CaseInsensitive) == 0) {
                    actual = e;
                    found = true;
                    break;
                }
            }
            // Below a missing folder nothing can exist; keep the caller's spelling.
            lookup = found;
        }
        base += actual;
    }
    if (trailingSlash && !base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    return base;
}

[[noreturn]] void Unmapped(const QString &path, const QString &why)
{
    throw EPathMappingError(QStringLiteral("Caminho sem mapeamento neste computador (%1): %2").arg(why, path), path);
}

} // namespace

QString PrefixFolder()
{
    QString p = qEnvironmentVariable("KESTROVA_PREFIX");
    if (p.isEmpty())
        p = qEnvironmentVariable("WINEPREFIX");
    if (p.isEmpty())
        p = QDir::homePath() + QStringLiteral("/.wine");
    while (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    return p;
}

QString ToNativePath(const QString &windowsPath)
{
    if (windowsPath.isEmpty())
        return {};
    QString p = windowsPath;
    p.replace(QLatin1Char('/'), QLatin1Char('\\'));
    // A "\\?\" prefix is stripped so "\\?\C:\x" maps like "C:\x"; any other UNC path has no
    // mapping.
    if (p.startsWith(QLatin1String("\\\\?\\")))
        p = p.mid(4);
    else if (p.startsWith(QLatin1String("\\\\")))
        Unmapped(windowsPath, QStringLiteral("caminho de rede"));

    QString base;
    QString rest;
    if (p.size() >= 2 && p[1] == QLatin1Char(':') && p[0].isLetter() && p[0].unicode() < 128) {
        const QChar drive = p[0].toLower();
        rest = p.mid(2);
        const QString prefix = PrefixFolder();
        const QString device = prefix + QStringLiteral("/dosdevices/") + drive + QLatin1Char(':');
        // C always maps to drive_c; other letters use their dosdevices link when present, Z falls
        // back to the host root, and any other drive throws.
        if (drive == QLatin1Char('c'))
            base = prefix + QStringLiteral("/drive_c");
        else if (Present(device))
            base = device;
        else if (drive == QLatin1Char('z'))
            base = QStringLiteral("/");
        else
            Unmapped(windowsPath, QStringLiteral("unidade %1: sem mapeamento").arg(p[0].toUpper()));
    } else if (p.startsWith(QLatin1Char('\\'))) {
        base = QStringLiteral("/");
        rest = p;
    } else {
        rest = p; // relative to the current folder
    }

    const bool trailing = rest.endsWith(QLatin1Char('\\'));
    QStringList components;
    for (const QString &c : rest.split(QLatin1Char('\\'), Qt::SkipEmptyParts)) {
        if (c == QLatin1String("."))
            continue;
        // Example: "C:\a\..\..\b" keeps only "b", because the second ".." is dropped at the drive
        // root; for a relative path a leading ".." is kept, so "..\x" stays "..\x".
        if (c == QLatin1String("..")) {
            // Windows resolves ".." by the text, never above the drive's root.
            if (!components.isEmpty() && components.last() != QLatin1String(".."))
                components.removeLast();
            else if (base.isEmpty())
                components << c;
            continue;
        }
        components << c;
    }
    // A relative path that collapses to nothing, such as "a\..", is the current folder.
    if (base.isEmpty() && components.isEmpty())
        return QStringLiteral(".");
    return Resolve(base, components, trailing);
}

QString ToWindowsPath(const QString &nativePath)
{
    if (nativePath.isEmpty())
        return {};
    QString abs = QFileInfo(nativePath).absoluteFilePath();
    // absoluteFilePath drops a trailing slash; it is put back so a folder keeps its trailing
    // backslash.
    if (nativePath.endsWith(QLatin1Char('/')) && !abs.endsWith(QLatin1Char('/')))
        abs += QLatin1Char('/');
    const QString driveC = PrefixFolder() + QStringLiteral("/drive_c");
    QString out;
    // Matching driveC plus "/" keeps a sibling such as drive_cx from being read as drive C.
    if (abs == driveC || abs.startsWith(driveC + QLatin1Char('/')))
        out = QStringLiteral("C:") + abs.mid(driveC.size());
    else
        out = QStringLiteral("Z:") + abs;
    out.replace(QLatin1Char('/'), QLatin1Char('\\'));
    if (out.size() == 2)
        out += QLatin1Char('\\');
    return out;
}

QString SerialDevicePath(const QString &portName)
{
    if (!portName.startsWith(QLatin1String("COM"), Qt::CaseInsensitive))
        return {};
    bool ok = false;
    const int n = portName.mid(3).toInt(&ok);
    // toInt accepts a leading '+', so it is refused here to keep "COM+3" from naming COM3.
    if (!ok || n < 1 || portName.mid(3).startsWith(QLatin1Char('+')))
        return {};
    const QString link = PrefixFolder() + QStringLiteral("/dosdevices/com") + QString::number(n);
    if (Present(link))
        return link;
    // COM numbering starts at 1 and ttyS at 0, so COM1 falls back to /dev/ttyS0.
    return QStringLiteral("/dev/ttyS") + QString::number(n - 1);
}

QString ExecutableFilePath()
{
    QString native;
    if (QCoreApplication::instance())
        native = QCoreApplication::applicationFilePath();
    // Without an application object, the target of /proc/self/exe names the running binary.
    if (native.isEmpty())
        native = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    return ToWindowsPath(native);
}

} // namespace plat
