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

class PgCluster {
public:
    static constexpr const char *kUser = "brundal";

    PgCluster() : fDir(QDir::tempPath() + QStringLiteral("/brundal-pg-XXXXXX"))
    {
        fBin = BinFolder();
        if (fBin.isEmpty()) {
            fWhy = QStringLiteral("PostgreSQL is not installed (no initdb under /usr/lib/postgresql)");
            return;
        }
        if (!fDir.isValid()) {
            fWhy = QStringLiteral("no temporary folder for the cluster");
            return;
        }
        fData = fDir.path() + QStringLiteral("/dados");
        fPassword = QString::number(QRandomGenerator::global()->generate64(), 36);
        const QString pwfile = fDir.path() + QStringLiteral("/senha");
        {
            QFile f(pwfile);
            if (!f.open(QIODevice::WriteOnly) || f.write(fPassword.toUtf8() + '\n') < 0) {
                fWhy = QStringLiteral("cannot write the password file");
                return;
            }
            f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        }
        if (::geteuid() == 0) {
            const passwd *pg = ::getpwnam("postgres");
            if (!pg) {
                fWhy = QStringLiteral("running as root, but there is no postgres user to run the server");
                return;
            }
            fRunAs = QStringLiteral("postgres");
            const QByteArray dir = QFile::encodeName(fDir.path());
            if (::chown(dir.constData(), pg->pw_uid, pg->pw_gid) != 0 ||
                ::chown(QFile::encodeName(pwfile).constData(), pg->pw_uid, pg->pw_gid) != 0) {
                fWhy = QStringLiteral("cannot give the cluster folder to postgres");
                return;
            }
        }
        QString out;
        if (!Run(QStringLiteral("initdb"),
                 {QStringLiteral("-D"), fData, QStringLiteral("-U"), QString::fromLatin1(kUser),
                  QStringLiteral("--pwfile=") + pwfile, QStringLiteral("--auth-host=scram-sha-256"),
                  QStringLiteral("--auth-local=scram-sha-256"), QStringLiteral("-E"), QStringLiteral("UTF8"),
                  QStringLiteral("--locale=C"), QStringLiteral("--no-sync")},
                 &out)) {
            fWhy = QStringLiteral("initdb failed: ") + out;
            return;
        }
        QFile::remove(pwfile);
        fPort = FreePort();
        const QString options = QStringLiteral("-p %1 -k %2 -c listen_addresses=127.0.0.1 -c fsync=off "
                                               "-c lc_messages=C -c max_connections=20")
                                    .arg(fPort)
                                    .arg(fDir.path());
        fOptions = options;
        if (!Start(&out)) {
            fWhy = QStringLiteral("the server did not start: ") + out + ServerLog();
            return;
        }
    }

    // Starts the server again after Stop, on the same port.
    bool Start(QString *out = nullptr)
    {
        fStarted = Run(QStringLiteral("pg_ctl"),
                       {QStringLiteral("-D"), fData, QStringLiteral("-o"), fOptions, QStringLiteral("-l"),
                        fDir.path() + QStringLiteral("/servidor.log"), QStringLiteral("-w"), QStringLiteral("-t"),
                        QStringLiteral("60"), QStringLiteral("start")},
                       out);
        return fStarted;
    }

    // Stops the server as an administrator would ("fast": sessions are ended; "immediate":
    // as a crash).
    bool Stop(const QString &mode = QStringLiteral("fast"))
    {
        const bool ok = Run(QStringLiteral("pg_ctl"), {QStringLiteral("-D"), fData, QStringLiteral("-m"), mode,
                                                       QStringLiteral("-w"), QStringLiteral("stop")});
        if (ok)
            fStarted = false;
        return ok;
    }

    ~PgCluster()
    {
        if (fStarted)
            Run(QStringLiteral("pg_ctl"), {QStringLiteral("-D"), fData, QStringLiteral("-m"),
                                           QStringLiteral("immediate"), QStringLiteral("-w"), QStringLiteral("stop")});
    }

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
        env.insert(QStringLiteral("PGPASSWORD"), fPassword);
        p.setProcessEnvironment(env);
        p.start(QStringLiteral("psql"), PsqlArguments(sql));
        p.waitForFinished(60000);
        if (out)
            *out = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
        return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

    // psql's arguments for this cluster (password through PGPASSWORD).
    QStringList PsqlArguments(const QString &sql) const
    {
        return {QStringLiteral("-X"), QStringLiteral("-q"),
                QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                QStringLiteral("-h"), QStringLiteral("127.0.0.1"),
                QStringLiteral("-p"), QString::number(fPort),
                QStringLiteral("-U"), user(),
                QStringLiteral("-d"), QStringLiteral("postgres"),
                QStringLiteral("-c"), sql};
    }

    QString ServerLog() const
    {
        QFile f(fDir.path() + QStringLiteral("/servidor.log"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

private:
    static QString BinFolder()
    {
        QStringList versions = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        std::sort(versions.begin(), versions.end(),
                  [](const QString &a, const QString &b) { return a.toInt() > b.toInt(); });
        for (const QString &v : versions) {
            const QString bin = QStringLiteral("/usr/lib/postgresql/") + v + QStringLiteral("/bin");
            if (QFile::exists(bin + QStringLiteral("/initdb")))
                return bin;
        }
        return {};
    }

    // A port the system just handed out on 127.0.0.1 (the server takes it right after).
    static int FreePort()
    {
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

    bool Run(const QString &tool, const QStringList &args, QString *out = nullptr) const
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.setWorkingDirectory(fDir.path());
        if (fRunAs.isEmpty())
            p.start(fBin + u'/' + tool, args);
        else
            p.start(QStringLiteral("runuser"),
                    QStringList{QStringLiteral("-u"), fRunAs, QStringLiteral("--"), fBin + u'/' + tool} + args);
        const bool done = p.waitForFinished(120000);
        if (out)
            *out = QString::fromLocal8Bit(p.readAll());
        return done && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

    QTemporaryDir fDir;
    QString fBin;
    QString fData;
    QString fPassword;
    QString fRunAs;
    QString fOptions;
    QString fWhy;
    int fPort = 0;
    bool fStarted = false;
};

} // namespace testsupport
