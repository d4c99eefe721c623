// TmXMLLeitura by its text-search rules: the examples, self-closing and nested elements,
// names that a search by tag names could confuse, attributes, entities and CDATA, typed
// readers, positional and repeated reads in either order, and the file it loads with its
// line ends.

#include "DateTime.h"
#include "Exceptions.h"
#include "Paths.h"
#include "mXML.h"
#include "support/TestEnvironment.h"
#include "support/TestMain.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

// Qt Test runs these private slots in declaration order, with initTestCase first. Each name_data
// slot fills a table whose rows its same-named slot reads back with QFETCH by column name.
class TestXml : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this once, before any other slot of the class.
    void initTestCase() { testsupport::VerifyRegisteredRun(); }

    void elemento_data()
    {
        // A not-found row expects a null text, since the result is compared whatever the return
        // value. A failed read must therefore clear its output rather than leave it alone.
        QTest::addColumn<QString>("xml");
        QTest::addColumn<QStringList>("caminho");
        QTest::addColumn<bool>("manterTag");
        QTest::addColumn<bool>("achou");
        QTest::addColumn<QString>("texto");
        // Two sibling b elements under a. Every read of this text that succeeds returns the first
        // b, with "1".
        const QString ab = u"<a><b>1</b><b>2</b></a>"_s;
        QTest::newRow("path a, b") << ab << QStringList{u"a"_s, u"b"_s} << false << true << u"1"_s;
        QTest::newRow("kept tags") << ab << QStringList{u"b"_s} << true << true << u"<b>1</b>"_s;
        // With kept tags the result is only the last step's element, not the outer a element along
        // the path.
        QTest::newRow("kept tags along the path") << ab << QStringList{u"a"_s, u"b"_s} << true << true << u"<b>1</b>"_s;
        QTest::newRow("with attributes") << u"<b x=\"1\">7</b>"_s << QStringList{u"b"_s} << false << true << u"7"_s;
        QTest::newRow("with attributes, kept")
            << u"<b x=\"1\">7</b>"_s << QStringList{u"b"_s} << true << true << u"<b x=\"1\">7</b>"_s;
        // A self-closed element with no attributes reads as not found, with no kept tags asked.
        QTest::newRow("<b/>") << u"<b/>"_s << QStringList{u"b"_s} << false << false << QString();
        QTest::newRow("<b />") << u"<b />"_s << QStringList{u"b"_s} << false << false << QString();
        // A `<b />` anywhere in the text takes precedence over the earlier `<b x="1">` opening, so
        // the read fails instead of returning 7.
        QTest::newRow("an empty <b /> later hides an attributed one")
            << u"<b x=\"1\">7</b><b />"_s << QStringList{u"b"_s} << false << false << QString();
        QTest::newRow("empty text is not found") << u"<b></b>"_s << QStringList{u"b"_s} << false << false << QString();
        // The text runs from just after the first opening to the first "</b>", so nesting is not
        // balanced and the inner opening is kept as text.
        QTest::newRow("nested same name: first closing wins")
            << u"<b>x<b>y</b>z</b>"_s << QStringList{u"b"_s} << false << true << u"x<b>y"_s;
        // The plain opening is preferred, but the first closing tag, before it, ends the text.
        QTest::newRow("plain opening preferred to an earlier attributed one")
            << u"<b k=\"1\">um</b><b>dois</b>"_s << QStringList{u"b"_s} << false << false << QString();
        // Tag names are compared with case.
        QTest::newRow("case matters") << u"<B>1</B>"_s << QStringList{u"b"_s} << false << false << QString();
        // Without kept tags an attributed self-closed element has no text. The read fails rather
        // than running on to "rest<d/>" and the closing tags after it.
        QTest::newRow("attributed and self-closed: no text, not the markup after it")
            << u"<c><b x=\"1\"/>rest<d/></c>"_s << QStringList{u"b"_s} << false << false << QString();
        // With kept tags the element ends at its own "/>", so "rest<d/>" is left out.
        QTest::newRow("attributed and self-closed, kept tags: the whole element")
            << u"<c><b x=\"1\"/>rest<d/></c>"_s << QStringList{u"b"_s} << true << true << u"<b x=\"1\"/>"_s;
        QTest::newRow("attributed and self-closed alone, kept tags")
            << u"<x a=\"1\"/>"_s << QStringList{u"x"_s} << true << true << u"<x a=\"1\"/>"_s;
        QTest::newRow("attributed and self-closed along a path, kept tags")
            << u"<c><b x=\"1\"/></c>"_s << QStringList{u"c"_s, u"b"_s} << true << true << u"<b x=\"1\"/>"_s;
        QTest::newRow("no closing and no />") << u"<b>aberto"_s << QStringList{u"b"_s} << false << false << QString();
        QTest::newRow("missing step of the path") << ab << QStringList{u"a"_s, u"c"_s} << false << false << QString();
        // An empty path finds nothing rather than returning the whole document.
        QTest::newRow("empty path") << ab << QStringList{} << false << false << QString();
        // The path fails because a has no closing. Row 66 still finds the first b, which is whole:
        // only the searched tags must be complete.
        QTest::newRow("truncated document")
            << u"<a><b>1</b><b>2"_s << QStringList{u"a"_s, u"b"_s} << false << false << QString();
        QTest::newRow("truncated, the inner element still whole")
            << u"<a><b>1</b><b>2"_s << QStringList{u"b"_s} << false << true << u"1"_s;
        QTest::newRow("not XML at all") << u"isto não é XML"_s << QStringList{u"a"_s} << false << false << QString();
        // A null QString input reads as not found, like text with no tags.
        QTest::newRow("nothing") << QString() << QStringList{u"a"_s} << false << false << QString();
        QTest::newRow("accents") << u"<nome>Açúcar Mãe</nome>"_s << QStringList{u"nome"_s} << false << true
                                 << u"Açúcar Mãe"_s;
    }
    // Each row goes through every Elemento overload that takes a path or a name: the text as an
    // argument, and the same text loaded into tsXML.
    void elemento()
    {
        QFETCH(QString, xml);
        QFETCH(QStringList, caminho);
        QFETCH(bool, manterTag);
        QFETCH(bool, achou);
        QFETCH(QString, texto);
        TmXMLLeitura leitor;
        // The leftover "lixo" makes each overload prove that it overwrites the output, whether it
        // finds the element or not.
        QString resultado = u"lixo"_s;
        QCOMPARE(leitor.Elemento(xml, caminho, resultado, manterTag), achou);
        QCOMPARE(resultado, texto);
        // The same through the loaded-document form.
        leitor.tsXML = xml;
        QCOMPARE(leitor.Elemento(caminho, resultado, manterTag), achou);
        QCOMPARE(resultado, texto);
        // The name-only overloads take one QString, so they can only be compared when the path has
        // a single step.
        if (caminho.size() == 1) {
            QCOMPARE(leitor.Elemento(caminho.first(), resultado, manterTag), achou);
            QCOMPARE(leitor.Elemento(xml, caminho.first(), resultado, manterTag), achou);
            QCOMPARE(resultado, texto);
        }
    }

    // Names and documents where a search by tag names could go wrong: a name that starts
    // another one, repeats at several depths, names holding a blank, ">" or "<", a name
    // that looks like a closing tag, markup inside attributes, CDATA and comments. Each
    // row holds a path, its text (empty: not found) and the repeated form of its last name.
    void nomes_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<QStringList>("caminho");
        QTest::addColumn<bool>("manterTag");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QStringList>("todos");
        // det and detalhe alternate, so each name must match only whole tags and never the start
        // of the other.
        const QString itens = u"<itens><detalhe>a</detalhe><det n=\"1\">b</det><detalhe>c</detalhe><det n=\"2\">d</det>"
                              u"</itens>"_s;
        QTest::newRow("det beside detalhe")
            << itens << QStringList{u"itens"_s, u"det"_s} << false << u"b"_s << QStringList{u"b"_s, u"d"_s};
        QTest::newRow("detalhe beside det")
            << itens << QStringList{u"itens"_s, u"detalhe"_s} << false << u"a"_s << QStringList{u"a"_s, u"c"_s};
        QTest::newRow("the start of a longer name is no name")
            << itens << QStringList{u"detalh"_s} << false << QString() << QStringList{};
        // "</ab>" does not close a, so the text runs to "</a>" with the inner element kept.
        QTest::newRow("the closing of a longer name does not close")
            << u"<a><ab>1</ab>2</a>"_s << QStringList{u"a"_s} << false << u"<ab>1</ab>2"_s
            << QStringList{u"<ab>1</ab>2"_s};
        QTest::newRow("the longer name inside")
            << u"<a><ab>1</ab>2</a>"_s << QStringList{u"ab"_s} << false << u"1"_s << QStringList{u"1"_s};
        // The i elements sit at depths 1, 2, 3 and again 1. The repeated read collects all four in
        // document order whatever their depth, while the path r, g, i returns "2", the first i
        // inside the first g.
        const QString niveis = u"<r><i>1</i><g><i>2</i><g><i>3</i></g></g><i>4</i></r>"_s;
        QTest::newRow("repeated at several depths") << niveis << QStringList{u"r"_s, u"g"_s, u"i"_s} << false << u"2"_s
                                                    << QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s};
        // The first closing tag ends the outer one, so the inner has no closing in its view.
        QTest::newRow("same name nested along a path") << niveis << QStringList{u"g"_s, u"g"_s, u"i"_s} << false
                                                       << QString() << QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s};
        // The g element runs to the first "</g>" with that tag included. It holds the inner g's
        // opening but not its closing.
        QTest::newRow("same name nested, kept tags")
            << niveis << QStringList{u"g"_s} << true << u"<g><i>2</i><g><i>3</i></g>"_s
            << QStringList{u"<g><i>2</i><g><i>3</i></g>"_s};
        // Names are matched literally, blank included. For name a, the plain "<a>" later in the
        // text is the one read, giving "y".
        QTest::newRow("a name with a blank")
            << u"<a b>x</a b><a>y</a>"_s << QStringList{u"a b"_s} << false << u"x"_s << QStringList{u"x"_s};
        QTest::newRow("the name before the blank")
            << u"<a b>x</a b><a>y</a>"_s << QStringList{u"a"_s} << false << u"y"_s << QStringList{u"y"_s};
        // For "a>" the opening is "<a>>". For "a" the opening "<a>" leaves the extra ">" as the
        // first character of the text.
        QTest::newRow("a name ending in >")
            << u"<a>>1</a>>"_s << QStringList{u"a>"_s} << false << u"1"_s << QStringList{u"1"_s};
        QTest::newRow("the name before that >")
            << u"<a>>1</a>>"_s << QStringList{u"a"_s} << false << u">1"_s << QStringList{u">1"_s};
        QTest::newRow("a name starting with <")
            << u"<<b>1</<b>"_s << QStringList{u"<b"_s} << false << u"1"_s << QStringList{u"1"_s};
        // The only "<b>" is followed by "1</<b>", and "</b>" never appears, so there is no
        // closing.
        QTest::newRow("a tag right after a <")
            << u"<<b>1</<b>"_s << QStringList{u"b"_s} << false << QString() << QStringList{};
        // "<b" followed by "<" is neither a plain opening nor one with attributes.
        QTest::newRow("a name cut short by <")
            << u"<b<c>1</c></b>"_s << QStringList{u"b"_s} << false << QString() << QStringList{};
        // A blank after the name opens an attributed tag even when no "=" follows.
        QTest::newRow("a bare attribute is no empty tag")
            << u"<b a>1</b>"_s << QStringList{u"b"_s} << false << u"1"_s << QStringList{u"1"_s};
        // In an element tag only a space separates the name from its attributes. A tab makes it
        // another name, unlike Atributo at 254.
        QTest::newRow("a tab is not the blank before attributes")
            << u"<b\tx=\"1\">t</b>"_s << QStringList{u"b"_s} << false << QString() << QStringList{};
        // The opening for "/a" is "</a>" and its closing "<//a>", so the text is "1".
        QTest::newRow("a name that looks like a closing tag")
            << u"</a>1<//a>"_s << QStringList{u"/a"_s} << false << u"1"_s << QStringList{u"1"_s};
        QTest::newRow("no name at all") << u"<>1</>"_s << QStringList{QString()} << false << u"1"_s
                                        << QStringList{u"1"_s};
        // Quoted attribute values are not parsed. The "<b>" inside one opens b, and the text runs
        // to the first "</b>".
        QTest::newRow("a tag inside an attribute counts")
            << u"<a t=\"<b>\">x</a><b>y</b>"_s << QStringList{u"b"_s} << false << u"\">x</a><b>y"_s
            << QStringList{u"\">x</a><b>y"_s};
        // Neither CDATA sections nor comments are skipped, so both b elements in them are
        // collected.
        QTest::newRow("tags inside CDATA and comments count")
            << u"<a><![CDATA[<b>1</b>]]><!-- <b>2</b> --></a>"_s << QStringList{u"b"_s} << false << u"1"_s
            << QStringList{u"1"_s, u"2"_s};
        QTest::newRow("CDATA and comments are text")
            << u"<a><![CDATA[<b>1</b>]]><!-- <b>2</b> --></a>"_s << QStringList{u"a"_s} << false
            << u"<![CDATA[<b>1</b>]]><!-- <b>2</b> -->"_s << QStringList{u"<![CDATA[<b>1</b>]]><!-- <b>2</b> -->"_s};
    }
    // The repeated read and the path read run twice each, in both orders, and then a positional
    // walk runs over the same loaded text.
    void nomes()
    {
        QFETCH(QString, xml);
        QFETCH(QStringList, caminho);
        QFETCH(bool, manterTag);
        QFETCH(QString, texto);
        QFETCH(QStringList, todos);
        // Both orders, each on a text of its own, so neither reading leans on what the other
        // left behind; every reading twice.
        for (const bool repetidoPrimeiro : {true, false}) {
            TmXMLLeitura leitor;
            // The loaded text is a separate copy of the characters, so it shares no buffer with
            // the row's xml.
            leitor.tsXML = QString(xml.constData(), xml.size());
            for (int passo = 0; passo < 4; ++passo) {
                // When repetidoPrimeiro is true, steps 0 and 1 run the repeated read and steps 2
                // and 3 the path read. When it is false, the order is reversed.
                if ((passo < 2) == repetidoPrimeiro) {
                    // The list starts with "lixo", so a read must replace the whole list rather
                    // than append to it.
                    TvqdArrayString lista{u"lixo"_s};
                    QCOMPARE(leitor.Elemento(caminho.last(), lista, manterTag), !todos.isEmpty());
                    QCOMPARE(lista, todos);
                } else {
                    QString r = u"lixo"_s;
                    QCOMPARE(leitor.Elemento(caminho, r, manterTag), !texto.isEmpty());
                    QCOMPARE(r, texto);
                }
            }
            // Walked element after element from the start: the repeated form's texts.
            QStringList caminhada;
            QString r;
            // Positions start at 1, and each success moves pos forward. The loop ends at the first
            // failed read.
            for (int pos = 1; leitor.Elemento(leitor.tsXML, caminho.last(), pos, r, manterTag);)
                caminhada << r;
            QCOMPARE(caminhada, todos);
        }
    }

    void repetidosEPosicoes()
    {
        TmXMLLeitura leitor;
        TvqdArrayString todos{u"lixo"_s};
        // The repeated read gathers every element of the name, wherever it sits in the text.
        QVERIFY(leitor.Elemento(u"<a><b>1</b><b>2</b></a>"_s, u"b"_s, todos, false));
        QCOMPARE(todos, (TvqdArrayString{u"1"_s, u"2"_s}));
        QVERIFY(leitor.Elemento(u"<i n=\"1\">x</i><i n=\"2\">y</i>"_s, u"i"_s, todos, true));
        QCOMPARE(todos, (TvqdArrayString{u"<i n=\"1\">x</i>"_s, u"<i n=\"2\">y</i>"_s}));
        // Collection stops at the first empty one.
        QVERIFY(leitor.Elemento(u"<b>1</b><b></b><b>3</b>"_s, u"b"_s, todos, false));
        QCOMPARE(todos, TvqdArrayString{u"1"_s});
        // A failed repeated read leaves the list empty, not holding the previous result.
        QVERIFY(!leitor.Elemento(u"<c/>"_s, u"b"_s, todos, false));
        QVERIFY(todos.isEmpty());
        // Self-closed elements with their tags kept, one after the other.
        QVERIFY(leitor.Elemento(u"<i a=\"1\"/><i a=\"2\"/>"_s, u"i"_s, todos, true));
        QCOMPARE(todos, (TvqdArrayString{u"<i a=\"1\"/>"_s, u"<i a=\"2\"/>"_s}));
        leitor.tsXML = u"<b>p</b><b>q</b>"_s;
        QVERIFY(leitor.Elemento(u"b"_s, todos, false));
        QCOMPARE(todos, (TvqdArrayString{u"p"_s, u"q"_s}));

        // Positional: each success moves past the element's end.
        const QString xml = u"<b>1</b><b>2</b>"_s;
        // Chars 1 to 8 are "<b>1</b>". The first read leaves pos at 6, the "/" of the first
        // closing, which is past the first opening, so the next search finds the "<b>" at 9. The
        // second read leaves 14, the "/" of the second closing.
        int pos = 1;
        QString r;
        QVERIFY(leitor.Elemento(xml, u"b"_s, pos, r, false));
        QCOMPARE(r, u"1"_s);
        QCOMPARE(pos, 6);
        QVERIFY(leitor.Elemento(xml, u"b"_s, pos, r, false));
        QCOMPARE(r, u"2"_s);
        QCOMPARE(pos, 14);
        // A failed read leaves pos where it was.
        QVERIFY(!leitor.Elemento(xml, u"b"_s, pos, r, false));
        QCOMPARE(pos, 14);
        // Position 0 is outside the 1-based range, and 1000 is past the end. Both fail.
        pos = 0;
        QVERIFY(!leitor.Elemento(xml, u"b"_s, pos, r, false));
        pos = 1000;
        QVERIFY(!leitor.Elemento(xml, u"b"_s, pos, r, false));
        // A changed text is a new text, never read through an old index.
        QString mutavel = u"<b>antes</b>"_s;
        pos = 1;
        QVERIFY(leitor.Elemento(mutavel, u"b"_s, pos, r, false));
        mutavel.replace(u"antes"_s, u"depois"_s);
        pos = 1;
        QVERIFY(leitor.Elemento(mutavel, u"b"_s, pos, r, false));
        QCOMPARE(r, u"depois"_s);
    }

    // Atributo returns the raw value. AtributoStr decodes entities and takes a default for an
    // absent attribute.
    void atributos()
    {
        TmXMLLeitura leitor;
        QString r;
        QVERIFY(leitor.Atributo(u"<b x=\"1\">7</b>"_s, u"b"_s, u"x"_s, r));
        QCOMPARE(r, u"1"_s);
        // Only double quotes delimit a value.
        QVERIFY(!leitor.Atributo(u"<b x='1'>7</b>"_s, u"b"_s, u"x"_s, r));
        QVERIFY(leitor.Atributo(u"<det nItem=\"3\" id=\"a&amp;b\">"_s, u"det"_s, u"id"_s, r));
        QCOMPARE(r, u"a&amp;b"_s);
        QCOMPARE(leitor.AtributoStr(u"<det id=\"a&amp;b\">"_s, u"det"_s, u"id"_s, QString()), u"a&b"_s);
        QCOMPARE(leitor.AtributoStr(u"<det id=\"1\">"_s, u"det"_s, u"falta"_s, u"padrão"_s), u"padrão"_s);
        QVERIFY(!leitor.Atributo(u"<det id=\"1\""_s, u"det"_s, u"id"_s, r)); // no ">"
        QVERIFY(!leitor.Atributo(u"<det id=\"1>"_s, u"det"_s, u"id"_s, r));  // no closing quote
        // The element name must be whole, so "detalhe" does not match "det".
        QVERIFY(!leitor.Atributo(u"<detalhe id=\"1\">"_s, u"det"_s, u"id"_s, r));
        // Never the tail of a longer name; a later attribute after a blank is found.
        QVERIFY(!leitor.Atributo(u"<det nid=\"9\">"_s, u"det"_s, u"id"_s, r));
        // Here a tab before the attribute name is enough to separate it from the previous value.
        QVERIFY(leitor.Atributo(u"<det nid=\"9\"\tid=\"4\">"_s, u"det"_s, u"id"_s, r));
        QCOMPARE(r, u"4"_s);
        // Only the first element of the name counts.
        QVERIFY(!leitor.Atributo(u"<i a=\"1\"/><i b=\"2\"/>"_s, u"i"_s, u"b"_s, r));
        // The date-time is read with its offset dropped, so the local time 10:20:30 stays.
        QCOMPARE(leitor.AtributoDt(u"<ide dhEmi=\"2024-03-15T10:20:30-03:00\">"_s, u"ide"_s, u"dhEmi"_s),
                 plat::EncodeDate(2024, 3, 15) + plat::EncodeTime(10, 20, 30, 0));
        // An unparsable value gives the supplied default.
        QCOMPARE(leitor.AtributoDt(u"<ide dhEmi=\"ontem\">"_s, u"ide"_s, u"dhEmi"_s, 7.0), 7.0);
        leitor.tsXML = u"<n v=\"&amp;lt;\"/>"_s;
        QCOMPARE(leitor.AtributoStr(u"n"_s, u"v"_s), u"<"_s); // decoded twice on the loaded document
    }

    // The typed readers parse the element text and return their default when it is missing or does
    // not parse.
    void tipados()
    {
        TmXMLLeitura leitor;
        const QString xml = u"<nfe><v>12.50</v><q>42</q><d>2024-03-15</d><h>2024-03-15T10:20:30-03:00</h>"
                            u"<t>A &amp;amp; B</t><x>abc</x></nfe>"_s;
        QCOMPARE(leitor.ElementoFloat(xml, {u"nfe"_s, u"v"_s}), 12.5);
        // 12.50 is held as the raw value 125000, four decimal places.
        QCOMPARE(leitor.ElementoCurr(xml, {u"v"_s}).Value, Q_INT64_C(125000));
        QCOMPARE(leitor.ElementoInt(xml, {u"q"_s}), 42);
        QCOMPARE(leitor.ElementoInt(xml, {u"x"_s}, -1), -1);
        QCOMPARE(leitor.ElementoFloat(xml, {u"x"_s}, 3.5), 3.5);
        // The default is returned as it is, raw value 9.
        QCOMPARE(leitor.ElementoCurr(xml, {u"falta"_s}, Currency::FromRaw(9)).Value, Q_INT64_C(9));
        QCOMPARE(leitor.ElementoDt(xml, {u"d"_s}), plat::EncodeDate(2024, 3, 15));
        QCOMPARE(leitor.ElementoDt(xml, {u"h"_s}), plat::EncodeDate(2024, 3, 15) + plat::EncodeTime(10, 20, 30, 0));
        QCOMPARE(leitor.ElementoDt(xml, {u"x"_s}, 2.0), 2.0);
        // With the text passed in, the value is decoded once: "&amp;amp;" becomes "&amp;".
        QCOMPARE(leitor.ElementoStr(xml, {u"t"_s}), u"A &amp; B"_s);
        // The default value goes through the same decoding.
        QCOMPARE(leitor.ElementoStr(xml, {u"falta"_s}, u"nada &lt; tudo"_s), u"nada < tudo"_s);
        leitor.tsXML = xml;
        QCOMPARE(leitor.ElementoStr({u"t"_s}), u"A & B"_s); // twice on the loaded document
        QCOMPARE(leitor.ElementoInt({u"q"_s}), 42);
    }

    // Only the lowercase and all-uppercase spellings of the named entities are decoded. Mixed case
    // and numeric references stay as they are.
    void entidades_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("decodificado");
        QTest::newRow("the example") << u"A &amp; B &LT; C"_s << u"A & B < C"_s;
        // "&amp;" is decoded before "&lt;" in the same call, so "&amp;lt;" becomes "&lt;" and then
        // "<".
        QTest::newRow("amp before lt") << u"&amp;lt;"_s << u"<"_s;
        QTest::newRow("all six") << u"&quot;&amp;&lt;&gt;&circ;&tilde;"_s << u"\"&<>^~"_s;
        QTest::newRow("numeric references stay") << u"&#231;&#xE7;"_s << u"&#231;&#xE7;"_s;
        QTest::newRow("mixed case stays") << u"&Amp;"_s << u"&Amp;"_s;
    }
    void entidades()
    {
        QFETCH(QString, texto);
        QFETCH(QString, decodificado);
        QCOMPARE(TmXMLLeitura::pfConvertSpecialEntities(texto), decodificado);
    }

    void cdata()
    {
        // The CDATA wrapper is removed and the content is decoded.
        QCOMPARE(TmXMLLeitura::pfTagValida(u"<![CDATA[a &lt; b]]>"_s), u"a < b"_s);
        // The wrapper is matched without case. Trace: removing "<![cdata[" and each "]]>" from
        // "<![cdata[x]]>y]]>" leaves "xy".
        QCOMPARE(TmXMLLeitura::pfTagValida(u"<![cdata[x]]>y]]>"_s), u"xy"_s);
    }

    // However the file ends its lines, each line ends with CR LF once loaded.
    void arquivoLinhas_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("xml");
        // A last line with no break still gets a CR LF.
        QTest::newRow("one line, no break") << QByteArray("<a>1</a>") << u"<a>1</a>\r\n"_s;
        QTest::newRow("LF") << QByteArray("<a>\n<b>1</b>\n</a>") << u"<a>\r\n<b>1</b>\r\n</a>\r\n"_s;
        QTest::newRow("CR LF, last line ended") << QByteArray("<a>\r\n</a>\r\n") << u"<a>\r\n</a>\r\n"_s;
        QTest::newRow("CR") << QByteArray("<a>\r</a>") << u"<a>\r\n</a>\r\n"_s;
        QTest::newRow("mixed, with blank lines") << QByteArray("a\r\n\nb\r\rc\n") << u"a\r\n\r\nb\r\n\r\nc\r\n"_s;
        // LF followed by CR is not one break, so it becomes two CR LF pairs.
        QTest::newRow("LF then CR is two breaks") << QByteArray("a\n\rb") << u"a\r\n\r\nb\r\n"_s;
        QTest::newRow("ends with a lone CR") << QByteArray("a\r") << u"a\r\n"_s;
        QTest::newRow("ends with two breaks") << QByteArray("a\n\n") << u"a\r\n\r\n"_s;
        QTest::newRow("only a break") << QByteArray("\n") << u"\r\n"_s;
        QTest::newRow("only CR LF") << QByteArray("\r\n") << u"\r\n"_s;
    }
    // The Windows-style name is mapped to a native path to write the bytes, and its folder is
    // created first. The reader gets the Windows-style name.
    void arquivoLinhas()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, xml);
        const QString nome = u"C:\\xml\\linhas.xml"_s;
        const QString nativo = plat::ToNativePath(nome);
        QVERIFY(QDir().mkpath(QFileInfo(nativo).absolutePath()));
        QFile f(nativo);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(f.write(bytes), bytes.size());
        f.close();
        // The constructor loads the file into tsXML.
        const TmXMLLeitura leitor(nome);
        QCOMPARE(leitor.tsXML, xml);
    }

    void arquivo()
    {
        const QString nome = u"C:\\xml\\nota.xml"_s;
        const QString nativo = plat::ToNativePath(nome);
        QVERIFY(QDir().mkpath(QFileInfo(nativo).absolutePath()));
        QFile f(nativo);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // UTF-8 with its mark, lines ended by LF: read in the ANSI code page, joined by CR LF.
        f.write("\xef\xbb\xbf<a>\n<n>Jo\xc3\xa3o</n>\n</a>");
        f.close();
        const TmXMLLeitura leitor(nome);
        // tsArquivo keeps the name as given, not the native path.
        QCOMPARE(leitor.tsArquivo, nome);
        // The mark is kept, and each of its bytes becomes one character, as does each byte of the
        // accented letter.
        QCOMPARE(leitor.tsXML, u"\u00ef\u00bb\u00bf<a>\r\n<n>Jo\u00c3\u00a3o</n>\r\n</a>\r\n"_s);
        // ElementoStr returns those characters unchanged, with no further conversion.
        QCOMPARE(leitor.ElementoStr({u"a"_s, u"n"_s}), u"Jo\u00c3\u00a3o"_s);

        // Reopening with Truncate empties the file.
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.close();
        // An empty file loads as an empty text, with no CR LF added, unlike the "only a break"
        // row.
        QCOMPARE(TmXMLLeitura(nome).tsXML, QString());
        // Opening a file that does not exist throws EFOpenError. So does a name that is a folder.
        QVERIFY_THROWS_EXCEPTION(EFOpenError, TmXMLLeitura(u"C:\\xml\\falta.xml"_s));
        QVERIFY_THROWS_EXCEPTION(EFOpenError, TmXMLLeitura(u"C:\\xml"_s));
        // Without a file name the reader starts with an empty text.
        QCOMPARE(TmXMLLeitura().tsXML, QString());
    }
};

BRUNDAL_TEST_MAIN(TestXml, Core)

#include "test_xml.moc"
