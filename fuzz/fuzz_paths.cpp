// Windows paths to native ones, in a prefix of its own: C: is P/drive_c, D: a link in
// P/dosdevices, Z: and paths without a drive the root, and the current folder C:\Pelmora.
// A mapped path never holds a ".." component and stays under the root of the drive the
// path names; the long-path form without a drive and network paths are refused with
// EPathMappingError, as is a drive with no mapping; nothing else is ever thrown. A
// mapped path, reported back as a Windows path, maps to itself again.

#include "Exceptions.h"
#include "FuzzSupport.h"
#include "Paths.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <cstdlib>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace {

QString prefixo;

bool TemUnidade(const QString &p)
{
    return p.size() >= 2 && p[1] == u':' && p[0].unicode() < 128 && p[0].isLetter();
}

// The drive a path names ('\0' for the root of no drive), or '!' for a form that no
// drive can take: the long-path form without one, a network path.
QChar Unidade(const QString &caminho)
{
    QString p = caminho;
    p.replace(u'/', u'\\');
    if (p.startsWith(QLatin1String("\\\\?\\"))) {
        p = p.mid(4);
        return TemUnidade(p) ? p[0].toUpper() : QChar(u'!');
    }
    if (p.startsWith(QLatin1String("\\\\")))
        return u'!';
    if (TemUnidade(p))
        return p[0].toUpper();
    return p.startsWith(u'\\') ? QChar() : QChar(u'C'); // relative: the current folder's drive
}

bool Dentro(const QString &caminho, const QString &raiz)
{
    return caminho == raiz || caminho.startsWith(raiz + u'/');
}

QString SemBarraFinal(QString p)
{
    while (p.size() > 1 && p.endsWith(u'/'))
        p.chop(1);
    return p;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    prefixo = fuzzsupport::PastaTemporaria() + u"/prefixo"_s;
    const QDir p(prefixo);
    for (const char *pasta : {"drive_c/Pelmora/config", "drive_c/windows/system32", "dosdevices", "disco_d/dados"})
        p.mkpath(QString::fromLatin1(pasta));
    QFile arquivo(prefixo + u"/drive_c/Pelmora/config/Hardware.vqd"_s);
    if (!arquivo.open(QIODevice::WriteOnly) || !QFile::link(prefixo + u"/disco_d"_s, prefixo + u"/dosdevices/d:"_s) ||
        ::chdir(QFile::encodeName(prefixo + u"/drive_c/Pelmora"_s).constData()) != 0) {
        std::fprintf(stderr, "could not lay out the prefix %s\n", prefixo.toUtf8().constData());
        std::abort();
    }
    qputenv("KESTROVA_PREFIX", QFile::encodeName(prefixo));
    qunsetenv("WINEPREFIX");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString caminho = fuzzsupport::Utf8(data, size);

    // A port name is a device or nothing.
    const QString porta = plat::SerialDevicePath(caminho);
    FUZZ_CHECK(porta.isEmpty() || porta.startsWith(u"/dev/ttyS"_s) || porta.startsWith(prefixo + u"/dosdevices/com"_s));

    const QChar unidade = Unidade(caminho);
    const bool mapeada = unidade.isNull() || unidade == u'C' || unidade == u'D' || unidade == u'Z';

    QString nativo;
    try {
        nativo = plat::ToNativePath(caminho);
    } catch (const EPathMappingError &e) {
        FUZZ_CHECK_MSG(!caminho.isEmpty() && !mapeada, caminho + u" : "_s + e.Message());
        return 0;
    }
    if (caminho.isEmpty()) {
        FUZZ_CHECK(nativo.isEmpty());
        return 0;
    }
    FUZZ_CHECK_MSG(mapeada, caminho + u" -> "_s + nativo);

    FUZZ_CHECK_MSG(!nativo.split(u'/').contains(u".."_s), caminho + u" -> "_s + nativo);
    const QString raiz = unidade == u'C'   ? prefixo + u"/drive_c"_s
                         : unidade == u'D' ? prefixo + u"/dosdevices/d:"_s
                                           : u""_s;
    FUZZ_CHECK_MSG(raiz.isEmpty() ? nativo.startsWith(u'/') : Dentro(nativo, raiz), caminho + u" -> "_s + nativo);

    // Back and forth: the Windows form the program reports leads to the same place.
    const QString windows = plat::ToWindowsPath(nativo);
    const QString devolta = plat::ToNativePath(windows);
    FUZZ_CHECK_MSG(SemBarraFinal(devolta) == SemBarraFinal(nativo),
                   caminho + u" -> "_s + nativo + u" -> "_s + windows + u" -> "_s + devolta);

    return 0;
}
