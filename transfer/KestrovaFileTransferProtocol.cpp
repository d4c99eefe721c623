#include "KestrovaFileTransferProtocol.h"

#include "FileIO.h"
#include "Paths.h"

#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace {
const QString kSemConexao = u"ioFTP não foi inicializado (método KestrovaFTP.Conectar)"_s;

QString NomeDoArquivo(QString caminho)
{
    caminho.replace(u'/', u'\\');
    return caminho.mid(caminho.lastIndexOf(u'\\') + 1);
}

QString ComBarra(const QString &pasta)
{
    return pasta.endsWith(u'\\') ? pasta : pasta + u'\\';
}
} // namespace

TKestrovaFTP::TKestrovaFTP() = default;

TKestrovaFTP::~TKestrovaFTP()
{
    if (Conectado())
        Desconectar();
}

bool TKestrovaFTP::Conectado() const
{
    return ioFTP && ioFTP->Connected();
}

void TKestrovaFTP::Libera()
{
    if (!ioFTP)
        return;
    try {
        ioFTP->Disconnect();
    } catch (...) {
    }
    ioFTP.reset();
}

void TKestrovaFTP::Conectar()
{
    Libera();
    if (isHost.isEmpty())
        throw Exception(u"KestrovaFTP.Host vazio"_s);
    if (isUsername.isEmpty())
        throw Exception(u"KestrovaFTP.UserName vazio"_s);
    if (isPassword.isEmpty())
        throw Exception(u"KestrovaFTP.Password vazio"_s);
    if (iiPort == 0)
        throw Exception(u"KestrovaFTP.Porta zero"_s);
    // The component takes a 16-bit port: anything else would reach another port.
    if (iiPort < 1 || iiPort > 65535)
        throw Exception(u"KestrovaFTP.Porta inválida: %1"_s.arg(iiPort));
    try {
        ioFTP = std::make_unique<TFtpClient>();
        ioFTP->Host = isHost;
        ioFTP->Port = iiPort;
        ioFTP->Username = isUsername;
        ioFTP->Password = isPassword;
        ioFTP->Passive = false; // the component starts in active mode; Download may switch it
        ioFTP->OnWorkBegin = [this](bool escrita, qint64 total) {
            if (escrita)
                iiMax = total;
            if (OnInicio)
                OnInicio(this);
        };
        ioFTP->OnWork = [this](qint64 feito) { Progresso(feito); };
        ioFTP->OnWorkEnd = [this] {
            if (OnTermino)
                OnTermino(this);
        };
        ioFTP->OnStatus = [this](const QString &texto) {
            if (OnStatus)
                OnStatus(this, texto);
        };
        ioFTP->Connect();
    } catch (...) {
        ioFTP.reset();
        throw;
    }
}

void TKestrovaFTP::Desconectar()
{
    // Inside a transfer the component is still in use: it goes when the transfer returns.
    if (fEmTransferencia) {
        fAbortarPedido = true;
        if (ioFTP)
            ioFTP->Abort();
        return;
    }
    Libera();
}

void TKestrovaFTP::Abortar()
{
    if (!Conectado())
        return;
    try {
        ioFTP->Abort();
    } catch (...) {
    }
    try {
        Desconectar();
    } catch (...) {
    }
}

void TKestrovaFTP::Progresso(qint64 feito)
{
    if (!OnProgresso)
        return;
    const qint64 percentual = iiMax > 0 ? feito * 100 / iiMax : 0;
    if (percentual != iiLastPerc) {
        iiLastPerc = percentual;
        OnProgresso(this, static_cast<int>(percentual));
    }
}

bool TKestrovaFTP::Transfere(const QString &ArquivoOrigem, const std::function<void()> &trabalho)
{
    if (!ioFTP)
        throw Exception(kSemConexao);
    iiLastPerc = -1;
    iiMax = 0;
    fArquivoOrigem = ArquivoOrigem;
    bool resultado = false;
    fEmTransferencia = true;
    try {
        trabalho();
        resultado = true;
    } catch (const EAbort &) {
        isMsgErro = u"Transferência cancelada"_s;
    } catch (const Exception &e) {
        isMsgErro = e.Message();
    }
    fEmTransferencia = false;
    fArquivoOrigem.clear();
    // An abort asked from inside the transfer lets go of the connection only now.
    if (fAbortarPedido) {
        fAbortarPedido = false;
        Libera();
    }
    return resultado;
}

bool TKestrovaFTP::Download(const QString &ArquivoOrigem, const QString &PastaDestino, bool abModePassive)
{
    const QString alvo = ComBarra(PastaDestino) + NomeDoArquivo(ArquivoOrigem);
    return Transfere(ArquivoOrigem, [&] {
        iiMax = std::max<qint64>(ioFTP->Size(ArquivoOrigem), 0);
        if (abModePassive)
            ioFTP->Passive = true;
        // Beside the target, renamed over it only when complete: a missing remote file or
        // a dropped connection never costs the local copy.
        plat::WriteFileSafely(plat::ToNativePath(alvo), alvo,
                              [&](const plat::ByteSink &grava) { ioFTP->Get(ArquivoOrigem, grava); });
    });
}

bool TKestrovaFTP::Upload(const QString &ArquivoOrigem, const QString &PastaDestino)
{
    const QString alvo = ComBarra(PastaDestino) + NomeDoArquivo(ArquivoOrigem);
    return Transfere(ArquivoOrigem, [&] {
        // A missing or unreadable local file fails before anything remote is touched.
        const QString nativo = plat::ToNativePath(ArquivoOrigem);
        QFile local(nativo);
        if (!local.open(QIODevice::ReadOnly))
            throw EFOpenError(u"Não foi possível abrir o arquivo %1: %2"_s.arg(ArquivoOrigem, local.errorString()),
                              ArquivoOrigem);
        local.close();
        try {
            ioFTP->Delete(alvo);
        } catch (const Exception &) {
            // A refused or needless delete does not decide: the store below replaces the
            // file, or fails with the server's reply.
        }
        if (OnStatus)
            OnStatus(this, u"Upload:"_s + ArquivoOrigem);
        ioFTP->Passive = true;
        // A store, never an append: the remote file ends with exactly these bytes.
        ioFTP->Put(nativo, ArquivoOrigem, alvo);
    });
}

bool TKestrovaFTP::UmaVez(const QString &aHost, const QString &aUserName, const QString &aPass, int aPort,
                          const std::function<bool(TKestrovaFTP &)> &transferencia)
{
    TKestrovaFTP ftp;
    ftp.SetHost(aHost);
    ftp.SetUsername(aUserName);
    ftp.SetPassword(aPass);
    ftp.SetPort(aPort);
    ftp.Conectar();
    const bool ok = transferencia(ftp);
    ftp.Desconectar();
    return ok;
}

bool TKestrovaFTP::Download(const QString &aHost, const QString &aUserName, const QString &aPass, int aPort,
                            const QString &aArquivoOrigem, const QString &aPastaDestino)
{
    return UmaVez(aHost, aUserName, aPass, aPort,
                  [&](TKestrovaFTP &ftp) { return ftp.Download(aArquivoOrigem, aPastaDestino, true); });
}

bool TKestrovaFTP::Upload(const QString &aHost, const QString &aUserName, const QString &aPass, int aPort,
                          const QString &aArquivoOrigem, const QString &aPastaDestino)
{
    return UmaVez(aHost, aUserName, aPass, aPort,
                  [&](TKestrovaFTP &ftp) { return ftp.Upload(aArquivoOrigem, aPastaDestino); });
}
