// TmFile: new temporary folders, numbered backups and the folder permission proof.

#include "mFileUtil.h"

#include "DateFormat.h"
#include "DateTime.h"
#include "Exceptions.h"
#include "FileIO.h"
#include "Paths.h"
#include "TextFile.h"
#include "mString.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace {

// The path with its extension replaced (added when it has none).
QString TrocaExtensao(const QString &caminho, const QString &extensao)
{
    const qsizetype ponto = caminho.lastIndexOf(u'.');
    // A dot before the last backslash or drive colon belongs to a folder: "C:\v1.0\arq" gives
    // "C:\v1.0\arq.001".
    const qsizetype barra = std::max(caminho.lastIndexOf(u'\\'), caminho.lastIndexOf(u':'));
    return (ponto > barra ? caminho.left(ponto) : caminho) + extensao;
}

// Something of that name, a dangling link included.
bool Existe(const QString &nativo)
{
    const QFileInfo info(nativo);
    // exists() is false for a link whose target is missing; isSymLink still reports the name as
    // taken.
    return info.exists() || info.isSymLink();
}

} // namespace

QString TmFile::GetNovaPastaTemp(const QString &Prefixo)
{
    // The time alone may repeat (two calls in a millisecond, a name planted in advance):
    // a name that exists is never taken over.
    const QString base = plat::TempFolder() + Prefixo + plat::FormatDateTime(u"YYMMDDHHNNSSZZZ"_s, plat::Now());
    // At most 1000 names are tried: base, then base_1 to base_999.
    for (int k = 0; k < 1000; ++k) {
        const QString pasta = k == 0 ? base : base + u'_' + QString::number(k);
        if (plat::CreatePrivateFolder(plat::ToNativePath(pasta), pasta))
            return DirBarra(pasta);
    }
    throw EFCreateError(u"Não foi possível criar a pasta %1: o nome já existe"_s.arg(base), base);
}

bool TmFile::GerenciaBackup(const QString &Pasta, const QString &Arquivo, int MaxBackups)
{
    // With an empty Pasta, Arquivo is used as the whole path.
    const QString arquivo = Pasta.isEmpty() ? Arquivo : DirBarra(Pasta) + Arquivo;
    try {
        const auto copia = [&arquivo](int i) {
            // "%.3d" pads to three digits: 1 gives ".001", 12 gives ".012".
            return plat::ToNativePath(TrocaExtensao(arquivo, QString::asprintf(".%.3d", i)));
        };
        const QString nativo = plat::ToNativePath(arquivo);
        // Without a file, shifting would only drop the oldest backup for nothing.
        if (!Existe(nativo))
            return true;
        // Runs from the oldest down so each rename target is already free: with MaxBackups 3, .003
        // is removed, .002 becomes .003 and .001 becomes .002. A missing number is skipped.
        for (int i = MaxBackups; i >= 1; --i) {
            const QString atual = copia(i);
            if (!Existe(atual))
                continue;
            if (i == MaxBackups ? !QFile::remove(atual) : !plat::RenameNoReplace(atual, copia(i + 1)))
                return false;
        }
        // The file itself moves last, only after every shift succeeded.
        return plat::RenameNoReplace(nativo, copia(1));
    } catch (const EPathMappingError &) {
        return false;
    }
}

bool TmFile::VerificarPermissaoPasta(const QStringList &asPastas, QString &asMsg, bool abForceDir)
{
    // Cleared first so the answer reflects only this call's folders.
    asMsg.clear();
    for (const QString &pasta : asPastas) {
        const auto falha = [&](const QString &fim) {
            // Each failure adds one line, with a CR between lines.
            TmStr::Concatena(asMsg, u"Diretório \""_s + pasta + u'"' + fim, u"\r"_s);
        };
        try {
            QString nativa;
            try {
                // A failed mapping leaves nativa empty, which is then treated as a missing folder.
                nativa = plat::ToNativePath(pasta);
            } catch (const EPathMappingError &) {
            }
            if (nativa.isEmpty() || !QFileInfo(nativa).isDir()) {
                if (!abForceDir) {
                    falha(u" não existe."_s);
                    continue;
                }
                // mkpath also creates missing parent folders.
                if (nativa.isEmpty() || !QDir().mkpath(nativa)) {
                    falha(u" não existe e não pode ser criado."_s);
                    continue;
                }
            }

            // A new file of our own: an existing name (or a link planted there) is left alone.
            const QString base = DirBarra(pasta) + plat::FormatDateTime(u"ddmmyyhhnnss"_s, plat::Now());
            QString teste;
            QString nativo;
            try {
                for (int k = 0;; ++k) {
                    // Tries base.testepermissao, then base_1.testepermissao and so on; after 100
                    // taken names it gives up and reports a write failure.
                    teste = base + (k == 0 ? QString() : u'_' + QString::number(k)) + u".testepermissao"_s;
                    nativo = plat::ToNativePath(teste);
                    if (plat::CreateNewFile(nativo, teste, "TESTE\r\n"))
                        break;
                    if (k == 99)
                        throw EFCreateError(u"Não foi possível criar o arquivo %1: o nome já existe"_s.arg(teste),
                                            teste);
                }
                // The new file must also be visible by name.
                if (!QFileInfo::exists(nativo))
                    throw Exception(u"Arquivo teste gravado não encontrado"_s);
            } catch (const Exception &e) {
                falha(u" com erro de gravação. Msg.Original: "_s + e.Message());
                continue;
            }

            try {
                // Read back as Ansi; the first line must be exactly TESTE.
                const QString texto = plat::DecodeText(plat::ReadWholeFile(nativo, teste), TEncoding::Ansi);
                const QStringList linhas = plat::SplitLines(texto);
                if (linhas.isEmpty() || linhas.first() != u"TESTE"_s)
                    throw Exception(u"Conteúdo do arquivo teste inválido "_s + texto);
            } catch (const Exception &e) {
                falha(u" com erro de leitura. Msg.Original: "_s + e.Message());
                continue;
            }

            // A failed removal is reported, and the test file stays in the folder.
            if (!QFile::remove(nativo))
                falha(u" com erro de exclusão. Msg.Original: Não foi possível deletar o arquivo teste"_s);
        } catch (const Exception &e) {
            // Caught per folder, so one folder's error does not stop the checks on the rest.
            falha(u" com erro. Msg.Original"_s + e.Message());
        }
    }
    return asMsg.isEmpty();
}
