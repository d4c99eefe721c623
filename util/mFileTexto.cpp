// TmFile: capped text logs and text files stripped down to printable bytes.

#include "mFileUtil.h"

#include "Exceptions.h"
#include "FileIO.h"
#include "Paths.h"
#include "TextFile.h"
#include "UiServices.h"

#include <QFileInfo>
#include <array>

using namespace Qt::Literals::StringLiterals;

namespace {

// Printable ASCII and the accented letters of Windows-1252 that Portuguese uses.
constexpr std::array<bool, 256> kMantidos = [] {
    // Indexed by byte value and built at compile time; everything outside the listed ranges is
    // dropped, CR, LF and tab included.
    std::array<bool, 256> t{};
    for (int b = 0; b < 256; ++b)
        t[static_cast<std::size_t>(b)] =
            (b >= 32 && b <= 126) || (b >= 192 && b <= 205) || (b >= 217 && b <= 239) || (b >= 243 && b <= 252);
    return t;
}();

} // namespace

void TmFile::AddLinhaArquivoTexto(const QString &FileName, const QString &LinhaAdicionar, int LimitesLinhas)
{
    // One line is simply a list of one.
    AddLinhasArquivoTexto(FileName, QStringList{LinhaAdicionar}, LimitesLinhas);
}

void TmFile::AddLinhasArquivoTexto(const QString &FileName, const QStringList &Linhas, int LimitesLinhas)
{
    const QString nativo = plat::ToNativePath(FileName);
    TEncoding codificacao = TEncoding::Ansi;
    QStringList linhas;
    // A missing file starts with no lines and Ansi encoding.
    if (QFileInfo::exists(nativo)) {
        const QByteArray bytes = plat::ReadWholeFile(nativo, FileName);
        qsizetype marca = 0;
        // marca receives the length of the encoding mark, which is skipped before decoding and
        // written back through EncodingMark.
        codificacao = plat::DetectEncoding(bytes, &marca);
        linhas = plat::SplitLines(plat::DecodeText(QByteArrayView(bytes).sliced(marca), codificacao));
    }
    // The trim comes before the append, so new lines are never dropped: with a limit of 100, a
    // 150-line file plus one line ends with 101 lines.
    if (LimitesLinhas > 0 && linhas.size() > LimitesLinhas)
        linhas.remove(0, linhas.size() - LimitesLinhas);
    linhas << Linhas;
    const QByteArray bytes = plat::EncodingMark(codificacao).toByteArray() +
                             plat::EncodeText(QString(linhas.join(u"\r\n"_s) + u"\r\n"_s), codificacao);
    plat::WriteFileSafely(nativo, FileName, bytes);
}

bool TmFile::LimparArquivoTexto(const QString &Arquivo)
{
    QString nativo;
    QString copia;
    try {
        nativo = plat::ToNativePath(Arquivo);
        // The backup keeps the full name: "log.txt" becomes "log.txt.bak".
        copia = plat::ToNativePath(Arquivo + u".bak"_s);
    } catch (const EPathMappingError &) {
        return false; // a drive that is not there holds no file
    }
    const QFileInfo info(nativo);
    if (!info.exists() || info.isDir())
        return false;
    try {
        plat::ReplaceKeepingBackup(nativo, Arquivo, copia, [&](const plat::ByteSink &grava) {
            QByteArray limpo;
            plat::ReadFileInPieces(nativo, Arquivo, [&](QByteArrayView parte) {
                // The output never exceeds its piece, so one buffer sized to each piece is enough,
                // and only its filled prefix is written.
                limpo.resize(parte.size());
                char *saida = limpo.data();
                for (const char c : parte)
                    if (kMantidos[static_cast<unsigned char>(c)])
                        *saida++ = c;
                grava(QByteArrayView(limpo.constData(), saida - limpo.constData()));
            });
        });
    } catch (const Exception &e) {
        // The failure is reported through the installed services.
        ui::Servicos().Mensagem(e.Message());
        return false;
    }
    return true;
}
