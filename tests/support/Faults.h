#pragma once
// Real causes of write failures for tests: a file-size limit on the test process (writes
// past it fail as on a full disk, without root), a small tmpfs filled to the brim (root),
// a file system that cannot make nameless files (FUSE, root), and the file-system
// identity of an ordinary user, so permission bits bind a test that runs as root as they
// bind the program's users.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/fsuid.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace testsupport {

using namespace Qt::Literals::StringLiterals;

inline bool RunningAsRoot()
{
    return ::geteuid() == 0;
}

// Files of this process cannot grow past `bytes` for the scope: a write that would fails
// with EFBIG (SIGXFSZ ignored), which is what a full disk does to a program.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &fOld);
        fOldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = fOld;
        limit.rlim_cur = bytes;
        fOk = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &fOld);
        std::signal(SIGXFSZ, fOldHandler);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;
    bool ok() const { return fOk; }

private:
    rlimit fOld{};
    void (*fOldHandler)(int) = SIG_DFL;
    bool fOk = false;
};

// A tmpfs of `kib` KiB on `folder` (which must exist), unmounted at the end of the scope.
class SmallTmpfs {
public:
    SmallTmpfs(const QString &folder, int kib) : fFolder(QFile::encodeName(folder))
    {
        const QByteArray options = "size=" + QByteArray::number(kib) + "k,mode=0777";
        fOk = ::mount("tmpfs", fFolder.constData(), "tmpfs", 0, options.constData()) == 0;
        if (!fOk)
            fWhy = QString::fromLocal8Bit(std::strerror(errno));
    }
    ~SmallTmpfs()
    {
        if (fOk)
            ::umount2(fFolder.constData(), MNT_DETACH);
    }
    SmallTmpfs(const SmallTmpfs &) = delete;
    SmallTmpfs &operator=(const SmallTmpfs &) = delete;
    bool ok() const { return fOk; }
    const QString &why() const { return fWhy; }

    // Takes every free byte with one file; true when the disk then refused a write.
    bool Fill() const
    {
        const QByteArray name = fFolder + "/enchimento";
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        const QByteArray block(4096, 'x');
        bool full = false;
        for (;;) {
            const ssize_t r = ::write(fd, block.constData(), static_cast<size_t>(block.size()));
            if (r < 0) {
                full = errno == ENOSPC;
                break;
            }
        }
        ::close(fd);
        return full;
    }

private:
    QByteArray fFolder;
    bool fOk = false;
    QString fWhy;
};

// `source` mounted on `folder` (both must exist) through tests/support/fuse_passthrough.py:
// a real file system, as network and removable ones are, that cannot make nameless files
// (O_TMPFILE). Unmounted at the end of the scope.
class FusePassthrough {
public:
    FusePassthrough(const QString &source, const QString &folder) : fFolder(QFile::encodeName(folder))
    {
        if (!RunningAsRoot()) {
            fWhy = u"mounting a FUSE file system needs root"_s;
            return;
        }
        if (!QFile::exists(u"/dev/fuse"_s)) {
            fWhy = u"this machine has no /dev/fuse"_s;
            return;
        }
        fProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        fProcess.start(u"/usr/bin/python3"_s, {QString::fromUtf8(FUSE_PASSTHROUGH_SCRIPT), source, folder});
        for (int i = 0; i < 150 && fProcess.state() != QProcess::NotRunning && !fProcess.canReadLine(); ++i)
            fProcess.waitForReadyRead(100);
        struct statfs st {};
        constexpr long kFuse = 0x65735546;
        fOk = fProcess.readLine().trimmed() == "pronto" && ::statfs(fFolder.constData(), &st) == 0 &&
              static_cast<long>(st.f_type) == kFuse;
        if (!fOk)
            fWhy = u"the FUSE file system did not mount (fuse3 and python3-fusepy missing?)"_s;
    }
    ~FusePassthrough()
    {
        ::umount2(fFolder.constData(), MNT_DETACH);
        if (!fProcess.waitForFinished(5000))
            fProcess.kill();
        fProcess.waitForFinished(5000);
    }
    FusePassthrough(const FusePassthrough &) = delete;
    FusePassthrough &operator=(const FusePassthrough &) = delete;
    bool ok() const { return fOk; }
    const QString &why() const { return fWhy; }

private:
    QByteArray fFolder;
    QProcess fProcess;
    bool fOk = false;
    QString fWhy;
};

// Run as root, this thread checks file permissions as user and group `nobody` for the
// scope (root loses its right to ignore them); an ordinary user's test changes nothing.
class AsOrdinaryUser {
public:
    AsOrdinaryUser() : fRoot(RunningAsRoot())
    {
        if (!fRoot)
            return;
        fOldGid = ::setfsgid(65534);
        fOldUid = ::setfsuid(65534);
    }
    ~AsOrdinaryUser()
    {
        if (!fRoot)
            return;
        ::setfsuid(static_cast<uid_t>(fOldUid));
        ::setfsgid(static_cast<gid_t>(fOldGid));
    }
    AsOrdinaryUser(const AsOrdinaryUser &) = delete;
    AsOrdinaryUser &operator=(const AsOrdinaryUser &) = delete;

private:
    bool fRoot;
    int fOldUid = 0;
    int fOldGid = 0;
};

} // namespace testsupport
