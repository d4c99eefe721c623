#pragma once
// The FTP client component, over libcurl: one handle per object, so the logged-in
// connection is reused between transfers. User and password are given to libcurl as
// options, never inside a URL; status texts are the server's replies, never the password.
// A connect timeout and a low-speed limit end a transfer from a dead server. Failures
// raise EFtpError with the server's reply when there is one.

#include "Exceptions.h"
#include "FileIO.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

class EFtpError : public Exception {
public:
    using Exception::Exception;
};

class TFtpClient {
public:
    TFtpClient();
    ~TFtpClient();
    TFtpClient(const TFtpClient &) = delete;
    TFtpClient &operator=(const TFtpClient &) = delete;

    QString Host;
    int Port = 21;
    QString Username;
    QString Password;
    bool Passive = true;
    int ConnectTimeoutSeconds = 15;
    int LowSpeedSeconds = 60; // a transfer slower than 1 byte/s for this long fails

    std::function<void(bool writing, qint64 total)> OnWorkBegin;
    std::function<void(qint64 done)> OnWork;
    std::function<void()> OnWorkEnd;
    std::function<void(const QString &text)> OnStatus;

    void Connect();
    void Disconnect();
    bool Connected() const;
    // Asks a running transfer to stop (from inside one of its events); it fails with
    // EAbort. Harmless otherwise.
    void Abort() { fAbort = true; }

    // The remote file's size; -1 when the server does not tell.
    qint64 Size(const QString &remotePath);
    void Get(const QString &remotePath, const plat::ByteSink &receive);
    void Delete(const QString &remotePath);
    // Renames a remote file within its folder (RNFR/RNTO); whether an existing file of the
    // new name is replaced is the server's choice.
    void Rename(const QString &fromRemotePath, const QString &toRemotePath);
    // Stores the local file (opened before anything remote happens) as the remote file.
    void Put(const QString &localNativePath, const QString &shownLocal, const QString &remotePath);

private:
    struct Dados;
    void Comandos(const QString &pasta, const QList<QByteArray> &comandos, const QString &what);
    void Prepara(const QString &remotePath);
    void Executa(const QString &what);
    void Trabalha(bool escrita, qint64 total, const QString &what);
    QString Url(const QString &remotePath) const;

    Dados *d;
    bool fAbort = false;
};
