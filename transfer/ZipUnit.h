#pragma once
// TZip: packs files into a zip archive and unpacks archives, one call each, reporting each
// file through a message callback and the archive's progress through a progress callback.
// Failures give False, never an error. Paths are Windows paths.

#include "ZipArchive.h"

#include <QString>
#include <QStringList>
#include <functional>

class TZip {
public:
    using TOnMensagemEvent = std::function<void(const QString &Mensagem)>;
    using TZipProgressEvent = TZipArchive::TZipProgressEvent;

    TZip() = delete;

    // A file path or a mask ("C:\dados\*.log"): False when it finds nothing (no archive is
    // touched).
    static bool Compactar(const QString &NomeArquivoParaCompactarAceitaMascara, const QString &NomeArquivoZip,
                          const TZipProgressEvent &GaugeCallBack = {}, const TOnMensagemEvent &MensagemCallBack = {},
                          bool isAdicionar = false);
    // Every file under its bare name, Deflate; isAdicionar keeps an existing archive's
    // entries. The archive is replaced only when all went well.
    static bool Compactar(const QStringList &ListaArquivos, const QString &NomeArquivoZip,
                          const TZipProgressEvent &GaugeCallBack = {}, const TOnMensagemEvent &MensagemCallBack = {},
                          bool isAdicionar = false);

    // Extracts into DirDestino (ending with a separator) the entries the mask takes (all
    // when empty), skipping existing targets without Overwrite. An archive with an entry
    // that would land outside DirDestino is refused whole. With a list: True when it got
    // at least one target.
    static bool DescompactarERetornarNomes(const QString &ArquivoZipOrigem, const QString &DirDestino, bool Overwrite,
                                           const TZipProgressEvent &GaugeCallBack,
                                           const TOnMensagemEvent &MensagemCallBack,
                                           const QString &MascaraArquivosDescompactar,
                                           QStringList *ArquivosDescompactados);
    static bool Descompactar(const QString &ArquivoZipOrigem, const QString &DirDestino, bool Overwrite = true,
                             const TZipProgressEvent &GaugeCallBack = {}, const TOnMensagemEvent &MensagemCallBack = {},
                             const QString &MascaraArquivosDescompactar = QString());
    static bool DescompactarRetornarNomes(const QString &ArquivoZipOrigem, const QString &DirDestino,
                                          const QString &MascaraArquivosDescompactar, QStringList &Arquivos);
    static bool DescompactarRetornarNome(const QString &ArquivoZipOrigem, const QString &DirDestino,
                                         const QString &MascaraArquivosDescompactar, QString &NomeArquivo);

    // Why the last call of this thread answered False (the archive, the disk, an entry that
    // lies about its size, no room for what it declares ...); empty after a success.
    static QString MsgErro();

    // Whether an entry name stays inside the destination (no root, drive or "..").
    static bool NomeSeguro(const QString &EntryName);
};
