/*
 * Builds a disposable PostgreSQL cluster in the constructor and reports the result through ok()
 * and why(): each setup step that fails stores its reason in fWhy and returns, leaving fStarted
 * false. The steps run in a fixed order: find a bin folder, write a random password to an
 * owner-only file, hand the folder to postgres when run as root, run initdb with that password,
 * delete the file, pick a port, then Start. Every server tool goes through Run, which switches to
 * runuser when fRunAs is set. Start and Stop share fOptions and the log path, and the destructor
 * stops a running server before the temporary folder is removed.
 */
#pragma once
// A throw-away PostgreSQL cluster for the data tests: made in a folder of its own with
// initdb, started with pg_ctl on 127.0.0.1 and a free port, stopped and removed with the
// object. Run as root, the server runs as the `postgres` user, as PostgreSQL demands. No
// test ever touches a cluster it did not make.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStringList>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {

using namespace Qt::Literals::StringLiterals;

class PgCluster {
public:
    // The superuser that initdb creates and that psql logs in as; user() returns it as a QString.
    static constexpr const char *kUser = "brundal";

    PgCluster() : fDir(QDir::tempPath() + u"/brundal-pg-XXXXXX"_s)
    {
        fBin = BinFolder();
        if (fBin.isEmpty()) {
            fWhy = u"PostgreSQL is not installed (no initdb under /usr/lib/postgresql)"_s;
            return;
        }
        if (!fDir.isValid()) {
            fWhy = u"no temporary folder for the cluster"_s;
            return;
        }
        fData = fDir.path() + u"/dados"_s;
        // A random 64-bit number written in base 36, at most 13 digits and lowercase letters;
        // initdb gets it through the file, psql through PGPASSWORD.
        fPassword = QString::number(QRandomGenerator::global()->generate64(), 36);
        const QString pwfile = fDir.path() + u"/senha"_s;
        {
            QFile f(pwfile);
            if (!f.open(QIODevice::WriteOnly) || f.write(fPassword.toUtf8() + '\n') < 0) {
                fWhy = u"cannot write the password file"_s;
                return;
            }
            // Owner-only, since the file holds the password until initdb has read it.
            f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        }
        // As root the server tools run as postgres, so both the folder and the password file are
        // given to that user; otherwise initdb could not create dados or read the file.
        if (::geteuid() == 0) {
            const passwd *pg = ::getpwnam("postgres");
            if (!pg) {
                fWhy = u"running as root, but there is no postgres user to run the server"_s;
                return;
            }
            fRunAs = u"postgres"_s;
            const QByteArray dir = QFile::encodeName(fDir.path());
            if (::chown(dir.constData(), pg->pw_uid, pg->pw_gid) != 0 ||
                ::chown(QFile::encodeName(pwfile).constData(), pg->pw_uid, pg->pw_gid) != 0) {
                fWhy = u"cannot give the cluster folder to postgres"_s;
                return;
            }
        }
        QString out;
        // scram-sha-256 for host and local connections makes every login need the password; UTF8
        // and the C locale keep the cluster independent of the machine's locale, and --no-sync
        // skips flushing to disk.
        if (!Run(u"initdb"_s,
                 {u"-D"_s, fData, u"-U"_s, QString::fromLatin1(kUser), u"--pwfile="_s + pwfile,
                  u"--auth-host=scram-sha-256"_s, u"--auth-local=scram-sha-256"_s, u"-E"_s, u"UTF8"_s, u"--locale=C"_s,
                  u"--no-sync"_s},
                 &out)) {
            fWhy = u"initdb failed: "_s + out;
            return;
        }
        // The password is no longer needed on disk; fPassword keeps it for clients.
        QFile::remove(pwfile);
        // FreePort returns 0 when no socket could be bound or read back.
        fPort = FreePort();
        const QString options = u"-p %1 -k %2 -c listen_addresses=127.0.0.1 -c fsync=off "
                                u"-c lc_messages=C -c max_connections=20"_s.arg(fPort)
                                    .arg(fDir.path());
        fOptions = options;
        if (!Start(&out)) {
            fWhy = u"the server did not start: "_s + out + ServerLog();
            return;
        }
    }

    // Starts the server again after Stop, on the same port.
    bool Start(QString *out = nullptr)
    {
        // -w with -t 60 waits up to 60 seconds for the server to accept connections; fStarted
        // follows the result, so a failed restart makes ok() false.
        fStarted = Run(u"pg_ctl"_s,
                       {u"-D"_s, fData, u"-o"_s, fOptions, u"-l"_s, fDir.path() + u"/servidor.log"_s, u"-w"_s, u"-t"_s,
                        u"60"_s, u"start"_s},
                       out);
        return fStarted;
    }

    // Stops the server as an administrator would ("fast": sessions are ended; "immediate":
    // as a crash).
    bool Stop(const QString &mode = u"fast"_s)
    {
        // fStarted is cleared only on success, so the destructor still stops a server that this
        // call failed to stop.
        const bool ok = Run(u"pg_ctl"_s, {u"-D"_s, fData, u"-m"_s, mode, u"-w"_s, u"stop"_s});
        if (ok)
            fStarted = false;
        return ok;
    }

    ~PgCluster()
    {
        // Runs before the members are destroyed, so the server is down before fDir removes its
        // folder.
        if (fStarted)
            Run(u"pg_ctl"_s, {u"-D"_s, fData, u"-m"_s, u"immediate"_s, u"-w"_s, u"stop"_s});
    }

    // A copy would stop the same server and remove the same folder a second time.
    PgCluster(const PgCluster &) = delete;
    PgCluster &operator=(const PgCluster &) = delete;

    bool ok() const { return fStarted; }
    const QString &why() const { return fWhy; }
    int port() const { return fPort; }
    QString user() const { return QString::fromLatin1(kUser); }
    const QString &password() const { return fPassword; }

    // Runs SQL through psql as the cluster's user (for what a second client does).
    bool Psql(const QString &sql, QString *out = nullptr) const
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"PGPASSWORD"_s, fPassword);
        p.setProcessEnvironment(env);
        p.start(u"psql"_s, PsqlArguments(sql));
        p.waitForFinished(60000);
        if (out)
            *out = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
        // ON_ERROR_STOP makes psql exit non-zero on the first failing statement, so an SQL error
        // returns false.
        return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

    // psql's arguments for this cluster (password through PGPASSWORD).
    QStringList PsqlArguments(const QString &sql) const
    {
        return {u"-X"_s, u"-q"_s,
                u"-v"_s, u"ON_ERROR_STOP=1"_s,
                u"-h"_s, u"127.0.0.1"_s,
                u"-p"_s, QString::number(fPort),
                u"-U"_s, user(),
                u"-d"_s, u"postgres"_s,
                u"-c"_s, sql};
    }

    // Returns an empty string when there is no log, for example when initdb failed before any
    // start.
    QString ServerLog() const
    {
        QFile f(fDir.path() + u"/servidor.log"_s);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

private:
    static QString BinFolder()
    {
        // Sorts version folders by number, highest first: "16" comes before "9", where string
        // order would put "9" first. Non-numeric names count as 0 and go last.
        QStringList versions = QDir(u"/usr/lib/postgresql"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        std::sort(versions.begin(), versions.end(),
                  [](const QString &a, const QString &b) { return a.toInt() > b.toInt(); });
        for (const QString &v : versions) {
            const QString bin = u"/usr/lib/postgresql/"_s + v + u"/bin"_s;
            if (QFile::exists(bin + u"/initdb"_s))
                return bin;
        }
        return {};
    }

    // A port the system just handed out on 127.0.0.1 (the server takes it right after).
    static int FreePort()
    {
        // Binding to port 0 lets the kernel choose a free port, and getsockname reads it back. The
        // socket is closed before returning so that the server can bind that port.
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t n = sizeof a;
        int port = 0;
        if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0 &&
            ::getsockname(fd, reinterpret_cast<sockaddr *>(&a), &n) == 0)
            port = ntohs(a.sin_port);
        if (fd >= 0)
            ::close(fd);
        return port;
    }

    // Merged channels put both stdout and stderr in out. The tool runs from fBin, either directly
    // or as "runuser -u postgres -- tool args". The call succeeds only when the tool finishes
    // within 120 s, exits normally and returns code 0.
    bool Run(const QString &tool, const QStringList &args, QString *out = nullptr) const
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.setWorkingDirectory(fDir.path());
        if (fRunAs.isEmpty())
            p.start(fBin + u'/' + tool, args);
        else
            p.start(u"runuser"_s, QStringList{u"-u"_s, fRunAs, u"--"_s, fBin + u'/' + tool} + args);
        const bool done = p.waitForFinished(120000);
        if (out)
            *out = QString::fromLocal8Bit(p.readAll());
        return done && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

    // Holds the data folder, the log, the socket and the password file.
    QTemporaryDir fDir;
    QString fBin;
    QString fData;
    QString fPassword;
    // Empty unless the constructor runs as root.
    QString fRunAs;
    // Kept so that Start after Stop reuses the same port and socket folder.
    QString fOptions;
    // Empty while setup succeeds; set by the first step that fails.
    QString fWhy;
    int fPort = 0;
    bool fStarted = false;
};

} // namespace testsupport
