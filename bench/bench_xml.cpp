// TmXMLLeitura on an invoice-like document of 10,000 items with attributes (about 5 MB):
// every item read with the repeated form and 1,000 path reads, beside one QXmlStreamReader
// pass over the same text, then the same with the document doubled. Goals: doubling the
// document no more than doubles the time (no rescans), and within 5 times the stream
// reader.

#include "mXML.h"

#include <QElapsedTimer>
#include <QXmlStreamReader>

#include <algorithm>
#include <cstdio>
#include <vector>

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

struct Tempos {
    double nosso = 0;
    double stream = 0;
    qsizetype itens = 0;
};

Tempos Mede(const QString &xml)
{
    const TvqdArrayString caminhos[] = {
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
    std::vector<double> nossos, streams;
    Tempos t;
    for (int rodada = 0; rodada < 5; ++rodada) {
        {
            // A document of its own each round: no index carried over from the last one.
            const QString copia = QString(xml.constData(), xml.size());
            QElapsedTimer relogio;
            relogio.start();
            TmXMLLeitura leitor;
            leitor.tsXML = copia;
            TvqdArrayString itens;
            leitor.Elemento(u"det"_s, itens, true);
            qsizetype soma = 0;
            for (int k = 0; k < 1000; ++k)
                soma += leitor.ElementoStr(caminhos[k % 10]).size();
            nossos.push_back(static_cast<double>(relogio.nsecsElapsed()) / 1e6);
            t.itens = itens.size();
            if (soma == 0)
                std::puts("nothing read?");
        }
        {
            QElapsedTimer relogio;
            relogio.start();
            QXmlStreamReader leitor(xml);
            qsizetype itens = 0, textos = 0;
            while (!leitor.atEnd()) {
                if (leitor.readNext() == QXmlStreamReader::StartElement && leitor.name() == u"det"_s) {
                    ++itens;
                    textos += leitor.attributes().value(u"nItem"_s).size();
                } else if (leitor.isCharacters()) {
                    textos += leitor.text().size();
                }
            }
            streams.push_back(static_cast<double>(relogio.nsecsElapsed()) / 1e6);
            if (leitor.hasError() || itens != t.itens)
                std::printf("stream reader: %s (%lld items)\n", qPrintable(leitor.errorString()),
                            static_cast<long long>(itens));
        }
    }
    std::sort(nossos.begin(), nossos.end());
    std::sort(streams.begin(), streams.end());
    t.nosso = nossos[2];
    t.stream = streams[2];
    return t;
}

} // namespace

int main()
{
    const QString um = Documento(10000);
    const QString dois = Documento(20000);
    const Tempos a = Mede(um);
    const Tempos b = Mede(dois);
    std::printf("document of %.1f MB (UTF-8), %lld items (medians of 5):\n", um.toUtf8().size() / 1e6,
                static_cast<long long>(a.itens));
    std::printf("  all items (repeated form) + 1,000 path reads: %.1f ms; one QXmlStreamReader pass: %.1f ms; "
                "ratio %.2f (goal 5)\n",
                a.nosso, a.stream, a.nosso / a.stream);
    std::printf("document doubled (%.1f MB, %lld items): %.1f ms; stream reader %.1f ms; ratio %.2f\n",
                dois.toUtf8().size() / 1e6, static_cast<long long>(b.itens), b.nosso, b.stream, b.nosso / b.stream);
    const double crescimento = b.nosso / a.nosso;
    std::printf("growth of our time when the document doubles: %.2f (goal: at most 2)\n", crescimento);
    std::printf("goals: %s\n", a.nosso / a.stream <= 5.0 && crescimento <= 2.0 ? "met" : "NOT met");
    return 0;
}
