#pragma once
// TKestrovaFTP: a small FTP client object. It validates its connection data, connects,
// downloads one file into a local folder or uploads one local file into a remote folder,
// reports progress as a whole percentage, and keeps the text of the last failure instead
// of raising it. Errors in the connection data and a failed connection raise.

#include "FtpClient.h"

#include <QString>
#include <functional>
#include <memory>

class TKestrovaFTP;

class TKestrovaFTP {
public:
    using TProgressoEvent = std::function<void(TKestrovaFTP *Sender, int Percentual)>;
    using TStatusEvent = std::function<void(TKestrovaFTP *Sender, const QString &Texto)>;
    using TNotifyEvent = std::function<void(TKestrovaFTP *Sender)>;

    TKestrovaFTP();
    ~TKestrovaFTP();
    TKestrovaFTP(const TKestrovaFTP &) = delete;
    TKestrovaFTP &operator=(const TKestrovaFTP &) = delete;

    QString Host() const { return isHost; }
    void SetHost(const QString &Value) { isHost = Value; }
    int Port() const { return iiPort; }
    void SetPort(int Value) { iiPort = Value; }
    QString Username() const { return isUsername; }
    void SetUsername(const QString &Value) { isUsername = Value; }
    QString Password() const { return isPassword; }
    void SetPassword(const QString &Value) { isPassword = Value; }
    QString MsgErro() const { return isMsgErro; }
    void SetMsgErro(const QString &Value) { isMsgErro = Value; }
    QString ArquivoOrigem() const { return fArquivoOrigem; }

    TProgressoEvent OnProgresso;
    TStatusEvent OnStatus;
    TNotifyEvent OnInicio;
    TNotifyEvent OnTermino;

    void Conectar();
    void Desconectar();
    bool Conectado() const;
    // Stops the running transfer and disconnects; never raises. From inside an event it
    // only asks the transfer to stop; the connection goes when the transfer returns.
    void Abortar();
    // The remote file into PastaDestino; the local file there is replaced only by a
    // complete download.
    bool Download(const QString &ArquivoOrigem, const QString &PastaDestino, bool abModePassive = true);
    // The local file into the remote folder; the remote file ends with exactly its bytes.
    // Always passive. The bytes go under a name of their own beside the target
    // ("<target>.<random>.tmp") and are renamed over it only when whole; a server that will
    // not rename over a file gets the old one moved aside ("<target>.<random>.anterior")
    // and deleted only after the new one is in, so the remote file has the new bytes or
    // keeps its old ones.
    bool Upload(const QString &ArquivoOrigem, const QString &PastaDestino);

    static bool Download(const QString &aHost, const QString &aUserName, const QString &aPass, int aPort,
                         const QString &aArquivoOrigem, const QString &aPastaDestino);
    static bool Upload(const QString &aHost, const QString &aUserName, const QString &aPass, int aPort,
                       const QString &aArquivoOrigem, const QString &aPastaDestino);

private:
    bool Transfere(const QString &ArquivoOrigem, const std::function<void()> &trabalho);
    static bool UmaVez(const QString &aHost, const QString &aUserName, const QString &aPass, int aPort,
                       const std::function<bool(TKestrovaFTP &)> &transferencia);
    void Progresso(qint64 feito);
    void Libera();

    qint64 iiMax = 0;
    qint64 iiLastPerc = -1;
    std::unique_ptr<TFtpClient> ioFTP;
    QString isHost;
    int iiPort = 0;
    QString isUsername;
    QString isPassword;
    QString isMsgErro;
    QString fArquivoOrigem;
    bool fEmTransferencia = false;
    bool fAbortarPedido = false;
};
