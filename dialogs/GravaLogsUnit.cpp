#include "GravaLogsUnit.h"

#include "CodePage.h"
#include "DateFormat.h"
#include "DateTime.h"
#include "Exceptions.h"
#include "Paths.h"
#include "mFileUtil.h"
#include "mString.h"

#include <QByteArrayView>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr QByteArrayView MarcaUtf8("\xEF\xBB\xBF");
constexpr QByteArrayView MarcaUtf16LE("\xFF\xFE");
constexpr QByteArrayView MarcaUtf16BE("\xFE\xFF");

// Line ends as the files come from any editor: CR LF, a lone LF or a lone CR each end a
// line, and a final line end does not open another one.
QStringList SeparaLinhas(const QString &texto)
{
    QStringList linhas;
    const qsizetype n = texto.size();
    qsizetype inicio = 0;
    qsizetype i = 0;
    while (i < n) {
        const QChar c = texto[i];
        if (c == u'\r' || c == u'\n') {
            linhas << texto.mid(inicio, i - inicio);
            if (c == u'\r' && i + 1 < n && texto[i + 1] == u'\n')
                ++i;
            inicio = ++i;
        } else {
            ++i;
        }
    }
    if (inicio < n)
        linhas << texto.mid(inicio);
    return linhas;
}

QString Decodifica(QByteArrayView dados, QStringConverter::Encoding codificacao)
{
    // The mark was already taken off; a second one is text and stays.
    QStringDecoder decoder(codificacao, QStringConverter::Flag::ConvertInitialBom);
    return decoder(dados);
}

QByteArray Codifica(const QString &texto, QStringConverter::Encoding codificacao)
{
    QStringEncoder encoder(codificacao);
    return encoder(texto);
}

} // namespace

TGravaLogs::TGravaLogs(QObject *AOwner)
{
    if (AOwner)
        iNomeOrigem = AOwner->objectName();
}

TGravaLogs::~TGravaLogs() = default;

void TGravaLogs::Execute(QObject *pOrigem, const QString &pNomeLog, const QString &pMensagem, const QString &pDiretorio,
                         int pMaximoLinhas)
{
    TGravaLogs logs(pOrigem);
    logs.iNomeLog = pNomeLog;
    logs.iMaximoLinhas = pMaximoLinhas;
    logs.setDiretorio(pDiretorio);
    logs.loadLogMensagem();
    logs.addMensagem(pMensagem, true);
    logs.gravaLogMensagem();
}

void TGravaLogs::setDiretorio(const QString &pDiretorio)
{
    // Only a blank text is replaced; anything else is kept exactly, even without a final
    // backslash, so the log name is joined to it as it stands.
    const QString pasta = TmStr::Trim(pDiretorio).isEmpty() ? TmFile::DirExe() : pDiretorio;
    const QString nativa = plat::ToNativePath(pasta);
    if (!QFileInfo(nativa).isDir() && !QDir().mkpath(nativa))
        throw EFCreateError(u"Não foi possível criar a pasta %1"_s.arg(pasta), pasta);
    iDiretorio = pasta;
}

void TGravaLogs::loadLogMensagem()
{
    const QString caminho = CaminhoLog();
    const QString nativo = plat::ToNativePath(caminho);
    const QFileInfo info(nativo);
    if (info.exists() && !info.isDir()) {
        QFile arquivo(nativo);
        if (!arquivo.open(QIODevice::ReadOnly))
            throw EFOpenError(u"Não foi possível abrir o arquivo %1"_s.arg(caminho), caminho);
        const QByteArray dados = arquivo.readAll();
        if (arquivo.error() != QFileDevice::NoError)
            throw EInOutError(u"Erro ao ler o arquivo %1"_s.arg(caminho), caminho);

        QString texto;
        if (dados.startsWith(MarcaUtf8)) {
            iCodificacao = TCodificacao::Utf8;
            texto = Decodifica(QByteArrayView(dados).sliced(MarcaUtf8.size()), QStringConverter::Utf8);
        } else if (dados.startsWith(MarcaUtf16LE)) {
            iCodificacao = TCodificacao::Utf16LE;
            texto = Decodifica(QByteArrayView(dados).sliced(MarcaUtf16LE.size()), QStringConverter::Utf16LE);
        } else if (dados.startsWith(MarcaUtf16BE)) {
            iCodificacao = TCodificacao::Utf16BE;
            texto = Decodifica(QByteArrayView(dados).sliced(MarcaUtf16BE.size()), QStringConverter::Utf16BE);
        } else {
            iCodificacao = TCodificacao::Ansi;
            texto = plat::AnsiToString(dados);
        }
        iLogs = SeparaLinhas(texto);
    }

    // A negative limit means no limit: every earlier line is kept.
    if (iMaximoLinhas >= 0 && iLogs.size() > iMaximoLinhas)
        iLogs.erase(iLogs.begin() + iMaximoLinhas, iLogs.end());
}

void TGravaLogs::addMensagem(const QString &pMensagem, bool pIsFimMensagem)
{
    const QString carimbo = plat::FormatDateTime(u"YYYY/MM/DD HH:NN:SS"_s, plat::Now());
    iLogs.insert(0, carimbo + u" - "_s + iNomeOrigem + u"-> "_s + pMensagem);
    if (pIsFimMensagem)
        iLogs.insert(0, QString(80, u'-'));
}

void TGravaLogs::gravaLogMensagem()
{
    QString texto;
    for (const QString &linha : std::as_const(iLogs))
        texto += linha + u"\r\n"_s;

    QByteArray dados;
    switch (iCodificacao) {
    case TCodificacao::Utf8:
        dados = MarcaUtf8.toByteArray() + Codifica(texto, QStringConverter::Utf8);
        break;
    case TCodificacao::Utf16LE:
        dados = MarcaUtf16LE.toByteArray() + Codifica(texto, QStringConverter::Utf16LE);
        break;
    case TCodificacao::Utf16BE:
        dados = MarcaUtf16BE.toByteArray() + Codifica(texto, QStringConverter::Utf16BE);
        break;
    case TCodificacao::Ansi:
        dados = plat::StringToAnsi(texto);
        break;
    }

    const QString caminho = CaminhoLog();
    const QString nativo = plat::ToNativePath(caminho);
    // Permission bits stand for the read-only attribute, which holds even for root.
    const QFileInfo info(nativo);
    if (info.exists() && !info.isDir() && (!info.isWritable() || !(info.permissions() & QFileDevice::WriteOwner)))
        throw EFCreateError(u"Não foi possível criar o arquivo %1: somente leitura"_s.arg(caminho), caminho);

    // Written beside and renamed over the old file, so a failure never leaves half a log.
    QSaveFile arquivo(nativo);
    if (!arquivo.open(QIODevice::WriteOnly))
        throw EFCreateError(u"Não foi possível criar o arquivo %1"_s.arg(caminho), caminho);
    if (arquivo.write(dados) != dados.size() || !arquivo.commit())
        throw EInOutError(u"Erro ao gravar o arquivo %1"_s.arg(caminho), caminho);
}

void TGravaLogs::GravaLogMsg(const QString &pTexto)
{
    Q_UNUSED(pTexto);
}
