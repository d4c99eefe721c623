/*
 * Maps between Windows paths and native Unix paths under a Wine-style prefix. ToNativePath
 * normalizes separators, rejects network and drive-less long paths, and anchors relative paths on
 * the current folder. It then folds "." and ".." by text, picks a base folder from the drive
 * letter, and lets Resolve match each component without regard to case. ToWindowsPath goes the
 * other way: DriveRoots lists every folder a letter reaches, and Nearest picks the longest one
 * holding the path. PrefixFolder is read on every call, and port names go to the prefix's links or
 * the classic devices.
 */
#include "Paths.h"

#include "Exceptions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

using namespace Qt::Literals::StringLiterals;

namespace plat {
namespace {

// A dangling symbolic link counts as present, because QFileInfo::exists follows the link; a
// dosdevices link whose target is gone therefore still claims its drive.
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
        // The exact spelling wins without a scan. Only when it is absent are the folder's entries,
        // hidden ones included, compared case-insensitively, and the first match in listing order
        // is taken.
        if (lookup && !Present(base + c)) {
            const QDir dir(base.isEmpty() ? u"."_s : base);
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
    // A trailing backslash in the Windows path survives as a trailing slash: "C:\dados\" gives
    // P/drive_c/dados/.
    if (trailingSlash && !base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    return base;
}

bool HasDrive(const QString &p)
{
    // Only an ASCII letter followed by ":" counts as a drive, so "1:x" is treated as a relative
    // path.
    return p.size() >= 2 && p[1] == QLatin1Char(':') && p[0].unicode() < 128 && p[0].isLetter();
}

[[noreturn]] void Unmapped(const QString &path, const QString &why)
{
    throw EPathMappingError(u"Caminho sem mapeamento neste computador (%1): %2"_s.arg(why, path), path);
}

} // namespace

QString PrefixFolder()
{
    QString p = qEnvironmentVariable("KESTROVA_PREFIX");
    if (p.isEmpty())
        p = qEnvironmentVariable("WINEPREFIX");
    if (p.isEmpty())
        p = QDir::homePath() + u"/.wine"_s;
    // Trailing slashes are trimmed so later "/drive_c" joins stay single, but a bare "/" is kept.
    while (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    return p;
}

QString ToNativePath(const QString &windowsPath)
{
    if (windowsPath.isEmpty())
        return {};
    QString p = windowsPath;
    // Forward slashes are accepted as separators: "C:/dados/x.ini" maps like "C:\dados\x.ini".
    p.replace(QLatin1Char('/'), QLatin1Char('\\'));
    if (p.startsWith(QLatin1String("\\\\?\\"))) {
        // The long-path form names a drive; its UNC spelling is a network path like any other.
        p = p.mid(4);
        if (p.startsWith(QLatin1String("UNC\\"), Qt::CaseInsensitive) ||
            p.compare(QLatin1String("UNC"), Qt::CaseInsensitive) == 0)
            Unmapped(windowsPath, u"caminho de rede"_s);
        // "\\?\C:\x" becomes "C:\x" and continues; "\\?\x" has no drive and is rejected.
        if (!HasDrive(p))
            Unmapped(windowsPath, u"falta a unidade depois de \\\\?\\"_s);
    } else if (p.startsWith(QLatin1String("\\\\"))) {
        Unmapped(windowsPath, u"caminho de rede"_s);
    } else if (!HasDrive(p) && !p.startsWith(QLatin1Char('\\'))) {
        // Relative to the current folder, which lies on a drive like any other path, so
        // ".." stops at that drive's root.
        p = ToWindowsPath(QDir::currentPath()) + QLatin1Char('\\') + p;
    }

    QString base;
    QString rest;
    if (HasDrive(p)) {
        // The letter is lowered, so "c:" and "C:" both reach drive_c. C: never consults
        // dosdevices, while Z: checks dosdevices/z: before falling back to "/".
        const QChar drive = p[0].toLower();
        rest = p.mid(2);
        const QString prefix = PrefixFolder();
        const QString device = prefix + u"/dosdevices/"_s + drive + QLatin1Char(':');
        if (drive == QLatin1Char('c'))
            base = prefix + u"/drive_c"_s;
        else if (Present(device))
            base = device;
        else if (drive == QLatin1Char('z'))
            base = u"/"_s;
        else
            Unmapped(windowsPath, u"unidade %1: sem mapeamento"_s.arg(p[0].toUpper()));
    } else {
        // A rooted path without a drive, such as "\tmp\x", is taken from "/" directly without
        // consulting dosdevices/z:.
        base = u"/"_s;
        rest = p;
    }

    const bool trailing = rest.endsWith(QLatin1Char('\\'));
    QStringList components;
    // Empty parts from doubled or trailing backslashes are dropped. "C:\a\.\b\..\..\..\x" folds to
    // the single component x, the surplus ".." being ignored at the root.
    for (const QString &c : rest.split(QLatin1Char('\\'), Qt::SkipEmptyParts)) {
        if (c == QLatin1String("."))
            continue;
        if (c == QLatin1String("..")) {
            // Windows resolves ".." by the text, never above the drive's root.
            if (!components.isEmpty())
                components.removeLast();
            continue;
        }
        components << c;
    }
    return Resolve(base, components, trailing);
}

namespace {

// One pairing of a drive letter with a folder; a letter appears in several entries when its folder
// is also reached by its canonical spelling.
struct DriveRoot {
    QChar letter;
    QString root; // native, without a trailing slash except for "/"
};

bool Within(const QString &path, const QString &root)
{
    // Comparing against root plus "/" keeps "/p/drive_cx" from counting as inside "/p/drive_c".
    if (root == QLatin1String("/"))
        return path.startsWith(QLatin1Char('/'));
    return path == root || path.startsWith(root + QLatin1Char('/'));
}

// Every folder a drive letter leads to, by its own spelling and by its real location,
// as ToNativePath maps them.
QList<DriveRoot> DriveRoots()
{
    const QString prefix = PrefixFolder();
    QList<DriveRoot> roots;
    auto add = [&roots](QChar letter, const QString &root) {
        if (!root.isEmpty())
            roots.append({letter, root});
    };
    const QString driveC = prefix + u"/drive_c"_s;
    add(QLatin1Char('C'), driveC);
    // The canonical spelling is added too, so a path given by its resolved location still finds
    // C:; an empty result for a missing folder is dropped by add.
    add(QLatin1Char('C'), QFileInfo(driveC).canonicalFilePath());
    bool zMapped = false;
    for (char l = 'a'; l <= 'z'; ++l) {
        if (l == 'c')
            continue;
        const QString device = prefix + u"/dosdevices/"_s + QLatin1Char(l) + QLatin1Char(':');
        if (!Present(device))
            continue;
        zMapped = zMapped || l == 'z';
        add(QChar::fromLatin1(l).toUpper(), device);
        add(QChar::fromLatin1(l).toUpper(), QFileInfo(device).canonicalFilePath());
    }
    // Z: falls back to "/" only when no dosdevices/z: exists, the same choice ToNativePath makes.
    if (!zMapped)
        add(QLatin1Char('Z'), u"/"_s);
    return roots;
}

// The drive whose folder holds the path most closely; C: first among equals.
const DriveRoot *Nearest(const QList<DriveRoot> &roots, const QString &path)
{
    // The longest root wins, so a file in P/drive_c is C: although "/" also holds it. Strict ">"
    // keeps the first of equal lengths, and C: entries are listed first.
    const DriveRoot *best = nullptr;
    for (const DriveRoot &r : roots)
        if (Within(path, r.root) && (!best || r.root.size() > best->root.size()))
            best = &r;
    return best;
}

} // namespace

QString ToWindowsPath(const QString &nativePath)
{
    if (nativePath.isEmpty())
        return {};
    // Relative paths become absolute against the current folder, and "." and ".." are folded
    // before matching roots.
    const QString abs = QDir::cleanPath(QFileInfo(nativePath).absoluteFilePath());
    const QList<DriveRoot> roots = DriveRoots();
    const DriveRoot *drive = Nearest(roots, abs);
    QString path = abs;
    if (!drive) {
        // Reached through a link from outside every drive: its real place may lie on one.
        const QString real = QFileInfo(abs).canonicalFilePath();
        if (!real.isEmpty() && (drive = Nearest(roots, real)))
            path = real;
    }
    if (!drive)
        throw EPathMappingError(u"Nenhuma unidade deste computador leva a: %1"_s.arg(nativePath), nativePath);
    // For root "/" the whole path follows the letter, so "/tmp/x" gives "Z:/tmp/x"; other roots
    // are cut off, so P/drive_c/dados gives "C:/dados". The slashes become backslashes below.
    QString out = QString(drive->letter) + QLatin1Char(':') +
                  (drive->root == QLatin1String("/") ? path : path.mid(drive->root.size()));
    if (nativePath.endsWith(QLatin1Char('/')) && !out.endsWith(QLatin1Char('/')))
        out += QLatin1Char('/');
    out.replace(QLatin1Char('/'), QLatin1Char('\\'));
    // The drive root itself comes out as "C:" and gets a backslash, giving "C:\".
    if (out.size() == 2)
        out += QLatin1Char('\\');
    return out;
}

namespace {

// "COMn" or "LPTn": the prefix's link for it when present, else the classic device.
QString PortDevice(const QString &portName, QLatin1StringView kind, const QString &link, const QString &device)
{
    if (!portName.startsWith(kind, Qt::CaseInsensitive))
        return {};
    const QString number = portName.mid(kind.size());
    bool ok = false;
    const int n = number.toInt(&ok);
    // toInt accepts "+1", so the explicit test rejects it; "COM0", "COM-1" and "COMx" fail the
    // other tests and give an empty string.
    if (!ok || n < 1 || number.startsWith(QLatin1Char('+')))
        return {};
    const QString linked = PrefixFolder() + link + QString::number(n);
    if (Present(linked))
        return linked;
    // "com3" gives P/dosdevices/com3 when present, else /dev/ttyS2.
    return device + QString::number(n - 1);
}

} // namespace

QString SerialDevicePath(const QString &portName)
{
    return PortDevice(portName, QLatin1StringView("COM"), u"/dosdevices/com"_s, u"/dev/ttyS"_s);
}

QString ParallelDevicePath(const QString &portName)
{
    return PortDevice(portName, QLatin1StringView("LPT"), u"/dosdevices/lpt"_s, u"/dev/lp"_s);
}

QString TempFolder()
{
    QString folder = ToWindowsPath(QDir::tempPath());
    // Needed because ToWindowsPath keeps a trailing separator only when the native path already
    // had one.
    if (!folder.endsWith(QLatin1Char('\\')))
        folder += QLatin1Char('\\');
    return folder;
}

QString ExecutableFilePath()
{
    QString native;
    // applicationFilePath needs an application object; without one, or when it yields nothing, the
    // /proc/self/exe link names the running binary.
    if (QCoreApplication::instance())
        native = QCoreApplication::applicationFilePath();
    if (native.isEmpty())
        native = QFileInfo(u"/proc/self/exe"_s).symLinkTarget();
    return ToWindowsPath(native);
}

} // namespace plat
