/*
 * Answers whether a serial device can be used by reading what the kernel shows under /proc and the
 * device's own permission bits. DeviceHolders walks each numbered /proc entry and that process's
 * fd directory, matching descriptors by device number. DeviceAccessDenied checks access as an open
 * would and gathers the owner and group names that DeniedAdvice words. TryDevice runs these checks
 * in order (existence, permission, holders, a real open, a lock) and returns the first reason
 * found.
 */
#include "DeviceAccess.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include "SystemError.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace plat {
namespace {

class Dir {
public:
    explicit Dir(const QByteArray &path) : fDir(::opendir(path.constData())) {}
    ~Dir()
    {
        if (fDir)
            ::closedir(fDir);
    }
    Dir(const Dir &) = delete;
    Dir &operator=(const Dir &) = delete;
    // A directory that failed to open gives -1 here and ends NextNumber at once, which is how a
    // process that may not be looked into is skipped.
    int Fd() const { return fDir ? ::dirfd(fDir) : -1; }
    // The next entry that is a whole decimal number, or -1 at the end.
    long NextNumber()
    {
        while (fDir) {
            const dirent *e = ::readdir(fDir);
            if (!e)
                return -1;
            // Names are plain decimal numbers; anything else ("self", ".") is skipped.
            long n = 0;
            const char *c = e->d_name;
            // The n < 100000000 bound stops the sum before it can overflow; a longer run of digits
            // leaves c on a digit, so the name is skipped. "123" gives 123 with c on the
            // terminator, and an empty name fails the c != e->d_name test.
            for (; *c >= '0' && *c <= '9' && n < 100000000; ++c)
                n = n * 10 + (*c - '0');
            if (*c == '\0' && c != e->d_name)
                return n;
        }
        return -1;
    }

private:
    DIR *fDir;
};

QByteArray ReadSmall(const QByteArray &path)
{
    QFile f(QFile::decodeName(path));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.read(4096);
}

QByteArray LinkTarget(const QByteArray &path)
{
    char buf[PATH_MAX];
    const ssize_t n = ::readlink(path.constData(), buf, sizeof buf);
    return n > 0 ? QByteArray(buf, static_cast<qsizetype>(n)) : QByteArray();
}

// The index N of /dev/pts/N, or -1 for any other device.
int PtyIndex(const QByteArray &device)
{
    char real[PATH_MAX];
    if (!::realpath(device.constData(), real))
        return -1;
    const QByteArray path(real);
    if (!path.startsWith("/dev/pts/"))
        return -1;
    bool ok = false;
    // Skips the 9 characters of "/dev/pts/": "/dev/pts/3" gives 3, and a non-numeric tail leaves
    // ok false and the result -1.
    const int n = path.mid(9).toInt(&ok);
    return ok ? n : -1;
}

// The pseudo-terminal whose master side this descriptor is, or -1.
int MasterIndex(const QByteArray &procFd, const QByteArray &fdName)
{
    const QByteArray target = LinkTarget(procFd + '/' + fdName);
    if (target != "/dev/ptmx" && target != "/dev/pts/ptmx")
        return -1;
    // procFd is "/proc/N/fd", so appending "info/" gives "/proc/N/fdinfo/<fd>", where the
    // tty-index line is read from.
    const QByteArray info = ReadSmall(procFd + "info/" + fdName);
    for (const QByteArray &line : info.split('\n')) {
        if (line.startsWith("tty-index:")) {
            bool ok = false;
            const int n = line.mid(10).trimmed().toInt(&ok);
            return ok ? n : -1;
        }
    }
    return -1;
}

QString ProgramName(long pid)
{
    const QByteArray proc = "/proc/" + QByteArray::number(static_cast<qlonglong>(pid));
    QString name = QString::fromLocal8Bit(ReadSmall(proc + "/comm")).trimmed();
    // The kernel keeps 15 characters of the name; the command line has it whole.
    if (name.size() >= 15) {
        const QByteArray argv0 = ReadSmall(proc + "/cmdline").split('\0').value(0);
        const QString whole = QString::fromLocal8Bit(argv0.mid(argv0.lastIndexOf('/') + 1));
        if (whole.startsWith(name))
            name = whole;
    }
    return name;
}

} // namespace

QList<DeviceHolder> DeviceHolders(const QString &device)
{
    const QByteArray path = QFile::encodeName(device);
    struct stat dev {};
    if (::stat(path.constData(), &dev) != 0 || !S_ISCHR(dev.st_mode))
        return {};
    // -1 unless the device is a pseudo-terminal slave; only then are master descriptors checked at
    // all.
    const int ptyIndex = PtyIndex(path);
    const long self = static_cast<long>(::getpid());
    QList<DeviceHolder> holders;
    Dir proc("/proc");
    char fdPath[64];
    char target[PATH_MAX];
    for (long pid = proc.NextNumber(); pid >= 0; pid = proc.NextNumber()) {
        if (pid == self)
            continue;
        std::snprintf(fdPath, sizeof fdPath, "/proc/%ld/fd", pid);
        Dir fds(fdPath); // another user's process cannot be looked into: it stays unseen
        const int dirFd = fds.Fd();
        if (dirFd < 0)
            continue;
        bool holds = false;
        bool otherEnd = false;
        for (long fd = fds.NextNumber(); fd >= 0; fd = fds.NextNumber()) {
            char name[24];
            std::snprintf(name, sizeof name, "%ld", fd);
            // Sockets, pipes and files are passed over without a stat of each.
            const ssize_t n = ::readlinkat(dirFd, name, target, sizeof target - 1);
            // A failed readlink (-1) or a link not starting with /dev/ is skipped before any stat.
            if (n < 5 || std::memcmp(target, "/dev/", 5) != 0)
                continue;
            struct stat st {};
            // fstatat follows the descriptor to the open file, so matching st_rdev finds the
            // device under any path name.
            if (::fstatat(dirFd, name, &st, 0) == 0 && S_ISCHR(st.st_mode) && st.st_rdev == dev.st_rdev)
                holds = true;
            else if (ptyIndex >= 0 && MasterIndex(QByteArray(fdPath), QByteArray(name)) == ptyIndex)
                otherEnd = true;
        }
        // A process holding the pty's master is left out even when it holds the slave too.
        if (holds && !otherEnd)
            holders.append({pid, ProgramName(pid)});
    }
    return holders;
}

std::optional<DeviceDenied> DeviceAccessDenied(const QString &device)
{
    const QByteArray path = QFile::encodeName(device);
    // Checked with the identity that an open would use.
    DeviceDenied denied;
    // AT_EACCESS checks with the effective identity, as open does; requiring EACCES keeps a
    // missing device (ENOENT) from counting as a refusal.
    denied.read = ::faccessat(AT_FDCWD, path.constData(), R_OK, AT_EACCESS) != 0 && errno == EACCES;
    denied.write = ::faccessat(AT_FDCWD, path.constData(), W_OK, AT_EACCESS) != 0 && errno == EACCES;
    if (!denied.read && !denied.write)
        return std::nullopt;
    struct stat st {};
    if (::stat(path.constData(), &st) == 0) {
        if (const group *g = ::getgrgid(st.st_gid))
            denied.group = QString::fromLocal8Bit(g->gr_name);
        else
            denied.group = QString::number(st.st_gid);
        if (const passwd *p = ::getpwuid(st.st_uid))
            denied.owner = QString::fromLocal8Bit(p->pw_name);
        else
            denied.owner = QString::number(st.st_uid);
        // Group bits are checked only for what was refused: with mode 0640 and write refused,
        // S_IWGRP is clear, so groupMayUse turns false and the advice names the owner.
        denied.groupMayUse = (!denied.read || (st.st_mode & S_IRGRP)) && (!denied.write || (st.st_mode & S_IWGRP));
    }
    // The first of these groups that exists is used; with neither, serialGroup stays empty.
    for (const char *nome : {"dialout", "uucp"})
        if (::getgrnam(nome)) {
            denied.serialGroup = QString::fromLatin1(nome);
            break;
        }
    return denied;
}

QString DeniedAdvice(const DeviceDenied &denied)
{
    if (denied.groupMayUse)
        return u"A porta é do grupo %1: peça a quem administra o computador para incluir o seu "
               "usuário nesse grupo e entre de novo na sessão."_s.arg(denied.group);
    const QString grupo = denied.serialGroup.isEmpty() ? u"das portas seriais"_s : denied.serialGroup;
    return u"Só o dono da porta (%1) pode usá-la: peça a quem administra o computador uma regra do "
           "sistema (udev) que dê a porta ao grupo %2 com leitura e escrita (MODE=\"0660\"), e que "
           "inclua o seu usuário nesse grupo."_s.arg(denied.owner, grupo);
}

QString TryDevice(const QString &device, const QString &portName)
{
    const QFileInfo info(device);
    if (!info.exists())
        return u"A porta %1 não existe."_s.arg(portName);
    const QString shownName =
        u"%1 (%2)"_s.arg(portName, info.canonicalFilePath().isEmpty() ? device : info.canonicalFilePath());
    // Permission is checked before holders, so a refused user hears that reason rather than an
    // open failure.
    if (const auto negado = DeviceAccessDenied(device))
        return negado->groupMayUse
                   ? u"Sem permissão de uso da porta %1: ela é do grupo %2."_s.arg(shownName, negado->group)
                   : u"Sem permissão de uso da porta %1: só o dono (%2) pode usá-la."_s.arg(shownName, negado->owner);
    if (const QList<DeviceHolder> outros = DeviceHolders(device); !outros.isEmpty())
        return u"A porta %1 está aberta no programa %2 (processo %3)."_s.arg(shownName, outros.first().program)
            .arg(outros.first().pid);
    const QByteArray nome = QFile::encodeName(device);
    // O_NONBLOCK keeps the open from waiting on modem lines, and O_NOCTTY keeps the port from
    // becoming the controlling terminal.
    const int fd = ::open(nome.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return u"A porta %1 não pode ser aberta: %2"_s.arg(shownName, SystemErrorText(errno));
    // The hold that the serial component takes and respects.
    const bool livre = ::flock(fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK;
    ::close(fd);
    return livre ? QString() : u"A porta %1 está em uso por outro programa."_s.arg(shownName);
}

} // namespace plat
