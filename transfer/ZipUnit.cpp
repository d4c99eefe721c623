#include "ZipUnit.h"

#include "Exceptions.h"
#include "FileIO.h"
#include "FileMask.h"
#include "NumberFormat.h"
#include "Paths.h"
#include "UiServices.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <cstdint>

using namespace Qt::Literals::StringLiterals;

namespace {

bool TemMascara(const QString &texto)
{
    return texto.contains(u'*') || texto.contains(u'?');
}

QStringList ArquivosDaMascara(const QString &mascara)
{
    const ui::TCursorEspera espera;
    return plat::FindFiles(mascara);
}

// Whether any part of the entry's path below the destination is a symbolic link.
bool CaminhoTemLink(const QString &destinoNativo, const QString &nome)
{
    QString caminho = destinoNativo;
    for (const QString &parte : QString(nome).replace(u'\\', u'/').split(u'/', Qt::SkipEmptyParts)) {
        caminho += parte;
        if (QFileInfo(caminho).isSymLink())
            return true;
        caminho += u'/';
    }
    return false;
}

bool Existe(const QString &caminho)
{
    try {
        const QFileInfo info(plat::ToNativePath(caminho));
        return info.exists() || info.isSymLink();
    } catch (const EPathMappingError &) {
        return false;
    }
}

thread_local QString gMsgErro;

} // namespace

QString TZip::MsgErro()
{
    return gMsgErro;
}

bool TZip::NomeSeguro(const QString &EntryName)
{
    if (EntryName.isEmpty() || EntryName.startsWith(u'/') || EntryName.startsWith(u'\\') || EntryName.contains(u':'))
        return false;
    const QStringList partes = QString(EntryName).replace(u'\\', u'/').split(u'/');
    return !partes.contains(u".."_s);
}

bool TZip::Compactar(const QString &NomeArquivoParaCompactarAceitaMascara, const QString &NomeArquivoZip,
                     const TZipProgressEvent &GaugeCallBack, const TOnMensagemEvent &MensagemCallBack, bool isAdicionar)
{
    gMsgErro.clear();
    const QStringList arquivos = ArquivosDaMascara(NomeArquivoParaCompactarAceitaMascara);
    if (arquivos.isEmpty()) {
        gMsgErro = u"Nenhum arquivo encontrado em %1"_s.arg(NomeArquivoParaCompactarAceitaMascara);
        return false;
    }
    return Compactar(arquivos, NomeArquivoZip, GaugeCallBack, MensagemCallBack, isAdicionar);
}

bool TZip::Compactar(const QStringList &ListaArquivos, const QString &NomeArquivoZip,
                     const TZipProgressEvent &GaugeCallBack, const TOnMensagemEvent &MensagemCallBack, bool isAdicionar)
{
    gMsgErro.clear();
    if (ListaArquivos.isEmpty()) {
        gMsgErro = u"Nenhum arquivo a compactar"_s;
        return false;
    }
    try {
        // Every file first: masks that find nothing leave an existing archive untouched.
        QStringList arquivos;
        for (const QString &item : ListaArquivos) {
            if (MensagemCallBack)
                MensagemCallBack(item);
            if (TemMascara(item))
                arquivos << ArquivosDaMascara(item);
            else
                arquivos << item;
        }
        if (arquivos.isEmpty()) {
            gMsgErro = u"Nenhum arquivo encontrado em %1"_s.arg(ListaArquivos.join(u", "_s));
            return false;
        }
        TZipArchive zip;
        const bool acrescenta = isAdicionar && Existe(NomeArquivoZip);
        zip.Open(plat::ToNativePath(NomeArquivoZip), NomeArquivoZip,
                 acrescenta ? TZipArchive::Modo::Acrescimo : TZipArchive::Modo::Escrita);
        zip.SetOnProgress(GaugeCallBack);
        // A name already in the archive is replaced by the newer file.
        for (const QString &arquivo : arquivos)
            zip.AddFile(plat::ToNativePath(arquivo));
        zip.Close();
        return true;
    } catch (const Exception &e) {
        gMsgErro = e.Message();
        return false;
    }
}

bool TZip::DescompactarERetornarNomes(const QString &ArquivoZipOrigem, const QString &DirDestino, bool Overwrite,
                                      const TZipProgressEvent &GaugeCallBack, const TOnMensagemEvent &MensagemCallBack,
                                      const QString &MascaraArquivosDescompactar, QStringList *ArquivosDescompactados)
{
    gMsgErro.clear();
    if (ArquivosDescompactados)
        ArquivosDescompactados->clear();
    try {
        const QString destino =
            DirDestino.endsWith(u'\\') || DirDestino.endsWith(u'/') ? DirDestino : DirDestino + u'\\';
        TZipArchive zip;
        zip.Open(plat::ToNativePath(ArquivoZipOrigem), ArquivoZipOrigem, TZipArchive::Modo::Leitura);
        zip.SetOnProgress(GaugeCallBack);
        QList<TZipEntryHeader> entradas;
        for (int i = 0; i < zip.Count(); ++i) {
            entradas << zip.Header(i);
            // Nothing is written when any entry would land outside the destination.
            if (!NomeSeguro(entradas.last().Name) || entradas.last().IsLink)
                throw EZipError(u"Entrada fora da pasta de destino: %1"_s.arg(entradas.last().Name));
        }
        // The destination is mapped once; the entries' own folders below it are taken as
        // written (a lookup without regard to case per entry would list the folder every time).
        QString destinoNativo = plat::ToNativePath(destino);
        if (!destinoNativo.endsWith(u'/'))
            destinoNativo += u'/';
        // A link already inside the destination would carry a write outside it.
        for (const TZipEntryHeader &h : entradas)
            if (CaminhoTemLink(destinoNativo, h.Name))
                throw EZipError(u"Entrada passa por um link: %1"_s.arg(h.Name));

        // What will be written, decided before the first byte: an entry named twice counts
        // as there for the second without Overwrite, as the first would have made it.
        struct Escolhida {
            int indice;
            QString nativo;
        };
        QList<Escolhida> escolhidas;
        QSet<QString> planejados;
        qint64 necessario = 0;
        for (int i = 0; i < entradas.size(); ++i) {
            const TZipEntryHeader &h = entradas.at(i);
            const QString nativo = destinoNativo + QString(h.Name).replace(u'\\', u'/');
            if (!Overwrite &&
                (QFileInfo::exists(nativo) || QFileInfo(nativo).isSymLink() || planejados.contains(nativo)))
                continue;
            if (!MascaraArquivosDescompactar.isEmpty() && !plat::MatchesMask(h.Name, MascaraArquivosDescompactar))
                continue;
            escolhidas.append({i, nativo});
            planejados.insert(nativo);
            // Headers may declare anything: the sum stops at the largest number.
            if (!h.IsFolder)
                necessario = h.Size > INT64_MAX - necessario ? INT64_MAX : necessario + h.Size;
        }
        // A file is written whole beside its target before it takes the name, so the room
        // for every declared size must be there; an archive that lies about its sizes is
        // stopped at them while it is read.
        const qint64 livre = plat::FreeBytes(destinoNativo);
        if (livre >= 0 && necessario > livre)
            throw EZipError(
                u"Espaço insuficiente em %1: o arquivo compactado %2 precisa de %3 bytes e há %4 livres"_s.arg(
                    destino, ArquivoZipOrigem, plat::FormatFloat(u"#,##0"_s, double(necessario)),
                    plat::FormatFloat(u"#,##0"_s, double(livre))));

        for (const auto &[i, nativo] : escolhidas) {
            const TZipEntryHeader &h = entradas.at(i);
            const QString alvo = destino + QString(h.Name).replace(u'/', u'\\');
            if (MensagemCallBack)
                MensagemCallBack(alvo);
            if (ArquivosDescompactados)
                *ArquivosDescompactados << alvo;
            if (h.IsFolder) {
                if (!QDir().mkpath(nativo))
                    throw EZipError(u"Não foi possível criar a pasta %1"_s.arg(alvo));
                continue;
            }
            QDir().mkpath(QFileInfo(nativo).absolutePath());
            const auto entrada = [&zip, i](const plat::ByteSink &grava) { zip.ReadEntry(i, grava); };
            // A new target is written in place (a damaged entry removes it); one that
            // exists is replaced beside and renamed over, so it is never lost half-way.
            if (!plat::CreateNewFile(nativo, alvo, entrada))
                plat::WriteFileSafely(nativo, alvo, entrada);
        }
        zip.Close();
        return !ArquivosDescompactados || !ArquivosDescompactados->isEmpty();
    } catch (const Exception &e) {
        gMsgErro = e.Message();
        return false;
    }
}

bool TZip::Descompactar(const QString &ArquivoZipOrigem, const QString &DirDestino, bool Overwrite,
                        const TZipProgressEvent &GaugeCallBack, const TOnMensagemEvent &MensagemCallBack,
                        const QString &MascaraArquivosDescompactar)
{
    return DescompactarERetornarNomes(ArquivoZipOrigem, DirDestino, Overwrite, GaugeCallBack, MensagemCallBack,
                                      MascaraArquivosDescompactar, nullptr);
}

bool TZip::DescompactarRetornarNomes(const QString &ArquivoZipOrigem, const QString &DirDestino,
                                     const QString &MascaraArquivosDescompactar, QStringList &Arquivos)
{
    return DescompactarERetornarNomes(ArquivoZipOrigem, DirDestino, true, {}, {}, MascaraArquivosDescompactar,
                                      &Arquivos);
}

bool TZip::DescompactarRetornarNome(const QString &ArquivoZipOrigem, const QString &DirDestino,
                                    const QString &MascaraArquivosDescompactar, QString &NomeArquivo)
{
    NomeArquivo.clear();
    QStringList nomes;
    const bool ok = DescompactarRetornarNomes(ArquivoZipOrigem, DirDestino, MascaraArquivosDescompactar, nomes);
    if (ok)
        NomeArquivo = nomes.first();
    return ok;
}
