// TmFile: folder levels, relative paths, names, unique names, empty folders, sizes in
// words, version comparison, temporary folders, capped logs, cleaned text files, numbered
// backups and the folder permission proof, in the run's own prefix.

#include "DateTime.h"
#include "Exceptions.h"
#include "Paths.h"
#include "RegionalSettings.h"
#include "mFileUtil.h"
#include "support/Faults.h"
#include "support/Relogio.h"
#include "support/ServicosGravados.h"
#include "support/TestEnvironment.h"
#include "support/TestMain.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <sys/stat.h>

using namespace Qt::Literals::StringLiterals;

// Drives the mFile routines against real files and folders. Paths are mostly given in Windows form
// with a drive letter, and the helpers below map them into the native path inside the run's
// prefix, so the files made, read or stat'ed here are the ones the routines see. The first slots
// are tables over path, name, size and version texts. The later slots build files first, then
// check what the routine returned, what stayed on disk, the permission bits, and any message it
// put up through the recorded services.
class TestArquivos : public QObject {
    Q_OBJECT

private:
    // A file under C:\ of the run's prefix.
    static void Cria(const QString &caminho)
    {
        // The Windows-form path is mapped into the run's prefix first; everything below works on
        // the native result.
        const QString nativo = plat::ToNativePath(caminho);
        // Missing parent folders are made first, so a nested path such as C:\x.d\leia is created
        // in one call.
        QDir().mkpath(QFileInfo(nativo).absolutePath());
        QFile f(nativo);
        // Opening for writing creates the file empty. A failed QVERIFY returns from this helper
        // only, so the calling slot goes on after the failure is recorded.
        QVERIFY(f.open(QIODevice::WriteOnly));
    }

    // A file under C:\ of the run's prefix with these bytes.
    static void Grava(const QString &caminho, const QByteArray &bytes)
    {
        const QString nativo = plat::ToNativePath(caminho);
        QDir().mkpath(QFileInfo(nativo).absolutePath());
        QFile f(nativo);
        // Truncate makes a shorter content replace a longer one whole instead of leaving the old
        // tail behind.
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The count written must match the size, so a short write is recorded as a failure.
        QCOMPARE(f.write(bytes), bytes.size());
    }

    static QByteArray Le(const QString &caminho)
    {
        QFile f(plat::ToNativePath(caminho));
        // A file that cannot be opened reads as the marker "(ausente)", which no expected content
        // holds, so a missing file shows up in the failure message instead of passing as empty.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(ausente)");
    }

    static bool Existe(const QString &caminho) { return QFileInfo::exists(plat::ToNativePath(caminho)); }

    static mode_t Modo(const QString &caminho)
    {
        // Zero-initialised, so a stat that fails leaves a mode of 0, which matches none of the
        // modes checked.
        struct stat st {};
        ::stat(QFile::encodeName(plat::ToNativePath(caminho)).constData(), &st);
        // The mask keeps the permission, setuid, setgid and sticky bits and drops the file-type
        // bits, so a regular file set to 0640 compares as 0640.
        return st.st_mode & 07777;
    }

    static void Modo(const QString &caminho, mode_t modo)
    {
        // Sets the mode on the native path; a refused chmod is recorded as a failure.
        QCOMPARE(::chmod(QFile::encodeName(plat::ToNativePath(caminho)).constData(), modo), 0);
    }

    static QStringList Conteudo(const QString &pasta)
    {
        // Hidden entries are listed and the result is sorted by name, so a leftover working copy
        // or dot file shows in the comparison.
        return QDir(plat::ToNativePath(pasta))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

private Q_SLOTS:
    void initTestCase() { testsupport::VerifyRegisteredRun(); }

    // The rotina column picks the routine: "pai" ignores b, "subir" reads b as a level count, and
    // "absoluto" reads b as a path relative to a.
    void niveis_data()
    {
        QTest::addColumn<QString>("rotina");
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("parent of a folder") << u"pai"_s << u"C:\\dados\\app\\"_s << u""_s << u"C:\\dados\\"_s;
        QTest::newRow("parent without the separator") << u"pai"_s << u"C:\\dados\\app"_s << u""_s << u"C:\\dados\\"_s;
        QTest::newRow("parent of a first level") << u"pai"_s << u"C:\\dados"_s << u""_s << u"C:\\"_s;
        QTest::newRow("parent of the root") << u"pai"_s << u"C:\\"_s << u""_s << u"C:\\"_s;
        QTest::newRow("parent of a bare name") << u"pai"_s << u"dados"_s << u""_s << u"dados\\"_s;
        QTest::newRow("parent of nothing") << u"pai"_s << u""_s << u""_s << u""_s;
        QTest::newRow("up 1") << u"subir"_s << u"C:\\a\\b\\c\\"_s << u"1"_s << u"C:\\a\\b\\"_s;
        QTest::newRow("up 3") << u"subir"_s << u"C:\\a\\b\\c\\"_s << u"3"_s << u"C:\\"_s;
        QTest::newRow("up 4: nothing left") << u"subir"_s << u"C:\\a\\b\\c\\"_s << u"4"_s << u""_s;
        // A path ending in a file name counts the file's folder as level zero, so one level up
        // from C:\a\b\c\arquivo.txt is C:\a\b\.
        QTest::newRow("up 1 from a file") << u"subir"_s << u"C:\\a\\b\\c\\arquivo.txt"_s << u"1"_s << u"C:\\a\\b\\"_s;
        QTest::newRow("up 0") << u"subir"_s << u"C:\\a\\b\\"_s << u"0"_s << u"C:\\a\\b\\"_s;
        // Zero and negative counts return the path unchanged.
        QTest::newRow("up a negative count") << u"subir"_s << u"C:\\a\\b\\"_s << u"-2"_s << u"C:\\a\\b\\"_s;
        QTest::newRow("relative, same folder") << u"absoluto"_s << u"C:\\a\\b"_s << u"x.txt"_s << u"C:\\a\\b\\x.txt"_s;
        QTest::newRow("relative, two up")
            << u"absoluto"_s << u"C:\\a\\b\\c"_s << u"..\\..\\x.txt"_s << u"C:\\a\\x.txt"_s;
        QTest::newRow("relative, more up than there is")
            << u"absoluto"_s << u"C:\\a"_s << u"..\\..\\..\\x.txt"_s << u"x.txt"_s;
    }
    void niveis()
    {
        QFETCH(QString, rotina);
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(QString, esperado);
        // The columns hold text, so the level count is converted with toInt here; "-2" becomes -2.
        if (rotina == u"pai")
            QCOMPARE(mFile::DirectoryGetParent(a), esperado);
        else if (rotina == u"subir")
            QCOMPARE(mFile::SubirNivel(a, b.toInt()), esperado);
        else
            QCOMPARE(mFile::ExtractAbsoluteFile(a, b), esperado);
    }

    void nomes()
    {
        // An extension already there, in any case, is kept as written; a name without a point gets
        // the new one, even when it already ends in the same letters.
        QCOMPARE(mFile::SetFileExt(u"nota.XML"_s, u"xml"_s), u"nota.XML"_s);
        QCOMPARE(mFile::SetFileExt(u"nota"_s, u"xml"_s), u"nota.xml"_s);
        QCOMPARE(mFile::SetFileExt(u"notaxml"_s, u"xml"_s), u"notaxml.xml"_s);
        QCOMPARE(mFile::LimpaNomeArquivo(u"Nota: 12/2024?"_s), u"Nota 122024"_s);
        QCOMPARE(mFile::LimpaNomeArquivo(u"a\\b*c\"d<e>f|g"_s), u"abcdefg"_s);
    }

    void nomeUnico()
    {
        // A free name comes back as given; a taken one gets _1 before the extension, then _2 once
        // _1 is taken as well.
        QCOMPARE(mFile::GetUniqueFilePath(u"C:\\x\\livre.txt"_s), u"C:\\x\\livre.txt"_s);
        Cria(u"C:\\x\\nota.txt"_s);
        QCOMPARE(mFile::GetUniqueFilePath(u"C:\\x\\nota.txt"_s), u"C:\\x\\nota_1.txt"_s);
        Cria(u"C:\\x\\nota_1.txt"_s);
        QCOMPARE(mFile::GetUniqueFilePath(u"C:\\x\\nota.txt"_s), u"C:\\x\\nota_2.txt"_s);
        Cria(u"C:\\x\\leia"_s);
        // Without an extension the number goes at the very end of the name.
        QCOMPARE(mFile::GetUniqueFilePath(u"C:\\x\\leia"_s), u"C:\\x\\leia_1"_s);
        // A point in a folder's name is not the file's extension.
        Cria(u"C:\\x.d\\leia"_s);
        QCOMPARE(mFile::GetUniqueFilePath(u"C:\\x.d\\leia"_s), u"C:\\x.d\\leia_1"_s);
        // A drive that is not mapped holds nothing.
        QCOMPARE(mFile::GetUniqueFilePath(u"Q:\\nada.txt"_s), u"Q:\\nada.txt"_s);
    }

    void pastaVazia()
    {
        // Made with mkpath so the folder really exists and holds nothing.
        QDir().mkpath(plat::ToNativePath(u"C:\\vazia"_s));
        QVERIFY(mFile::IsDirectoryEmpty(u"C:\\vazia"_s));
        // A folder that does not exist counts as empty.
        QVERIFY(mFile::IsDirectoryEmpty(u"C:\\naoexiste"_s));
        Cria(u"C:\\cheia\\.oculto"_s);
        // One hidden entry is enough to make the folder not empty.
        QVERIFY(!mFile::IsDirectoryEmpty(u"C:\\cheia"_s));
        QDir().mkpath(plat::ToNativePath(u"C:\\sub\\dentro"_s));
        // A subfolder counts too, and a trailing separator on the path is accepted.
        QVERIFY(!mFile::IsDirectoryEmpty(u"C:\\sub\\"_s));
    }

    void tamanho_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("texto");
        // Below 1024 the count is shown in bytes; from 1024 up it is divided by 1024 for each
        // unit.
        QTest::newRow("0") << qint64(0) << u"0 bytes"_s;
        QTest::newRow("1023") << qint64(1023) << u"1023 bytes"_s;
        QTest::newRow("1024") << qint64(1024) << u"1 Kb"_s;
        // The fraction is shown with a decimal comma: 1536 / 1024 = 1.5 gives "1,5 Kb".
        QTest::newRow("1536") << qint64(1536) << u"1,5 Kb"_s;
        // One byte short of a megabyte: 1048575 / 1024 = 1023.999..., shown as "1023,9 Kb", so the
        // decimal is cut, not rounded, and the unit does not step up.
        QTest::newRow("1048575") << qint64(1048575) << u"1023,9 Kb"_s;
        QTest::newRow("1 Gb") << qint64(1073741824) << u"1 Gb"_s;
        QTest::newRow("5 Tb") << qint64(5) * 1024 * 1024 * 1024 * 1024 << u"5 Tb"_s;
        // 3 * 1024^5 bytes is past the last unit: the number still steps down to 3, and the unit
        // text becomes "Inesperado".
        QTest::newRow("beyond Tb") << qint64(3) * 1024 * 1024 * 1024 * 1024 * 1024 << u"3 Inesperado"_s;
    }
    void tamanho()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, texto);
        QCOMPARE(mFile::FormatFileSize(bytes), texto);
    }

    // tipo says how outra must compare with atual: tcMaior means outra is the greater of the two.
    void versoes_data()
    {
        QTest::addColumn<QString>("atual");
        QTest::addColumn<QString>("outra");
        QTest::addColumn<int>("tipo");
        QTest::addColumn<bool>("resultado");
        QTest::newRow("1.2.4.0 greater") << u"1.2.3.4"_s << u"1.2.4.0"_s << int(tcMaior) << true;
        QTest::newRow("equal") << u"1.2.3.4"_s << u"1.2.3.4"_s << int(tcIgual) << true;
        QTest::newRow("1.2.3.9 not less") << u"1.2.3.4"_s << u"1.2.3.9"_s << int(tcMenor) << false;
        // Parts compare as numbers, not as text, so 10 beats 9 in the third part.
        QTest::newRow("1.2.10.0 above 1.2.9.5") << u"1.2.9.5"_s << u"1.2.10.0"_s << int(tcMaior) << true;
        QTest::newRow("25.8.7.0 below 25.8.7.9") << u"25.8.7.9"_s << u"25.8.7.0"_s << int(tcMenor) << true;
        // With the same leading parts, the version with fewer parts is the lesser: 1.2 is below
        // 1.2.0.
        QTest::newRow("fewer parts sort first") << u"1.2.0"_s << u"1.2"_s << int(tcMenor) << true;
        QTest::newRow("different") << u"1.0"_s << u"1.1"_s << int(tcDiferente) << true;
        QTest::newRow("greater or equal, equal") << u"3.1"_s << u"3.1"_s << int(tcMaiorIgual) << true;
        QTest::newRow("less or equal, greater") << u"3.1"_s << u"3.2"_s << int(tcMenorIgual) << false;
        // Each part counts only by its last five digits: 100000 and 200000 both become 00000, so
        // the two versions compare as equal.
        QTest::newRow("only the last five digits count") << u"1.100000"_s << u"1.200000"_s << int(tcIgual) << true;
    }
    void versoes()
    {
        QFETCH(QString, atual);
        QFETCH(QString, outra);
        QFETCH(int, tipo);
        QFETCH(bool, resultado);
        // The column holds the enum as int; it is cast back for the call.
        QCOMPARE(mFile::VersaoMaior(atual, outra, static_cast<geTiposComparacao>(tipo)), resultado);
    }

    // --- temporary folders, logs, cleaned files, backups, permissions ---

    void pastaTemporaria()
    {
        // The temporary base is a native folder inside the run's prefix, made here because TMPDIR
        // points at it for this slot.
        const QString tmp = qEnvironmentVariable("KESTROVA_PREFIX") + u"/tmp"_s;
        QVERIFY(QDir().mkpath(tmp));
        // TMPDIR keeps this value for as long as the guard lives, which is the whole slot.
        const testsupport::EnvGuard tmpdir("TMPDIR", QFile::encodeName(tmp));
        // The clock is fixed to a known instant, so the folder name can be written out in advance.
        const testsupport::RelogioFixo relogio(plat::EncodeDate(2024, 3, 5) + plat::EncodeTime(14, 7, 9, 123));
        // The name is the prefix followed by the two-digit year, month, day, hour, minute and
        // second, then three digits of milliseconds, under the tmp folder in Windows form.
        const QString esperada = plat::ToWindowsPath(tmp) + u"\\brd240305140709123"_s;

        const QString primeira = mFile::GetNovaPastaTemp(u"brd"_s);
        // The folder comes back in Windows form with a trailing separator.
        QCOMPARE(primeira, esperada + u'\\');
        QVERIFY(QFileInfo(plat::ToNativePath(primeira)).isDir());
        // Only the owner may read, write or enter the new folder.
        QCOMPARE(Modo(primeira), mode_t(0700));
        // The same millisecond again, and a name planted in advance: both passed over.
        QVERIFY(QFile::link(tmp + u"/alheia"_s, plat::ToNativePath(esperada + u"_2"_s)));
        // The clock has not moved and the bare name is taken, so the second call gets _1.
        QCOMPARE(mFile::GetNovaPastaTemp(u"brd"_s), esperada + u"_1\\"_s);
        // _2 already exists as the link planted above, so the third call passes over it to _3.
        QCOMPARE(mFile::GetNovaPastaTemp(u"brd"_s), esperada + u"_3\\"_s);
        // The planted link is left in place, and nothing was created at its target through it.
        QVERIFY(QFileInfo(plat::ToNativePath(esperada + u"_2"_s)).isSymLink());
        QVERIFY(!QFileInfo::exists(tmp + u"/alheia"_s));

        // A temporary folder nobody may write into: a clear error, not a name that is not there.
        QVERIFY(QDir().mkpath(tmp + u"/fechada"_s));
        // The closed folder refuses new entries; the guards below keep TMPDIR pointed at it until
        // the slot ends.
        QCOMPARE(::chmod(QFile::encodeName(tmp + u"/fechada"_s).constData(), 0555), 0);
        const testsupport::EnvGuard fechada("TMPDIR", QFile::encodeName(tmp + u"/fechada"_s));
        const testsupport::AsOrdinaryUser usuario;
        // Making a folder there fails, and the routine raises EFCreateError instead of returning a
        // name.
        QVERIFY_THROWS_EXCEPTION(EFCreateError, mFile::GetNovaPastaTemp(u"brd"_s));
    }

    void linhasNoLimite()
    {
        const QString log = u"C:\\logs\\eventos.txt"_s;
        QVERIFY(QDir().mkpath(plat::ToNativePath(u"C:\\logs"_s)));
        // A missing file starts empty; no cap at 0.
        mFile::AddLinhaArquivoTexto(log, u"um"_s, 0);
        // Each added line ends in CR LF.
        mFile::AddLinhaArquivoTexto(log, u"dois"_s, 0);
        QCOMPARE(Le(log), QByteArray("um\r\ndois\r\n"));

        // Five lines capped at 3: the last three old ones and the new one; accents stay
        // in the code page, the file's permissions stay.
        Grava(log, "l1\r\nl2\nl3\r\nl4\r\nl5\r\n");
        // A mode other than the default, to show that the rewrite keeps it.
        Modo(log, 0640);
        mFile::AddLinhaArquivoTexto(log, u"ação"_s, 3);
        // Of l1 to l5, l1 and l2 are dropped; the new line is written in the code page, one byte
        // per letter.
        QCOMPARE(Le(log), QByteArray("l3\r\nl4\r\nl5\r\na\xe7\xe3o\r\n"));
        QCOMPARE(Modo(log), mode_t(0640));
        // A second call with the same cap drops l3: the file holds the cap plus the new line, four
        // lines.
        mFile::AddLinhaArquivoTexto(log, u"mais"_s, 3);
        QCOMPARE(Le(log), QByteArray("l4\r\nl5\r\na\xe7\xe3o\r\nmais\r\n"));

        // A UTF-8 file with its mark stays UTF-8 with its mark.
        const QString utf8 = u"C:\\logs\\utf8.txt"_s;
        Grava(utf8, "\xef\xbb\xbfvelha\r\n");
        // The cap of 5 is above the single old line, so nothing is dropped.
        mFile::AddLinhaArquivoTexto(utf8, u"ação"_s, 5);
        // The new line is written in UTF-8 after the old one, behind the same mark.
        QCOMPARE(Le(utf8), QByteArray("\xef\xbb\xbfvelha\r\na\xc3\xa7\xc3\xa3o\r\n"));

        // Read-only, a folder, a missing folder: the file error, and nothing changed.
        Modo(log, 0444);
        // A read-only file gives EFCreateError, and the content checked next is the one from
        // before the call.
        QVERIFY_THROWS_EXCEPTION(EFCreateError, mFile::AddLinhaArquivoTexto(log, u"x"_s, 3));
        QCOMPARE(Le(log), QByteArray("l4\r\nl5\r\na\xe7\xe3o\r\nmais\r\n"));
        // A folder given as the file makes the open fail with EFOpenError.
        QVERIFY_THROWS_EXCEPTION(EFOpenError, mFile::AddLinhaArquivoTexto(u"C:\\logs"_s, u"x"_s, 3));
        // A file under a folder that does not exist gives EFCreateError, and the folder is not
        // made along the way.
        QVERIFY_THROWS_EXCEPTION(EFCreateError, mFile::AddLinhaArquivoTexto(u"C:\\nada\\x.txt"_s, u"x"_s, 3));
        QVERIFY(!Existe(u"C:\\nada"_s));
    }

    void limpaTexto()
    {
        const QString arq = u"C:\\limpa\\nota.txt"_s;
        // Every byte value from 0 to 255, once each, so the set the cleaning keeps can be checked
        // exactly.
        QByteArray todos;
        for (int b = 0; b < 256; ++b)
            todos.append(static_cast<char>(b));
        Grava(arq, "linha um\r\n\tlinha dois\r\n" + todos);
        Modo(arq, 0640);
        // An older backup is already there, to show that it gets overwritten.
        Grava(arq + u".bak"_s, "backup antigo");
        const QByteArray original = Le(arq);
        // Records every message the routine would show; none is expected in this slot.
        testsupport::ServicosGravados nada;
        // True when the file was cleaned.
        QVERIFY(mFile::LimparArquivoTexto(arq));

        // CR, LF and tab are gone and the two lines run together; of the 256 byte values only
        // those in the listed ranges stay, in their order.
        QByteArray esperado = "linha umlinha dois";
        for (int b = 0; b < 256; ++b)
            if ((b >= 32 && b <= 126) || (b >= 192 && b <= 205) || (b >= 217 && b <= 239) || (b >= 243 && b <= 252))
                esperado.append(static_cast<char>(b));
        QCOMPARE(Le(arq), esperado);
        // The backup now holds the file as it was before cleaning, in place of the older backup.
        QCOMPARE(Le(arq + u".bak"_s), original);
        QCOMPARE(Modo(arq), mode_t(0640));
        // Nothing else is left in the folder, so no working copy remains.
        QCOMPARE(Conteudo(u"C:\\limpa"_s), (QStringList{u"nota.txt"_s, u"nota.txt.bak"_s}));

        // No such file, or a folder: False and nothing shown.
        QVERIFY(!mFile::LimparArquivoTexto(u"C:\\limpa\\outra.txt"_s));
        // A folder given as the file returns False too, as does a path on a drive that is not
        // mapped.
        QVERIFY(!mFile::LimparArquivoTexto(u"C:\\limpa"_s));
        QVERIFY(!mFile::LimparArquivoTexto(u"Q:\\sem\\drive.txt"_s));
        // None of the three cases showed a message; if one did, its texts are printed.
        QVERIFY2(nada.chamadas.isEmpty(), qPrintable(nada.Textos().join(u'|')));
    }

    void limpaTextoSemEspaco()
    {
        // The disk fills while the clean copy is written: the box tells it, the file and
        // its old backup are whole, and no piece of the copy is left behind.
        const QString arq = u"C:\\cheio\\nota.txt"_s;
        // 12 bytes repeated 2000 times, 24000 bytes, well over the 4096-byte limit set below.
        const QByteArray original = QByteArray("texto limpo ").repeated(2000);
        Grava(arq, original);
        Grava(arq + u".bak"_s, "backup antigo");
        testsupport::ServicosGravados box;
        bool ok = true;
        {
            // The limit lasts only for this block, so the checks below can read and list freely.
            const testsupport::FileSizeLimit cheio(4096);
            QVERIFY(cheio.ok());
            ok = mFile::LimparArquivoTexto(arq);
        }
        QVERIFY(!ok);
        // Exactly one call, named "Mensagem", is made for the failure.
        QCOMPARE(box.Nomes(), QStringList{u"Mensagem"_s});
        QVERIFY2(box.Textos().join(u'|').contains(u"Erro ao gravar o arquivo C:\\cheio\\nota.txt"_s),
                 qPrintable(box.Textos().join(u'|')));
        // The original keeps every byte, the backup keeps its old content, and the listing shows
        // no partial copy.
        QCOMPARE(Le(arq), original);
        QCOMPARE(Le(arq + u".bak"_s), QByteArray("backup antigo"));
        QCOMPARE(Conteudo(u"C:\\cheio"_s), (QStringList{u"nota.txt"_s, u"nota.txt.bak"_s}));
    }

    void limpaTextoPastaFechada()
    {
        // A folder nobody may write into: nothing can be put beside the file.
        const QString arq = u"C:\\fechada\\nota.txt"_s;
        Grava(arq, "a\r\nb");
        // The folder can no longer take new entries, so neither a working copy nor a backup can be
        // made beside the file.
        Modo(u"C:\\fechada"_s, 0555);
        testsupport::ServicosGravados box;
        bool ok = true;
        {
            const testsupport::AsOrdinaryUser usuario;
            ok = mFile::LimparArquivoTexto(arq);
        }
        // Write permission comes back before any check, so a failed check cannot leave the folder
        // closed.
        Modo(u"C:\\fechada"_s, 0755);
        QVERIFY(!ok);
        QCOMPARE(box.Nomes(), QStringList{u"Mensagem"_s});
        QVERIFY2(box.Textos().join(u'|').contains(u"Não foi possível criar o arquivo C:\\fechada\\nota.txt"_s),
                 qPrintable(box.Textos().join(u'|')));
        QCOMPARE(Le(arq), QByteArray("a\r\nb"));
        // Only the original file is in the folder afterwards.
        QCOMPARE(Conteudo(u"C:\\fechada"_s), QStringList{u"nota.txt"_s});
    }

    void limpaTextoBackupImpossivel()
    {
        // The backup's name is a folder: nothing can take it, so the file stays as it was.
        const QString arq = u"C:\\bakpasta\\nota.txt"_s;
        Grava(arq, "a\r\nb");
        // Writing a file under nota.txt.bak turns that name into a folder with content.
        Grava(arq + u".bak\\dentro.txt"_s, "x");
        testsupport::ServicosGravados box;
        // False, with one message shown.
        QVERIFY(!mFile::LimparArquivoTexto(arq));
        QCOMPARE(box.Nomes(), QStringList{u"Mensagem"_s});
        QCOMPARE(Le(arq), QByteArray("a\r\nb"));
        QCOMPARE(Conteudo(u"C:\\bakpasta"_s), (QStringList{u"nota.txt"_s, u"nota.txt.bak"_s}));
        // The folder under the backup's name is still there, untouched.
        QVERIFY(QFileInfo(plat::ToNativePath(arq + u".bak"_s)).isDir());
    }

    void backups()
    {
        const QString pasta = u"C:\\bkp"_s;
        const QString log = pasta + u"\\log.txt"_s;
        // Each round writes a new log.txt and shifts it into the numbered backups, two kept.
        for (const char *versao : {"v1", "v2", "v3"}) {
            Grava(log, versao);
            QVERIFY(mFile::GerenciaBackup(pasta, u"log.txt"_s, 2));
            // The file is moved, not copied: after each round log.txt is gone.
            QVERIFY(!Existe(log));
        }
        // After three rounds v3 is in log.001 and v2 in log.002, while v1 was pushed past the
        // second backup and dropped. The .txt extension is replaced by the number.
        QCOMPARE(Conteudo(pasta), (QStringList{u"log.001"_s, u"log.002"_s}));
        QCOMPARE(Le(pasta + u"\\log.001"_s), QByteArray("v3"));
        QCOMPARE(Le(pasta + u"\\log.002"_s), QByteArray("v2"));
        // No file to move: nothing moves, so no backup is dropped for nothing.
        QVERIFY(mFile::GerenciaBackup(pasta, u"log.txt"_s, 2));
        // With log.txt absent the call returns True and both backups stay as they were.
        QCOMPARE(Conteudo(pasta), (QStringList{u"log.001"_s, u"log.002"_s}));

        // Without room to shift (0 backups kept) backup 1 is never replaced: False, and
        // the file keeps its name.
        Grava(log, "v4");
        // Zero backups kept means backup 1 cannot be replaced, so the call fails without touching
        // log.txt or log.001.
        QVERIFY(!mFile::GerenciaBackup(pasta, u"log.txt"_s, 0));
        QCOMPARE(Le(log), QByteArray("v4"));
        QCOMPARE(Le(pasta + u"\\log.001"_s), QByteArray("v3"));

        // The oldest cannot go (a folder holds its name): False before anything moved.
        QVERIFY(QDir().mkpath(plat::ToNativePath(pasta + u"\\log.003"_s)));
        // log.003 becomes a folder with a file inside, so it cannot be removed or replaced.
        Grava(pasta + u"\\log.003\\dentro"_s, "x");
        // With three kept, the shift would first have to free log.003; that fails, so log.txt,
        // log.001 and log.002 stay unchanged.
        QVERIFY(!mFile::GerenciaBackup(pasta, u"log.txt"_s, 3));
        QCOMPARE(Le(log), QByteArray("v4"));
        QCOMPARE(Le(pasta + u"\\log.001"_s), QByteArray("v3"));
        QCOMPARE(Le(pasta + u"\\log.002"_s), QByteArray("v2"));

        // A folder that refuses renames: False, the file stays.
        QVERIFY(QDir(plat::ToNativePath(pasta + u"\\log.003"_s)).removeRecursively());
        // The folder now refuses the renames the shift needs.
        Modo(pasta, 0555);
        bool ok = true;
        {
            const testsupport::AsOrdinaryUser usuario;
            ok = mFile::GerenciaBackup(pasta, u"log.txt"_s, 3);
        }
        // Write permission comes back before the check below.
        Modo(pasta, 0755);
        QVERIFY(!ok);
        QCOMPARE(Le(log), QByteArray("v4"));

        // A name without extension, and numbers past three digits.
        Grava(pasta + u"\\dados"_s, "d");
        Grava(pasta + u"\\dados.999"_s, "velho");
        // A trailing separator on the folder is accepted, and a name without an extension gets its
        // number appended: backup 1 is dados.001.
        QVERIFY(mFile::GerenciaBackup(pasta + u'\\', u"dados"_s, 1000));
        QCOMPARE(Le(pasta + u"\\dados.001"_s), QByteArray("d"));
        // With 1000 kept, dados.999 shifts to dados.1000: the number grows past three digits.
        QCOMPARE(Le(pasta + u"\\dados.1000"_s), QByteArray("velho"));
    }

    void permissaoPastas()
    {
        // The fixed clock names the probe file: two-digit day, month, year, hour, minute and
        // second, then .testepermissao.
        const testsupport::RelogioFixo relogio(plat::EncodeDate(2024, 12, 31) + plat::EncodeTime(23, 59, 58, 0));
        // Starts with junk so the check below shows that a pass clears it.
        QString msg = u"lixo"_s;
        // Two writable folders: True, nothing said, no test file left.
        Cria(u"C:\\p1\\a.txt"_s);
        QVERIFY(QDir().mkpath(plat::ToNativePath(u"C:\\p2"_s)));
        // A file of the test file's name is someone else's: left as it is.
        Grava(u"C:\\p2\\311224235958.testepermissao"_s, "alheio");
        // The trailing separator on the second folder is accepted; false as the third argument
        // means missing folders are not created.
        QVERIFY(mFile::VerificarPermissaoPasta({u"C:\\p1"_s, u"C:\\p2\\"_s}, msg, false));
        QCOMPARE(msg, QString());
        QCOMPARE(Conteudo(u"C:\\p1"_s), QStringList{u"a.txt"_s});
        // The planted file with the probe's name keeps its own content, and the folder still
        // passes.
        QCOMPARE(Conteudo(u"C:\\p2"_s), QStringList{u"311224235958.testepermissao"_s});
        QCOMPARE(Le(u"C:\\p2\\311224235958.testepermissao"_s), QByteArray("alheio"));

        // Missing without forcing; forced and created; forced under a file; unwritable:
        // one line each, in order.
        Grava(u"C:\\arquivo"_s, "x");
        QVERIFY(QDir().mkpath(plat::ToNativePath(u"C:\\ro"_s)));
        Modo(u"C:\\ro"_s, 0555);
        bool ok = true;
        {
            const testsupport::AsOrdinaryUser usuario;
            // Each folder in the list is checked, including those after the first failure.
            ok = mFile::VerificarPermissaoPasta({u"C:\\falta"_s, u"C:\\ro"_s, u"Q:\\sem"_s}, msg, false);
        }
        QVERIFY(!ok);
        // Messages are joined with CR, one line per failing folder.
        const QStringList linhas = msg.split(u'\r');
        QCOMPARE(linhas.size(), 3);
        QCOMPARE(linhas.at(0), u"Diretório \"C:\\falta\" não existe."_s);
        // The unwritable folder's line carries the creation error after "Msg.Original: ".
        QVERIFY2(linhas.at(1).startsWith(u"Diretório \"C:\\ro\" com erro de gravação. Msg.Original: "
                                         u"Não foi possível criar o arquivo C:\\ro\\311224235958.testepermissao: "_s),
                 qPrintable(linhas.at(1)));
        QCOMPARE(linhas.at(2), u"Diretório \"Q:\\sem\" não existe."_s);
        // Writable again so the listing can be taken; it shows that no probe was left behind.
        Modo(u"C:\\ro"_s, 0755);
        QCOMPARE(Conteudo(u"C:\\ro"_s), QStringList());

        // Forcing creates the nested C:\nova\sub; C:\arquivo is a file, so C:\arquivo\sub cannot
        // be made.
        QVERIFY(!mFile::VerificarPermissaoPasta({u"C:\\nova\\sub"_s, u"C:\\arquivo\\sub"_s}, msg, true));
        // msg holds only the new failure: the text from the previous call is replaced, not added
        // to.
        QCOMPARE(msg, u"Diretório \"C:\\arquivo\\sub\" não existe e não pode ser criado."_s);
        QVERIFY(QFileInfo(plat::ToNativePath(u"C:\\nova\\sub"_s)).isDir());
        // An empty list passes.
        QVERIFY(mFile::VerificarPermissaoPasta({}, msg, false));
    }
};

BRUNDAL_TEST_MAIN(TestArquivos, Core)

#include "test_arquivos.moc"
