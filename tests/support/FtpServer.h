#pragma once
// The FTP server of the transfer tests: tests/support/ftp_server.py run with the system's
// Python (python3-pyftpdlib) on 127.0.0.1 and a port it picks, stopped with the object.
// Every command it receives is kept, so a test can see what the client said.

#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>

namespace testsupport {

using namespace Qt::Literals::StringLiterals;

class FtpServer {
public:
    // extra: "--no-size", "--drop-after", "N", "--rate", "N" ...; users as name:password:perm.
    FtpServer(const QString &root, const QStringList &users, const QStringList &extra = {})
    {
        QStringList args{QString::fromUtf8(FTP_SERVER_SCRIPT), u"--root"_s, root};
        for (const QString &u : users)
            args << u"--user"_s << u;
        args << extra;
        fProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        fProcess.start(u"/usr/bin/python3"_s, args);
        if (!fProcess.waitForStarted(10000)) {
            fWhy = u"python3 did not start: "_s + fProcess.errorString();
            return;
        }
        QElapsedTimer t;
        t.start();
        while (!fProcess.canReadLine() && t.elapsed() < 15000 && fProcess.state() == QProcess::Running)
            fProcess.waitForReadyRead(200);
        const QByteArray linha = fProcess.readLine().trimmed();
        fPort = linha.toInt();
        if (fPort <= 0)
            fWhy = u"the FTP server did not start (python3-pyftpdlib missing?): "_s +
                   QString::fromUtf8(linha + fProcess.readAllStandardError());
    }
    ~FtpServer()
    {
        fProcess.kill();
        fProcess.waitForFinished(5000);
    }
    FtpServer(const FtpServer &) = delete;
    FtpServer &operator=(const FtpServer &) = delete;

    bool ok() const { return fPort > 0; }
    // The server dies at once, as a crashed or unplugged one does.
    void Kill()
    {
        fProcess.kill();
        fProcess.waitForFinished(5000);
    }
    const QString &why() const { return fWhy; }
    int port() const { return fPort; }

    // The commands received so far ("user CMD arg"), after a moment for the last ones.
    QStringList Commands()
    {
        fProcess.waitForReadyRead(100);
        while (fProcess.canReadLine())
            fLines << QString::fromUtf8(fProcess.readLine().trimmed());
        return fLines;
    }

private:
    QProcess fProcess;
    QString fWhy;
    QStringList fLines;
    int fPort = 0;
};

} // namespace testsupport
