#include "mXML.h"

#include "CodePage.h"
#include "DateFormat.h"
#include "FileIO.h"
#include "NumberFormat.h"
#include "Paths.h"
#include "TextFile.h"

#include <QHash>
#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

// Where each searched text occurs in one document, found once: the repeated and path
// searches then cost a lookup instead of a rescan of the rest of the document.
class Indice {
public:
    explicit Indice(const QString &texto) : fTexto(texto) {}

    const QString &Texto() const { return fTexto; }

    // The first occurrence starting at `de` or later and ending by `ate`; -1 when none.
    qsizetype Proxima(const QString &padrao, qsizetype de, qsizetype ate)
    {
        auto it = fOcorre.find(padrao);
        if (it == fOcorre.end()) {
            std::vector<qsizetype> posicoes;
            for (qsizetype p = fTexto.indexOf(padrao); p >= 0; p = fTexto.indexOf(padrao, p + 1))
                posicoes.push_back(p);
            it = fOcorre.insert(padrao, std::move(posicoes));
        }
        const std::vector<qsizetype> &v = *it;
        const auto achou = std::lower_bound(v.begin(), v.end(), std::max<qsizetype>(de, 0));
        if (achou == v.end() || *achou + padrao.size() > ate)
            return -1;
        return *achou;
    }

private:
    QString fTexto; // held, so its buffer can neither change nor go while indexed
    QHash<QString, std::vector<qsizetype>> fOcorre;
};

// The index of a text, kept for the last few texts searched on this thread.
std::shared_ptr<Indice> IndiceDe(const QString &xml)
{
    thread_local std::vector<std::shared_ptr<Indice>> recentes;
    for (auto it = recentes.begin(); it != recentes.end(); ++it)
        if ((*it)->Texto().constData() == xml.constData() && (*it)->Texto().size() == xml.size()) {
            std::rotate(recentes.begin(), it, it + 1);
            return recentes.front();
        }
    recentes.insert(recentes.begin(), std::make_shared<Indice>(xml));
    if (recentes.size() > 4)
        recentes.pop_back();
    return recentes.front();
}

struct Trecho {
    qsizetype inicio = 0;
    qsizetype fim = 0;
};

// One element inside [vista.inicio, vista.fim) from `de`; the text's span and where the
// next search starts.
bool UmElemento(Indice &ix, Trecho vista, qsizetype de, const QString &chave, bool manterTag, Trecho &achado,
                qsizetype &proxima)
{
    const QString abre = u'<' + chave + u'>';
    const QString fecha = u"</"_s + chave + u'>';
    const qsizetype pAbre = ix.Proxima(abre, de, vista.fim);
    const qsizetype pFecha = ix.Proxima(fecha, de, vista.fim);
    qsizetype inicio = 0;
    if (pAbre < 0) {
        if (ix.Proxima(u'<' + chave + u" />"_s, de, vista.fim) >= 0)
            return false;
        const qsizetype pAtrib = ix.Proxima(u'<' + chave + u' ', de, vista.fim);
        if (pAtrib < 0)
            return false;
        const qsizetype maior = ix.Proxima(u">"_s, pAtrib, vista.fim);
        if (maior < 0)
            return false;
        // An attributed tag that closes itself ("<b x="1"/>") has no text, never the
        // markup of the elements after it; with its tags kept it is the whole element.
        if (ix.Texto().at(maior - 1) == u'/') {
            if (!manterTag)
                return false;
            proxima = maior;
            achado = {pAtrib, maior + 1};
            return true;
        }
        inicio = manterTag ? pAtrib : maior + 1;
    } else {
        inicio = manterTag ? pAbre : pAbre + abre.size();
    }
    qsizetype fim = pFecha;
    bool fechadoNaTag = false;
    if (fim < 0) {
        fim = ix.Proxima(u"/>"_s, inicio, vista.fim);
        if (fim < 0)
            return false;
        fechadoNaTag = true;
    }
    proxima = fim + 1;
    if (manterTag)
        fim += fechadoNaTag ? 2 : fecha.size();
    achado = {inicio, fim};
    return fim > inicio;
}

bool Caminho(const QString &xml, const TvqdArrayString &chaves, QString &resultado, bool manterTag)
{
    resultado.clear();
    if (chaves.isEmpty())
        return false;
    const auto ix = IndiceDe(xml);
    Trecho vista{0, xml.size()};
    for (const QString &chave : chaves) {
        Trecho achado;
        qsizetype proxima = 0;
        if (!UmElemento(*ix, vista, vista.inicio, chave, manterTag, achado, proxima))
            return false;
        vista = achado;
    }
    resultado = xml.mid(vista.inicio, vista.fim - vista.inicio);
    return !resultado.isEmpty();
}

bool Todos(const QString &xml, const QString &chave, TvqdArrayString &resultado, bool manterTag)
{
    resultado.clear();
    const auto ix = IndiceDe(xml);
    const Trecho vista{0, xml.size()};
    Trecho achado;
    for (qsizetype de = 0, proxima = 0; UmElemento(*ix, vista, de, chave, manterTag, achado, proxima); de = proxima)
        resultado << xml.mid(achado.inicio, achado.fim - achado.inicio);
    return !resultado.isEmpty();
}

// The path's text without tags, when there is one.
std::optional<QString> TextoDoCaminho(const QString &xml, const TvqdArrayString &chaves)
{
    QString texto;
    if (!Caminho(xml, chaves, texto, false))
        return std::nullopt;
    return texto;
}

// XML numbers carry a point; the regional reading wants the comma.
QString NumeroXML(QString texto)
{
    return texto.replace(u'.', u',');
}

// yyyy-mm-dd, optionally followed by a separator and hh:nn:ss, as the user's date texts.
std::optional<TDateTime> DataXML(const QString &texto)
{
    const QString data = texto.mid(8, 2) + u'/' + texto.mid(5, 2) + u'/' + texto.left(4);
    if (texto.size() <= 10)
        return plat::TryStrToDate(data);
    return plat::TryStrToDateTime(data + u' ' + texto.mid(11, 8));
}

bool AtributoEm(const QString &xml, const QString &chave, const QString &attr, QString &resultado)
{
    resultado.clear();
    const QString abre = u'<' + chave + u' ';
    const qsizetype p = xml.indexOf(abre);
    if (p < 0)
        return false;
    const qsizetype maior = xml.indexOf(u'>', p + abre.size());
    if (maior < 0)
        return false;
    const QString atributos = TmStr::Trim(xml.mid(p + abre.size(), maior - p - abre.size()));
    // The name where an attribute starts: the text's start or after a blank, so "id" is
    // never read from the tail of "nid".
    const QString nome = attr + u"=\""_s;
    qsizetype q = -1;
    for (qsizetype p2 = atributos.indexOf(nome); p2 >= 0; p2 = atributos.indexOf(nome, p2 + 1))
        if (p2 == 0 || atributos.at(p2 - 1).isSpace()) {
            q = p2 + nome.size();
            break;
        }
    if (q < 0)
        return false;
    const qsizetype fim = atributos.indexOf(u'"', q);
    if (fim < 0)
        return false;
    resultado = atributos.mid(q, fim - q);
    return true;
}

} // namespace

TmXMLLeitura::TmXMLLeitura(const QString &asArquivo) : tsArquivo(asArquivo)
{
    if (tsArquivo.isEmpty())
        return;
    // The ANSI code page, no mark detection: a UTF-8 file's accents arrive as their bytes.
    const QStringList linhas =
        plat::SplitLines(plat::AnsiToString(plat::ReadWholeFile(plat::ToNativePath(tsArquivo), tsArquivo)));
    for (const QString &linha : linhas)
        tsXML += linha + u"\r\n"_s;
}

bool TmXMLLeitura::Elemento(const QString &asChave, QString &asResult, bool abManterTag) const
{
    return Elemento(tsXML, asChave, asResult, abManterTag);
}

bool TmXMLLeitura::Elemento(const QString &asXML, const QString &asChave, int &aiPosInicial, QString &asResult,
                            bool abManterTag) const
{
    asResult.clear();
    if (aiPosInicial < 1 || aiPosInicial > asXML.size())
        return false;
    const auto ix = IndiceDe(asXML);
    Trecho achado;
    qsizetype proxima = 0;
    if (!UmElemento(*ix, {0, asXML.size()}, aiPosInicial - 1, asChave, abManterTag, achado, proxima))
        return false;
    asResult = asXML.mid(achado.inicio, achado.fim - achado.inicio);
    aiPosInicial = static_cast<int>(proxima + 1);
    return true;
}

bool TmXMLLeitura::Elemento(const QString &asXML, const QString &asChave, QString &asResult, bool abManterTag) const
{
    return Caminho(asXML, TvqdArrayString{asChave}, asResult, abManterTag);
}

bool TmXMLLeitura::Elemento(const TvqdArrayString &aaChaves, QString &asResult, bool abManterTag) const
{
    return Caminho(tsXML, aaChaves, asResult, abManterTag);
}

bool TmXMLLeitura::Elemento(const QString &asXML, const TvqdArrayString &aaChaves, QString &asResult,
                            bool abManterTag) const
{
    return Caminho(asXML, aaChaves, asResult, abManterTag);
}

bool TmXMLLeitura::Elemento(const QString &asChave, TvqdArrayString &aaResult, bool abManterTag) const
{
    return Todos(tsXML, asChave, aaResult, abManterTag);
}

bool TmXMLLeitura::Elemento(const QString &asXML, const QString &asChave, TvqdArrayString &aaResult,
                            bool abManterTag) const
{
    return Todos(asXML, asChave, aaResult, abManterTag);
}

QString TmXMLLeitura::ElementoStr(const TvqdArrayString &aaChaves, const QString &asDefault, bool abManterTag) const
{
    // The forms on the loaded document decode once more, as they always have.
    return pfConvertSpecialEntities(ElementoStr(tsXML, aaChaves, asDefault, abManterTag));
}

QString TmXMLLeitura::ElementoStr(const QString &asXML, const TvqdArrayString &aaChaves, const QString &asDefault,
                                  bool abManterTag) const
{
    QString texto;
    return pfConvertSpecialEntities(Caminho(asXML, aaChaves, texto, abManterTag) ? texto : asDefault);
}

int TmXMLLeitura::ElementoInt(const TvqdArrayString &aaChaves, int aiDefault) const
{
    return ElementoInt(tsXML, aaChaves, aiDefault);
}

int TmXMLLeitura::ElementoInt(const QString &asXML, const TvqdArrayString &aaChaves, int aiDefault) const
{
    const auto texto = TextoDoCaminho(asXML, aaChaves);
    return texto ? plat::TryStrToInt(*texto).value_or(aiDefault) : aiDefault;
}

double TmXMLLeitura::ElementoFloat(const TvqdArrayString &aaChaves, double avDefault) const
{
    return ElementoFloat(tsXML, aaChaves, avDefault);
}

double TmXMLLeitura::ElementoFloat(const QString &asXML, const TvqdArrayString &aaChaves, double avDefault) const
{
    const auto texto = TextoDoCaminho(asXML, aaChaves);
    return texto ? plat::TryStrToFloat(NumeroXML(*texto)).value_or(avDefault) : avDefault;
}

Currency TmXMLLeitura::ElementoCurr(const TvqdArrayString &aaChaves, Currency avDefault) const
{
    return ElementoCurr(tsXML, aaChaves, avDefault);
}

Currency TmXMLLeitura::ElementoCurr(const QString &asXML, const TvqdArrayString &aaChaves, Currency avDefault) const
{
    const auto texto = TextoDoCaminho(asXML, aaChaves);
    return texto ? plat::TryStrToCurr(NumeroXML(*texto)).value_or(avDefault) : avDefault;
}

TDateTime TmXMLLeitura::ElementoDt(const TvqdArrayString &aaChaves, TDateTime adDefault) const
{
    return ElementoDt(tsXML, aaChaves, adDefault);
}

TDateTime TmXMLLeitura::ElementoDt(const QString &asXML, const TvqdArrayString &aaChaves, TDateTime adDefault) const
{
    const auto texto = TextoDoCaminho(asXML, aaChaves);
    return texto ? DataXML(*texto).value_or(adDefault) : adDefault;
}

bool TmXMLLeitura::Atributo(const QString &asChave, const QString &asAttr, QString &asResult) const
{
    return AtributoEm(tsXML, asChave, asAttr, asResult);
}

bool TmXMLLeitura::Atributo(const QString &asXML, const QString &asChave, const QString &asAttr,
                            QString &asResult) const
{
    return AtributoEm(asXML, asChave, asAttr, asResult);
}

QString TmXMLLeitura::AtributoStr(const QString &asChave, const QString &asAttr, const QString &asDefault) const
{
    return pfConvertSpecialEntities(AtributoStr(tsXML, asChave, asAttr, asDefault));
}

QString TmXMLLeitura::AtributoStr(const QString &asXML, const QString &asChave, const QString &asAttr,
                                  const QString &asDefault) const
{
    QString valor;
    return pfConvertSpecialEntities(AtributoEm(asXML, asChave, asAttr, valor) ? valor : asDefault);
}

TDateTime TmXMLLeitura::AtributoDt(const QString &asChave, const QString &asAttr, TDateTime ahDefault) const
{
    return AtributoDt(tsXML, asChave, asAttr, ahDefault);
}

TDateTime TmXMLLeitura::AtributoDt(const QString &asXML, const QString &asChave, const QString &asAttr,
                                   TDateTime ahDefault) const
{
    QString valor;
    if (!AtributoEm(asXML, asChave, asAttr, valor))
        return ahDefault;
    return DataXML(valor).value_or(ahDefault);
}

QString TmXMLLeitura::pfConvertSpecialEntities(const QString &asValor)
{
    static const std::pair<const char16_t *, const char16_t *> kEntidades[] = {
        {u"&quot;", u"\""}, {u"&amp;", u"&"}, {u"&lt;", u"<"}, {u"&gt;", u">"}, {u"&circ;", u"^"}, {u"&tilde;", u"~"},
        {u"&QUOT;", u"\""}, {u"&AMP;", u"&"}, {u"&LT;", u"<"}, {u"&GT;", u">"}, {u"&CIRC;", u"^"}, {u"&TILDE;", u"~"}};
    QString r = asValor;
    for (const auto &[entidade, caractere] : kEntidades)
        r.replace(QString::fromUtf16(entidade), QString::fromUtf16(caractere));
    return r;
}

QString TmXMLLeitura::pfTagValida(const QString &asTag)
{
    QString r = asTag;
    r.remove(u"<![CDATA["_s).remove(u"<![cdata["_s).remove(u"]]>"_s);
    return pfConvertSpecialEntities(r);
}
