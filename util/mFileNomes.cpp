// TmFile: folder levels, relative paths, names, unique names, sizes in words and versions.

#include "mFileUtil.h"

#include "Exceptions.h"
#include "NumberFormat.h"
#include "Paths.h"
#include "mString.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {

// Whether the Windows path names something; a path no drive reaches names nothing.
bool Existe(const QString &caminho)
{
    try {
        return QFileInfo::exists(plat::ToNativePath(caminho));
    } catch (const EPathMappingError &) {
        return false;
    }
}

} // namespace

QString TmFile::DirectoryGetParent(const QString &Pasta)
{
    // An empty folder stays empty rather than becoming a lone backslash.
    if (Pasta.isEmpty())
        return {};
    QString p = Pasta;
    if (p.endsWith(u'\\'))
        p.chop(1);
    // The trailing backslash is dropped first so that the loop cuts the last component: "C:\a\b\"
    // becomes "C:\a\". Text with no backslash is kept whole and only gains one.
    if (p.contains(u'\\'))
        while (!p.endsWith(u'\\'))
            p.chop(1);
    return DirBarra(p);
}

QString TmFile::SubirNivel(const QString &asFolder, int aiQtdNiveis)
{
    // Drops whatever follows the last backslash: "C:\a\b\f.txt" becomes "C:\a\b\".
    const QString pasta = asFolder.left(asFolder.lastIndexOf(u'\\') + 1);
    QStringList campos;
    TmStr::Split(pasta, u'\\', campos, false, true);
    const qsizetype n = campos.size();
    if (n - aiQtdNiveis - 2 < 0)
        return {};
    // The first n - aiQtdNiveis - 1 fields are rejoined, each followed by a backslash; the min
    // keeps at most n - 1 when aiQtdNiveis is negative.
    const qsizetype manter = std::min<qsizetype>(n - aiQtdNiveis - 1, n - 1);
    QString r;
    for (qsizetype i = 0; i < manter; ++i)
        r += campos.at(i) + u'\\';
    return r;
}

QString TmFile::ExtractAbsoluteFile(const QString &asBasePath, const QString &asPathFile)
{
    // The number of "..\" steps, as Ocorre reports it, decides how many levels to climb.
    const int subidas = TmStr::Ocorre(asPathFile, u"..\\"_s);
    QString base = DirBarra(asBasePath);
    if (subidas == 0)
        return base + asPathFile;
    // Keep up to the (n + 1)-th separator from the end.
    int separadores = 0;
    // The trailing separator counts as the first: base "C:\a\b\" with one "..\" stops at "C:\a\",
    // so "..\x.txt" gives "C:\a\x.txt".
    while (!base.isEmpty()) {
        if (base.endsWith(u'\\') && ++separadores == subidas + 1)
            break;
        base.chop(1);
    }
    // Every "..\" is removed, including any in the middle of asPathFile.
    return base + QString(asPathFile).remove(u"..\\"_s);
}

QString TmFile::SetFileExt(const QString &asFilePath, const QString &asExt)
{
    // The check ignores case ("a.TXT" with "txt" is returned unchanged); a different extension is
    // not replaced, so "a.doc" becomes "a.doc.txt".
    if (asFilePath.toUpper().endsWith(u'.' + asExt.toUpper()))
        return asFilePath;
    return asFilePath + u'.' + asExt;
}

QString TmFile::LimpaNomeArquivo(const QString &Nome)
{
    QString r;
    for (QChar c : Nome)
        if (!QStringView(u"/\\:*?\"<>|").contains(c))
            r += c;
    return r;
}

QString TmFile::GetUniqueFilePath(const QString &aPath)
{
    if (!Existe(aPath))
        return aPath;
    const qsizetype barra = aPath.lastIndexOf(u'\\');
    // A dot counts only after the last backslash: "C:\d\a.txt" gives "C:\d\a_1.txt", while
    // "C:\v1.2\arq" gives "C:\v1.2\arq_1".
    const qsizetype ponto = aPath.lastIndexOf(u'.');
    const qsizetype corte = ponto > barra ? ponto : aPath.size();
    // The loop has no bound; it ends on the first candidate Existe rejects.
    for (int k = 1;; ++k) {
        const QString candidato = aPath.left(corte) + u'_' + QString::number(k) + aPath.mid(corte);
        if (!Existe(candidato))
            return candidato;
    }
}

bool TmFile::IsDirectoryEmpty(const QString &Path)
{
    // Every entry is looked at: a folder whose listing has no "." (a drive root) holding a
    // single file is not empty.
    try {
        return QDir(plat::ToNativePath(Path))
            .isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    } catch (const EPathMappingError &) {
        // A path that cannot be mapped counts as empty.
        return true;
    }
}

QString TmFile::FormatFileSize(std::int64_t aiBytes)
{
    static const char16_t *const unidades[] = {u"bytes", u"Kb", u"Mb", u"Gb", u"Tb"};
    double valor = static_cast<double>(aiBytes);
    int divisoes = 0;
    while (valor >= 1024) {
        valor /= 1024;
        ++divisoes;
    }
    // Truncates to one decimal after dividing by 1024 per unit: 1536 gives 1.5 Kb, 1023 stays in
    // bytes.
    valor = std::trunc(valor * 10) / 10;
    // An int64 can reach six divisions, beyond the five names, and those sizes read "Inesperado".
    const QString unidade = divisoes <= 4 ? QString::fromUtf16(unidades[divisoes]) : u"Inesperado"_s;
    return plat::FloatToStr(valor) + u' ' + unidade;
}

bool TmFile::VersaoMaior(const QString &asAtual, const QString &asMaior, geTiposComparacao aeTpComparacao)
{
    const auto chave = [](const QString &versao) {
        QStringList partes;
        TmStr::Split(versao, u'.', partes, false, true);
        QString r;
        for (const QString &parte : partes)
            r += TmStr::PadRight(parte, 5, u'0', true);
        return r;
    };
    // asMaior's key comes first, so a positive result means asMaior sorts after asAtual and
    // tcMaior answers True.
    const int c = QString::compare(chave(asMaior), chave(asAtual));
    switch (aeTpComparacao) {
    case tcIgual:
        return c == 0;
    case tcDiferente:
        return c != 0;
    case tcMaior:
        return c > 0;
    case tcMaiorIgual:
        return c >= 0;
    case tcMenor:
        return c < 0;
    case tcMenorIgual:
        return c <= 0;
    }
    // Reached only for a value outside the enum.
    return false;
}
