#include "KestrovaFileTransferProtocol.h"

#include "FileIO.h"
#include "Paths.h"

#include <QFileInfo>
#include <QRandomGenerator>

#include <exception>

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

// Renames the new remote file over the target. A server that will not rename over an
// existing file gets the old one moved aside first and removed only once the new one has
// its name; when that fails too, the old one comes back. The target never loses its
// content: old or new stands under one of the two names.
void PoeNoLugar(TFtpClient &ftp, const QString &novo, const QString &alvo, const QString &anterior)
{
    std::exception_ptr recusa;
    try {
        ftp.Rename(novo, alvo);
        return;
    } catch (const EFtpError &) {
        recusa = std::current_exception();
    }
    try {
        ftp.Rename(alvo, anterior);
    } catch (const EFtpError &) {
        // No rename at all, or no old file in the way: the first refusal says why.
        std::rethrow_exception(recusa);
    }
    try {
        ftp.Rename(novo, alvo);
    } catch (const EFtpError &) {
        try {
            ftp.Rename(anterior, alvo);
        } catch (const EFtpError &) {
        }
        throw;
    }
    try {
        ftp.Delete(anterior);
    } catch (const EFtpError &) {
        // The new file is in place; an old copy left beside it costs nothing.
    }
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
        if (OnStatus)
            OnStatus(this, u"Upload:"_s + ArquivoOrigem);
        ioFTP->Passive = true;
        // Stored under a name of its own beside the target and renamed over it only when
        // whole: a connection or a server that dies mid-way never costs the remote file.
        const QString marca = QString::number(QRandomGenerator::global()->generate(), 36);
        const QString temporario = alvo + u".%1.tmp"_s.arg(marca);
        try {
            // A store, never an append: the remote file ends with exactly these bytes.
            ioFTP->Put(nativo, ArquivoOrigem, temporario);
            PoeNoLugar(*ioFTP, temporario, alvo, alvo + u".%1.anterior"_s.arg(marca));
        } catch (...) {
            try {
                ioFTP->Delete(temporario);
            } catch (const Exception &) {
                // A server that is gone keeps it; the target is as it was either way.
            }
            throw;
        }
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
