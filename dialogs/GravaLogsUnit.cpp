#include "GravaLogsUnit.h"

#include "DateFormat.h"
#include "DateTime.h"
#include "Exceptions.h"
#include "Paths.h"
#include "TextFile.h"
#include "mFileUtil.h"
#include "mString.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QSaveFile>

using namespace Qt::Literals::StringLiterals;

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

        qsizetype marca = 0;
        iCodificacao = plat::DetectEncoding(dados, &marca);
        const QString texto = plat::DecodeText(QByteArrayView(dados).sliced(marca), iCodificacao);
        iLogs = plat::SplitLines(texto);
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

    const QByteArray dados = plat::EncodingMark(iCodificacao).toByteArray() + plat::EncodeText(texto, iCodificacao);

    const QString caminho = CaminhoLog();
    const QString nativo = plat::ToNativePath(caminho);
    if (plat::IsReadOnlyFile(nativo))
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
