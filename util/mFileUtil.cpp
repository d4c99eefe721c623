#include "mFileUtil.h"

#include "Exceptions.h"
#include "Paths.h"
#include "VersionInfo.h"
#include "mString.h"

#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

QString TmFile::DirBarra(const QString &Pasta)
{
    if (Pasta.endsWith(QLatin1Char('\\')))
        return Pasta;
    return Pasta + QLatin1Char('\\');
}

QString TmFile::DirExe()
{
    const QString path = plat::ExecutableFilePath();
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char(':')));
    return DirBarra(path.left(cut + 1));
}

std::int64_t TmFile::FileSize(const QString &Arquivo)
{
    try {
        const QFileInfo fi(plat::ToNativePath(Arquivo));
        if (!fi.exists() || fi.isDir())
            return 0;
        return fi.size();
    } catch (const EPathMappingError &) {
        return 0; // a drive that does not exist holds no file
    }
}

QString TmFile::GetVersaoArquivo(const QString &asArquivo)
{
    QString result;
    try {
        QString native;
        try {
            native = plat::ToNativePath(asArquivo);
        } catch (const EPathMappingError &) {
            return result; // no such file: no version record
        }
        // One read of the record: asking its size first would read the file twice.
        const auto block = plat::GetFileVersionInfo(native);
        if (!block || block->isEmpty())
            return result;
        // Without a translation table there is no string table to look in: no version.
        const auto translation = plat::VerQueryTranslation(*block);
        if (!translation)
            return result;
        const QString table = u"\\StringFileInfo\\%1%2\\"_s.arg(*translation & 0xFFFF, 4, 16, QLatin1Char('0'))
                                  .arg(*translation >> 16, 4, 16, QLatin1Char('0'));
        if (const auto v = plat::VerQueryString(*block, table + u"FileVersion"_s))
            result = *v;
        if (TmStr::Trim(result).isEmpty())
            if (const auto v = plat::VerQueryString(*block, table + u"ProductVersion"_s))
                result = *v;
    } catch (...) {
        result = u"0.0"_s;
    }
    return result;
}

QString TmFile::GetVersaoArquivo3Niveis(const QString &asArquivo)
{
    QString v = GetVersaoArquivo(asArquivo);
    while (!v.isEmpty()) {
        v.chop(1);
        if (v.endsWith(QLatin1Char('.'))) {
            v.chop(1);
            return v;
        }
    }
    return v;
}
