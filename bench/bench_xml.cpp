// TmXMLLeitura on an invoice-like document of 10,000 items with attributes (about 5 MB):
// every item read with the repeated form and 1,000 path reads.
//
// As a whole process beside `xmllint --stream` on the same file: this program runs itself
// again with --ler, which loads the file from disk the way callers do (the constructor)
// and reads it; both sides are started the same way, the file warm in the page cache for
// both. Then the same with the document doubled, and our growth when it doubles (no
// rescans). Last, in memory beside one QXmlStreamReader pass over the same text, like
// with like without the process and the disk.
// Goals: within 1.5 times xmllint, growth at most 2 times, within 5 times the stream reader.
//   bench_xml [rounds]

#include "BenchReport.h"
#include "ProcessoMedido.h"
#include "mXML.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace Qt::Literals::StringLiterals;

namespace {

QString Documento(int itens)
{
    QString xml = u"<nfe><ide><cUF>35</cUF><nNF>123456</nNF><dhEmi>2024-03-15T10:20:30-03:00</dhEmi></ide>"
                  u"<emit><CNPJ>12345678000195</CNPJ><xNome>Mercado Exemplo Ltda</xNome></emit><itens>"_s;
    for (int i = 1; i <= itens; ++i)
        xml += u"<det nItem=\"%1\"><prod><cProd>%2</cProd><cEAN>7891234%3</cEAN><xProd>Produto de exemplo número %1 "
               u"com descrição longa para parecer uma nota real</xProd><NCM>22030000</NCM><CFOP>5102</CFOP>"
               u"<uCom>UN</uCom><qCom>%4.0000</qCom><vUnCom>12.50</vUnCom><vProd>%5.00</vProd></prod>"
               u"<imposto><ICMS><ICMS00><orig>0</orig><CST>00</CST><vBC>12.50</vBC><pICMS>18.00</pICMS>"
               u"<vICMS>2.25</vICMS></ICMS00></ICMS><PIS><PISAliq><CST>01</CST><vPIS>0.21</vPIS></PISAliq></PIS>"
               u"</imposto><infAdProd>Lote %1 &amp; validade</infAdProd></det>"_s.arg(i)
                   .arg(i * 7)
                   .arg(i % 100000, 6, 10, QLatin1Char('0'))
                   .arg(i % 9 + 1)
                   .arg((i % 9 + 1) * 12);
    xml += u"</itens><total><ICMSTot><vBC>1000.00</vBC><vICMS>180.00</vICMS><vNF>1234.56</vNF></ICMSTot></total>"
           u"<infAdic><infCpl>Obrigado pela preferência</infCpl></infAdic></nfe>"_s;
    return xml;
}

// The work measured: every item with its tags, then 1,000 path reads. The item count and
// the characters read, so neither side's work can be skipped unseen.
struct Lido {
    qsizetype itens = 0;
    qsizetype soma = 0;
};

Lido Le(const TmXMLLeitura &leitor)
{
    static const TvqdArrayString caminhos[] = {
        {u"nfe"_s, u"ide"_s, u"nNF"_s},
        {u"nfe"_s, u"emit"_s, u"xNome"_s},
        {u"nfe"_s, u"total"_s, u"vNF"_s},
        {u"nfe"_s, u"infAdic"_s, u"infCpl"_s},
        {u"nfe"_s, u"itens"_s, u"det"_s},
        {u"det"_s, u"prod"_s, u"xProd"_s},
        {u"ICMSTot"_s, u"vICMS"_s},
        {u"ide"_s, u"dhEmi"_s},
        {u"nfe"_s, u"itens"_s, u"det"_s, u"imposto"_s, u"ICMS"_s, u"ICMS00"_s, u"vICMS"_s},
        {u"emit"_s, u"CNPJ"_s}};
    Lido r;
    TvqdArrayString itens;
    leitor.Elemento(u"det"_s, itens, true);
    r.itens = itens.size();
    for (const QString &item : itens)
        r.soma += item.size();
    for (int k = 0; k < 1000; ++k)
        r.soma += leitor.ElementoStr(caminhos[k % 10]).size();
    return r;
}

// The reading side of the whole-process measure.
int LeArquivo(const char *arquivo)
{
    const Lido r = Le(TmXMLLeitura(QString::fromLocal8Bit(arquivo)));
    std::printf("%lld %lld\n", static_cast<long long>(r.itens), static_cast<long long>(r.soma));
    return r.itens > 0 ? 0 : 1;
}

// A Windows path to a native one: Z: is the root unless the prefix maps it elsewhere
// (scripts/bench runs on a fresh prefix).
QString ZDe(const QString &nativo)
{
    return u"Z:"_s + QString(nativo).replace(u'/', u'\\');
}

bool Grava(const QString &caminho, const QString &xml)
{
    QFile f(caminho);
    return f.open(QIODevice::WriteOnly) && f.write(xml.toUtf8()) > 0 && f.flush();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--ler") == 0)
        return LeArquivo(argv[2]);
    QCoreApplication app(argc, argv);
    const int rodadas = argc > 1 ? std::max(5, std::atoi(argv[1])) : 7;
    QTemporaryDir dir(QDir::currentPath() + u"/bench-xml-XXXXXX"_s);
    const QString um = Documento(10000);
    const QString dois = Documento(20000);
    const QString arqUm = dir.filePath(u"nota.xml"_s);
    const QString arqDois = dir.filePath(u"nota-dupla.xml"_s);
    if (!Grava(arqUm, um) || !Grava(arqDois, dois)) {
        std::printf("cannot write the documents in %s\n", qPrintable(dir.path()));
        return 1;
    }
    const QString eu = QCoreApplication::applicationFilePath();

    bool certo = true;
    const auto nosso = [&](const QString &arquivo, qsizetype itens) {
        return [&, arquivo, itens] {
            QByteArray saida;
            const double t = bench::Processo(eu, {u"--ler"_s, ZDe(arquivo)}, certo, &saida);
            if (saida.split(' ').value(0).toLongLong() != itens) {
                certo = false;
                std::printf("our reading of %s gave: %s\n", qPrintable(arquivo), saida.constData());
            }
            return t;
        };
    };
    const auto xmllint = [&](const QString &arquivo) {
        return [&, arquivo] { return bench::Processo(u"xmllint"_s, {u"--stream"_s, arquivo}, certo); };
    };

    std::printf("documents of %.1f and %.1f MB (UTF-8), 10,000 and 20,000 items; %d rounds, alternated, warm\n",
                static_cast<double>(QFile(arqUm).size()) / 1e6, static_cast<double>(QFile(arqDois).size()) / 1e6,
                rodadas);
    // Once each, untimed: both files and both programs in the page cache.
    nosso(arqDois, 20000)();
    xmllint(arqDois)();
    const bench::Par p1 = bench::Alternado(rodadas, nosso(arqUm, 10000), xmllint(arqUm));
    bench::Resultado("xml: all items + 1,000 paths, whole process vs xmllint --stream", p1, 1.5);
    const bench::Par p2 = bench::Alternado(rodadas, nosso(arqDois, 20000), xmllint(arqDois));
    bench::Resultado("xml: doubled document, whole process vs xmllint --stream", p2, 1.5);
    // Ours on the doubled document beside ours on the single one: a ratio of two of our own
    // times, twice as noisy, so more rounds.
    const bench::Par cresce = bench::Alternado(2 * rodadas + 1, nosso(arqDois, 20000), nosso(arqUm, 10000));
    bench::Resultado("xml: our growth when the document doubles (doubled vs single)", cresce, 2.0);

    // In memory: a document of its own each round, so no index is carried over.
    qsizetype itensStream = 0;
    const bench::Par memoria = bench::Alternado(
        rodadas,
        [&] {
            const QString copia = QString(um.constData(), um.size());
            const double t0 = bench::Agora();
            TmXMLLeitura leitor;
            leitor.tsXML = copia;
            const Lido r = Le(leitor);
            const double t = bench::Agora() - t0;
            certo = certo && r.itens == 10000;
            return t;
        },
        [&] {
            const double t0 = bench::Agora();
            QXmlStreamReader leitor(um);
            qsizetype itens = 0, textos = 0;
            while (!leitor.atEnd()) {
                if (leitor.readNext() == QXmlStreamReader::StartElement && leitor.name() == u"det"_s) {
                    ++itens;
                    textos += leitor.attributes().value(u"nItem"_s).size();
                } else if (leitor.isCharacters()) {
                    textos += leitor.text().size();
                }
            }
            const double t = bench::Agora() - t0;
            if (leitor.hasError())
                std::printf("stream reader: %s\n", qPrintable(leitor.errorString()));
            itensStream = itens + (textos == 0 ? -1 : 0);
            return t;
        });
    bench::Resultado("xml: in memory, all items + 1,000 paths vs one QXmlStreamReader pass", memoria, 5.0);
    certo = certo && itensStream == 10000;
    std::printf("every side read every item: %s\n", certo ? "yes" : "NO");
    return certo ? 0 : 1;
}
