// TmFile: folder levels, relative paths, names, unique names, empty folders, sizes in
// words and version comparison, in the run's own prefix.

#include "Paths.h"
#include "RegionalSettings.h"
#include "mFileUtil.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

class TestArquivos : public QObject {
    Q_OBJECT

private:
    // A file under C:\ of the run's prefix.
    static void Cria(const QString &caminho)
    {
        const QString nativo = plat::ToNativePath(caminho);
        QDir().mkpath(QFileInfo(nativo).absolutePath());
        QFile f(nativo);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }

private Q_SLOTS:
    void initTestCase() { testsupport::VerifyRegisteredRun(); }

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
        QTest::newRow("up 1 from a file") << u"subir"_s << u"C:\\a\\b\\c\\arquivo.txt"_s << u"1"_s << u"C:\\a\\b\\"_s;
        QTest::newRow("up 0") << u"subir"_s << u"C:\\a\\b\\"_s << u"0"_s << u"C:\\a\\b\\"_s;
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
        if (rotina == u"pai")
            QCOMPARE(mFile::DirectoryGetParent(a), esperado);
        else if (rotina == u"subir")
            QCOMPARE(mFile::SubirNivel(a, b.toInt()), esperado);
        else
            QCOMPARE(mFile::ExtractAbsoluteFile(a, b), esperado);
    }

    void nomes()
    {
        QCOMPARE(mFile::SetFileExt(u"nota.XML"_s, u"xml"_s), u"nota.XML"_s);
        QCOMPARE(mFile::SetFileExt(u"nota"_s, u"xml"_s), u"nota.xml"_s);
        QCOMPARE(mFile::SetFileExt(u"notaxml"_s, u"xml"_s), u"notaxml.xml"_s);
        QCOMPARE(mFile::LimpaNomeArquivo(u"Nota: 12/2024?"_s), u"Nota 122024"_s);
        QCOMPARE(mFile::LimpaNomeArquivo(u"a\\b*c\"d<e>f|g"_s), u"abcdefg"_s);
    }

    void nomeUnico()
    {
        QCOMPARE(mFile::GetUniqueFilePath(u"C:\\x\\livre.txt"_s), u"C:\\x\\livre.txt"_s);
        Cria(u"C:\\x\\nota.txt"_s);
        QCOMPARE(mFile::GetUniqueFilePath(u"C:\\x\\nota.txt"_s), u"C:\\x\\nota_1.txt"_s);
        Cria(u"C:\\x\\nota_1.txt"_s);
        QCOMPARE(mFile::GetUniqueFilePath(u"C:\\x\\nota.txt"_s), u"C:\\x\\nota_2.txt"_s);
        Cria(u"C:\\x\\leia"_s);
        QCOMPARE(mFile::GetUniqueFilePath(u"C:\\x\\leia"_s), u"C:\\x\\leia_1"_s);
        // A point in a folder's name is not the file's extension.
        Cria(u"C:\\x.d\\leia"_s);
        QCOMPARE(mFile::GetUniqueFilePath(u"C:\\x.d\\leia"_s), u"C:\\x.d\\leia_1"_s);
        // A drive that is not mapped holds nothing.
        QCOMPARE(mFile::GetUniqueFilePath(u"Q:\\nada.txt"_s), u"Q:\\nada.txt"_s);
    }

    void pastaVazia()
    {
        QDir().mkpath(plat::ToNativePath(u"C:\\vazia"_s));
        QVERIFY(mFile::IsDirectoryEmpty(u"C:\\vazia"_s));
        QVERIFY(mFile::IsDirectoryEmpty(u"C:\\naoexiste"_s));
        Cria(u"C:\\cheia\\.oculto"_s);
        QVERIFY(!mFile::IsDirectoryEmpty(u"C:\\cheia"_s));
        QDir().mkpath(plat::ToNativePath(u"C:\\sub\\dentro"_s));
        QVERIFY(!mFile::IsDirectoryEmpty(u"C:\\sub\\"_s));
    }

    void tamanho_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("texto");
        QTest::newRow("0") << qint64(0) << u"0 bytes"_s;
        QTest::newRow("1023") << qint64(1023) << u"1023 bytes"_s;
        QTest::newRow("1024") << qint64(1024) << u"1 Kb"_s;
        QTest::newRow("1536") << qint64(1536) << u"1,5 Kb"_s;
        QTest::newRow("1048575") << qint64(1048575) << u"1023,9 Kb"_s;
        QTest::newRow("1 Gb") << qint64(1073741824) << u"1 Gb"_s;
        QTest::newRow("5 Tb") << qint64(5) * 1024 * 1024 * 1024 * 1024 << u"5 Tb"_s;
        QTest::newRow("beyond Tb") << qint64(3) * 1024 * 1024 * 1024 * 1024 * 1024 << u"3 Inesperado"_s;
    }
    void tamanho()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, texto);
        QCOMPARE(mFile::FormatFileSize(bytes), texto);
    }

    void versoes_data()
    {
        QTest::addColumn<QString>("atual");
        QTest::addColumn<QString>("outra");
        QTest::addColumn<int>("tipo");
        QTest::addColumn<bool>("resultado");
        QTest::newRow("1.2.4.0 greater") << u"1.2.3.4"_s << u"1.2.4.0"_s << int(tcMaior) << true;
        QTest::newRow("equal") << u"1.2.3.4"_s << u"1.2.3.4"_s << int(tcIgual) << true;
        QTest::newRow("1.2.3.9 not less") << u"1.2.3.4"_s << u"1.2.3.9"_s << int(tcMenor) << false;
        QTest::newRow("1.2.10.0 above 1.2.9.5") << u"1.2.9.5"_s << u"1.2.10.0"_s << int(tcMaior) << true;
        QTest::newRow("25.8.7.0 below 25.8.7.9") << u"25.8.7.9"_s << u"25.8.7.0"_s << int(tcMenor) << true;
        QTest::newRow("fewer parts sort first") << u"1.2.0"_s << u"1.2"_s << int(tcMenor) << true;
        QTest::newRow("different") << u"1.0"_s << u"1.1"_s << int(tcDiferente) << true;
        QTest::newRow("greater or equal, equal") << u"3.1"_s << u"3.1"_s << int(tcMaiorIgual) << true;
        QTest::newRow("less or equal, greater") << u"3.1"_s << u"3.2"_s << int(tcMenorIgual) << false;
        QTest::newRow("only the last five digits count") << u"1.100000"_s << u"1.200000"_s << int(tcIgual) << true;
    }
    void versoes()
    {
        QFETCH(QString, atual);
        QFETCH(QString, outra);
        QFETCH(int, tipo);
        QFETCH(bool, resultado);
        QCOMPARE(mFile::VersaoMaior(atual, outra, static_cast<geTiposComparacao>(tipo)), resultado);
    }
};

int RunArquivosTests(int argc, char **argv)
{
    TestArquivos t;
    return QTest::qExec(&t, argc, argv);
}

#include "test_arquivos.moc"
