// TGravaLogs: entries on top, trimming of old lines, folders, encodings and failures.

#include "DateFormat.h"
#include "DateTime.h"
#include "Exceptions.h"
#include "GravaLogsUnit.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

#include <climits>
#include <memory>

#include "CodePage.h"
#include "support/TestEnvironment.h"
#include "support/TestMain.h"
#if !defined(_WIN32)
#include "support/Faults.h"
#endif

using namespace Qt::Literals::StringLiterals;

namespace {

// Line of 80 dashes written above each entry.
const QString kSeparador(80, u'-');
constexpr int kAnsi = -1; // encoding column: the code page instead of a QStringConverter

// Fixed-width, zero-padded stamp. Plain string comparison therefore orders stamps as times, and
// SemCarimbo uses that to bound an entry between two stamps taken around the call.
QString Carimbo()
{
    return plat::FormatDateTime(u"YYYY/MM/DD HH:NN:SS"_s, plat::Now());
}

// The message line without its time stamp, or a text naming what is wrong with the stamp.
QString SemCarimbo(const QString &linha, const QString &antes, const QString &depois)
{
    static const QRegularExpression formato(u"^\\d{4}/\\d{2}/\\d{2} \\d{2}:\\d{2}:\\d{2}$"_s);
    const QString carimbo = linha.left(19);
    if (!formato.match(carimbo).hasMatch() || carimbo < antes || carimbo > depois)
        return u"<carimbo fora de %1 .. %2> "_s.arg(antes, depois) + linha;
    return linha.mid(19);
}

// kAnsi selects the platform's ANSI code page. Any other value is taken as a
// QStringConverter::Encoding, and QStringEncoder writes no byte-order mark by default, so the
// tests add marks themselves.
QByteArray Codifica(const QString &texto, int codificacao)
{
    if (codificacao == kAnsi)
        return plat::StringToAnsi(texto);
    QStringEncoder encoder(static_cast<QStringConverter::Encoding>(codificacao));
    return encoder(texto);
}

// ConvertInitialBom keeps a leading U+FEFF as a character instead of dropping it. After the file's
// own mark is cut off, a U+FEFF that opens the text therefore survives decoding.
QString Decodifica(const QByteArray &dados, int codificacao)
{
    if (codificacao == kAnsi)
        return plat::AnsiToString(dados);
    QStringDecoder decoder(static_cast<QStringConverter::Encoding>(codificacao),
                           QStringConverter::Flag::ConvertInitialBom);
    return decoder(dados);
}

// Returns a marker instead of an empty array for a missing file, so an absent log never equals an
// empty one.
QByteArray Le(const QString &nativo)
{
    QFile f(nativo);
    if (!f.open(QIODevice::ReadOnly))
        return "<ausente>";
    return f.readAll();
}

// Returns a result instead of checking it, so callers wrap it in QVERIFY. WriteOnly on a QFile
// also truncates existing content.
bool Grava(const QString &nativo, const QByteArray &dados)
{
    if (!QDir().mkpath(QFileInfo(nativo).path()))
        return false;
    QFile f(nativo);
    return f.open(QIODevice::WriteOnly) && f.write(dados) == dados.size();
}

// Every file and folder below a folder, with the sizes of the files.
QStringList Conteudo(const QString &pasta, QDirIterator::IteratorFlags flags)
{
    QStringList itens;
    QDirIterator it(pasta, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, flags);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        itens << info.filePath() + u' ' + QString::number(info.isDir() ? -1 : info.size());
    }
    itens.sort();
    return itens;
}

// The classes are tried in this order and the first match names the exception; EFileError is the
// fallback.
QString Classe(const EFileError &e)
{
    if (dynamic_cast<const EFCreateError *>(&e))
        return u"EFCreateError"_s;
    if (dynamic_cast<const EFOpenError *>(&e))
        return u"EFOpenError"_s;
    if (dynamic_cast<const EInOutError *>(&e))
        return u"EInOutError"_s;
    return u"EFileError"_s;
}

} // namespace

class TestGravaLogs : public QObject {
    Q_OBJECT

private:
    // Replaced before every test function and data row. KESTROVA_PREFIX points at it, and the
    // tests expect "C:\" paths to land under its drive_c folder.
    std::unique_ptr<QTemporaryDir> prefixo;
    QByteArray prefixoAnterior;
    // Distinguishes an unset variable from one set to empty, so cleanupTestCase can restore either
    // state.
    bool tinhaPrefixo = false;

    QString driveC() const { return prefixo->path() + u"/drive_c"_s; }

private Q_SLOTS:
    void initTestCase()
    {
        testsupport::VerifyRegisteredRun();
        tinhaPrefixo = qEnvironmentVariableIsSet("KESTROVA_PREFIX");
        prefixoAnterior = qgetenv("KESTROVA_PREFIX");
    }
    void cleanupTestCase()
    {
        if (tinhaPrefixo)
            qputenv("KESTROVA_PREFIX", prefixoAnterior);
        else
            qunsetenv("KESTROVA_PREFIX");
    }
    void init()
    {
        prefixo = std::make_unique<QTemporaryDir>();
        QVERIFY(prefixo->isValid());
        qputenv("KESTROVA_PREFIX", prefixo->path().toUtf8());
    }
    void cleanup() { prefixo.reset(); }

    void firstCallCreatesFolderThenNewestGoesOnTop()
    {
        const QString pasta = driveC() + u"/logs/loja 1"_s;
        // The logs folder does not exist yet; Execute has to create the whole chain of folders.
        QVERIFY(!QFileInfo::exists(driveC() + u"/logs"_s));

        const QString antes = Carimbo();
        TGravaLogs::Execute(nullptr, u"caixa.log"_s, u"Balança ligada"_s, u"C:\\logs\\loja 1\\"_s, 100);
        const QString depois = Carimbo();

        QVERIFY(QFileInfo(pasta).isDir());
        const QByteArray primeiro = Le(pasta + u"/caixa.log"_s);
        // A new file is ANSI: "ç" is one byte, and no mark comes first.
        QVERIFY(primeiro.contains("Balan\xE7"
                                  "a ligada\r\n"));
        QStringList linhas = plat::AnsiToString(primeiro).split(u"\r\n"_s);
        // Split on CRLF gives three parts: the separator, the entry, and the empty string after
        // the final line end.
        QCOMPARE(linhas.size(), 3);
        QCOMPARE(linhas[0], kSeparador);
        QCOMPARE(SemCarimbo(linhas[1], antes, depois), u" - -> Balança ligada"_s);
        QCOMPARE(linhas[2], u""_s);

        QObject origem;
        origem.setObjectName(u"frmConfigurador"_s);
        TGravaLogs::Execute(&origem, u"caixa.log"_s, u"segunda"_s, u"C:\\logs\\loja 1\\"_s, 100);
        const QString fim = Carimbo();

        linhas = plat::AnsiToString(Le(pasta + u"/caixa.log"_s)).split(u"\r\n"_s);
        QCOMPARE(linhas.size(), 5);
        QCOMPARE(linhas[0], kSeparador);
        // The new entry is bounded by antes and fim, the older one by antes and depois, so each
        // stamp is checked against its own call.
        QCOMPARE(SemCarimbo(linhas[1], antes, fim), u" - frmConfigurador-> segunda"_s);
        QCOMPARE(linhas[2], kSeparador);
        QCOMPARE(SemCarimbo(linhas[3], antes, depois), u" - -> Balança ligada"_s);
    }

    void origin_data()
    {
        QTest::addColumn<bool>("comOrigem");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("none") << false << u""_s << u" - -> msg"_s;
        QTest::newRow("named component") << true << u"frmPrincipal"_s << u" - frmPrincipal-> msg"_s;
        // A component with an empty objectName writes the same as no component at all.
        QTest::newRow("component without a name") << true << u""_s << u" - -> msg"_s;
    }
    void origin()
    {
        QFETCH(bool, comOrigem);
        QFETCH(QString, nome);
        QFETCH(QString, esperado);
        QObject origem;
        origem.setObjectName(nome);

        const QString antes = Carimbo();
        TGravaLogs::Execute(comOrigem ? &origem : nullptr, u"o.log"_s, u"msg"_s, u"C:\\logs\\"_s, 10);
        const QString depois = Carimbo();

        const QStringList linhas = plat::AnsiToString(Le(driveC() + u"/logs/o.log"_s)).split(u"\r\n"_s);
        QCOMPARE(linhas.size(), 3);
        QCOMPARE(SemCarimbo(linhas[1], antes, depois), esperado);
    }

    void addMensagemPutsTheSeparatorAboveOnlyWhenAsked()
    {
        QObject dono;
        dono.setObjectName(u"edPeso"_s);
        TGravaLogs logs(&dono);
        const QString antes = Carimbo();
        // With false, no separator is added above the entry; with true, one is, and each new entry
        // goes on top of Logs.
        logs.addMensagem(u"primeira"_s, false);
        QCOMPARE(logs.Logs().size(), 1);
        logs.addMensagem(u"segunda"_s, true);
        const QString depois = Carimbo();

        const QStringList &linhas = logs.Logs();
        QCOMPARE(linhas.size(), 3);
        QCOMPARE(linhas[0], kSeparador);
        QCOMPARE(SemCarimbo(linhas[1], antes, depois), u" - edPeso-> segunda"_s);
        QCOMPARE(SemCarimbo(linhas[2], antes, depois), u" - edPeso-> primeira"_s);
    }

    void keepsOnlyTheNewestLines_data()
    {
        QTest::addColumn<int>("existentes");
        QTest::addColumn<int>("maximo");
        QTest::addColumn<int>("mantidas");
        // The limit counts the old lines kept below the new entry, not the entry's own two lines.
        QTest::newRow("10 lines, limit 4") << 10 << 4 << 4;
        QTest::newRow("limit 0 discards all") << 10 << 0 << 0;
        QTest::newRow("fewer than the limit") << 3 << 10 << 3;
        QTest::newRow("exactly the limit") << 10 << 10 << 10;
        QTest::newRow("one over the limit") << 10 << 9 << 9;
        QTest::newRow("negative: no limit") << 10 << -1 << 10;
        // INT_MIN is covered so that the negative check cannot go wrong on the most negative
        // value.
        QTest::newRow("most negative: no limit") << 10 << INT_MIN << 10;
        QTest::newRow("empty file") << 0 << 5 << 0;
    }
    void keepsOnlyTheNewestLines()
    {
        QFETCH(int, existentes);
        QFETCH(int, maximo);
        QFETCH(int, mantidas);
        const QString arquivo = driveC() + u"/logs/pdv.log"_s;
        QStringList antigas;
        for (int i = 1; i <= existentes; ++i)
            antigas << u"linha %1"_s.arg(i);
        // An empty string, not a missing file, when there are no old lines.
        QVERIFY(Grava(arquivo, plat::StringToAnsi(existentes ? antigas.join(u"\r\n"_s) + u"\r\n"_s : QString())));

        const QString antes = Carimbo();
        TGravaLogs::Execute(nullptr, u"pdv.log"_s, u"nova"_s, u"C:\\logs\\"_s, maximo);
        const QString depois = Carimbo();

        QStringList linhas = plat::AnsiToString(Le(arquivo)).split(u"\r\n"_s);
        // Separator, entry, the kept lines and the empty part after the final CRLF. For example,
        // 10 lines with limit 4 give 4 + 3 = 7 parts.
        QCOMPARE(linhas.size(), mantidas + 3);
        QCOMPARE(linhas[0], kSeparador);
        QCOMPARE(SemCarimbo(linhas[1], antes, depois), u" - -> nova"_s);
        // The top lines of the file are the ones kept, here "linha 1" up to "linha mantidas".
        QCOMPARE(linhas.mid(2), antigas.mid(0, mantidas) << u""_s);
    }

    // Old lines are rewritten with CRLF whatever ending they had. A lone CR and a CR LF pair each
    // end exactly one line.
    void readsAnyLineEnd_data()
    {
        QTest::addColumn<QByteArray>("conteudo");
        QTest::addColumn<QStringList>("esperadas");
        QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << QStringList{u"a"_s, u"b"_s};
        QTest::newRow("lone LF") << QByteArray("a\nb\n") << QStringList{u"a"_s, u"b"_s};
        QTest::newRow("lone CR") << QByteArray("a\rb\r") << QStringList{u"a"_s, u"b"_s};
        QTest::newRow("mixed, no final end")
            << QByteArray("a\r\nb\nc\rd") << QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s};
        QTest::newRow("empty lines kept") << QByteArray("a\r\n\r\n\nb") << QStringList{u"a"_s, u""_s, u""_s, u"b"_s};
        QTest::newRow("CR then CR LF") << QByteArray("a\r\r\nb") << QStringList{u"a"_s, u""_s, u"b"_s};
        QTest::newRow("only a line end") << QByteArray("\r\n") << QStringList{u""_s};
    }
    void readsAnyLineEnd()
    {
        QFETCH(QByteArray, conteudo);
        QFETCH(QStringList, esperadas);
        const QString arquivo = driveC() + u"/logs/fim.log"_s;
        QVERIFY(Grava(arquivo, conteudo));

        TGravaLogs::Execute(nullptr, u"fim.log"_s, u"x"_s, u"C:\\logs\\"_s, 100);

        const QByteArray escrito = Le(arquivo);
        // "-> x\r\n" is 6 bytes. A failed search gives -1 + 6 = 5, which the next check rejects.
        const qsizetype corpo = escrito.indexOf("-> x\r\n") + 6;
        QVERIFY(corpo > 6);
        QCOMPARE(escrito.mid(corpo), plat::StringToAnsi(esperadas.join(u"\r\n"_s) + u"\r\n"_s));
    }

    void keepsTheFileEncoding_data()
    {
        QTest::addColumn<QByteArray>("marca");
        QTest::addColumn<int>("codificacao");
        QTest::addColumn<QByteArray>("antigo");
        const QString texto = u"Balança 1,500\r\n中文 € ½\r\n"_s;
        // The old text is stored after the mark. The new entry must be written in the same
        // encoding, between the mark and the old bytes.
        QTest::newRow("UTF-8 mark") << QByteArray("\xEF\xBB\xBF") << int(QStringConverter::Utf8)
                                    << Codifica(texto, QStringConverter::Utf8);
        QTest::newRow("UTF-16 LE mark") << QByteArray("\xFF\xFE") << int(QStringConverter::Utf16LE)
                                        << Codifica(texto, QStringConverter::Utf16LE);
        QTest::newRow("UTF-16 BE mark") << QByteArray("\xFE\xFF") << int(QStringConverter::Utf16BE)
                                        << Codifica(texto, QStringConverter::Utf16BE);
        // A second mark right after the first is text, and stays.
        const QString marcaNoTexto = u"\uFEFFBalança\r\n"_s;
        QTest::newRow("UTF-8, text opens with U+FEFF") << QByteArray("\xEF\xBB\xBF") << int(QStringConverter::Utf8)
                                                       << Codifica(marcaNoTexto, QStringConverter::Utf8);
        QTest::newRow("UTF-16 LE, text opens with U+FEFF") << QByteArray("\xFF\xFE") << int(QStringConverter::Utf16LE)
                                                           << Codifica(marcaNoTexto, QStringConverter::Utf16LE);
        QTest::newRow("ANSI, accents") << QByteArray() << kAnsi << Codifica(u"Balança\r\nAção € ½ Œ\r\n"_s, kAnsi);
        // Without a mark the bytes are taken as ANSI, and they come back unchanged.
        QTest::newRow("UTF-8 without a mark") << QByteArray() << kAnsi
                                              << QByteArray("Balan\xC3\xA7"
                                                            "a\r\n");
    }
    void keepsTheFileEncoding()
    {
        QFETCH(QByteArray, marca);
        QFETCH(int, codificacao);
        QFETCH(QByteArray, antigo);
        const QString arquivo = driveC() + u"/logs/cod.log"_s;
        QVERIFY(Grava(arquivo, marca + antigo));

        const QString antes = Carimbo();
        TGravaLogs::Execute(nullptr, u"cod.log"_s, u"Conferência concluída"_s, u"C:\\logs\\"_s, 100);
        const QString depois = Carimbo();

        const QByteArray escrito = Le(arquivo);
        QVERIFY(escrito.startsWith(marca));
        const QStringList linhas = Decodifica(escrito.mid(marca.size()), codificacao).split(u"\r\n"_s);
        QVERIFY(linhas.size() > 2);
        QCOMPARE(linhas[0], kSeparador);
        QCOMPARE(SemCarimbo(linhas[1], antes, depois), u" - -> Conferência concluída"_s);
        // The expected entry is encoded again from the decoded lines, so the whole file is
        // compared byte for byte: mark, then entry, then the untouched old bytes.
        const QByteArray entrada = Codifica(linhas[0] + u"\r\n"_s + linhas[1] + u"\r\n"_s, codificacao);
        QCOMPARE(escrito, marca + entrada + antigo);
    }

    void folderWithoutBackslashIsJoinedToTheName()
    {
        // "C:\logs\caixa" and "app.log" are joined as they stand into "C:\logs\caixaapp.log". The
        // folder caixa is still created, and left empty.
        TGravaLogs::Execute(nullptr, u"app.log"_s, u"x"_s, u"C:\\logs\\caixa"_s, 10);

        QVERIFY(QFileInfo(driveC() + u"/logs/caixa"_s).isDir());
        QCOMPARE(Conteudo(driveC() + u"/logs/caixa"_s, QDirIterator::NoIteratorFlags), QStringList());
        const QStringList linhas = plat::AnsiToString(Le(driveC() + u"/logs/caixaapp.log"_s)).split(u"\r\n"_s);
        QCOMPARE(linhas.size(), 3);
        QVERIFY(linhas[1].endsWith(u" - -> x"_s));
    }

    void blankFolderMeansTheExecutablesFolder_data()
    {
        QTest::addColumn<QString>("pasta");
        QTest::newRow("empty") << u""_s;
        QTest::newRow("blanks and controls") << u"  \t "_s;
    }
    void blankFolderMeansTheExecutablesFolder()
    {
        QFETCH(QString, pasta);
        // The process id keeps the file name apart from other runs in the shared program folder,
        // and the scope guard removes the file afterwards.
        const QString nome = u"gravalogs_teste_%1.log"_s.arg(QCoreApplication::applicationPid());
        const QString nativo = QCoreApplication::applicationDirPath() + u'/' + nome;
        QVERIFY(!QFileInfo::exists(nativo));
        const auto apaga = qScopeGuard([&] { QFile::remove(nativo); });

        TGravaLogs::Execute(nullptr, nome, u"na pasta do programa"_s, pasta, 10);

        const QStringList linhas = plat::AnsiToString(Le(nativo)).split(u"\r\n"_s);
        QCOMPARE(linhas.size(), 3);
        QVERIFY(linhas[1].endsWith(u" - -> na pasta do programa"_s));
        // A blank folder creates nothing under the prefix.
        QVERIFY(!QFileInfo::exists(driveC()));
    }

    void rewriteKeepsThePermissions()
    {
        const QString arquivo = driveC() + u"/logs/perm.log"_s;
        QVERIFY(Grava(arquivo, "antiga\r\n"));
        const auto modo = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
        QVERIFY(QFile::setPermissions(arquivo, modo));

        TGravaLogs::Execute(nullptr, u"perm.log"_s, u"x"_s, u"C:\\logs\\"_s, 10);

        QVERIFY(Le(arquivo).endsWith("-> x\r\nantiga\r\n"));
        // ReadUser and WriteUser describe the current user rather than the file's stored mode, so
        // they are masked out before comparing.
        QCOMPARE(QFileInfo(arquivo).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser), modo);
    }

    void failuresReachTheCaller_data()
    {
        QTest::addColumn<QString>("preparo");
        QTest::addColumn<QString>("diretorio");
        QTest::addColumn<QString>("caminho");
        QTest::addColumn<QString>("classe");
        QTest::newRow("folder below a regular file")
            << u"file"_s << u"C:\\bloqueio\\logs\\"_s << u"C:\\bloqueio\\logs\\"_s << u"EFCreateError"_s;
        QTest::newRow("log name taken by a folder")
            << u"folder"_s << u"C:\\logs\\"_s << u"C:\\logs\\erro.log"_s << u"EFCreateError"_s;
        QTest::newRow("read-only log") << u"readonly"_s << u"C:\\logs\\"_s << u"C:\\logs\\erro.log"_s
                                       << u"EFCreateError"_s;
#if !defined(_WIN32)
        // FileSizeLimit is only used where _WIN32 is not defined, so this row exists only there.
        QTest::newRow("full disk") << u"full"_s << u"C:\\logs\\"_s << u"C:\\logs\\erro.log"_s << u"EInOutError"_s;
#endif
    }
    void failuresReachTheCaller()
    {
        QFETCH(QString, preparo);
        QFETCH(QString, diretorio);
        QFETCH(QString, caminho);
        QFETCH(QString, classe);
        const QString logs = driveC() + u"/logs"_s;
        const QString arquivo = logs + u"/erro.log"_s;
        if (preparo == u"file"_s) {
            QVERIFY(Grava(driveC() + u"/bloqueio"_s, "sou um arquivo"));
        } else if (preparo == u"folder"_s) {
            QVERIFY(QDir().mkpath(arquivo));
        } else {
            QVERIFY(Grava(arquivo, "antiga\r\n"));
            if (preparo == u"readonly"_s)
                QVERIFY(QFile::setPermissions(arquivo, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        }
        // Snapshot taken after the preparation, so the later comparison sees only what Execute
        // changed.
        const QStringList antes = Conteudo(driveC(), QDirIterator::Subdirectories);

        bool lancou = false;
        try {
#if !defined(_WIN32)
            // The log cannot grow: what a full disk does to it.
            std::optional<testsupport::FileSizeLimit> cheio;
            if (preparo == u"full"_s)
                cheio.emplace(8);
#endif
            TGravaLogs::Execute(nullptr, u"erro.log"_s, u"x"_s, diretorio, 10);
        } catch (const EFileError &e) {
            lancou = true;
            QCOMPARE(Classe(e), classe);
            QCOMPARE(e.Path(), caminho);
            QVERIFY2(e.Message().contains(caminho), qPrintable(e.Message()));
        }
        // Guards against Execute returning normally, in which case the catch checks never ran.
        QVERIFY(lancou);
        // Nothing written, no leftover beside the log.
        QCOMPARE(Conteudo(driveC(), QDirIterator::Subdirectories), antes);
        // For these two rows the old log exists, and its bytes must be unchanged.
        if (preparo == u"readonly"_s || preparo == u"full"_s)
            QCOMPARE(Le(arquivo), QByteArray("antiga\r\n"));
    }

    void gravaLogMsgRecordsNothing()
    {
        const QString atual = QDir::currentPath();
        // The current folder is moved into the prefix, so a write to a relative path would show in
        // the snapshot taken there; the guard moves it back.
        QVERIFY(QDir::setCurrent(prefixo->path()));
        const auto volta = qScopeGuard([&] { QDir::setCurrent(atual); });
        const QString programa = QCoreApplication::applicationDirPath();
        const QStringList antesPrefixo = Conteudo(prefixo->path(), QDirIterator::Subdirectories);
        const QStringList antesPrograma = Conteudo(programa, QDirIterator::NoIteratorFlags);

        TGravaLogs::GravaLogMsg(u"Peso instável na balança"_s);

        QCOMPARE(Conteudo(prefixo->path(), QDirIterator::Subdirectories), antesPrefixo);
        QCOMPARE(Conteudo(programa, QDirIterator::NoIteratorFlags), antesPrograma);
    }
};

BRUNDAL_TEST_MAIN(TestGravaLogs, Core)

#include "test_gravalogs.moc"
