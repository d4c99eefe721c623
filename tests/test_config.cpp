// TmConfig: lookups, insertion, erasing and listing on real files, typed read-backs,
// encodings and line ends byte for byte, the size limit, and saving that never loses
// the file that was there.

#include "CodePage.h"
#include "Colors.h"
#include "DateTime.h"
#include "Exceptions.h"
#include "IndiceConfig.h"
#include "LinhasTexto.h"
#include "Paths.h"
#include "RegionalSettings.h"
#include "SystemError.h"
#include "mConfigUnit.h"

#include "support/ServicosGravados.h"
#include "support/TestEnvironment.h"
#include "support/TestMain.h"
#if !defined(_WIN32)
#include "support/Faults.h"
#endif

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <array>
#include <cerrno>
#include <memory>
#include <optional>
#include <random>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace {

// What the error report said.
struct Relato {
    bool visto = false;
    QString titulo, texto, detalhes;
};

// The lines as a save of a code-page file writes them: each converted to the code page and ended
// with CR LF, the last one included.
QByteArray Bytes(const QStringList &linhas)
{
    QByteArray out;
    for (const QString &l : linhas)
        out += plat::StringToAnsi(l) + "\r\n";
    return out;
}

// One of the texts, drawn.
QString Sorteia(std::mt19937 &sorteio, const QStringList &l)
{
    // Indexes by the remainder of the next draw over the list size.
    return l[static_cast<qsizetype>(sorteio() % static_cast<quint32>(l.size()))];
}

// The lookup rule stated plainly over a document's lines.
QString Regra(const QStringList &linhas, const QString &secao, const QString &chave)
{
    // The header is the whole line upper-cased, so "[Config] " with a trailing blank or "
    // [Config]" indented is not the section.
    const QString cabecalho = (u'[' + secao + u']').toUpper();
    bool naSecao = false;
    for (const QString &l : linhas) {
        // The first '=' splits the line: the name is everything before it, blanks included, so
        // "Porta = 1" has the name "Porta " and the value " 1".
        const qsizetype igual = l.indexOf(u'=');
        // Keys are tested before headers, so a line like "[X=1=3" inside the section is first a
        // key named "[X" with value "1=3", and then ends the section because it starts with '['.
        if (naSecao && igual >= 0 && l.left(igual).toUpper() == chave.toUpper())
            return l.mid(igual + 1);
        if (l.startsWith(u'['))
            naSecao = l.toUpper() == cabecalho;
    }
    // An absent key gives the same marker the slots pass as the default.
    return u"<padrao>"_s;
}

// Bytes with line ends of every kind, split or joined at any offset, and text outside
// ASCII in the code page or in UTF-8 (valid or not).
QByteArray Embaralhado(std::mt19937 &gerador, qsizetype tamanho, bool utf8)
{
    // Each draw of 0 to 23 picks: 0 to 9 a piece below, 10 a NUL byte, 11 a non-ASCII piece, and
    // anything higher a run of 0 to 39 'x', which makes long lines.
    static const char *const pedacos[] = {"a", "k", "=", "[", " ", "\r", "\n", "\r\n", "\n\r", "0123456789"};
    static const char *const acentos[] = {"\xE7", "\x80", "\x81", "\xFF"};
    // Not all of these pieces are valid UTF-8, and one of them is a mark.
    static const char *const emUtf8[] = {"\xC3\xA7", "\xE2\x82\xAC", "\xFF", "\xE2\x82", "\xEF\xBB\xBF"};
    QByteArray corpo;
    while (corpo.size() < tamanho) {
        const unsigned r = gerador() % 24;
        if (r < 10)
            corpo += pedacos[r];
        else if (r == 10)
            corpo += QByteArray(1, '\0');
        else if (r == 11)
            corpo += utf8 ? emUtf8[gerador() % 5] : acentos[gerador() % 4];
        else
            corpo += QByteArray(static_cast<qsizetype>(gerador() % 40), 'x');
    }
    return corpo;
}

} // namespace

// Holds the prefix, the saved regional settings and the message hook shared by every slot; init
// and cleanup reset the folder and the awaited report around each one.
class TestConfig : public QObject {
    Q_OBJECT

private:
    // The temporary prefix, removed with the object at the end of the run.
    QTemporaryDir prefixo;
    // Keeps the prefix variable pointed at prefixo until cleanupTestCase resets it.
    std::unique_ptr<testsupport::EnvGuard> prefixoAnterior;
    // The regional settings in force before init, put back by cleanup.
    TFormatSettings regional;
    std::unique_ptr<testsupport::ServicosGravados> servicos;
    // Texts of messages no slot awaited; cleanup fails the slot when any are here.
    QStringList inesperados;
    // Where the next "Erro" call is stored; cleared after one call, so a second report counts as
    // unexpected.
    Relato *relatoEsperado = nullptr;

    QString driveC() const { return prefixo.path() + u"/drive_c"_s; }
    QString nativo(const QString &nome) const { return driveC() + u'/' + nome; }
    // Forward slashes become backslashes: "nao/existe.ini" is given as C:\nao\existe.ini.
    static QString win(const QString &nome) { return u"C:\\"_s + QString(nome).replace(u'/', u'\\'); }

    bool grava(const QString &nome, const QByteArray &dados)
    {
        QFile f(nativo(nome));
        // True only when every byte was written.
        return f.open(QIODevice::WriteOnly) && f.write(dados) == dados.size();
    }
    QByteArray le(const QString &nome) const
    {
        QFile f(nativo(nome));
        // A missing file reads as "<ausente>", which no expected content holds.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
    }
    QStringList arquivosEmC() const
    {
        // Hidden entries are included and the names sorted, so a leftover working file shows in
        // the comparison.
        return QDir(driveC()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    }

    // The next error report goes into r.
    void responde(Relato &r) { relatoEsperado = &r; }

    // Anything else the user would have been shown fails the test.
    void aoChamar(const testsupport::ServicosGravados::Chamada &c)
    {
        // Only an error report is awaited; its texts are title, text and details in that order,
        // and value gives empty text for any that is missing.
        if (c.nome == u"Erro"_s && relatoEsperado) {
            relatoEsperado->visto = true;
            relatoEsperado->titulo = c.textos.value(0);
            relatoEsperado->texto = c.textos.value(1);
            relatoEsperado->detalhes = c.textos.value(2);
            // One report per call to responde: the pointer is dropped here.
            relatoEsperado = nullptr;
            return;
        }
        inesperados << c.nome + u": "_s + c.textos.join(u" | "_s);
    }

private Q_SLOTS:
    void initTestCase()
    {
        testsupport::VerifyRegisteredRun();
        QVERIFY(prefixo.isValid());
        prefixoAnterior = std::make_unique<testsupport::EnvGuard>("KESTROVA_PREFIX", prefixo.path().toUtf8());
        servicos = std::make_unique<testsupport::ServicosGravados>();
        // Every call the recorded services see goes on to aoChamar.
        servicos->aoChamar = [this](const testsupport::ServicosGravados::Chamada &c) { aoChamar(c); };
    }
    void cleanupTestCase()
    {
        servicos.reset();
        prefixoAnterior.reset();
    }

    void init()
    {
        // SetRegional returns the settings it replaced, kept for cleanup; the Brazilian ones give
        // the comma decimals and day/month/year dates the typed slots expect.
        regional = plat::SetRegional(TFormatSettings::Brazilian());
        // Each slot starts from an empty drive_c.
        QDir(driveC()).removeRecursively();
        QVERIFY(QDir().mkpath(driveC()));
        inesperados.clear();
        relatoEsperado = nullptr;
    }
    void cleanup()
    {
        plat::SetRegional(regional);
        // Read-only leftovers would survive removeRecursively as root only.
        QDir(driveC()).removeRecursively();
        // Any message that was not awaited fails the slot here, after the files are gone.
        QVERIFY2(inesperados.isEmpty(), qPrintable(inesperados.join(u"; "_s)));
    }

    // --- lookups ---

    void lookup_data()
    {
        QTest::addColumn<QStringList>("linhas");
        QTest::addColumn<QString>("secao");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("esperado");
        // Two sections with the same key, split by a blank line.
        const QStringList duas{u"[Balanca]"_s, u"Porta=1"_s, u""_s, u"[Outra]"_s, u"Porta=2"_s};
        QTest::newRow("second section") << duas << u"Outra"_s << u"Porta"_s << u"2"_s;
        QTest::newRow("first section, key in other case") << duas << u"Balanca"_s << u"porta"_s << u"1"_s;
        QTest::newRow("header in other case")
            << QStringList{u"[config]"_s, u"x=1"_s} << u"Config"_s << u"x"_s << u"1"_s;
        // A header matches only as the exact bracketed line, in any case: a trailing blank,
        // leading blanks or blanks inside the brackets make another header.
        QTest::newRow("header with trailing blank")
            << QStringList{u"[Config] "_s, u"x=1"_s} << u"Config"_s << u"x"_s << u"<padrao>"_s;
        QTest::newRow("indented header") << QStringList{u" [Config]"_s, u"x=1"_s} << u"Config"_s << u"x"_s
                                         << u"<padrao>"_s;
        QTest::newRow("blanks inside brackets")
            << QStringList{u"[ Config ]"_s, u"x=1"_s} << u"Config"_s << u"x"_s << u"<padrao>"_s;
        // Case folding covers accented letters: "BALANÇA" finds "[Balança]".
        QTest::newRow("accented names fold")
            << QStringList{u"[Balança]"_s, u"ação=sim"_s} << u"BALANÇA"_s << u"AÇÃO"_s << u"sim"_s;
        QTest::newRow("spaced name is not the key")
            << QStringList{u"[A]"_s, u"Porta = 1"_s} << u"A"_s << u"Porta"_s << u"<padrao>"_s;
        // The name before '=' keeps its trailing blank, and the value keeps its leading one.
        QTest::newRow("spaced name, value untrimmed")
            << QStringList{u"[A]"_s, u"Porta = 1"_s} << u"A"_s << u"porta "_s << u" 1"_s;
        // Lines above the first header belong to no section, not even the one named by empty text.
        QTest::newRow("orphan above every header")
            << QStringList{u"Porta=9"_s, u"[A]"_s, u"x=1"_s} << u"A"_s << u"Porta"_s << u"<padrao>"_s;
        QTest::newRow("file of orphans only") << QStringList{u"Porta=9"_s} << u""_s << u"Porta"_s << u"<padrao>"_s;
        QTest::newRow("duplicate key: first wins")
            << QStringList{u"[A]"_s, u"k=1"_s, u"k=2"_s} << u"A"_s << u"k"_s << u"1"_s;
        // Only the key in the asked section counts, even when the same name comes earlier
        // elsewhere.
        QTest::newRow("same name earlier in another section")
            << QStringList{u"k=0"_s, u"[B]"_s, u"k=1"_s, u"[A]"_s, u"k=2"_s} << u"A"_s << u"k"_s << u"2"_s;
        // A repeated header opens the same section again, so keys after it are found.
        QTest::newRow("key under the repeated header")
            << QStringList{u"[A]"_s, u"x=1"_s, u"[B]"_s, u"[A]"_s, u"k=3"_s} << u"A"_s << u"k"_s << u"3"_s;
        // "[A]x" starts with '[', so it ends A's lines even though it is not A's header.
        QTest::newRow("any [ line ends the section")
            << QStringList{u"[A]"_s, u"[A]x"_s, u"k=1"_s} << u"A"_s << u"k"_s << u"<padrao>"_s;
        QTest::newRow("empty value is found") << QStringList{u"[A]"_s, u"k="_s} << u"A"_s << u"k"_s << u""_s;
        // Only the first '=' splits; later ones stay in the value.
        QTest::newRow("value keeps later =") << QStringList{u"[A]"_s, u"k=a=b"_s} << u"A"_s << u"k"_s << u"a=b"_s;
        QTest::newRow("line without = is no key") << QStringList{u"[A]"_s, u"k"_s} << u"A"_s << u"k"_s << u"<padrao>"_s;
        // An empty name matches a line that starts with '='.
        QTest::newRow("empty name") << QStringList{u"[A]"_s, u"=v"_s} << u"A"_s << u""_s << u"v"_s;
        QTest::newRow("absent section") << duas << u"Nada"_s << u"Porta"_s << u"<padrao>"_s;
        // Upper-casing may change the length or reach ASCII from outside it: names compare
        // as whole upper-cased texts, never unit by unit.
        QTest::newRow("name folds longer") << QStringList{u"[A]"_s, u"Maß=1"_s} << u"A"_s << u"MASS"_s << u"1"_s;
        // "ß" upper-cases to "SS", so it finds a key named "ss".
        QTest::newRow("ASCII name found by a longer fold")
            << QStringList{u"[A]"_s, u"ss=2"_s} << u"A"_s << u"ß"_s << u"2"_s;
        QTest::newRow("header folds longer")
            << QStringList{u"[Straße]"_s, u"k=3"_s} << u"strasse"_s << u"k"_s << u"3"_s;
        // The micro sign upper-cases to the Greek capital Mu, so the two names match.
        QTest::newRow("fold to a non-ASCII letter")
            << QStringList{u"[A]"_s, u"µ=4"_s} << u"A"_s << u"\u039C"_s << u"4"_s;
        // "MAS" has the length of "Maß" but is not its upper-case form "MASS", so nothing is
        // found.
        QTest::newRow("same length, other letters")
            << QStringList{u"[A]"_s, u"Maß=1"_s} << u"A"_s << u"MAS"_s << u"<padrao>"_s;
    }
    void lookup()
    {
        QFETCH(QStringList, linhas);
        QFETCH(QString, secao);
        QFETCH(QString, item);
        QFETCH(QString, esperado);
        QVERIFY(grava(u"l.ini"_s, Bytes(linhas)));
        TmConfig c(win(u"l.ini"_s), true, true);
        // TotalLinhas counts the lines loaded.
        QCOMPARE(c.TotalLinhas, linhas.size());
        QCOMPARE(c.ReadString(secao, item, u"<padrao>"_s), esperado);
        // A lookup alone leaves the document unmodified.
        QVERIFY(!c.Modificado());
    }

    // --- writing: replace, insert or append, and what the file holds afterwards ---

    void write_data()
    {
        QTest::addColumn<QStringList>("antes");
        QTest::addColumn<QString>("secao");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QStringList>("depois");
        // A new key goes right after the section's last key, and a blank line is put before the
        // next header when none was there.
        QTest::newRow("new key above the next header")
            << QStringList{u"[A]"_s, u"a=1"_s, u"[B]"_s, u"b=2"_s} << u"A"_s << u"k"_s
            << QStringList{u"[A]"_s, u"a=1"_s, u"k=v"_s, u""_s, u"[B]"_s, u"b=2"_s};
        // The first blank line after the header ends the key block; the new key goes before it,
        // and no extra blank is added.
        QTest::newRow("first blank line ends the key block")
            << QStringList{u"[A]"_s, u"a=1"_s, u""_s, u"b=2"_s} << u"A"_s << u"k"_s
            << QStringList{u"[A]"_s, u"a=1"_s, u"k=v"_s, u""_s, u"b=2"_s};
        // A line of only blanks and tabs counts as blank.
        QTest::newRow("line of blanks is blank")
            << QStringList{u"[A]"_s, u"a=1"_s, u" \t "_s, u"b=2"_s} << u"A"_s << u"k"_s
            << QStringList{u"[A]"_s, u"a=1"_s, u"k=v"_s, u" \t "_s, u"b=2"_s};
        // An empty document gets the header and the key, with no blank line in front.
        QTest::newRow("empty file") << QStringList{} << u"Secao"_s << u"Item"_s
                                    << QStringList{u"[Secao]"_s, u"Item=v"_s};
        // Section names match in any case: "a" writes under "[A]", here at the very end of the
        // document.
        QTest::newRow("header is the last line")
            << QStringList{u"x=0"_s, u"[A]"_s} << u"a"_s << u"k"_s << QStringList{u"x=0"_s, u"[A]"_s, u"k=v"_s};
        // Replacing rewrites the whole line, so the name takes the caller's spelling.
        QTest::newRow("replace takes the caller's spelling")
            << QStringList{u"[A]"_s, u"porta=1"_s} << u"A"_s << u"Porta"_s << QStringList{u"[A]"_s, u"Porta=v"_s};
        QTest::newRow("duplicate: first one replaced") << QStringList{u"[A]"_s, u"k=1"_s, u"k=2"_s} << u"A"_s << u"k"_s
                                                       << QStringList{u"[A]"_s, u"k=v"_s, u"k=2"_s};
        // The orphan above every header is not A's key, so a new line is added in A.
        QTest::newRow("orphan left alone") << QStringList{u"k=1"_s, u"[A]"_s, u"a=1"_s} << u"A"_s << u"k"_s
                                           << QStringList{u"k=1"_s, u"[A]"_s, u"a=1"_s, u"k=v"_s};
        QTest::newRow("spaced name kept, new line added")
            << QStringList{u"[A]"_s, u"Porta = 1"_s} << u"A"_s << u"Porta"_s
            << QStringList{u"[A]"_s, u"Porta = 1"_s, u"Porta=v"_s};
        // The header with a trailing blank is not "[Config]", so a new section is added, after a
        // blank line because the last line is not blank.
        QTest::newRow("header with trailing blank: second section appended")
            << QStringList{u"[Config] "_s, u"k=1"_s} << u"Config"_s << u"k"_s
            << QStringList{u"[Config] "_s, u"k=1"_s, u""_s, u"[Config]"_s, u"k=v"_s};
        // The last line is already blank, so no second blank is added; the new header keeps the
        // caller's spelling.
        QTest::newRow("new section after a blank last line")
            << QStringList{u"[B]"_s, u"b=1"_s, u""_s} << u"nOvA"_s << u"k"_s
            << QStringList{u"[B]"_s, u"b=1"_s, u""_s, u"[nOvA]"_s, u"k=v"_s};
        QTest::newRow("key of the repeated header replaced there")
            << QStringList{u"[A]"_s, u"x=1"_s, u""_s, u"[A]"_s, u"k=1"_s} << u"A"_s << u"k"_s
            << QStringList{u"[A]"_s, u"x=1"_s, u""_s, u"[A]"_s, u"k=v"_s};
        QTest::newRow("new key goes under the first of repeated headers")
            << QStringList{u"[A]"_s, u"x=1"_s, u"[B]"_s, u"[A]"_s, u"y=1"_s} << u"A"_s << u"k"_s
            << QStringList{u"[A]"_s, u"x=1"_s, u"k=v"_s, u""_s, u"[B]"_s, u"[A]"_s, u"y=1"_s};
        // The single entry holds an LF, so the file is written with a bare LF; writing the same
        // value still marks the document, and the save writes CR LF.
        QTest::newRow("same value still rewrites (LF file comes back CR LF)")
            << QStringList{u"[A]\nk=v"_s} << u"A"_s << u"k"_s << QStringList{u"[A]"_s, u"k=v"_s};
    }
    void write()
    {
        QFETCH(QStringList, antes);
        QFETCH(QString, secao);
        QFETCH(QString, item);
        QFETCH(QStringList, depois);
        // With no lines the file is not written, so the document starts from a missing file.
        if (!antes.isEmpty())
            QVERIFY(grava(u"w.ini"_s, Bytes(antes)));
        {
            // The block ends with the document's destruction, which saves it; the file is read
            // after the block.
            TmConfig c(win(u"w.ini"_s), true, true);
            c.WriteString(secao, item, u"v"_s);
            QVERIFY(c.Modificado());
            QCOMPARE(c.Lista(), depois);
            QCOMPARE(c.ReadString(secao, item, u"<padrao>"_s), u"v"_s);
        }
        // The saved file holds exactly the expected lines, each with CR LF.
        QCOMPARE(le(u"w.ini"_s), Bytes(depois));
    }

    // Where a new key goes when the lines are the bytes they were read from: a blank line
    // is judged on the text, so a UTF-8 mark that decoding drops leaves a blank line, and a
    // no-break space in the code page is no blank.
    void writeIntoRawBytes_data()
    {
        QTest::addColumn<QByteArray>("antes");
        QTest::addColumn<QByteArray>("depois");
        QTest::newRow("mark and a blank make a blank line")
            << QByteArray("\xEF\xBB\xBF[A]\r\nk=1\r\n\xEF\xBB\xBF \r\n[B]\r\n")
            << QByteArray("\xEF\xBB\xBF[A]\r\nk=1\r\nn=v\r\n\xEF\xBB\xBF \r\n[B]\r\n");
        QTest::newRow("no-break space is text")
            << QByteArray("[A]\r\nk=1\r\n\xA0\r\nx=2\r\n") << QByteArray("[A]\r\nk=1\r\n\xA0\r\nx=2\r\nn=v\r\n");
        // The NUL sits inside the text, so the byte counts are given.
        QTest::newRow("tab and NUL are blank") << QByteArray("[A]\r\nk=1\r\n\t\0 \r\n[B]\r\n", 20)
                                               << QByteArray("[A]\r\nk=1\r\nn=v\r\n\t\0 \r\n[B]\r\n", 25);
        // Blanks followed by an accented letter are text, so the key block runs on to "[B]" and a
        // blank line is put before it.
        QTest::newRow("accent after blanks is text")
            << QByteArray("[A]\r\n  \xE7\r\n[B]\r\n") << QByteArray("[A]\r\n  \xE7\r\nn=v\r\n\r\n[B]\r\n");
    }
    void writeIntoRawBytes()
    {
        QFETCH(QByteArray, antes);
        QFETCH(QByteArray, depois);
        QVERIFY(grava(u"b.ini"_s, antes));
        {
            TmConfig c(win(u"b.ini"_s), true, true);
            // Written under "a" and "n", read back below as "A" and "N".
            c.WriteString(u"a"_s, u"n"_s, u"v"_s);
            QCOMPARE(c.ReadString(u"A"_s, u"N"_s, u"<padrao>"_s), u"v"_s);
        }
        QCOMPARE(le(u"b.ini"_s), depois);
    }

    void writesAfterEarlierEdits()
    {
        // The line bookkeeping must follow inserted, replaced and removed lines.
        TmConfig c(QStringList{u"[A]"_s, u"a=1"_s, u""_s, u"[B]"_s, u"b=1"_s});
        // After this B holds b=1 and n=2.
        c.WriteString(u"B"_s, u"n"_s, u"2"_s);
        // The name "[X=1" with value "3" makes the line "[X=1=3" under A, right after a=1.
        c.WriteString(u"A"_s, u"[X=1"_s, u"3"_s);
        // A header-like line is also a key line, found under the section above it.
        QCOMPARE(c.ReadString(u"a"_s, u"[x"_s, u""_s), u"1=3"_s);
        // A's lines end at the header-like line "[X=1=3", so erasing A removes only "[A]" and
        // "a=1" and leaves that line first.
        c.EraseSection(u"A"_s);
        // The last line is not blank, so a blank line goes before the new "[C]".
        c.WriteString(u"C"_s, u"c"_s, u"4"_s);
        c.DeleteKey(u"B"_s, u"b"_s);
        // The key n=2 in B is replaced by "N=5".
        c.WriteString(u"b"_s, u"N"_s, u"5"_s);
        // A bare line appended at the end; WriteString then puts d=6 under it.
        c.WriteLinha(u"[D]"_s);
        c.WriteString(u"d"_s, u"d"_s, u"6"_s);
        QCOMPARE(c.Lista(),
                 (QStringList{u"[X=1=3"_s, u""_s, u"[B]"_s, u"N=5"_s, u""_s, u"[C]"_s, u"c=4"_s, u"[D]"_s, u"d=6"_s}));
        // A fresh document over the same lines answers the same.
        TmConfig fresco(c.Lista());
        // Each pair is read from both documents, and the two answers must match, whatever they
        // are.
        for (const auto &[secao, item] : {std::pair{u"B"_s, u"n"_s},
                                          {u"C"_s, u"C"_s},
                                          {u"D"_s, u"d"_s},
                                          {u"A"_s, u"[X"_s},
                                          {u""_s, u"[X"_s},
                                          {u"B"_s, u"b"_s}})
            QCOMPARE(c.ReadString(secao, item, u"<padrao>"_s), fresco.ReadString(secao, item, u"<padrao>"_s));
        QCOMPARE(c.ReadString(u"b"_s, u"N"_s, u""_s), u"5"_s);
        c.SetModificado(false); // no file to save to

        // A replaced value can turn a header-like key line into a section's header.
        TmConfig d(QStringList{u"[S]"_s, u"[a=b]"_s, u"k=1"_s});
        // "[a=b]" is a key line of S named "[a", so no section "a=c" exists yet.
        QVERIFY(!d.SectionExists(u"a=c"_s));
        // The key "[a" is replaced under the name "[A" with value "c]", giving the line "[A=c]",
        // which is now also a header.
        d.WriteString(u"S"_s, u"[A"_s, u"c]"_s);
        QCOMPARE(d.Lista().at(1), u"[A=c]"_s);
        // k=1 now lies under the header "[A=c]" and is found with the name in another case.
        QCOMPARE(d.ReadString(u"A=C"_s, u"k"_s, u""_s), u"1"_s);
        // Cleared so the destruction does not try to save a document that has no file.
        d.SetModificado(false);
    }

    void indexFollowsEveryEdit()
    {
        // Long runs of edits on small documents full of the awkward cases (repeated and
        // indented headers, orphans, names in other cases and with accents, header-like key
        // lines, keys past a blank line) against two oracles: the lookup rule stated plainly
        // over the current lines, and the same edit made on a document freshly built from
        // the lines before it. Half the documents are loaded from a file, so the lines
        // start as the bytes they were read from.
        const QStringList secoes{u"A"_s, u"a"_s, u"B"_s, u"Ção"_s, u"ção"_s, u""_s};
        // Names in two cases and with accents, an empty name, a name with a trailing blank and the
        // header-like "[y".
        const QStringList nomes{u"k"_s, u"K"_s, u"x"_s, u"[y"_s, u"É"_s, u"é"_s, u""_s, u"k "_s};
        // Loose lines mix headers in other cases, indented and empty ones, header-like keys,
        // orphans, blanks, a comment and a line without '='.
        const QStringList soltas{u"[A]"_s,  u"[a]"_s,   u" [A]"_s,   u"[B]x"_s, u"[ÇÃO]"_s, u"[]"_s,
                                 u"[y=1"_s, u"[Y=2]"_s, u"k=orfa"_s, u""_s,     u"  "_s,    u"; nota"_s,
                                 u"x=1"_s,  u"K=2"_s,   u"é=3"_s,    u"=4"_s,   u"k"_s};

        // 120 seeds, each a fresh document of up to 11 loose lines followed by 40 edits.
        for (quint32 semente = 1; semente <= 120; ++semente) {
            std::mt19937 sorteio(semente);
            const auto um = [&sorteio](const QStringList &l) { return Sorteia(sorteio, l); };
            QStringList inicio;
            for (quint32 n = sorteio() % 12; n > 0; --n)
                inicio << um(soltas);
            std::unique_ptr<TmConfig> c;
            // Even seeds load from a file, odd ones from the list.
            if (semente % 2 == 0) {
                QVERIFY(grava(u"e.ini"_s, Bytes(inicio)));
                c = std::make_unique<TmConfig>(win(u"e.ini"_s), true, true);
            } else {
                c = std::make_unique<TmConfig>(inicio);
            }
            c->ReadString(u"A"_s, u"k"_s, QString()); // the index exists before the edits

            for (int passo = 0; passo < 40; ++passo) {
                const QStringList antes = c->Lista();
                TmConfig fresco(antes);
                const QString secao = um(secoes);
                const QString nome = um(nomes);
                // A value ending in ']' under the name "[y" makes a line like "[y=v]", which is
                // also a header.
                const QString valor = sorteio() % 4 == 0 ? u"v]"_s : u"v%1"_s.arg(passo);
                // One random edit; the same draws must pick the same edit and arguments for both
                // documents.
                const auto faz = [&](TmConfig &d) {
                    switch (sorteio() % 6) {
                    case 0:
                    case 1:
                        d.WriteString(secao, nome, valor);
                        break;
                    case 2:
                        d.DeleteKey(secao, nome);
                        break;
                    case 3:
                        d.EraseSection(secao);
                        break;
                    case 4:
                        d.WriteLinha(um(soltas));
                        break;
                    default:
                        d.WriteString(secao, u"[y"_s, valor);
                        break;
                    }
                };
                // The generator is reseeded with one drawn value before each call, so both
                // documents get the same operation and the same loose line.
                const auto estado = sorteio();
                sorteio.seed(estado);
                faz(*c);
                sorteio.seed(estado);
                faz(fresco);
                const QString onde = u"seed %1 step %2"_s.arg(semente).arg(passo);
                // Both documents must end with the same lines.
                if (c->Lista() != fresco.Lista()) {
                    // The flags are cleared before failing, so the destructors do not try to save
                    // and report more errors.
                    c->SetModificado(false);
                    fresco.SetModificado(false);
                    QFAIL(qPrintable(onde + u": "_s + antes.join(u'|') + u" -> "_s + c->Lista().join(u'|') + u" / "_s +
                                     fresco.Lista().join(u'|')));
                }
                // Every name in every section must read as the plain rule says, and the section
                // listings and existence must match the fresh document's.
                for (const QString &s : secoes) {
                    for (const QString &k : nomes)
                        QVERIFY2(c->ReadString(s, k, u"<padrao>"_s) == Regra(c->Lista(), s, k),
                                 qPrintable(onde + u" [%1] %2"_s.arg(s, k)));
                    QStringList nossa, dele;
                    c->ReadSection(s, nossa);
                    fresco.ReadSection(s, dele);
                    QVERIFY2(nossa == dele && c->SectionExists(s) == fresco.SectionExists(s), qPrintable(onde));
                }
                // The fresh document has no file, so its flag is cleared before it is destroyed.
                fresco.SetModificado(false);
            }
            // Same for the edited document, which may be bound to e.ini.
            c->SetModificado(false);
        }
    }

    // A document of hundreds of sections loaded from a file (lines as read, pieces not yet
    // cut, sections indexed only when reached), under long runs of writes, new sections,
    // deletions and erased sections spread over it: each edit gives the lines a document
    // freshly built from the lines before it gives, and every lookup the plain rule.
    void indexOnALargeDocument_data()
    {
        QTest::addColumn<int>("semente");
        for (int semente : {1, 2, 3})
            QTest::addRow("seed %d", semente) << semente;
    }
    void indexOnALargeDocument()
    {
        QFETCH(int, semente);
        std::mt19937 sorteio(static_cast<unsigned>(semente));
        const auto um = [&sorteio](const QStringList &l) { return Sorteia(sorteio, l); };
        const QStringList nomes{u"Porta"_s, u"porta"_s, u"Velocidade"_s, u"Ação"_s, u"AÇÃO"_s, u"x"_s, u"Maß"_s};
        QStringList secoes;
        QStringList inicio{u"; topo"_s, u"solta=1"_s};
        // 160 sections of five keys each. Where s % 9 == 5 the name repeats the previous one, so
        // that section appears twice, and every fourth header is lower-cased.
        for (int s = 0; s < 160; ++s) {
            // Some names repeat in other cases and with accents; some sections twice.
            const QString secao = s % 9 == 5 ? u"Terminal%1"_s.arg(s - 1) : u"Terminal%1"_s.arg(s);
            // Both spellings are kept for lookups, so names are also asked in upper case.
            secoes << secao << secao.toUpper();
            inicio << u"; seção %1"_s.arg(s) << (s % 4 ? u'[' + secao + u']' : u'[' + secao.toLower() + u']');
            for (int k = 0; k < 5; ++k)
                inicio << um(nomes) + u'=' + QString::number(s * 10 + k);
            // A blank line follows two of every three sections.
            if (s % 3)
                inicio << QString();
        }
        // Two names not in the file, so writes also add new sections.
        secoes << u"Nova"_s << u"Config"_s;
        QVERIFY(grava(u"grande.ini"_s, Bytes(inicio)));
        TmConfig c(win(u"grande.ini"_s), true, true);
        // The first lookup indexes the document as loaded.
        QCOMPARE(c.ReadString(u"Terminal7"_s, u"x"_s, u"<padrao>"_s), Regra(inicio, u"Terminal7"_s, u"x"_s));

        QString secao = um(secoes);
        for (int passo = 0; passo < 300; ++passo) {
            const QStringList antes = c.Lista();
            TmConfig fresco(antes);
            // A program most often works on one section for a while.
            if (sorteio() % 2)
                secao = um(secoes);
            // A third of the names are new, so keys are added as well as replaced.
            const QString nome = sorteio() % 3 ? um(nomes) : u"Nova%1"_s.arg(passo);
            const auto estado = sorteio();
            const auto faz = [&](TmConfig &d) {
                // Each call builds its own generator from the same drawn state, so both documents
                // get the same edit.
                std::mt19937 mesmo(estado);
                switch (mesmo() % 8) {
                case 0:
                case 1:
                case 2:
                    d.WriteString(secao, nome, u"v%1"_s.arg(passo));
                    break;
                case 3:
                    d.DeleteKey(secao, nome);
                    break;
                case 4:
                    d.EraseSection(secao);
                    break;
                case 5:
                    // Appends either a repeated header of the current section or a loose key line.
                    d.WriteLinha(mesmo() % 2 ? u'[' + secao + u']' : nome + u"=fim"_s);
                    break;
                default:
                    // A lookup only, which may index sections the other edits have not reached.
                    d.ReadString(secao, nome, QString());
                    break;
                }
            };
            faz(c);
            faz(fresco);
            const QString onde = u"seed %1 step %2"_s.arg(semente).arg(passo);
            const QStringList depois = c.Lista();
            // The edited document must give the same lines as the fresh one.
            if (depois != fresco.Lista()) {
                c.SetModificado(false);
                fresco.SetModificado(false);
                QFAIL(qPrintable(onde + u": the edit gave other lines than on a fresh document"_s));
            }
            fresco.SetModificado(false);
            // Every name in the current section, then six random pairs, must read as the plain
            // rule gives over the lines after the edit.
            for (const QString &n : nomes)
                QVERIFY2(c.ReadString(secao, n, u"<padrao>"_s) == Regra(depois, secao, n),
                         qPrintable(onde + u' ' + secao + u' ' + n));
            for (int k = 0; k < 6; ++k) {
                const QString s = um(secoes);
                const QString n = um(nomes);
                QVERIFY2(c.ReadString(s, n, u"<padrao>"_s) == Regra(depois, s, n),
                         qPrintable(onde + u' ' + s + u' ' + n));
            }
            // Every hundredth step sweeps all sections: existence, key count and every name.
            if (passo % 100 == 99) {
                for (const QString &s : secoes) {
                    QVERIFY2(c.SectionExists(s) == fresco.SectionExists(s), qPrintable(onde + u' ' + s));
                    QVERIFY2(c.GetSectionItemCount(s) == fresco.GetSectionItemCount(s), qPrintable(onde + u' ' + s));
                    for (const QString &n : nomes)
                        QVERIFY2(c.ReadString(s, n, u"<padrao>"_s) == Regra(depois, s, n),
                                 qPrintable(onde + u' ' + s + u' ' + n));
                }
            }
        }
        c.SetModificado(false);
    }

    // The index alone over lines changed anywhere (above the first header, inside repeated
    // sections, headers appended, stretches removed), each change told the way the document
    // tells it, against an index built afresh over the same lines and the plain rule.
    void indexUnderRandomLineEdits_data()
    {
        QTest::addColumn<int>("semente");
        for (int semente : {1, 2, 3, 4})
            QTest::addRow("seed %d", semente) << semente;
    }
    void indexUnderRandomLineEdits()
    {
        QFETCH(int, semente);
        std::mt19937 sorteio(static_cast<unsigned>(semente));
        const auto um = [&sorteio](const QStringList &l) { return Sorteia(sorteio, l); };
        const QStringList secoes{u"A"_s, u"b"_s, u"Ção"_s, u"S1"_s, u"s2"_s, u"Straße"_s, u""_s};
        const QStringList nomes{u"k"_s, u"K"_s, u"x"_s, u"ação"_s, u"MASS"_s, u"[y"_s, u""_s};
        const QStringList soltas{u"k=1"_s,  u"x=2"_s, u"AÇÃO=3"_s, u"Maß=4"_s, u"=5"_s,
                                 u"[y=6"_s, u""_s,    u"; nota"_s, u"k"_s,     u"  "_s};
        // An orphan line above every header.
        QByteArray bytes = "solta=0\r\n";
        for (int s = 0; s < 200; ++s) {
            // 200 sections cycling through seven names, so each name heads many sections and
            // repeats are the normal case.
            bytes += "[" + plat::StringToAnsi(secoes[s % secoes.size()]) + "]\r\n";
            for (int k = 0; k < 6; ++k)
                bytes += plat::StringToAnsi(um(soltas)) + "\r\n";
        }
        TLinhasTexto linhas;
        // Loaded from bytes with no mark to skip, so the lines begin as the bytes read.
        linhas.CarregaBytes(bytes, 0, TEncoding::Ansi, TLinhasTexto::FimDeLinha::Todos);
        TIndiceConfig indice(linhas);
        const auto confere = [&](const QString &onde) {
            // A fresh index over the same lines is the oracle for every answer.
            TIndiceConfig fresco(linhas);
            const QStringList texto = linhas.Lista();
            for (int k = 0; k < 8; ++k) {
                const QString s = um(secoes);
                const QString n = um(nomes);
                // Chave gives the key's line number, negative when absent; the value is taken
                // after the first '=' of that line.
                const qsizetype chave = indice.Chave(s, n);
                QVERIFY2(chave == fresco.Chave(s, n), qPrintable(onde + u' ' + s + u' ' + n));
                const QString valor = chave < 0 ? u"<padrao>"_s : texto[chave].mid(texto[chave].indexOf(u'=') + 1);
                QVERIFY2(valor == Regra(texto, s, n), qPrintable(onde + u' ' + s + u' ' + n));
                // The header found, the section's end and its first blank line must match the
                // fresh index too.
                const qsizetype cabecalho = indice.Secao(s);
                QVERIFY2(cabecalho == fresco.Secao(s), qPrintable(onde + u' ' + s));
                if (cabecalho >= 0) {
                    QVERIFY2(indice.FimDaSecao(cabecalho) == fresco.FimDaSecao(cabecalho), qPrintable(onde + u' ' + s));
                    QVERIFY2(indice.PrimeiraEmBranco(cabecalho) == fresco.PrimeiraEmBranco(cabecalho),
                             qPrintable(onde + u' ' + s));
                }
            }
        };
        confere(u"loaded"_s);
        for (int passo = 0; passo < 1500; ++passo) {
            const qsizetype n = linhas.size();
            const auto em = [&](qsizetype limite) {
                return static_cast<qsizetype>(sorteio() % static_cast<unsigned>(limite + 1));
            };
            switch (sorteio() % 6) {
            case 0:
            case 1: { // anywhere, a header now and then; most often near the last lookup
                const QString linha = sorteio() % 8 ? um(soltas) : u'[' + um(secoes) + u']';
                // Half the time anywhere; otherwise within three lines below a section's header,
                // with the max below covering a section that is absent.
                const qsizetype i = sorteio() % 2 ? em(n) : std::min(n, indice.Secao(um(secoes)) + 1 + em(3));
                linhas.Insere(std::max<qsizetype>(i, 0), linha);
                // The index hears of an insertion after the line is in place.
                indice.Inserida(std::max<qsizetype>(i, 0));
                break;
            }
            case 2:
                if (n > 0) {
                    const qsizetype i = em(n - 1);
                    const QString linha = sorteio() % 10 ? um(soltas) : u'[' + um(secoes) + u']';
                    // A replacement is announced before the line changes.
                    indice.Trocando(i, linha);
                    linhas.Troca(i, linha);
                }
                break;
            case 3:
                if (n > 0) {
                    const qsizetype i = em(n - 1);
                    // Usually one to four lines, sometimes up to 21, never past the end.
                    const qsizetype q = std::min<qsizetype>(n - i, 1 + em(sorteio() % 4 ? 3 : 20));
                    // A removal is announced before the lines go.
                    indice.Removendo(i, q);
                    linhas.Remove(i, q);
                }
                break;
            case 4: // a whole section, header to the next header
                if (const qsizetype cabecalho = indice.Secao(um(secoes)); cabecalho >= 0) {
                    // From the header up to FimDaSecao: the whole section.
                    const qsizetype q = indice.FimDaSecao(cabecalho) - cabecalho;
                    indice.Removendo(cabecalho, q);
                    linhas.Remove(cabecalho, q);
                }
                break;
            default: // a new last section
                linhas.Acrescenta(u'[' + um(secoes) + u']');
                // The new header is the last line.
                indice.Inserida(linhas.size() - 1);
                break;
            }
            confere(u"seed %1 step %2"_s.arg(semente).arg(passo));
        }
    }

    void deleteKey_data()
    {
        QTest::addColumn<QStringList>("antes");
        QTest::addColumn<QString>("secao");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QStringList>("depois");
        // Only the first of the two keys goes, found with the name in another case.
        QTest::newRow("only the first duplicate")
            << QStringList{u"[A]"_s, u"k=1"_s, u"k=2"_s} << u"A"_s << u"K"_s << QStringList{u"[A]"_s, u"k=2"_s};
        // Blank lines around the key stay.
        QTest::newRow("blank lines around stay") << QStringList{u"[A]"_s, u""_s, u"k=1"_s, u""_s, u"[B]"_s} << u"A"_s
                                                 << u"k"_s << QStringList{u"[A]"_s, u""_s, u""_s, u"[B]"_s};
        QTest::newRow("orphan is never found")
            << QStringList{u"k=1"_s, u"[A]"_s} << u"A"_s << u"k"_s << QStringList{u"k=1"_s, u"[A]"_s};
        QTest::newRow("other section's key stays") << QStringList{u"[B]"_s, u"k=1"_s, u"[A]"_s, u"k=2"_s} << u"A"_s
                                                   << u"k"_s << QStringList{u"[B]"_s, u"k=1"_s, u"[A]"_s};
        QTest::newRow("absent key") << QStringList{u"[A]"_s, u"a=1"_s} << u"A"_s << u"k"_s
                                    << QStringList{u"[A]"_s, u"a=1"_s};
    }
    void deleteKey()
    {
        QFETCH(QStringList, antes);
        QFETCH(QString, secao);
        QFETCH(QString, item);
        QFETCH(QStringList, depois);
        TmConfig c(antes);
        c.DeleteKey(secao, item);
        QCOMPARE(c.Lista(), depois);
        // Modified only when the lines actually changed.
        QCOMPARE(c.Modificado(), antes != depois);
        // Cleared because a modified list document reports an error when destroyed.
        c.SetModificado(false);
    }

    void eraseSection_data()
    {
        QTest::addColumn<QStringList>("antes");
        QTest::addColumn<QString>("secao");
        QTest::addColumn<QStringList>("depois");
        // The section runs up to the next header, which stays.
        QTest::newRow("next header stays")
            << QStringList{u"[A]"_s, u"a=1"_s, u"[B]"_s, u"b=2"_s} << u"a"_s << QStringList{u"[B]"_s, u"b=2"_s};
        // A blank line before the next header goes with the section.
        QTest::newRow("blank separator goes too")
            << QStringList{u"[A]"_s, u"a=1"_s, u""_s, u"[B]"_s, u"b=2"_s} << u"A"_s << QStringList{u"[B]"_s, u"b=2"_s};
        // The last section runs to the end, taking the blank and the comment after it.
        QTest::newRow("last section to the end")
            << QStringList{u"x"_s, u"[B]"_s, u"b=2"_s, u""_s, u"; fim"_s} << u"B"_s << QStringList{u"x"_s};
        // Only the first of two same-named sections goes.
        QTest::newRow("only the first of repeated sections")
            << QStringList{u"[A]"_s, u"a=1"_s, u"[A]"_s, u"a=2"_s} << u"A"_s << QStringList{u"[A]"_s, u"a=2"_s};
        QTest::newRow("absent section") << QStringList{u"[A]"_s, u"a=1"_s} << u"B"_s << QStringList{u"[A]"_s, u"a=1"_s};
        // An indented header is not a section, so nothing is erased.
        QTest::newRow("indented header is not the section")
            << QStringList{u" [A]"_s, u"a=1"_s} << u"A"_s << QStringList{u" [A]"_s, u"a=1"_s};
    }
    void eraseSection()
    {
        QFETCH(QStringList, antes);
        QFETCH(QString, secao);
        QFETCH(QStringList, depois);
        TmConfig c(antes);
        c.EraseSection(secao);
        QCOMPARE(c.Lista(), depois);
        // Modified only when the lines changed.
        QCOMPARE(c.Modificado(), antes != depois);
        c.SetModificado(false);
    }

    void listings()
    {
        // Comments, blanks, an empty name, a spaced name, a line without '=', an indented header,
        // a repeated header and a header with a stray ']'.
        TmConfig c(QStringList{u"; topo"_s, u"[A]"_s, u"; comentario"_s, u"x=1"_s, u"   "_s, u""_s, u"=semnome"_s,
                               u"Y = 2"_s, u"solta"_s, u"  [ B ]"_s, u"b=1"_s, u"[A]"_s, u"z=3"_s, u"[A]B]"_s,
                               u"[Vazia]"_s});
        QStringList saida{u"lixo"_s};
        // The list is replaced, not added to: A comes twice, the indented "  [ B ]" gives "B" and
        // "[A]B]" gives "AB", even though B is no section for the other calls.
        c.ReadSections(saida);
        QCOMPARE(saida, (QStringList{u"A"_s, u"B"_s, u"A"_s, u"AB"_s, u"Vazia"_s}));

        // The indented header belongs to A's scan: only a line starting with "[" ends it.
        saida = QStringList{u"lixo"_s};
        c.ReadSection(u"a"_s, saida);
        // Only the first A is read: names of lines with '=' and a non-empty name, up to the next
        // line starting with '['; the spaced name keeps its blank.
        QCOMPARE(saida, (QStringList{u"x"_s, u"Y "_s, u"b"_s}));
        QCOMPARE(c.GetSectionItemCount(u"A"_s), 3);
        // Every line of the first A except the empty one: comments, the line of blanks, lines
        // without '=' and the indented header are kept.
        c.ReadSectionValues(u"A"_s, saida);
        QCOMPARE(saida, (QStringList{u"; comentario"_s, u"x=1"_s, u"   "_s, u"=semnome"_s, u"Y = 2"_s, u"solta"_s,
                                     u"  [ B ]"_s, u"b=1"_s}));

        c.ReadSection(u"Vazia"_s, saida);
        QVERIFY(saida.isEmpty());
        QCOMPARE(c.GetSectionItemCount(u"Vazia"_s), 0);
        // An empty section still exists.
        QVERIFY(c.SectionExists(u"VAZIA"_s));

        saida = QStringList{u"lixo"_s};
        // "  [ B ]" is not a header, so B has no lines, no keys and does not exist.
        c.ReadSectionValues(u"B"_s, saida);
        QVERIFY(saida.isEmpty());
        c.ReadSection(u"B"_s, saida);
        QVERIFY(saida.isEmpty());
        QCOMPARE(c.GetSectionItemCount(u"B"_s), 0);
        QVERIFY(!c.SectionExists(u"B"_s));
        // Listing leaves the document unmodified.
        QVERIFY(!c.Modificado());
    }

    // --- typed values ---

    void readInteger_data()
    {
        QTest::addColumn<QString>("linha");
        QTest::addColumn<int>("esperado");
        // A leading blank is accepted.
        QTest::newRow("leading blank") << u"k= 12"_s << 12;
        // Hex with '$' or "0x": 1F is 31.
        QTest::newRow("dollar hex") << u"k=$1F"_s << 31;
        QTest::newRow("0x hex") << u"k=0x1f"_s << 31;
        QTest::newRow("negative") << u"k=-5"_s << -5;
        // A trailing blank, trailing letters, empty text or a value past 32 bits give the default,
        // 77.
        QTest::newRow("trailing blank") << u"k=12 "_s << 77;
        QTest::newRow("letters after") << u"k=12abc"_s << 77;
        QTest::newRow("empty") << u"k="_s << 77;
        QTest::newRow("above 32 bits") << u"k=2147483648"_s << 77;
        QTest::newRow("absent") << u"outra=1"_s << 77;
    }
    void readInteger()
    {
        QFETCH(QString, linha);
        QFETCH(int, esperado);
        TmConfig c(QStringList{u"[A]"_s, linha});
        QCOMPARE(c.ReadInteger(u"A"_s, u"k"_s, 77), esperado);
    }

    void readBool_data()
    {
        QTest::addColumn<QString>("linha");
        QTest::addColumn<bool>("padrao");
        QTest::addColumn<bool>("esperado");
        // Only "1" reads true; any other text present, "true", "S" and " 1" included, reads false,
        // and the default is used only when the key is absent.
        QTest::newRow("1") << u"k=1"_s << false << true;
        QTest::newRow("0") << u"k=0"_s << true << false;
        QTest::newRow("true") << u"k=true"_s << true << false;
        QTest::newRow("S") << u"k=S"_s << true << false;
        QTest::newRow("blank before 1") << u"k= 1"_s << true << false;
        QTest::newRow("absent, default true") << u"x=0"_s << true << true;
        QTest::newRow("absent, default false") << u"x=1"_s << false << false;
    }
    void readBool()
    {
        QFETCH(QString, linha);
        QFETCH(bool, padrao);
        QFETCH(bool, esperado);
        TmConfig c(QStringList{u"[A]"_s, linha});
        QCOMPARE(c.ReadBool(u"A"_s, u"k"_s, padrao), esperado);
    }

    void readColor_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<uint>("esperado");
        const uint padrao = clNavy;
        // A colour is "#" and exactly six hex digits, red, green, blue; lower-case digits are
        // accepted.
        QTest::newRow("red") << u"#FF0000"_s << uint(clRed);
        QTest::newRow("lower-case digits") << u"#00ff80"_s << uint(plat::RGBColor(0, 255, 128));
        // Anything else gives the default: too short, no "#", non-hex digits, a sign, a trailing
        // blank or empty text.
        QTest::newRow("short") << u"#FF00"_s << padrao;
        QTest::newRow("no #") << u"FF0000"_s << padrao;
        QTest::newRow("not hex") << u"#GG0000"_s << padrao;
        QTest::newRow("signed pair") << u"#+F0000"_s << padrao;
        QTest::newRow("trailing blank") << u"#FF0000 "_s << padrao;
        QTest::newRow("empty") << u""_s << padrao;
    }
    void readColor()
    {
        QFETCH(QString, texto);
        QFETCH(uint, esperado);
        TmConfig c(QStringList{u"[A]"_s, u"k="_s + texto});
        QCOMPARE(c.ReadColor(u"A"_s, u"k"_s, clNavy), TColor(esperado));
        // An absent key returns the default unchanged, even a system-colour value.
        QCOMPARE(c.ReadColor(u"A"_s, u"ausente"_s, clSystemColor | 5), clSystemColor | 5);
    }

    void typedWritesAndReadBacks()
    {
        const TDateTime momento = plat::EncodeDate(2024, 3, 15) + plat::EncodeTime(14, 30, 15, 678);
        TmConfig c(QStringList{});
        // The lowest int is written as it is.
        c.WriteInteger(u"T"_s, u"int"_s, -2147483647 - 1);
        c.WriteBool(u"T"_s, u"sim"_s, true);
        c.WriteBool(u"T"_s, u"nao"_s, false);
        c.WriteFloat(u"T"_s, u"float"_s, 1234.5);
        // Large floats use an exponent: 1e20 is written "1E20".
        c.WriteFloat(u"T"_s, u"grande"_s, 1e20);
        // Currency holds raw units of 1/10000: raw -123456789 is written "-12345,6789".
        c.WriteCurr(u"T"_s, u"curr"_s, Currency::FromRaw(-123456789));
        c.WriteDate(u"T"_s, u"data"_s, momento);
        // Date and time are written to the second; the 678 milliseconds are lost.
        c.WriteDateTime(u"T"_s, u"datahora"_s, momento);
        c.WriteTime(u"T"_s, u"hora"_s, momento);
        c.WriteColor(u"T"_s, u"cor"_s, clRed);
        // The digits go in red, green, blue order: RGBColor(0x12, 0xAB, 0xEF) is "#12ABEF".
        c.WriteColor(u"T"_s, u"azul"_s, plat::RGBColor(0x12, 0xAB, 0xEF));
        QCOMPARE(c.Lista(), (QStringList{u"[T]"_s, u"int=-2147483648"_s, u"sim=1"_s, u"nao=0"_s, u"float=1234,5"_s,
                                         u"grande=1E20"_s, u"curr=-12345,6789"_s, u"data=15/03/2024"_s,
                                         u"datahora=15/03/2024 14:30:15"_s, u"hora=14:30:15"_s, u"cor=#FF0000"_s,
                                         u"azul=#12ABEF"_s}));

        QCOMPARE(c.ReadInteger(u"T"_s, u"int"_s, 0), -2147483647 - 1);
        // Section and name in other cases still find the key.
        QCOMPARE(c.ReadFloat(u"t"_s, u"FLOAT"_s, 0), 1234.5);
        QCOMPARE(c.ReadCurr(u"T"_s, u"curr"_s, Currency{}), Currency::FromRaw(-123456789));
        QCOMPARE(c.ReadDate(u"T"_s, u"data"_s, 0), plat::EncodeDate(2024, 3, 15));
        QCOMPARE(c.ReadDateTime(u"T"_s, u"datahora"_s, 0),
                 plat::EncodeDate(2024, 3, 15) + plat::EncodeTime(14, 30, 15, 0));
        QCOMPARE(c.ReadTime(u"T"_s, u"hora"_s, 0), plat::EncodeTime(14, 30, 15, 0));
        QCOMPARE(c.ReadColor(u"T"_s, u"azul"_s, 0), plat::RGBColor(0x12, 0xAB, 0xEF));

        // A system colour is stored as its current RGB value.
        c.WriteColor(u"T"_s, u"janela"_s, clWindow);
        // Read back, the value equals what ColorToRGB gives for clWindow.
        QCOMPARE(c.ReadColor(u"T"_s, u"janela"_s, 0), plat::ColorToRGB(clWindow));

        // Defaults of absent keys come back through their own text form.
        QCOMPARE(c.ReadDate(u"T"_s, u"x"_s, momento), plat::EncodeDate(2024, 3, 15));
        QCOMPARE(c.ReadDateTime(u"T"_s, u"x"_s, momento),
                 plat::EncodeDate(2024, 3, 15) + plat::EncodeTime(14, 30, 15, 0));
        QCOMPARE(c.ReadTime(u"T"_s, u"x"_s, momento), plat::EncodeTime(14, 30, 15, 0));
        const double terco = c.ReadFloat(u"T"_s, u"x"_s, 1.0 / 3.0);
        // The default 1/3 goes through a text form of 15 significant digits, so it comes back as
        // 0.333333333333333, not as 1/3 itself.
        QVERIFY(terco == 0.333333333333333 && terco != 1.0 / 3.0);
        // 0.1 survives its text form unchanged.
        QCOMPARE(c.ReadFloat(u"T"_s, u"x"_s, 0.1), 0.1);
        QCOMPARE(c.ReadCurr(u"T"_s, u"x"_s, Currency::FromRaw(-1)), Currency::FromRaw(-1));
        QCOMPARE(c.ReadInteger(u"T"_s, u"x"_s, -2147483647 - 1), -2147483647 - 1);

        // Text written under another regional setting reads as the default.
        c.WriteString(u"T"_s, u"ponto"_s, u"1.5"_s);
        // "1.5" is no number under the comma-decimal settings, so the default comes back.
        QCOMPARE(c.ReadFloat(u"T"_s, u"ponto"_s, 9.0), 9.0);
        // Cleared because this list document has no file to save to.
        c.SetModificado(false);
    }

    void configShorthands()
    {
        TmConfig c(QStringList{u"[Outra]"_s, u"Porta=9"_s});
        // The Config shorthands work on the section "[Config]", added after a blank line because
        // the last line is not blank.
        c.WriteIntegerConfig(u"Porta"_s, 3);
        c.WriteBoolConfig(u"Ativo"_s, true);
        c.WriteStringConfig(u"Nome"_s, u"Balança"_s);
        c.WriteFloatConfig(u"F"_s, 0.5);
        // Raw 15000 is 1.5, written "1,5" without trailing zeros.
        c.WriteCurrConfig(u"C"_s, Currency::FromRaw(15000));
        c.WriteDateConfig(u"D"_s, plat::EncodeDate(2000, 1, 2));
        c.WriteDateTimeConfig(u"DH"_s, plat::EncodeDate(2000, 1, 2) + plat::EncodeTime(3, 4, 5, 0));
        QCOMPARE(c.Lista(), (QStringList{u"[Outra]"_s, u"Porta=9"_s, u""_s, u"[Config]"_s, u"Porta=3"_s, u"Ativo=1"_s,
                                         u"Nome=Balança"_s, u"F=0,5"_s, u"C=1,5"_s, u"D=02/01/2000"_s,
                                         u"DH=02/01/2000 03:04:05"_s}));
        // The other section's Porta=9 is not read; the key is found with the name in another case.
        QCOMPARE(c.ReadIntegerConfig(u"porta"_s, 0), 3);
        QCOMPARE(c.ReadBoolConfig(u"Ativo"_s, false), true);
        QCOMPARE(c.ReadStringConfig(u"Nome"_s, u""_s), u"Balança"_s);
        QCOMPARE(c.ReadFloatConfig(u"F"_s, 0), 0.5);
        QCOMPARE(c.ReadCurrConfig(u"C"_s, Currency{}), Currency::FromRaw(15000));
        QCOMPARE(c.ReadDateConfig(u"D"_s, 0), plat::EncodeDate(2000, 1, 2));
        QCOMPARE(c.ReadDateTimeConfig(u"DH"_s, 0), plat::EncodeDate(2000, 1, 2) + plat::EncodeTime(3, 4, 5, 0));
        c.SetModificado(false);
    }

    // --- file format ---

    void encodingsRoundTrip_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("primeira");
        QTest::addColumn<int>("encoding");
        // Each row gives the bytes, the first line as decoded and the encoding the document must
        // report.
        QTest::newRow("UTF-8 with mark") << QByteArray("\xEF\xBB\xBF[Balan\xC3\xA7"
                                                       "a]\r\nk=\xE2\x82\xAC\r\n")
                                         << u"[Balança]"_s << int(TEncoding::Utf8);
        QTest::newRow("UTF-16 LE with mark")
            << QByteArray("\xFF\xFE[\0\xE7\0]\0\r\0\n\0", 12) << u"[ç]"_s << int(TEncoding::Utf16LE);
        QTest::newRow("UTF-16 BE with mark")
            << QByteArray("\xFE\xFF\0[\0\xE7\0]\0\r\0\n", 12) << u"[ç]"_s << int(TEncoding::Utf16BE);
        QTest::newRow("ANSI accents, euro and an unassigned byte") << QByteArray("[Balan\xE7"
                                                                                 "a]\r\nk=\x80\x81\xFF\r\n")
                                                                   << u"[Balança]"_s << int(TEncoding::Ansi);
        QTest::newRow("ANSI, accents early in a long line")
            << QByteArray("k=\x80 caf\xE9 com a\xE7\xFA"
                          "car e mais texto depois\r\n")
            << u"k=€ café com açúcar e mais texto depois"_s << int(TEncoding::Ansi);
        // Without a mark, UTF-8 bytes are read as code-page text, two characters for the two
        // bytes, and saved back as the same bytes.
        QTest::newRow("UTF-8 without mark reads as ANSI")
            << QByteArray("k=\xC3\xA7\r\n") << u"k=Ã§"_s << int(TEncoding::Ansi);
        // A file of only the mark has no lines but keeps its encoding.
        QTest::newRow("mark only") << QByteArray("\xEF\xBB\xBF") << u"<nenhuma>"_s << int(TEncoding::Utf8);
    }
    void encodingsRoundTrip()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, primeira);
        QFETCH(int, encoding);
        QVERIFY(grava(u"e.ini"_s, bytes));
        {
            TmConfig c(win(u"e.ini"_s), true, true);
            QCOMPARE(int(c.Encoding()), encoding);
            QCOMPARE(c.Lista().value(0, u"<nenhuma>"_s), primeira);
            // Forced modified, so the destructor writes the file back; the bytes must be those
            // read.
            c.SetModificado(true);
        }
        QCOMPARE(le(u"e.ini"_s), bytes);
        {
            // A write lands in the same encoding.
            TmConfig c(win(u"e.ini"_s), true, true);
            // A new section with accented text; the next load must report the same encoding and
            // read the text back.
            c.WriteString(u"Novo"_s, u"n"_s, u"ção"_s);
        }
        TmConfig c(win(u"e.ini"_s), true, true);
        QCOMPARE(int(c.Encoding()), encoding);
        QCOMPARE(c.ReadString(u"NOVO"_s, u"N"_s, u""_s), u"ção"_s);
    }

    void lineEnds_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("inteiro");
        QTest::addColumn<QStringList>("linhas");
        // Whole-file loads end a line at CR, LF or CR LF.
        QTest::newRow("lone CR") << QByteArray("a\rb") << true << QStringList{u"a"_s, u"b"_s};
        QTest::newRow("lone LF") << QByteArray("a\nb\n") << true << QStringList{u"a"_s, u"b"_s};
        // LF then CR is two ends, with an empty line between.
        QTest::newRow("LF CR is two ends") << QByteArray("a\n\rb") << true << QStringList{u"a"_s, u""_s, u"b"_s};
        // The end of the last line makes no extra line, but an empty line before it stays.
        QTest::newRow("empty last line kept") << QByteArray("a\r\n\r\n") << true << QStringList{u"a"_s, u""_s};
        QTest::newRow("only a line end") << QByteArray("\r\n") << true << QStringList{u""_s};
        QTest::newRow("empty file") << QByteArray() << true << QStringList{};
        // NUL bytes stay inside the line.
        QTest::newRow("NUL bytes") << QByteArray("[A]\r\nk=a\0b\r\n", 12) << true << QStringList{u"[A]"_s, u"k=a\0b"_s};
        // Line by line, only LF ends a line; a CR right before it goes, a CR elsewhere stays in
        // the text.
        QTest::newRow("by line: lone CR stays") << QByteArray("a\rb\nc\r\n") << false << QStringList{u"a\rb"_s, u"c"_s};
        QTest::newRow("by line: no final end") << QByteArray("a\r\n\nb") << false << QStringList{u"a"_s, u""_s, u"b"_s};
        QTest::newRow("by line: ANSI") << QByteArray("\xE7\x80\r\n") << false << QStringList{u"ç€"_s};
        // A CR as the very last byte is dropped.
        QTest::newRow("by line: CR at the very end") << QByteArray("a\r\nb\r") << false << QStringList{u"a"_s, u"b"_s};
        QTest::newRow("by line: only a CR") << QByteArray("\r") << false << QStringList{u""_s};
    }
    void lineEnds()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, inteiro);
        QFETCH(QStringList, linhas);
        QVERIFY(grava(u"f.ini"_s, bytes));
        {
            TmConfig c(win(u"f.ini"_s), true, inteiro);
            QCOMPARE(c.Lista(), linhas);
            QCOMPARE(c.TotalLinhas, linhas.size());
            c.SetModificado(true);
        }
        // Saved in the code page with CR LF after each line, whatever ends were read.
        QCOMPARE(le(u"f.ini"_s), Bytes(linhas));
    }

    void veryLongLine()
    {
        // 3,000,000 bytes in a single value.
        const QByteArray valor(3'000'000, 'x');
        QVERIFY(grava(u"longa.ini"_s, "[A]\r\nk=" + valor + "\r\nfim=1"));
        {
            TmConfig c(win(u"longa.ini"_s), true, true);
            // The whole value comes back, and the key after it is still found.
            QCOMPARE(c.ReadString(u"A"_s, u"k"_s, u""_s).size(), valor.size());
            QCOMPARE(c.ReadInteger(u"A"_s, u"fim"_s, 0), 1);
            c.WriteString(u"A"_s, u"fim"_s, u"2"_s);
        }
        // The value is written back whole; the last line, read without an end, is saved with CR
        // LF.
        QCOMPARE(le(u"longa.ini"_s), "[A]\r\nk=" + valor + "\r\nfim=2\r\n");
    }

    // Line ends at every offset of the fast scan, with CR LF pairs split across its
    // blocks, against a plain character-by-character splitter; saved back byte for byte.
    void lineEndsAtEveryOffset_data()
    {
        QTest::addColumn<int>("semente");
        QTest::addColumn<int>("modo"); // 0 whole file ANSI, 1 line by line, 2 whole file UTF-8
        for (int semente : {1, 2, 3})
            for (int modo : {0, 1, 2})
                QTest::addRow("seed %d, mode %d", semente, modo) << semente << modo;
    }
    void lineEndsAtEveryOffset()
    {
        QFETCH(int, semente);
        QFETCH(int, modo);
        std::mt19937 gerador(static_cast<unsigned>(semente));
        static const char *const pedacos[] = {"a", "k", "=", "[", " ", "\r", "\n", "\r\n", "\n\r", "0123456789"};
        static const char *const acentos[] = {"\xE7", "\x80", "\x81", "\xFF"};
        static const char *const utf8[] = {"\xC3\xA7", "\xE2\x82\xAC", "\xFF", "\xE2\x82"};
        QByteArray corpo;
        // About 6000 bytes of random pieces, so line ends fall at many offsets.
        while (corpo.size() < 6000) {
            const unsigned r = gerador() % 24;
            if (r < 10)
                corpo += pedacos[r];
            else if (r == 10)
                corpo += QByteArray(1, '\0');
            else if (r == 11)
                corpo += modo == 2 ? utf8[gerador() % 4] : acentos[gerador() % 4];
            else
                corpo += QByteArray(static_cast<qsizetype>(gerador() % 40), 'x');
        }
        // Each way a file may end: a lone CR, CR LF, or text.
        corpo += std::array<const char *, 3>{"\r", "\r\n", "z"}[static_cast<std::size_t>(semente % 3)];

        // The expected lines, from a plain splitter for the mode.
        QStringList esperadas;
        QByteArray salvo;
        // Line by line: split at LF, drop one CR right before it, decode in the code page.
        if (modo == 1) {
            // A line ends at LF only; a CR right before it goes along.
            for (QByteArray linha : corpo.split('\n')) {
                if (linha.endsWith('\r'))
                    linha.chop(1);
                esperadas << plat::AnsiToString(linha);
            }
            // split leaves an empty last piece after a final LF; it is no line.
            if (corpo.endsWith('\n'))
                esperadas.removeLast();
        } else {
            // Whole file: plat::SplitLines over the decoded text.
            esperadas = plat::SplitLines(modo == 2 ? QString::fromUtf8(corpo) : plat::AnsiToString(corpo));
        }
        if (modo == 2) {
            // Unchanged lines keep their bytes, valid UTF-8 or not.
            salvo = "\xEF\xBB\xBF";
            // Each line's raw bytes, cut at CR, LF or a CR LF pair, then CR LF: "a\n\rb" gives a,
            // an empty line and b.
            for (qsizetype i = 0; i < corpo.size();) {
                qsizetype fim = i;
                while (fim < corpo.size() && corpo[fim] != '\r' && corpo[fim] != '\n')
                    ++fim;
                salvo += corpo.mid(i, fim - i) + "\r\n";
                // A CR followed by LF is one end; any other CR or LF is an end by itself.
                i = fim + 1 < corpo.size() && corpo[fim] == '\r' && corpo[fim + 1] == '\n' ? fim + 2 : fim + 1;
            }
        } else {
            // The other modes save as the code-page lines with CR LF.
            salvo = Bytes(esperadas);
        }

        // The UTF-8 mode's file gets the mark in front so it loads as UTF-8.
        QVERIFY(grava(u"g.ini"_s, modo == 2 ? "\xEF\xBB\xBF" + corpo : corpo));
        {
            // Modes 0 and 2 load the whole file, mode 1 line by line.
            TmConfig c(win(u"g.ini"_s), true, modo != 1);
            QCOMPARE(c.Lista(), esperadas);
            c.SetModificado(true);
        }
        QCOMPARE(le(u"g.ini"_s), salvo);
    }

    // The line store against a plain list under random edits: texts, and which lines
    // still hand out the bytes they were read from.
    void lineStoreEdits()
    {
        QByteArray bytes;
        QStringList modelo;
        QList<bool> original;
        for (int i = 0; i < 300; ++i) {
            // Every seventh line carries accented text in the code page.
            const QByteArray linha = "linha " + QByteArray::number(i) +
                                     (i % 7 ? ""
                                            : " a\xE7\xFA"
                                              "car");
            bytes += linha + "\r\n";
            modelo << plat::AnsiToString(linha);
            // Each loaded line starts out with its original bytes.
            original << true;
        }
        TLinhasTexto linhas;
        linhas.CarregaBytes(bytes, 0, TEncoding::Ansi, TLinhasTexto::FimDeLinha::Todos);
        // Fixed seed, so every run makes the same edits.
        std::mt19937 gerador(7);
        QString rascunho;
        for (int passo = 0; passo < 3000; ++passo) {
            const QString texto = u"nova %1 ç"_s.arg(passo);
            const auto n = linhas.size();
            switch (gerador() % 3) {
            case 0: {
                const auto i = static_cast<qsizetype>(gerador() % static_cast<unsigned>(n + 1));
                linhas.Insere(i, texto);
                modelo.insert(i, texto);
                // Inserted lines have no original bytes.
                original.insert(i, false);
                break;
            }
            case 1:
                if (n > 0) {
                    const auto i = static_cast<qsizetype>(gerador() % static_cast<unsigned>(n));
                    linhas.Troca(i, texto);
                    modelo[i] = texto;
                    original[i] = false;
                }
                break;
            default:
                if (n > 0) {
                    const auto i = static_cast<qsizetype>(gerador() % static_cast<unsigned>(n));
                    // Up to three lines, never past the end.
                    const auto q = std::min<qsizetype>(n - i, gerador() % 4);
                    linhas.Remove(i, q);
                    modelo.remove(i, q);
                    original.remove(i, q);
                }
            }
            // Checked every 250 steps and at the last one.
            if (passo % 250 == 0 || passo == 2999) {
                QCOMPARE(linhas.Lista(), modelo);
                for (qsizetype i = 0; i < linhas.size(); ++i) {
                    // Vista may use rascunho to build the text; the result must equal the model
                    // line.
                    QCOMPARE(linhas.Vista(i, rascunho), QStringView(modelo[i]));
                    QByteArrayView b;
                    // BytesOriginais is true only for lines never replaced or inserted, and those
                    // bytes decode to the line.
                    QCOMPARE(linhas.BytesOriginais(i, b), original[i]);
                    if (original[i])
                        QCOMPARE(plat::AnsiToString(b), modelo[i]);
                }
            }
        }
    }

    // The same store with far more lines than a piece holds: runs of inserts that split
    // pieces, removals that span and empty them, reads that cut pieces as loaded, in any
    // order; against a plain list, with the bytes each line still hands out.
    void lineStoreAcrossPieces_data()
    {
        QTest::addColumn<int>("semente");
        QTest::addColumn<bool>("leAntes"); // every piece cut before the edits
        for (int semente : {1, 2, 3})
            for (bool leAntes : {false, true})
                QTest::addRow("seed %d%s", semente, leAntes ? ", read first" : "") << semente << leAntes;
    }
    void lineStoreAcrossPieces()
    {
        QFETCH(int, semente);
        QFETCH(bool, leAntes);
        std::mt19937 gerador(static_cast<unsigned>(semente));
        QByteArray bytes;
        QStringList modelo;
        QList<QByteArray> originais; // empty when the line was set afterwards
        // 3000 lines, far more than a piece holds.
        for (int i = 0; i < 3000; ++i) {
            // Every eleventh line is empty, every seventh other one a header with accents, the
            // rest keys with 0 to 49 'v'.
            const QByteArray linha = i % 11 == 0  ? QByteArray()
                                     : i % 7 == 0 ? "[Se\xE7\xE3o" + QByteArray::number(i) + "]"
                                                  : "k" + QByteArray::number(i) + "=" + QByteArray(i % 50, 'v');
            // One line in three ends with LF alone, the rest with CR LF.
            bytes += linha + (i % 3 ? "\r\n" : "\n");
            modelo << plat::AnsiToString(linha);
            // Loaded empty lines are kept as an empty but non-null array, so isNull tells them
            // apart from lines set later.
            originais << (linha.isEmpty() ? QByteArray("") : linha);
        }
        TLinhasTexto linhas;
        linhas.CarregaBytes(bytes, 0, TEncoding::Ansi, TLinhasTexto::FimDeLinha::Todos);
        QCOMPARE(linhas.size(), modelo.size());
        // The load keeps notes of its lines starting with '[' or a non-ASCII byte; their count is
        // not negative.
        QVERIFY(linhas.ColchetesDaCarga() >= 0);
        // With leAntes every line is read once, which cuts every piece before the edits.
        if (leAntes)
            QCOMPARE(linhas.Lista(), modelo);

        const auto confere = [&](const QString &onde) {
            QCOMPARE(linhas.size(), modelo.size());
            QString rascunho;
            for (qsizetype i = 0; i < modelo.size(); ++i) {
                QVERIFY2(linhas.Vista(i, rascunho) == QStringView(modelo[i]), qPrintable(onde + QString::number(i)));
                QByteArrayView b;
                const bool original = !originais[i].isNull();
                QVERIFY2(linhas.BytesOriginais(i, b) == original, qPrintable(onde + QString::number(i)));
                if (original)
                    QVERIFY2(b == originais[i], qPrintable(onde + QString::number(i)));
            }
            QCOMPARE(linhas.Lista(), modelo);
        };
        for (int passo = 0; passo < 400; ++passo) {
            const auto n = linhas.size();
            const auto em = [&](qsizetype limite) {
                return static_cast<qsizetype>(gerador() % static_cast<unsigned>(limite + 1));
            };
            switch (gerador() % 5) {
            case 0: { // a run of new lines in one place, enough to split a piece
                const qsizetype i = em(n);
                // Up to 600 lines at the same place, enough to split a piece.
                for (qsizetype k = em(600); k > 0; --k) {
                    // Every fifth inserted line is empty.
                    const QString texto = k % 5 ? u"nova %1 ç"_s.arg(passo) : QString();
                    linhas.Insere(i, texto);
                    modelo.insert(i, texto);
                    originais.insert(i, QByteArray());
                }
                break;
            }
            case 1: // a stretch that may span pieces, or empty them
                if (n > 0) {
                    const qsizetype i = em(n - 1);
                    // Up to 700 lines, possibly across pieces or emptying them, never past the
                    // end.
                    const qsizetype q = std::min<qsizetype>(n - i, em(700));
                    linhas.Remove(i, q);
                    modelo.remove(i, q);
                    originais.remove(i, q);
                }
                break;
            case 2:
                if (n > 0) {
                    const qsizetype i = em(n - 1);
                    const QString texto = u"trocada %1"_s.arg(passo);
                    linhas.Troca(i, texto);
                    modelo[i] = texto;
                    originais[i] = QByteArray();
                }
                break;
            case 3: // a read somewhere: a piece as loaded is cut here, or not at all
                if (n > 0) {
                    const qsizetype i = em(n - 1);
                    QCOMPARE(linhas.Texto(i), modelo[i]);
                }
                break;
            default: { // the first blank line of a stretch
                const qsizetype de = em(n);
                const qsizetype ate = std::min(n, de + em(40));
                qsizetype esperada = de;
                // Model: the first line from de that trims to empty, or ate when there is none.
                while (esperada < ate && !modelo[esperada].trimmed().isEmpty())
                    ++esperada;
                QCOMPARE(linhas.PrimeiraEmBranco(de, ate), esperada);
                break;
            }
            }
            // From the second step on, the load's notes must be gone.
            QVERIFY(linhas.ColchetesDaCarga() < 0 || passo == 0);
            // Full check every 50 steps.
            if (passo % 50 == 49)
                confere(u"seed %1 step %2 line "_s.arg(semente).arg(passo));
            // An emptied store ends the loop, and the final check covers it.
            if (modelo.isEmpty()) // grows again from nothing
                break;
        }
        confere(u"seed %1 end, line "_s.arg(semente));
    }

    // Bytes handed over in pieces of any size (and read straight into the room given)
    // make the same lines as the bytes handed over whole, whatever falls across a piece's
    // edge; and the load notes every line whose first byte is "[" or outside ASCII.
    void loadInPieces_data()
    {
        QTest::addColumn<int>("semente");
        QTest::addColumn<int>("modo");  // 0 every end, ANSI; 1 only LF; 2 every end, UTF-8
        QTest::addColumn<int>("maior"); // the largest piece
        for (int semente : {1, 2, 3})
            for (int modo : {0, 1, 2})
                QTest::addRow("seed %d, mode %d", semente, modo) << semente << modo << 150;
        QTest::newRow("a byte at a time") << 4 << 0 << 1;
        QTest::newRow("a byte at a time, only LF") << 4 << 1 << 1;
    }
    void loadInPieces()
    {
        QFETCH(int, semente);
        QFETCH(int, modo);
        QFETCH(int, maior);
        std::mt19937 gerador(static_cast<unsigned>(semente));
        const TEncoding codificacao = modo == 2 ? TEncoding::Utf8 : TEncoding::Ansi;
        const auto fins = modo == 1 ? TLinhasTexto::FimDeLinha::ApenasLf : TLinhasTexto::FimDeLinha::Todos;
        // A mark to skip, and each way the bytes may end.
        const QByteArray marca = modo == 2 ? "\xEF\xBB\xBF" : "";
        // The bytes end one of three ways by seed: CR LF for seed 1, text for seed 2, a lone CR
        // for seed 3.
        const QByteArray bytes = marca + Embaralhado(gerador, 3000, modo == 2) +
                                 std::array<const char *, 3>{"\r", "\r\n", "z"}[static_cast<std::size_t>(semente % 3)];

        TLinhasTexto inteiro;
        // The whole bytes in one call, the mark skipped by its size.
        inteiro.CarregaBytes(bytes, marca.size(), codificacao, fins);
        TLinhasTexto aosPedacos;
        // The expected size is either exact or only 16 bytes, so the buffer must grow.
        aosPedacos.ComecaCarga(gerador() % 2 ? bytes.size() : 16, marca.size(), codificacao, fins);
        for (qsizetype i = 0; i < bytes.size();) {
            // Pieces of 1 to maior bytes, never past the end.
            const qsizetype n = std::min<qsizetype>(bytes.size() - i, 1 + gerador() % static_cast<unsigned>(maior));
            if (gerador() % 2) {
                // Either handed over as a view...
                aosPedacos.ContinuaCarga(QByteArrayView(bytes).sliced(i, n));
                i += n;
            } else {
                // Room for more than comes, as a read near the end gives.
                char *d = aosPedacos.Espaco(n + 8);
                // ...or copied into room asked for with 8 bytes to spare, and only the n bytes
                // received are reported.
                std::copy_n(bytes.constData() + i, n, d);
                aosPedacos.Recebidos(n);
                i += n;
            }
        }
        aosPedacos.TerminaCarga();

        // Against a plain splitter too, character by character.
        const QString texto =
            modo == 2 ? QString::fromUtf8(QByteArrayView(bytes).sliced(marca.size())) : plat::AnsiToString(bytes);
        QStringList esperado;
        if (modo == 1) {
            for (QByteArray linha : bytes.split('\n')) {
                if (linha.endsWith('\r'))
                    linha.chop(1);
                esperado << plat::AnsiToString(linha);
            }
            if (bytes.endsWith('\n'))
                esperado.removeLast();
        } else {
            esperado = plat::SplitLines(texto);
        }
        const QStringList linhas = inteiro.Lista();
        if (modo != 2) // decoded line by line, a UTF-8 mark at a line's start goes
            QCOMPARE(linhas, esperado);
        QCOMPARE(linhas.size(), esperado.size());
        // Loading in pieces must give exactly the lines of the whole load.
        QCOMPARE(aosPedacos.Lista(), linhas);
        QList<qsizetype> esperadas;
        for (qsizetype i = 0; i < linhas.size(); ++i) {
            QByteArrayView b;
            QVERIFY(aosPedacos.BytesOriginais(i, b));
            // Lines whose original first byte is '[' or outside ASCII are the ones the load notes.
            if (!b.isEmpty() && (b[0] == '[' || static_cast<unsigned char>(b[0]) >= 0x80))
                esperadas << i;
        }
        QCOMPARE(aosPedacos.ColchetesDaCarga(), esperadas.size());
        for (qsizetype k = 0; k < esperadas.size(); ++k) {
            const TLinhasTexto::Colchete c = aosPedacos.ColcheteDaCarga(k);
            QCOMPARE(c.linha, esperadas[k]);
            QByteArrayView b;
            QVERIFY(aosPedacos.BytesOriginais(c.linha, b));
            // Each note points at its line and carries that line's original bytes.
            QVERIFY(c.bytes == b);
        }
    }

    void markCharacters_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("modo"); // 0 whole file, 1 line by line, 2 explicit ANSI
        QTest::addColumn<QString>("primeira");
        QTest::addColumn<QByteArray>("salvo");
        const QByteArray utf8 = "\xEF\xBB\xBF[A]\r\nk=\xC3\xA7\r\n";
        // Loaded whole, the mark sets UTF-8 and is written back.
        QTest::newRow("whole file: mark is the encoding") << utf8 << 0 << u"[A]"_s << utf8;
        // Line by line, the mark is dropped from the first line and the save leaves it out, the
        // rest as the same bytes.
        QTest::newRow("line by line: stripped, saved as ANSI")
            << utf8 << 1 << u"[A]"_s << QByteArray("[A]\r\nk=\xC3\xA7\r\n");
        QTest::newRow("explicit ANSI: stripped") << utf8 << 2 << u"[A]"_s << QByteArray("[A]\r\nk=\xC3\xA7\r\n");
        // A line holding only the mark keeps it as three characters, and the same bytes are saved.
        QTest::newRow("line by line: mark-only line stays")
            << QByteArray("\xEF\xBB\xBF\r\n[A]\r\n") << 1 << u"\u00EF\u00BB\u00BF"_s
            << QByteArray("\xEF\xBB\xBF\r\n[A]\r\n");
        // In UTF-16 the three characters at the start are dropped from the text and from the save.
        QTest::newRow("whole file: mark characters inside UTF-16 text")
            << QByteArray("\xFF\xFE\xEF\0\xBB\0\xBF\0x\0\r\0\n\0", 14) << 0 << u"x"_s
            << QByteArray("\xFF\xFEx\0\r\0\n\0", 8);
    }
    void markCharacters()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, modo);
        QFETCH(QString, primeira);
        QFETCH(QByteArray, salvo);
        QVERIFY(grava(u"m.ini"_s, bytes));
        {
            std::unique_ptr<TmConfig> c;
            if (modo == 2)
                c = std::make_unique<TmConfig>(win(u"m.ini"_s), TEncoding::Ansi);
            else
                c = std::make_unique<TmConfig>(win(u"m.ini"_s), true, modo == 0);
            QCOMPARE(c->Lista().first(), primeira);
            QVERIFY(!c->Modificado());
            // Forced modified so the save happens.
            c->SetModificado(true);
        }
        QCOMPARE(le(u"m.ini"_s), salvo);
    }

    void markAtTheStartOfALine()
    {
        // Two UTF-8 files joined: decoding drops the second mark, so "[A]" is a header.
        QVERIFY(grava(u"juntos.ini"_s, "\xEF\xBB\xBF[X]\r\nk=1\r\n\xEF\xBB\xBF[A]\r\nk=2\r\n"));
        TmConfig c(win(u"juntos.ini"_s), true, true);
        QVERIFY(c.SectionExists(u"a"_s));
        QCOMPARE(c.ReadString(u"A"_s, u"k"_s, u""_s), u"2"_s);
        // X has one key, because "[A]" ends it.
        QCOMPARE(c.GetSectionItemCount(u"X"_s), 1);
    }

    void explicitEncoding()
    {
        // Its own mark is skipped; without one the mark is still written on save.
        QVERIFY(grava(u"le.ini"_s, QByteArray("\xFF\xFEk\0=\0"
                                              "1\0",
                                              8)));
        QVERIFY(grava(u"sem.ini"_s, QByteArray("k\0=\0"
                                               "1\0",
                                               6)));
        for (const QString &nome : {u"le.ini"_s, u"sem.ini"_s}) {
            // UTF-16 LE is asked for both files, the one with the mark and the one without.
            TmConfig c(win(nome), TEncoding::Utf16LE);
            QCOMPARE(c.Lista(), QStringList{u"k=1"_s});
            c.SetModificado(true);
        }
        // The file that had no mark is saved with one.
        QCOMPARE(le(u"sem.ini"_s), QByteArray("\xFF\xFEk\0=\0"
                                              "1\0\r\0\n\0",
                                              12));
        // A file that was not there is written in ANSI whatever was asked.
        {
            TmConfig c(win(u"novo.ini"_s), TEncoding::Utf8);
            c.WriteString(u"A"_s, u"k"_s, u"ç"_s);
        }
        // The new file is in the code page, one byte for the accented letter, despite the UTF-8
        // request.
        QCOMPARE(le(u"novo.ini"_s), QByteArray("[A]\r\nk=\xE7\r\n"));
    }

    void listConstructor()
    {
        TmConfig c(QStringList{u"\u00EF\u00BB\u00BF[A]"_s, u"k=1\nj=2"_s, u"x\r"_s, u""_s});
        // The three mark characters at the start of the first entry are dropped, and entries
        // holding line ends are split: "k=1\nj=2" gives two lines and "x\r" gives "x" and an empty
        // line.
        QCOMPARE(c.Lista(), (QStringList{u"[A]"_s, u"k=1"_s, u"j=2"_s, u"x"_s, u""_s, u""_s}));
        // TotalLinhas counts the four entries given, not the six lines.
        QCOMPARE(c.TotalLinhas, 4);
        // A list document has no file name.
        QVERIFY(c.Arquivo().isEmpty());
        QCOMPARE(c.ReadString(u"A"_s, u"j"_s, u""_s), u"2"_s);
        QVERIFY(!c.Modificado());
    }

    // --- size limit ---

    void sizeLimit_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<qint64>("tamanho");
        QTest::addColumn<bool>("carregar");
        QTest::addColumn<bool>("validar");
        QTest::addColumn<bool>("recusa");
        // The limit is 20,000,000 bytes: one byte more is refused, whether or not loading was
        // asked.
        QTest::newRow("one byte above") << u"grande.ini"_s << qint64(20'000'001) << true << true << true;
        QTest::newRow("above, not even loading") << u"grande.ini"_s << qint64(20'000'001) << false << true << true;
        // Exactly the limit is accepted.
        QTest::newRow("exactly the limit") << u"grande.ini"_s << qint64(20'000'000) << true << true << false;
        QTest::newRow("check off") << u"grande.ini"_s << qint64(20'000'001) << true << false << false;
        // A .tot extension, in any case, is exempt; a folder named x.tot is not.
        QTest::newRow(".tot exempt") << u"Dados/grande.ToT"_s << qint64(20'000'001) << true << true << false;
        QTest::newRow("tot folder is no extension") << u"x.tot/grande"_s << qint64(20'000'001) << true << true << true;
    }
    void sizeLimit()
    {
        QFETCH(QString, nome);
        QFETCH(qint64, tamanho);
        QFETCH(bool, carregar);
        QFETCH(bool, validar);
        QFETCH(bool, recusa);
        // 100-byte lines, the extra byte a last line of its own.
        const QByteArray texto = "chave=" + QByteArray(92, 'v');
        // The six-character key, 92 'v' and CR LF: 100 bytes per line.
        const QByteArray linha = texto + "\r\n";
        // 20,000,001 bytes: 200,000 full lines and one 'x' as a last line without an end.
        QByteArray dados = linha.repeated(int(tamanho / 100));
        dados += QByteArray(int(tamanho % 100), 'x');
        QVERIFY(QDir().mkpath(QFileInfo(nativo(nome)).path()));
        QVERIFY(grava(nome, dados));
        QCOMPARE(QFileInfo(nativo(nome)).size(), tamanho);

        const QString arquivo = win(nome);
        if (recusa) {
            try {
                TmConfig c(arquivo, carregar, validar);
                QFAIL("no error");
            } catch (const Exception &e) {
                // The message names the file as it was given.
                QCOMPARE(e.Message(),
                         u"O arquivo "_s + arquivo +
                             u" tem mais do que 20 mb e não pode ser aberto como arquivo de configuração"_s);
            }
        } else {
            {
                TmConfig c(arquivo, carregar, validar);
                // Full lines plus one for the stray bytes: 200,001 lines for 20,000,001 bytes.
                QCOMPARE(c.TotalLinhas, int(tamanho / 100 + (tamanho % 100 ? 1 : 0)));
                QCOMPARE(c.Lista().last(), tamanho % 100 ? u"x"_s : QString::fromLatin1(texto));
                c.SetModificado(true);
            }
            // Saved back whole, the last line now ended like the others.
            QCOMPARE(le(nome), tamanho % 100 ? dados + "\r\n" : dados);
        }
    }

    void openFailureReachesTheCaller_data()
    {
        QTest::addColumn<bool>("inteiro");
        QTest::newRow("whole file") << true;
        QTest::newRow("line by line") << false;
    }
    void openFailureReachesTheCaller()
    {
        QFETCH(bool, inteiro);
        // A read that fails after the open, which permission bits cannot cause for root.
        const QString erroDeLeitura = u"Z:\\proc\\self\\mem"_s;
        try {
            TmConfig c(erroDeLeitura, true, inteiro);
            QFAIL("no error");
        } catch (const EInOutError &e) {
            QVERIFY2(e.Message().contains(erroDeLeitura), qPrintable(e.Message()));
        }

        QVERIFY(grava(u"fechado.ini"_s, "[A]\r\n"));
        // Write-only for the owner, so an open for reading fails for anyone but root.
        QVERIFY(QFile::setPermissions(nativo(u"fechado.ini"_s), QFileDevice::WriteOwner));
        // When reading still works, the permission bits cannot make the open fail here.
        if (QFile(nativo(u"fechado.ini"_s)).open(QIODevice::ReadOnly))
            QSKIP("running as root: permission bits do not stop reading");
        try {
            TmConfig c(win(u"fechado.ini"_s), true, inteiro);
            QFAIL("no error");
        } catch (const EFOpenError &e) {
            QVERIFY2(e.Message().contains(win(u"fechado.ini"_s)), qPrintable(e.Message()));
        }
    }

    // --- saving ---

    void nothingWrittenWithoutAChange()
    {
        QVERIFY(grava(u"s.ini"_s, "[A]\nk=1\n"));
        // The modification time is set three days back, to show that no save happens.
        const QDateTime antigo = QDateTime::currentDateTime().addDays(-3);
        {
            QFile f(nativo(u"s.ini"_s));
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(antigo, QFileDevice::FileModificationTime));
        }
        {
            TmConfig c(win(u"s.ini"_s), true, true);
            QCOMPARE(c.ReadString(u"A"_s, u"k"_s, u""_s), u"1"_s);
            // Deleting a missing key, erasing a missing section and appending a line leave the
            // document unmarked, so Flush writes nothing.
            c.DeleteKey(u"A"_s, u"nada"_s);
            c.EraseSection(u"Nada"_s);
            c.WriteLinha(u"[B]"_s); // alone it does not mark the document
            c.Flush();
        }
        QCOMPARE(le(u"s.ini"_s), QByteArray("[A]\nk=1\n"));
        // The unchanged time shows the file was not rewritten.
        QCOMPARE(QFileInfo(nativo(u"s.ini"_s)).lastModified(), antigo);

        {
            // A missing file: the default comes back, there are no lines, and no file is created
            // at destruction.
            TmConfig c(win(u"ausente.ini"_s), true, true);
            QCOMPARE(c.ReadInteger(u"A"_s, u"k"_s, 5), 5);
            QCOMPARE(c.TotalLinhas, 0);
        }
        QCOMPARE(arquivosEmC(), QStringList{u"s.ini"_s});
    }

    void rewriteKeepsPermissionsAndLeavesNoTemporary()
    {
        QVERIFY(grava(u"p.ini"_s, "[A]\r\nk=1\r\n"));
        // Owner read and write, group read: a mode other than the default.
        const auto modo = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
        QVERIFY(QFile::setPermissions(nativo(u"p.ini"_s), modo));
        {
            TmConfig c(win(u"p.ini"_s), true, true);
            c.WriteInteger(u"A"_s, u"k"_s, 2);
            c.WriteLinha(u"; fim"_s);
        }
        QCOMPARE(le(u"p.ini"_s), QByteArray("[A]\r\nk=2\r\n; fim\r\n"));
        const auto usuario = QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser;
        // The User flags describe the running user, so they are masked out; the rest must be the
        // mode set before the rewrite.
        QCOMPARE(QFileInfo(nativo(u"p.ini"_s)).permissions() & ~usuario, modo);
        // No working file is left beside it.
        QCOMPARE(arquivosEmC(), QStringList{u"p.ini"_s});
    }

    void failedReleaseIsReported_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("motivo");
        QTest::addColumn<int>("tamanho"); // of the new content, about
        // Each row makes the save fail one way; the report must name the file and carry the
        // reason.
        QTest::newRow("read-only file") << u"readonly"_s << u"ro.ini"_s << u"somente leitura"_s << 10;
        QTest::newRow("missing folder") << u"missing"_s << u"nao/existe.ini"_s << u"a pasta C:\\nao não existe"_s << 10;
        QTest::newRow("parent is a regular file")
            << u"parentfile"_s << u"bloqueio/x.ini"_s << u"uma parte do caminho não é uma pasta"_s << 10;
        QTest::newRow("name taken by a folder")
            << u"folder"_s << u"pasta.ini"_s << u"o nome é de uma pasta, não de um arquivo"_s << 10;
#if !defined(_WIN32)
        // Files stop growing at 1 KiB: what a full disk does to the write.
        const QString cheio = plat::SystemErrorText(EFBIG);
        // With files capped at 1024 bytes, both a small and a large new content fail to be
        // written.
        QTest::newRow("full disk, small content") << u"full"_s << u"cheio.ini"_s << cheio << 2000;
        QTest::newRow("full disk, large content") << u"full"_s << u"cheio.ini"_s << cheio << 2'000'000;
#endif
    }
    void failedReleaseIsReported()
    {
        QFETCH(QString, caso);
        QFETCH(QString, nome);
        QFETCH(QString, motivo);
        QFETCH(int, tamanho);
        const QByteArray antigo = "[A]\r\nk=1\r\n[Outra]\r\nx=y\r\n";
        // The read-only and full-disk rows start from an existing file, which must keep its old
        // content.
        if (caso == u"readonly"_s || caso == u"full"_s) {
            QVERIFY(grava(nome, antigo));
            if (caso == u"readonly"_s)
                QVERIFY(QFile::setPermissions(nativo(nome), QFileDevice::ReadOwner | QFileDevice::ReadUser));
        } else if (caso == u"parentfile"_s) {
            // A file named bloqueio makes the path C:\bloqueio\x.ini impossible.
            QVERIFY(grava(u"bloqueio"_s, antigo));
        } else if (caso == u"folder"_s) {
            // A folder takes the file's name.
            QVERIFY(QDir().mkpath(nativo(nome)));
        }
        // The listing before the save, to show the failed save leaves nothing behind.
        const QStringList antes = arquivosEmC();

        Relato r;
        responde(r);
        {
#if !defined(_WIN32)
            // The cap is held until after the document's destruction, which is when it saves.
            std::optional<testsupport::FileSizeLimit> limite;
            if (caso == u"full"_s)
                limite.emplace(1024);
#endif
            TmConfig c(win(nome), true, true);
            // The new value is tamanho characters long.
            c.WriteString(u"A"_s, u"k"_s, QString(tamanho, u'2'));
        }
        QVERIFY(r.visto);
        // The save at destruction reports under this title, with the file name as details.
        QCOMPARE(r.titulo, u"TmConfig.Destroy"_s);
        QCOMPARE(r.detalhes, win(nome));
        QVERIFY2(r.texto.contains(win(nome) + u": "_s + motivo), qPrintable(r.texto));
        QCOMPARE(arquivosEmC(), antes);
        if (caso == u"readonly"_s || caso == u"full"_s)
            QCOMPARE(le(nome), antigo);
        if (caso == u"parentfile"_s)
            QCOMPARE(le(u"bloqueio"_s), antigo);
        // Owner write restored so the folder can be emptied afterwards.
        QFile::setPermissions(nativo(nome), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    // A UTF-8 file with a name in Latin-1 bytes on a line nobody touches: saved as read.
    void untouchedLinesKeepTheirBytes()
    {
        // The Nome line holds Latin-1 bytes inside a UTF-8 file.
        const QByteArray loja = "\xEF\xBB\xBF[Loja]\r\nNome=Padaria S\xE3o Jo\xE3o\r\nCidade=S\xC3\xA3o Paulo\r\n\r\n";
        QVERIFY(grava(u"Hardware.vqd"_s, loja + "[Balanca]\r\nPortaCOM=1\r\n"));
        {
            TmConfig c(win(u"Hardware.vqd"_s), true, true);
            // Cidade is valid UTF-8 and reads as decoded text.
            QCOMPARE(c.ReadString(u"Loja"_s, u"Cidade"_s, u""_s), u"São Paulo"_s);
            c.WriteInteger(u"Balanca"_s, u"PortaCOM"_s, 3);
            c.WriteString(u"Balanca"_s, u"Local"_s, u"Balcão"_s);
        }
        // Only the edited and new lines are re-encoded, in UTF-8; the Nome line keeps its bytes.
        QCOMPARE(le(u"Hardware.vqd"_s), loja + "[Balanca]\r\nPortaCOM=3\r\nLocal=Balc\xC3\xA3o\r\n");
    }

    // Releasing early tells whether the file holds the document, and reports a failure
    // once: the release that follows has nothing left to save.
    void liberaTellsWhetherTheFileWasSaved()
    {
        {
            TmConfig c(win(u"l.ini"_s), true, true);
            // True with nothing to save.
            QVERIFY(c.Libera()); // nothing to save
            c.WriteInteger(u"A"_s, u"k"_s, 1);
            // Saves the written key and clears the flag.
            QVERIFY(c.Libera());
            QVERIFY(!c.Modificado());
            // The file is removed; if the destructor saved again, it would be back.
            QVERIFY(QFile::remove(nativo(u"l.ini"_s)));
        }
        QVERIFY2(!QFileInfo::exists(nativo(u"l.ini"_s)), "the release saved a second time");

        QVERIFY(grava(u"ro.ini"_s, "[A]\r\nk=1\r\n"));
        QVERIFY(QFile::setPermissions(nativo(u"ro.ini"_s), QFileDevice::ReadOwner));
        Relato r;
        responde(r);
        {
            TmConfig c(win(u"ro.ini"_s), true, true);
            c.WriteInteger(u"A"_s, u"k"_s, 2);
            // False: the read-only file could not be written, and the report is shown at this
            // point.
            QVERIFY(!c.Libera());
            QVERIFY(r.visto);
            QCOMPARE(r.titulo, u"TmConfig.Destroy"_s);
            // Cleared; responde is not armed again, so a second report would land in inesperados.
            r = Relato();
        }
        QVERIFY2(!r.visto && inesperados.isEmpty(), "reported twice");
        QCOMPARE(le(u"ro.ini"_s), QByteArray("[A]\r\nk=1\r\n"));
        QFile::setPermissions(nativo(u"ro.ini"_s), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    void flushKeepsTheFlagAfterAFailure()
    {
        QVERIFY(grava(u"ro.ini"_s, "[A]\r\nk=1\r\n"));
        QVERIFY(QFile::setPermissions(nativo(u"ro.ini"_s), QFileDevice::ReadOwner));
        {
            TmConfig c(win(u"ro.ini"_s), true, true);
            c.WriteInteger(u"A"_s, u"k"_s, 2);
            Relato r;
            responde(r);
            // Flush reports the failure under its own title.
            c.Flush();
            QVERIFY(r.visto);
            QCOMPARE(r.titulo, u"TmConfig.Flush"_s);
            QCOMPARE(r.detalhes, win(u"ro.ini"_s));
            // The flag stays set, so the document can still be saved later.
            QVERIFY(c.Modificado());
            QCOMPARE(le(u"ro.ini"_s), QByteArray("[A]\r\nk=1\r\n"));

            // Once the file can be written, the release saves what the flush could not.
            QVERIFY(QFile::setPermissions(nativo(u"ro.ini"_s), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        }
        // The destructor saved k=2 once writing was allowed.
        QCOMPARE(le(u"ro.ini"_s), QByteArray("[A]\r\nk=2\r\n"));

        TmConfig c(win(u"ro.ini"_s), true, true);
        c.WriteInteger(u"A"_s, u"k"_s, 3);
        c.Flush();
        // A successful Flush clears the flag.
        QVERIFY(!c.Modificado());
        QCOMPARE(le(u"ro.ini"_s), QByteArray("[A]\r\nk=3\r\n"));
    }

    void saveCopyTo()
    {
        const QByteArray utf16 = QByteArray("\xFF\xFE[\0A\0]\0\r\0\n\0", 12);
        QVERIFY(grava(u"orig.ini"_s, utf16));
        TmConfig c(win(u"orig.ini"_s), true, true);
        // The copy is written in the document's encoding, byte for byte the UTF-16 original.
        c.SaveCopyTo(win(u"copia.ini"_s));
        QCOMPARE(le(u"copia.ini"_s), utf16);
        // Saving a copy does not mark the document.
        QVERIFY(!c.Modificado());

        c.WriteString(u"A"_s, u"k"_s, u"1"_s);
        Relato r;
        responde(r);
        // A copy into a folder that does not exist fails: the report's details name the document's
        // file, its text the target.
        c.SaveCopyTo(win(u"nao/copia.ini"_s));
        QVERIFY(r.visto);
        QCOMPARE(r.titulo, u"TmConfig.SaveCopyTo"_s);
        QCOMPARE(r.detalhes, win(u"orig.ini"_s));
        QVERIFY(r.texto.contains(win(u"nao/copia.ini"_s)));
        // The document keeps its flag and its file name, and the original file is untouched.
        QVERIFY(c.Modificado());
        QCOMPARE(c.Arquivo(), win(u"orig.ini"_s));
        QCOMPARE(le(u"orig.ini"_s), utf16);
        // Cleared so the destruction does not write k=1 into orig.ini.
        c.SetModificado(false);
    }

    void listDocumentCannotBeSaved()
    {
        Relato r;
        responde(r);
        {
            TmConfig c(QStringList{u"[A]"_s});
            // A modified list document has no file to save to.
            c.WriteString(u"A"_s, u"k"_s, u"1"_s);
        }
        QVERIFY(r.visto);
        QCOMPARE(r.titulo, u"TmConfig.Destroy"_s);
        // The details are empty because there is no file name.
        QVERIFY(r.detalhes.isEmpty());
        QVERIFY(!r.texto.isEmpty());
        // Nothing was written to the folder.
        QVERIFY(arquivosEmC().isEmpty());
    }

    void defaultFileName()
    {
        // The test program has no extension here, so ".ini" is appended to its full name.
        const QString exe = plat::ExecutableFilePath();
        if (QFileInfo(QCoreApplication::applicationFilePath()).fileName().contains(u'.'))
            QSKIP("the program's name has an extension on this system");
        QCOMPARE(TmConfig::GetFileNameDefault(), exe + u".ini"_s);
    }
};

BRUNDAL_TEST_MAIN(TestConfig, Gui)

#include "test_config.moc"
