#include "FtpClient.h"

#include "SystemErrorCauses.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

#include <curl/curl.h>
#include <memory>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace {

// Once per process, before the first handle.
void IniciaCurl()
{
    static const bool iniciado = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
    (void)iniciado;
}

void SemControle(const QString &caminho)
{
    for (QChar c : caminho)
        if (c.unicode() < 32)
            throw EFtpError(u"Nome remoto inválido (caracteres de controle): %1"_s.arg(caminho.toHtmlEscaped()));
}

// The library's reason in the user's words; its own text never reaches the user, it is
// English and speaks of its internals.
QString Causa(CURLcode codigo, const char *detalhe)
{
    using plat::TCause;
    static const std::pair<CURLcode, TCause> causas[] = {
        {CURLE_COULDNT_RESOLVE_HOST, TCause::HostNotFound},
        {CURLE_COULDNT_RESOLVE_PROXY, TCause::HostNotFound},
        {CURLE_COULDNT_CONNECT, TCause::ConnectionRefused},
        {CURLE_SEND_ERROR, TCause::ConnectionLost},
        {CURLE_RECV_ERROR, TCause::ConnectionLost},
        {CURLE_PARTIAL_FILE, TCause::TransferCut},
        {CURLE_OPERATION_TIMEDOUT, TCause::TimedOut},
        {CURLE_GOT_NOTHING, TCause::PeerGaveNothing},
        {CURLE_WEIRD_SERVER_REPLY, TCause::PeerMisbehaved},
        {CURLE_FTP_WEIRD_PASS_REPLY, TCause::PeerMisbehaved},
        {CURLE_FTP_WEIRD_227_FORMAT, TCause::PeerMisbehaved},
        {CURLE_FTP_WEIRD_PASV_REPLY, TCause::PeerMisbehaved},
        {CURLE_FTP_ACCEPT_FAILED, TCause::DataConnectionFailed},
        {CURLE_FTP_ACCEPT_TIMEOUT, TCause::DataConnectionFailed},
        {CURLE_FTP_CANT_GET_HOST, TCause::DataConnectionFailed},
        {CURLE_FTP_PORT_FAILED, TCause::DataConnectionFailed},
        {CURLE_LOGIN_DENIED, TCause::LoginRefused},
        {CURLE_REMOTE_ACCESS_DENIED, TCause::PeerRefused},
        {CURLE_QUOTE_ERROR, TCause::PeerRefused},
        {CURLE_UPLOAD_FAILED, TCause::PeerRefused},
        {CURLE_FTP_COULDNT_RETR_FILE, TCause::PeerRefused},
        {CURLE_FTP_COULDNT_SET_TYPE, TCause::PeerRefused},
        {CURLE_REMOTE_FILE_NOT_FOUND, TCause::RemoteNotFound},
        {CURLE_ABORTED_BY_CALLBACK, TCause::Cancelled},
        {CURLE_WRITE_ERROR, TCause::LocalWriteFailed},
        {CURLE_READ_ERROR, TCause::LocalReadFailed},
        {CURLE_OUT_OF_MEMORY, TCause::OutOfMemory},
    };
    TCause causa = TCause::Other;
    for (const auto &[c, t] : causas)
        if (c == codigo)
            causa = t;
    QString texto = plat::CauseText(causa);
    if (texto.isEmpty())
        return u"erro de comunicação número %1"_s.arg(static_cast<int>(codigo));
    // How much was missing is worth saying; the rest of the library's text is not.
    if (codigo == CURLE_PARTIAL_FILE && detalhe) {
        static const QRegularExpression faltam(u"with (\\d+) bytes remaining"_s);
        const QRegularExpressionMatch m = faltam.match(QString::fromUtf8(detalhe));
        if (m.hasMatch())
            texto += u" (faltaram %1 bytes)"_s.arg(m.captured(1));
    }
    return texto;
}

// The folder part of a remote path as the URL names it, and the name within it: what a
// command sent inside that folder calls the file.
QString PastaRemota(const QString &caminho)
{
    const qsizetype barra = caminho.lastIndexOf(u'/');
    return barra < 0 ? QString() : caminho.left(barra);
}

QByteArray NomeRemoto(const QString &caminho)
{
    return caminho.mid(caminho.lastIndexOf(u'/') + 1).toUtf8();
}

// A transfer run to its end, as curl_easy_perform would, through our own multi handle.
// libcurl 7.88, on a reused connection, may read a quick passive-mode reply and then wait
// out its whole one-second poll with nothing to wait for before it opens the data
// connection; a short poll makes that wait a few milliseconds. The multi handle keeps the
// logged-in connection between transfers, as the easy handle's own did.
CURLcode Realiza(CURLM *multi, CURL *curl)
{
    constexpr int kEsperaMs = 10;
    CURLMcode m = curl_multi_add_handle(multi, curl);
    for (int ativos = 1; m == CURLM_OK && ativos > 0;) {
        m = curl_multi_perform(multi, &ativos);
        if (m == CURLM_OK && ativos > 0)
            m = curl_multi_poll(multi, nullptr, 0, kEsperaMs, nullptr);
    }
    CURLcode r = m == CURLM_OK ? CURLE_OK : m == CURLM_OUT_OF_MEMORY ? CURLE_OUT_OF_MEMORY : CURLE_FAILED_INIT;
    int restantes = 0;
    while (const CURLMsg *msg = curl_multi_info_read(multi, &restantes))
        if (msg->msg == CURLMSG_DONE && msg->easy_handle == curl)
            r = msg->data.result;
    curl_multi_remove_handle(multi, curl);
    return r;
}

} // namespace

struct TFtpClient::Dados {
    CURLM *multi = nullptr; // holds the connection between transfers
    CURL *curl = nullptr;
    bool conectado = false;
    char erro[CURL_ERROR_SIZE] = {};
    QString ultimaResposta;
    const plat::ByteSink *destino = nullptr;
    QFile *origem = nullptr;
    std::exception_ptr falhaNoDestino;
    TFtpClient *dono = nullptr;
};

TFtpClient::TFtpClient() : d(new Dados)
{
    d->dono = this;
}

TFtpClient::~TFtpClient()
{
    Disconnect();
    delete d;
}

bool TFtpClient::Connected() const
{
    return d->curl && d->conectado;
}

QString TFtpClient::Url(const QString &remotePath) const
{
    // Each folder of the path percent-encoded in UTF-8: blanks, "#" and accents reach the
    // server as written.
    QStringList partes;
    for (const QString &parte : remotePath.split(u'/'))
        partes << QString::fromLatin1(QUrl::toPercentEncoding(parte));
    const QString host = Host.contains(u':') && !Host.startsWith(u'[') ? u'[' + Host + u']' : Host;
    return u"ftp://%1:%2/%3"_s.arg(host).arg(Port).arg(partes.join(u'/'));
}

void TFtpClient::Prepara(const QString &remotePath)
{
    IniciaCurl();
    if (!d->multi)
        d->multi = curl_multi_init();
    if (!d->curl)
        d->curl = curl_easy_init();
    if (!d->multi || !d->curl)
        throw EFtpError(u"Não foi possível iniciar o cliente FTP"_s);
    // A reset keeps the open connection; only the options go back to their defaults.
    curl_easy_reset(d->curl);
    CURL *c = d->curl;
    SemControle(remotePath);
    curl_easy_setopt(c, CURLOPT_URL, Url(remotePath).toUtf8().constData());
    curl_easy_setopt(c, CURLOPT_USERNAME, Username.toUtf8().constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, Password.toUtf8().constData());
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, d->erro);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, static_cast<long>(ConnectTimeoutSeconds));
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, static_cast<long>(LowSpeedSeconds));
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, static_cast<long>(LowSpeedSeconds));
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // Large pieces: fewer calls into the local disk per transfer.
    curl_easy_setopt(c, CURLOPT_BUFFERSIZE, 512L * 1024);
    curl_easy_setopt(c, CURLOPT_UPLOAD_BUFFERSIZE, 512L * 1024);
    curl_easy_setopt(c, CURLOPT_TRANSFERTEXT, 0L); // binary
    curl_easy_setopt(c, CURLOPT_FTPPORT, Passive ? nullptr : "-");
    curl_easy_setopt(c, CURLOPT_FTP_USE_EPSV, 1L);
    // The server's replies become the status texts; what we send is never shown.
    curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(c, CURLOPT_DEBUGDATA, d);
    curl_easy_setopt(
        c, CURLOPT_DEBUGFUNCTION, +[](CURL *, curl_infotype tipo, char *dados, size_t n, void *ud) -> int {
            auto *dd = static_cast<Dados *>(ud);
            if (tipo != CURLINFO_HEADER_IN)
                return 0;
            const QString linha = QString::fromUtf8(dados, static_cast<qsizetype>(n)).trimmed();
            if (linha.isEmpty())
                return 0;
            dd->ultimaResposta = linha;
            if (dd->dono->OnStatus)
                dd->dono->OnStatus(linha);
            return 0;
        });
    // What a request without a body would print (its size, as headers) goes nowhere.
    curl_easy_setopt(
        c, CURLOPT_HEADERFUNCTION, +[](char *, size_t, size_t n, void *) -> size_t { return n; });
    curl_easy_setopt(
        c, CURLOPT_WRITEFUNCTION, +[](char *, size_t, size_t n, void *) -> size_t { return n; });
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(
        c, CURLOPT_XFERINFOFUNCTION,
        +[](void *ud, curl_off_t, curl_off_t baixados, curl_off_t, curl_off_t enviados) -> int {
            auto *self = static_cast<TFtpClient *>(ud);
            if (self->OnWork && (baixados > 0 || enviados > 0))
                self->OnWork(baixados > 0 ? baixados : enviados);
            return self->fAbort ? 1 : 0;
        });
    d->erro[0] = 0;
    d->ultimaResposta.clear();
}

void TFtpClient::Executa(const QString &what)
{
    const CURLcode r = Realiza(d->multi, d->curl);
    if (r == CURLE_OK) {
        d->conectado = true;
        return;
    }
    if (d->falhaNoDestino) {
        auto falha = d->falhaNoDestino;
        d->falhaNoDestino = nullptr;
        std::rethrow_exception(falha);
    }
    if (r == CURLE_ABORTED_BY_CALLBACK && fAbort)
        throw EAbort();
    // The server's own reply when it refused; the library's reason otherwise.
    const bool doServidor =
        !d->ultimaResposta.isEmpty() && d->ultimaResposta.front().isDigit() && d->ultimaResposta.front() >= u'4';
    const QString motivo = doServidor ? d->ultimaResposta : Causa(r, d->erro);
    if (r == CURLE_COULDNT_CONNECT || r == CURLE_COULDNT_RESOLVE_HOST || r == CURLE_OPERATION_TIMEDOUT ||
        r == CURLE_LOGIN_DENIED || r == CURLE_FTP_WEIRD_SERVER_REPLY || r == CURLE_RECV_ERROR ||
        r == CURLE_SEND_ERROR || r == CURLE_GOT_NOTHING)
        d->conectado = false;
    throw EFtpError(u"%1: %2"_s.arg(what, motivo));
}

void TFtpClient::Trabalha(bool escrita, qint64 total, const QString &what)
{
    if (OnWorkBegin)
        OnWorkBegin(escrita, total);
    // The end of the work is announced however the transfer ends, and the pointers into
    // the caller's data go with it.
    const auto encerra = [this] {
        d->destino = nullptr;
        d->origem = nullptr;
        if (OnWorkEnd)
            OnWorkEnd();
    };
    try {
        Executa(what);
    } catch (...) {
        encerra();
        throw;
    }
    encerra();
}

void TFtpClient::Connect()
{
    Disconnect();
    if (OnStatus)
        OnStatus(u"Conectando a %1:%2..."_s.arg(Host).arg(Port));
    Prepara(QString());
    curl_easy_setopt(d->curl, CURLOPT_NOBODY, 1L);
    try {
        Executa(u"Não foi possível conectar a %1:%2"_s.arg(Host).arg(Port));
    } catch (...) {
        Disconnect();
        throw;
    }
    if (OnStatus)
        OnStatus(u"Conectado."_s);
}

void TFtpClient::Disconnect()
{
    if (!d->curl && !d->multi)
        return;
    if (d->curl)
        curl_easy_cleanup(d->curl);
    if (d->multi)
        curl_multi_cleanup(d->multi); // closes the connection, saying QUIT on the way out
    d->curl = nullptr;
    d->multi = nullptr;
    const bool estava = d->conectado;
    d->conectado = false;
    if (estava && OnStatus)
        OnStatus(u"Desconectado."_s);
}

qint64 TFtpClient::Size(const QString &remotePath)
{
    Prepara(remotePath);
    curl_easy_setopt(d->curl, CURLOPT_NOBODY, 1L);
    Executa(u"Não foi possível consultar %1"_s.arg(remotePath));
    curl_off_t tamanho = -1;
    curl_easy_getinfo(d->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &tamanho);
    return tamanho;
}

void TFtpClient::Get(const QString &remotePath, const plat::ByteSink &receive)
{
    fAbort = false;
    Prepara(remotePath);
    d->destino = &receive;
    curl_easy_setopt(d->curl, CURLOPT_WRITEDATA, d);
    curl_easy_setopt(
        d->curl, CURLOPT_WRITEFUNCTION, +[](char *dados, size_t, size_t n, void *ud) -> size_t {
            auto *dd = static_cast<Dados *>(ud);
            try {
                (*dd->destino)(QByteArrayView(dados, static_cast<qsizetype>(n)));
                return n;
            } catch (...) {
                // The local disk's error ends the transfer and is raised after it.
                dd->falhaNoDestino = std::current_exception();
                return 0;
            }
        });
    Trabalha(false, -1, u"Não foi possível baixar %1"_s.arg(remotePath));
}

void TFtpClient::Comandos(const QString &pasta, const QList<QByteArray> &comandos, const QString &what)
{
    // Short commands of our own: an abort asked for the transfer before them is not theirs.
    fAbort = false;
    // Sent after curl has gone into the folder (from the login folder on a reused
    // connection): commands sent before it would run wherever the last transfer left off.
    Prepara(pasta.isEmpty() ? QString() : pasta + u'/');
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> lista(nullptr, &curl_slist_free_all);
    for (const QByteArray &c : comandos)
        lista.reset(curl_slist_append(lista.release(), c.constData()));
    curl_easy_setopt(d->curl, CURLOPT_POSTQUOTE, lista.get());
    curl_easy_setopt(d->curl, CURLOPT_NOBODY, 1L);
    Executa(what);
}

void TFtpClient::Delete(const QString &remotePath)
{
    SemControle(remotePath);
    Comandos(PastaRemota(remotePath), {"DELE " + NomeRemoto(remotePath)},
             u"Não foi possível excluir %1"_s.arg(remotePath));
}

void TFtpClient::Rename(const QString &fromRemotePath, const QString &toRemotePath)
{
    SemControle(fromRemotePath);
    SemControle(toRemotePath);
    if (PastaRemota(fromRemotePath) != PastaRemota(toRemotePath))
        throw EFtpError(u"Não foi possível renomear %1: o novo nome fica em outra pasta"_s.arg(fromRemotePath));
    Comandos(PastaRemota(fromRemotePath), {"RNFR " + NomeRemoto(fromRemotePath), "RNTO " + NomeRemoto(toRemotePath)},
             u"Não foi possível renomear %1 para %2"_s.arg(fromRemotePath, toRemotePath));
}

void TFtpClient::Put(const QString &localNativePath, const QString &shownLocal, const QString &remotePath)
{
    fAbort = false;
    QFile arquivo(localNativePath);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw EFOpenError(u"Não foi possível abrir o arquivo %1: %2"_s.arg(shownLocal, arquivo.errorString()),
                          shownLocal);
    Prepara(remotePath);
    d->origem = &arquivo;
    curl_easy_setopt(d->curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(d->curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(arquivo.size()));
    curl_easy_setopt(d->curl, CURLOPT_READDATA, d);
    curl_easy_setopt(
        d->curl, CURLOPT_READFUNCTION, +[](char *dados, size_t, size_t n, void *ud) -> size_t {
            auto *dd = static_cast<Dados *>(ud);
            const qint64 lidos = dd->origem->read(dados, static_cast<qint64>(n));
            return lidos < 0 ? CURL_READFUNC_ABORT : static_cast<size_t>(lidos);
        });
    Trabalha(true, arquivo.size(), u"Não foi possível enviar %1"_s.arg(shownLocal));
}
