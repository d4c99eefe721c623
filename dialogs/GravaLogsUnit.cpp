#include "GravaLogsUnit.h"

#include "DateFormat.h"
#include "DateTime.h"
#include "Exceptions.h"
#include "FileIO.h"
#include "Paths.h"
#include "TextFile.h"
#include "mFileUtil.h"
#include "mString.h"

#include <QDir>
#include <QFileInfo>
#include <QObject>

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
        const QByteArray dados = plat::ReadWholeFile(nativo, caminho);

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

    // Written beside and renamed over the old file, so a failure never leaves half a log.
    const QString caminho = CaminhoLog();
    plat::WriteFileSafely(plat::ToNativePath(caminho), caminho, dados);
}

void TGravaLogs::GravaLogMsg(const QString &pTexto)
{
    Q_UNUSED(pTexto);
}
