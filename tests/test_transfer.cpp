// TZip against real archives made and checked with the zip/unzip tools and crafted with
// libzip at test time: the forms, masks, overwrite rules, hostile entries, damaged and
// encrypted archives, legacy names; all in the run's own prefix.

#include "FileMask.h"
#include "Paths.h"
#include "ZipUnit.h"
#include "support/Faults.h"
#include "support/TestEnvironment.h"
#include "support/TestMain.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <sys/stat.h>
#include <tuple>
#include <zip.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Every test names paths Windows-style; this helper hands them to plat::ToNativePath so that QFile
// and QDir, and the external tools, get the path the code under test resolves the same name to.
QString Nativo(const QString &windows)
{
    return plat::ToNativePath(windows);
}

// Writes the bytes to the file, creating its parent folders first. A failing QVERIFY or QCOMPARE
// here returns only from this helper: the failure is recorded, but the calling test goes on.
void Grava(const QString &windows, const QByteArray &bytes)
{
    const QString n = Nativo(windows);
    QDir().mkpath(QFileInfo(n).absolutePath());
    QFile f(n);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

QByteArray Le(const QString &windows)
{
    QFile f(Nativo(windows));
    // A file that cannot be opened reads as the marker "(ausente)" rather than as empty bytes, so
    // comparing a missing file against an expected empty content still fails.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(ausente)");
}

// Runs a tool in a folder; its standard output.
QString Roda(const QString &programa, const QStringList &args, const QString &pasta = QString(), int *codigo = nullptr)
{
    QProcess p;
    if (!pasta.isEmpty())
        p.setWorkingDirectory(pasta);
    p.start(programa, args);
    // Waits up to 60 seconds. The exit code and standard output are read whatever state the
    // process ended in, and standard error is never read.
    p.waitForFinished(60000);
    if (codigo)
        *codigo = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// An archive written entry by entry with libzip, names as raw bytes (no UTF-8 flag);
// entries named in `links` are stored as Unix symbolic links.
bool Artesanal(const QString &nativo, const QList<QPair<QByteArray, QByteArray>> &entradas,
               const QList<QByteArray> &links = {})
{
    int erro = 0;
    zip_t *za = zip_open(QFile::encodeName(nativo).constData(), ZIP_CREATE | ZIP_TRUNCATE, &erro);
    if (!za)
        return false;
    for (const auto &[nome, dados] : entradas) {
        // At least one byte is allocated, so an entry with empty data never asks malloc for zero
        // bytes. The last argument of zip_source_buffer (1) hands the buffer to libzip, which
        // frees it with the source.
        char *copia = static_cast<char *>(malloc(static_cast<size_t>(std::max<qsizetype>(dados.size(), 1))));
        memcpy(copia, dados.constData(), static_cast<size_t>(dados.size()));
        zip_source_t *s = zip_source_buffer(za, copia, static_cast<zip_uint64_t>(dados.size()), 1);
        // ZIP_FL_ENC_CP437 stores the name bytes unchanged and leaves the UTF-8 flag clear, which
        // is how the legacy-name test gets names that are not UTF-8.
        const zip_int64_t indice = s ? zip_file_add(za, nome.constData(), s, ZIP_FL_ENC_CP437) : -1;
        if (indice < 0) {
            // zip_discard drops the whole archive without writing it, so a failed entry leaves no
            // half-built file behind.
            zip_discard(za);
            return false;
        }
        // The upper 16 bits of the external attributes hold a Unix mode; 0120777 is the
        // symbolic-link file type with rwx for all. The entry's data then serves as the link
        // target.
        if (links.contains(nome))
            zip_file_set_external_attributes(za, static_cast<zip_uint64_t>(indice), 0, ZIP_OPSYS_UNIX,
                                             static_cast<zip_uint32_t>(0120777) << 16);
    }
    return zip_close(za) == 0;
}

// The archive's headers for `nome` say `tamanho` bytes, whatever its data holds (the
// local header and the central directory, as a crafted archive would).
bool DeclaraTamanho(const QString &nativo, const QByteArray &nome, quint32 tamanho)
{
    QFile f(nativo);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QByteArray zip = f.readAll();
    f.close();
    // Writes the size little-endian over the four bytes at `em`. For example, 1000 (0x3E8) becomes
    // the bytes E8 03 00 00.
    const auto poe = [&zip, tamanho](qsizetype em) {
        for (int i = 0; i < 4; ++i)
            zip[em + i] = static_cast<char>((tamanho >> (8 * i)) & 0xff);
    };
    // The archive is scanned once for local file headers and once for central directory headers.
    // In each, the name starts after the fixed part (30 and 46 bytes), and the uncompressed size
    // field sits at offsets 22 and 24.
    int trocados = 0;
    for (const auto &[assinatura, nomeEm, tamanhoEm] :
         {std::tuple{QByteArray("PK\x03\x04"), 30, 22}, std::tuple{QByteArray("PK\x01\x02"), 46, 24}})
        for (qsizetype p = zip.indexOf(assinatura); p >= 0; p = zip.indexOf(assinatura, p + 4))
            if (zip.mid(p + nomeEm, nome.size()) == nome) {
                poe(p + tamanhoEm);
                ++trocados;
            }
    // Exactly two patched spots are required, one local header and one central directory entry. If
    // the name is found in more or fewer headers, the function returns false and the file is not
    // rewritten.
    return trocados == 2 && f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(zip) == zip.size();
}

} // namespace

class TestTransfer : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        testsupport::VerifyRegisteredRun();
        // Fails the whole run at once if either external tool is missing, since most tests build
        // or check archives with them.
        for (const char *ferramenta : {"zip", "unzip"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(ferramenta)).isEmpty())
                QFAIL(qPrintable(u"the %1 tool is missing (scripts/packages.txt installs it)"_s.arg(
                    QString::fromLatin1(ferramenta))));
    }

    void mascaras_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("mascara");
        QTest::addColumn<bool>("casa");
        QTest::newRow("case-blind extension") << u"Nota.XML"_s << u"*.xml"_s << true;
        QTest::newRow("one character") << u"a.txt"_s << u"?.txt"_s << true;
        QTest::newRow("one character, not two") << u"ab.txt"_s << u"?.txt"_s << false;
        QTest::newRow("a range") << u"x7.log"_s << u"x[0-9].log"_s << true;
        QTest::newRow("a complement") << u"xa.log"_s << u"x[!a].log"_s << false;
        QTest::newRow("a set with letters") << u"xB.log"_s << u"x[abc].log"_s << true;
        QTest::newRow("stars around") << u"abc"_s << u"a*b*c"_s << true;
        QTest::newRow("star needs the end") << u"abcd"_s << u"a*c"_s << false;
        // An empty name matches a lone star, because the star may match zero characters.
        QTest::newRow("nothing and a star") << QString() << u"*"_s << true;
        QTest::newRow("accents, either case") << u"ação.txt"_s << u"AÇÃO.*"_s << true;
        // The star also spans the '/' of a folder in the entry name.
        QTest::newRow("folder in the name") << u"sub/a.xml"_s << u"*.xml"_s << true;
        QTest::newRow("exact") << u"leia"_s << u"LEIA"_s << true;
    }
    void mascaras()
    {
        QFETCH(QString, nome);
        QFETCH(QString, mascara);
        QFETCH(bool, casa);
        QCOMPARE(plat::MatchesMask(nome, mascara), casa);
    }

    void compactar()
    {
        Grava(u"C:\\a\\x.txt"_s, "conteúdo x");
        Grava(u"C:\\b\\1.log"_s, QByteArray(100000, 'l'));
        Grava(u"C:\\b\\2.LOG"_s, "dois");
        Grava(u"C:\\b\\.oculto.log"_s, "oculto");
        Grava(u"C:\\b\\ação.log"_s, "acentos");
        // A folder whose name matches *.log must not be packed, just as the hidden .oculto.log is
        // expected to be left out.
        QVERIFY(QDir().mkpath(Nativo(u"C:\\b\\pasta.log"_s)));
        QStringList mensagens;
        int ultimo = -1;
        const QString zip = u"C:\\z\\arq.zip"_s;
        QVERIFY(QDir().mkpath(Nativo(u"C:\\z"_s)));
        // The first callback keeps only the last progress value it is given. The second records
        // one message per source pattern, not one per file.
        QVERIFY(TZip::Compactar(
            QStringList{u"C:\\a\\x.txt"_s, u"C:\\b\\*.log"_s}, zip,
            [&ultimo](void *, const QString &, const TZipEntryHeader &, int p) { ultimo = p; },
            [&mensagens](const QString &m) { mensagens << m; }));
        QCOMPARE(mensagens, (QStringList{u"C:\\a\\x.txt"_s, u"C:\\b\\*.log"_s}));
        QCOMPARE(ultimo, 100);
        // Bare names, the hidden file and the folder left out, the name in UTF-8; the
        // archive checks out with the standard tool.
        QStringList nomes = Roda(u"unzip"_s, {u"-Z1"_s, Nativo(zip)}).split(u'\n', Qt::SkipEmptyParts);
        nomes.sort();
        QCOMPARE(nomes, (QStringList{u"1.log"_s, u"2.LOG"_s, u"ação.log"_s, u"x.txt"_s}));
        int codigo = -1;
        Roda(u"unzip"_s, {u"-tq"_s, Nativo(zip)}, QString(), &codigo);
        QCOMPARE(codigo, 0);
        // "Defl:N" in the verbose listing shows that the entries were stored with Deflate at
        // normal level rather than uncompressed.
        QVERIFY(Roda(u"unzip"_s, {u"-v"_s, Nativo(zip)}).contains(u"Defl:N"_s));

        // Adding keeps what was there; without it the archive is replaced.
        Grava(u"C:\\a\\y.txt"_s, "y");
        // The fifth argument true adds to the existing archive. The count of 5 is the four earlier
        // entries plus y.txt.
        QVERIFY(TZip::Compactar(u"C:\\a\\y.txt"_s, zip, {}, {}, true));
        QCOMPARE(Roda(u"unzip"_s, {u"-Z1"_s, Nativo(zip)}).split(u'\n', Qt::SkipEmptyParts).size(), 5);
        QVERIFY(TZip::Compactar(u"C:\\a\\y.txt"_s, zip, {}, {}, false));
        QCOMPARE(Roda(u"unzip"_s, {u"-Z1"_s, Nativo(zip)}).trimmed(), u"y.txt"_s);

        // Nothing found, an empty list, a missing file: False, and the archive untouched.
        const QByteArray antes = Le(zip);
        // The mask finds nothing, so the call is expected to fail and not even create the new
        // archive.
        QVERIFY(!TZip::Compactar(u"C:\\a\\*.nada"_s, u"C:\\z\\novo.zip"_s));
        QCOMPARE(TZip::MsgErro(), u"Nenhum arquivo encontrado em C:\\a\\*.nada"_s);
        QVERIFY(!QFileInfo::exists(Nativo(u"C:\\z\\novo.zip"_s)));
        QVERIFY(!TZip::Compactar(QStringList{}, zip));
        QCOMPARE(TZip::MsgErro(), u"Nenhum arquivo a compactar"_s);
        // One missing file fails the whole list, even though x.txt exists, and the message must
        // name the missing one.
        QVERIFY(!TZip::Compactar(QStringList{u"C:\\a\\x.txt"_s, u"C:\\a\\falta.txt"_s}, zip));
        QVERIFY2(TZip::MsgErro().contains(u"falta.txt"_s), qPrintable(TZip::MsgErro()));
        QCOMPARE(Le(zip), antes);
        // A list whose masks find nothing leaves the archive as it was.
        QVERIFY(!TZip::Compactar(QStringList{u"C:\\a\\*.nada"_s, u"C:\\b\\*.outra"_s}, zip));
        QCOMPARE(Le(zip), antes);
        // The archive's name is a folder.
        QVERIFY(!TZip::Compactar(u"C:\\a\\x.txt"_s, u"C:\\z"_s));
        // A name already in the archive is replaced by the newer file.
        Grava(u"C:\\a\\y.txt"_s, "y, segunda");
        QVERIFY(TZip::Compactar(u"C:\\a\\y.txt"_s, zip, {}, {}, true));
        QCOMPARE(Roda(u"unzip"_s, {u"-Z1"_s, Nativo(zip)}).trimmed(), u"y.txt"_s);
        QCOMPARE(Roda(u"unzip"_s, {u"-p"_s, Nativo(zip), u"y.txt"_s}), u"y, segunda"_s);
    }

    void descompactar()
    {
        // An archive made by the zip tool, with a folder entry.
        const QString origem = Nativo(u"C:\\orig"_s);
        Grava(u"C:\\orig\\nota.txt"_s, "nota");
        Grava(u"C:\\orig\\sub\\item.xml"_s, "<a/>");
        int codigo = -1;
        // The zip tool runs in the source folder so that entries are stored as relative names.
        // With -r it also writes a folder entry "sub/", which shows up in the messages as
        // "C:\dest\sub\".
        Roda(u"zip"_s, {u"-q"_s, u"-r"_s, Nativo(u"C:\\pacote.zip"_s), u"nota.txt"_s, u"sub"_s}, origem, &codigo);
        QCOMPARE(codigo, 0);

        QStringList mensagens;
        QMap<QString, int> progresso;
        QVERIFY(TZip::Descompactar(
            u"C:\\pacote.zip"_s, u"C:\\dest\\"_s, true,
            [&progresso](void *, const QString &nome, const TZipEntryHeader &h, int p) {
                // The header handed to the progress callback must carry the same entry name as the
                // name argument.
                QCOMPARE(h.Name, nome);
                progresso[nome] = p;
            },
            [&mensagens](const QString &m) { mensagens << m; }));
        // Each file's progress reaches its end.
        QCOMPARE(progresso.value(u"nota.txt"_s), 100);
        QCOMPARE(progresso.value(u"sub/item.xml"_s), 100);
        QCOMPARE(mensagens, (QStringList{u"C:\\dest\\nota.txt"_s, u"C:\\dest\\sub\\"_s, u"C:\\dest\\sub\\item.xml"_s}));
        QCOMPARE(Le(u"C:\\dest\\sub\\item.xml"_s), QByteArray("<a/>"));

        // Without Overwrite an existing target is left alone, and the call still succeeds;
        // with a list, only what was extracted counts.
        Grava(u"C:\\dest\\nota.txt"_s, "minha");
        // Both targets already exist and Overwrite is false, so nothing is written, yet the call
        // is expected to succeed.
        QVERIFY(TZip::Descompactar(u"C:\\pacote.zip"_s, u"C:\\dest\\"_s, false));
        QCOMPARE(Le(u"C:\\dest\\nota.txt"_s), QByteArray("minha"));
        QStringList nomes;
        // The list variant instead returns false when nothing was extracted, and its list stays
        // empty.
        QVERIFY(
            !TZip::DescompactarERetornarNomes(u"C:\\pacote.zip"_s, u"C:\\dest\\"_s, false, {}, {}, QString(), &nomes));
        QVERIFY(nomes.isEmpty());
        // Removing one target makes exactly one entry eligible, so the list must contain just that
        // file.
        QVERIFY(QFile::remove(Nativo(u"C:\\dest\\sub\\item.xml"_s)));
        QVERIFY(
            TZip::DescompactarERetornarNomes(u"C:\\pacote.zip"_s, u"C:\\dest\\"_s, false, {}, {}, QString(), &nomes));
        QCOMPARE(nomes, QStringList{u"C:\\dest\\sub\\item.xml"_s});
        QCOMPARE(Le(u"C:\\dest\\nota.txt"_s), QByteArray("minha"));

        // Masks choose entries; a mask that takes nothing gives False and an empty list.
        QVERIFY(TZip::DescompactarRetornarNomes(u"C:\\pacote.zip"_s, u"C:\\so\\"_s, u"*.XML"_s, nomes));
        QCOMPARE(nomes, QStringList{u"C:\\so\\sub\\item.xml"_s});
        QVERIFY(!TZip::DescompactarRetornarNomes(u"C:\\pacote.zip"_s, u"C:\\so\\"_s, u"*.pdf"_s, nomes));
        QVERIFY(nomes.isEmpty());
        // The out-parameter is preset to junk to show that a match overwrites it and a miss clears
        // it.
        QString nome = u"lixo"_s;
        QVERIFY(TZip::DescompactarRetornarNome(u"C:\\pacote.zip"_s, u"C:\\um\\"_s, u"*.txt"_s, nome));
        QCOMPARE(nome, u"C:\\um\\nota.txt"_s);
        QVERIFY(!TZip::DescompactarRetornarNome(u"C:\\pacote.zip"_s, u"C:\\um\\"_s, u"*.pdf"_s, nome));
        QCOMPARE(nome, QString());
    }

    void entradasHostis_data()
    {
        QTest::addColumn<QByteArray>("nome");
        QTest::newRow("parent folder") << QByteArray("../fora.txt");
        QTest::newRow("parent deeper") << QByteArray("a/../../fora.txt");
        QTest::newRow("backslashes") << QByteArray("..\\fora.txt");
        QTest::newRow("absolute") << QByteArray("/tmp/fora.txt");
        QTest::newRow("a drive") << QByteArray("C:fora.txt");
    }
    void entradasHostis()
    {
        QFETCH(QByteArray, nome);
        const QString zip = Nativo(u"C:\\hostil.zip"_s);
        QVERIFY(Artesanal(zip, {{"boa.txt", "boa"}, {nome, "fora"}}));
        // Every data row reuses the same folders, so each row starts from an empty tree.
        QDir(Nativo(u"C:\\alvo"_s)).removeRecursively();
        QVERIFY(QDir().mkpath(Nativo(u"C:\\alvo\\dentro"_s)));
        // The good entry comes first in the archive, yet nothing may be written. This means the
        // whole archive has to be checked before the first entry is extracted.
        QVERIFY(!TZip::Descompactar(u"C:\\hostil.zip"_s, u"C:\\alvo\\dentro\\"_s));
        // Nothing written at all: not the good entry, nothing beside or above.
        QCOMPARE(QDir(Nativo(u"C:\\alvo\\dentro"_s)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
        QCOMPARE(QDir(Nativo(u"C:\\alvo"_s)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{u"dentro"_s});
        QVERIFY(!QFileInfo::exists(u"/tmp/fora.txt"_s));
    }

    void linksEPermissoes()
    {
        // A link already inside the destination, pointing out of it.
        QVERIFY(Artesanal(Nativo(u"C:\\pelo-link.zip"_s), {{"sub/x.txt", "x"}}));
        QVERIFY(QDir().mkpath(Nativo(u"C:\\fora"_s)));
        QVERIFY(QDir().mkpath(Nativo(u"C:\\destino"_s)));
        // The destination already holds "sub" as a symbolic link to a folder outside it.
        // Extracting sub/x.txt through it would land in C:\fora.
        QVERIFY(QFile::link(Nativo(u"C:\\fora"_s), Nativo(u"C:\\destino\\sub"_s)));
        QVERIFY(!TZip::Descompactar(u"C:\\pelo-link.zip"_s, u"C:\\destino\\"_s));
        QCOMPARE(QDir(Nativo(u"C:\\fora"_s)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
        // An entry that is itself a link.
        QVERIFY(Artesanal(Nativo(u"C:\\com-link.zip"_s), {{"ok.txt", "ok"}, {"atalho", "/etc/passwd"}}, {"atalho"}));
        QVERIFY(!TZip::Descompactar(u"C:\\com-link.zip"_s, u"C:\\destino2\\"_s));
        QVERIFY(!QFileInfo::exists(Nativo(u"C:\\destino2\\ok.txt"_s)));
        // Set-user-id and execute bits stay in the archive; a destination without its
        // separator is the folder it names.
        Grava(u"C:\\bits\\prog"_s, "#!/bin/sh\n");
        QVERIFY(QFile::setPermissions(Nativo(u"C:\\bits\\prog"_s),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeGroup |
                                          QFile::ExeOther | QFile::ReadGroup | QFile::ReadOther));
        int codigo = -1;
        // QFile permissions have no set-user-id bit, so the chmod tool sets mode 4755: set-user-id
        // plus rwxr-xr-x.
        Roda(u"chmod"_s, {u"4755"_s, Nativo(u"C:\\bits\\prog"_s)}, QString(), &codigo);
        QCOMPARE(codigo, 0);
        Roda(u"zip"_s, {u"-q"_s, Nativo(u"C:\\bits.zip"_s), u"prog"_s}, Nativo(u"C:\\bits"_s), &codigo);
        QCOMPARE(codigo, 0);
        // The destination has no trailing separator, yet the file is expected inside the folder
        // C:\sem-barra, not beside it.
        QVERIFY(TZip::Descompactar(u"C:\\bits.zip"_s, u"C:\\sem-barra"_s));
        const QFileInfo extraido(Nativo(u"C:\\sem-barra\\prog"_s));
        QVERIFY(extraido.isFile());
        QVERIFY(!(extraido.permissions() & (QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther)));
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(extraido.filePath()).constData(), &st), 0);
        // The mask 07000 covers the set-user-id, set-group-id and sticky bits. None may survive
        // extraction, just as no execute bit may.
        QCOMPARE(st.st_mode & 07000, mode_t(0));
    }

    void arquivosDanificados()
    {
        const QString bom = Nativo(u"C:\\bom.zip"_s);
        // 24 bytes repeated 5000 times gives 120000 bytes of highly compressible text, so the
        // compressed data of a.txt is long enough to contain offset 200.
        const QByteArray dados = QByteArray("linha de texto repetida\n").repeated(5000);
        QVERIFY(Artesanal(bom, {{"a.txt", dados}, {"b.txt", "b"}}));
        QFile f(bom);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray inteiro = f.readAll();
        f.close();

        // Truncated.
        Grava(u"C:\\cortado.zip"_s, inteiro.left(inteiro.size() / 2));
        QVERIFY(!TZip::Descompactar(u"C:\\cortado.zip"_s, u"C:\\x1\\"_s));
        // A byte flipped inside the compressed data: the checksum fails, and the file that
        // was at the target stays whole.
        QByteArray virado = inteiro;
        virado[200] = static_cast<char>(virado[200] ^ 0x55);
        Grava(u"C:\\virado.zip"_s, virado);
        Grava(u"C:\\x2\\a.txt"_s, "original");
        // Overwrite is on, so a.txt would be replaced. The listing that includes hidden files
        // checks that no temporary file is left beside the original either.
        QVERIFY(!TZip::Descompactar(u"C:\\virado.zip"_s, u"C:\\x2\\"_s, true));
        QCOMPARE(Le(u"C:\\x2\\a.txt"_s), QByteArray("original"));
        QCOMPARE(QDir(Nativo(u"C:\\x2"_s)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{u"a.txt"_s});
        // Encrypted, empty, a folder, not an archive, missing.
        Grava(u"C:\\seg\\s.txt"_s, "segredo");
        int codigo = -1;
        Roda(u"zip"_s, {u"-q"_s, u"-P"_s, u"senha"_s, Nativo(u"C:\\cifrado.zip"_s), u"s.txt"_s}, Nativo(u"C:\\seg"_s),
             &codigo);
        QCOMPARE(codigo, 0);
        QVERIFY(!TZip::Descompactar(u"C:\\cifrado.zip"_s, u"C:\\x3\\"_s));
        QVERIFY(!QFileInfo::exists(Nativo(u"C:\\x3\\s.txt"_s)));
        // A bare end-of-central-directory record, its signature followed by 18 zero bytes, forms a
        // valid archive with no entries.
        Grava(u"C:\\vazio.zip"_s, QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0'));
        // Extracting an empty archive succeeds. The names variant below returns false because
        // nothing was extracted.
        QVERIFY(TZip::Descompactar(u"C:\\vazio.zip"_s, u"C:\\x4\\"_s));
        QStringList nomes;
        QVERIFY(!TZip::DescompactarRetornarNomes(u"C:\\vazio.zip"_s, u"C:\\x4\\"_s, QString(), nomes));
        // The archive path here is a folder, C:\x2.
        QVERIFY(!TZip::Descompactar(u"C:\\x2"_s, u"C:\\x5\\"_s));
        Grava(u"C:\\texto.zip"_s, "isto não é um zip");
        QVERIFY(!TZip::Descompactar(u"C:\\texto.zip"_s, u"C:\\x5\\"_s));
        QVERIFY(!TZip::Descompactar(u"C:\\falta.zip"_s, u"C:\\x5\\"_s));
    }

    void semEspacoESemPermissao()
    {
        const QString zip = Nativo(u"C:\\grande.zip"_s);
        QVERIFY(Artesanal(zip, {{"grande.txt", QByteArray(300000, 'g')}}));
        // The disk fills while extracting: False, and no piece of the file is left.
        bool ok = true;
        {
            // The limit of 65536 bytes is far below the 300000-byte entry, so writing fails
            // partway through. The object is scoped so the limit ends right after the call.
            const testsupport::FileSizeLimit cheio(64 * 1024);
            QVERIFY(cheio.ok());
            ok = TZip::Descompactar(u"C:\\grande.zip"_s, u"C:\\cheio\\"_s);
        }
        QVERIFY(!ok);
        // Only files are listed, hidden ones included, so neither a partial grande.txt nor a
        // temporary file may remain.
        QCOMPARE(QDir(Nativo(u"C:\\cheio"_s)).entryList(QDir::Files | QDir::Hidden), QStringList());
        // A folder nobody may write into: packing fails and the archive there is as it was.
        QVERIFY(QDir().mkpath(Nativo(u"C:\\trancada"_s)));
        QVERIFY(Artesanal(Nativo(u"C:\\trancada\\velho.zip"_s), {{"a.txt", "a"}}));
        const QByteArray antes = Le(u"C:\\trancada\\velho.zip"_s);
        Grava(u"C:\\solto\\b.txt"_s, "b");
        // The folder keeps read and search bits but loses every write bit, so neither the archive
        // nor a temporary file beside it can be created or replaced.
        QVERIFY(QFile::setPermissions(Nativo(u"C:\\trancada"_s), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                                                     QFile::ExeGroup | QFile::ReadOther |
                                                                     QFile::ExeOther));
        {
            const testsupport::AsOrdinaryUser usuario;
            ok = TZip::Compactar(u"C:\\solto\\b.txt"_s, u"C:\\trancada\\velho.zip"_s, {}, {}, true);
        }
        // The write bit is restored before the checks, so a failing check below still leaves a
        // folder the run can clean up.
        QVERIFY(
            QFile::setPermissions(Nativo(u"C:\\trancada"_s), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QVERIFY(!ok);
        QCOMPARE(Le(u"C:\\trancada\\velho.zip"_s), antes);
        // Besides the unchanged archive, no other file, hidden or not, may be left in the folder.
        QCOMPARE(QDir(Nativo(u"C:\\trancada"_s)).entryList(QDir::Files | QDir::Hidden), QStringList{u"velho.zip"_s});
    }

    // An entry whose headers say 1,000 bytes and whose data inflates to 10 MB: stopped at
    // the declared size, no file for it, an existing one as it was.
    void entradaMaiorQueDeclara()
    {
        const QString zip = Nativo(u"C:\\bomba.zip"_s);
        // 10 * 1024 * 1024 = 10485760 bytes of one repeated byte compress to a small entry, and
        // its headers are then patched to claim 1000.
        QVERIFY(Artesanal(zip, {{"pequeno.txt", "p"}, {"grande.txt", QByteArray(10 * 1024 * 1024, 'z')}}));
        QVERIFY(DeclaraTamanho(zip, "grande.txt", 1000));
        QVERIFY(!TZip::Descompactar(u"C:\\bomba.zip"_s, u"C:\\b1\\"_s));
        QCOMPARE(TZip::MsgErro(),
                 u"A entrada grande.txt em C:\\bomba.zip tem mais dados do que os 1000 bytes que declara"_s);
        // pequeno.txt, which precedes the bad entry, is still extracted. Only the oversized entry
        // leaves no file.
        QCOMPARE(QDir(Nativo(u"C:\\b1"_s)).entryList(QDir::Files | QDir::Hidden), QStringList{u"pequeno.txt"_s});
        Grava(u"C:\\b2\\grande.txt"_s, "o arquivo de antes");
        // With Overwrite on, the existing grande.txt must survive, so the entry is not written
        // over the target in place.
        QVERIFY(!TZip::Descompactar(u"C:\\bomba.zip"_s, u"C:\\b2\\"_s, true));
        QCOMPARE(Le(u"C:\\b2\\grande.txt"_s), QByteArray("o arquivo de antes"));
        QCOMPARE(QDir(Nativo(u"C:\\b2"_s)).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{u"grande.txt"_s, u"pequeno.txt"_s}));
        // Shorter than it declares is damage too.
        QVERIFY(Artesanal(zip, {{"curto.txt", QByteArray(5000, 'c')}}));
        // The entry holds 5000 bytes but claims 6000, so extraction runs out of data before the
        // declared size.
        QVERIFY(DeclaraTamanho(zip, "curto.txt", 6000));
        QVERIFY(!TZip::Descompactar(u"C:\\bomba.zip"_s, u"C:\\b3\\"_s));
        QVERIFY(!QFileInfo::exists(Nativo(u"C:\\b3\\curto.txt"_s)));
        QVERIFY2(!TZip::MsgErro().isEmpty(), "no reason for the refusal");
        // A sound archive afterwards: no reason left over.
        QVERIFY(Artesanal(zip, {{"bom.txt", "bom"}}));
        QVERIFY(TZip::Descompactar(u"C:\\bomba.zip"_s, u"C:\\b3\\"_s));
        // A successful call must clear the message left by the earlier failure.
        QCOMPARE(TZip::MsgErro(), QString());
    }

    // More declared than the destination has free: refused before the first byte.
    void semEspacoParaOQueDeclara()
    {
        if (!testsupport::RunningAsRoot())
            QSKIP("mounting a small tmpfs needs root; the file-size limit test covers a full disk");
        const QString zip = Nativo(u"C:\\cabe-nao.zip"_s);
        QVERIFY(Artesanal(zip, {{"a.txt", "a"}, {"zeros.bin", QByteArray(2 * 1024 * 1024, '\0')}}));
        // The archive stays under 64 KiB on disk while its entries declare over 2 MiB, so the
        // space check has to use the declared sizes, not the archive size.
        QVERIFY(QFileInfo(zip).size() < 64 * 1024);
        QVERIFY(QDir().mkpath(Nativo(u"C:\\pequeno"_s)));
        const testsupport::SmallTmpfs disco(Nativo(u"C:\\pequeno"_s), 1024);
        if (!disco.ok())
            QSKIP(qPrintable(u"this system refused to mount a tmpfs: "_s + disco.why()));
        QVERIFY(!TZip::Descompactar(u"C:\\cabe-nao.zip"_s, u"C:\\pequeno\\"_s));
        // 2.097.153 is 2 * 1024 * 1024 bytes of zeros plus the 1 byte of a.txt, written with dots
        // as thousands separators.
        QVERIFY2(TZip::MsgErro().startsWith(u"Espaço insuficiente em C:\\pequeno\\: o arquivo compactado "
                                            u"C:\\cabe-nao.zip precisa de 2.097.153 bytes e há "_s),
                 qPrintable(TZip::MsgErro()));
        QCOMPARE(QDir(Nativo(u"C:\\pequeno"_s)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());
        // What fits is taken.
        QVERIFY(TZip::Descompactar(u"C:\\cabe-nao.zip"_s, u"C:\\pequeno\\"_s, true, {}, {}, u"a.txt"_s));
        QCOMPARE(Le(u"C:\\pequeno\\a.txt"_s), QByteArray("a"));
    }

    void nomesLegados()
    {
        // Written by an old Windows tool: code page 850 bytes without the UTF-8 flag.
        const QString zip = Nativo(u"C:\\legado.zip"_s);
        // Both names are raw bytes with the UTF-8 flag clear, and the expected names below are
        // their readings in that code page.
        QVERIFY(Artesanal(zip, {{QByteArray("a\x87\xc6o.txt"), "acentos"}, {QByteArray("Jo\xc6o.txt"), "j"}}));
        QStringList nomes;
        QVERIFY(TZip::DescompactarRetornarNomes(u"C:\\legado.zip"_s, u"C:\\leg\\"_s, QString(), nomes));
        QCOMPARE(nomes, (QStringList{u"C:\\leg\\ação.txt"_s, u"C:\\leg\\João.txt"_s}));
        QCOMPARE(Le(u"C:\\leg\\ação.txt"_s), QByteArray("acentos"));
    }
};

BRUNDAL_TEST_MAIN(TestTransfer, Core)

#include "test_transfer.moc"
