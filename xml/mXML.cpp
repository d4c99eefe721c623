#include "mXML.h"

#include "CodePage.h"
#include "DateFormat.h"
#include "FileIO.h"
#include "NumberFormat.h"
#include "Paths.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

// Where the tags of one document are. One pass finds every "<" and the name after it, up
// to a blank, a ">" or the next "<", and files the place under that name ("/b" for a
// closing tag) by what ends it: "<b>", "<b " or "<b />". Every search for a name is then
// a lookup, however many names are asked. A name holding a blank, ">" or "<" (or none at
// all) is never filed that way; its tags are searched for as plain text, once each.
class Indice {
public:
    using Posicoes = std::vector<qsizetype>;

    struct Marcas {
        Posicoes fechada; // "<b>"
        Posicoes aberta;  // "<b " (attributes follow)
        Posicoes vazia;   // "<b />"
    };

    explicit Indice(const QString &texto) : fTexto(texto) {}

    const QString &Texto() const { return fTexto; }

    // The tags of a name the pass files; null when the document has none.
    const Marcas *DoNome(QStringView nome)
    {
        if (fVagas.empty())
            Monta();
        const Vaga &v = Procura(Hash(nome.utf16(), nome.size()), nome);
        return v.marcas ? &fMarcas[v.marcas - 1] : nullptr;
    }

    // Every place of a text, for the names the pass cannot file.
    const Posicoes &DoTexto(const QString &padrao)
    {
        auto it = fOcorre.find(padrao);
        if (it == fOcorre.end()) {
            Posicoes posicoes;
            for (qsizetype p = fTexto.indexOf(padrao); p >= 0; p = fTexto.indexOf(padrao, p + 1))
                posicoes.push_back(p);
            it = fOcorre.emplace(padrao, std::move(posicoes)).first;
        }
        return it->second;
    }

    static bool Arquivavel(QStringView nome)
    {
        return !nome.isEmpty() && !nome.contains(u' ') && !nome.contains(u'>') && !nome.contains(u'<');
    }

private:
    void Monta()
    {
        fVagas.resize(64);
        const char16_t *s = QStringView(fTexto).utf16();
        const qsizetype n = fTexto.size();
        qsizetype p = 0;
        while (p < n && s[p] != u'<')
            ++p;
        while (p < n) {
            qsizetype q = p + 1;
            std::size_t h = kBaseHash;
            while (q < n && s[q] != u' ' && s[q] != u'>' && s[q] != u'<')
                h = (h ^ s[q++]) * kPrimoHash;
            if (q >= n)
                break;
            if (q > p + 1 && s[q] != u'<') {
                Marcas &m = Arquiva(h, QStringView(s + p + 1, q - p - 1));
                if (s[q] == u'>') {
                    m.fechada.push_back(p);
                } else {
                    m.aberta.push_back(p);
                    if (q + 2 < n && s[q + 1] == u'/' && s[q + 2] == u'>')
                        m.vazia.push_back(p);
                }
            }
            p = q;
            while (p < n && s[p] != u'<')
                ++p;
        }
    }

    // Names are short and few: a plain hash over their units, taken while the pass reads
    // them, and a small open table.
    static constexpr std::size_t kBaseHash = 14695981039346656037ull;
    static constexpr std::size_t kPrimoHash = 1099511628211ull;
    static std::size_t Hash(const char16_t *s, qsizetype n)
    {
        std::size_t h = kBaseHash;
        for (qsizetype i = 0; i < n; ++i)
            h = (h ^ s[i]) * kPrimoHash;
        return h;
    }

    struct Vaga {
        std::size_t hash = 0;
        QStringView nome;       // in fTexto
        std::size_t marcas = 0; // in fMarcas, from 1; 0 while free
    };

    // The name's slot, or the free one where it would go.
    Vaga &Procura(std::size_t hash, QStringView nome)
    {
        const std::size_t mascara = fVagas.size() - 1;
        for (std::size_t i = (hash ^ (hash >> 29)) & mascara;; i = (i + 1) & mascara) {
            Vaga &v = fVagas[i];
            if (!v.marcas || (v.hash == hash && v.nome == nome))
                return v;
        }
    }

    Marcas &Arquiva(std::size_t hash, QStringView nome)
    {
        Vaga *v = &Procura(hash, nome);
        if (!v->marcas) {
            if ((fMarcas.size() + 1) * 2 > fVagas.size()) {
                std::vector<Vaga> antigas(fVagas.size() * 2);
                antigas.swap(fVagas);
                for (const Vaga &a : antigas)
                    if (a.marcas)
                        Procura(a.hash, a.nome) = a;
                v = &Procura(hash, nome);
            }
            fMarcas.emplace_back();
            *v = {hash, nome, fMarcas.size()};
        }
        return fMarcas[v->marcas - 1];
    }

    QString fTexto;           // held, so its buffer can neither change nor go while indexed
    std::vector<Vaga> fVagas; // empty until the pass
    std::vector<Marcas> fMarcas;
    std::map<QString, Posicoes> fOcorre;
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

// The four tags of one name in one document, looked up once per call.
class Tags {
public:
    Tags(Indice &ix, const QString &chave) : fIx(ix), fAbre(chave.size() + 2), fFecha(chave.size() + 3)
    {
        if (Indice::Arquivavel(chave)) {
            if (const Indice::Marcas *m = ix.DoNome(chave)) {
                fPosAbre = &m->fechada;
                fPosAtrib = &m->aberta;
                fPosVazia = &m->vazia;
            }
            if (const Indice::Marcas *m = ix.DoNome(u'/' + chave))
                fPosFecha = &m->fechada;
        } else {
            fPosAbre = &ix.DoTexto(u'<' + chave + u'>');
            fPosFecha = &ix.DoTexto(u"</"_s + chave + u'>');
            fPosVazia = &ix.DoTexto(u'<' + chave + u" />"_s);
            fPosAtrib = &ix.DoTexto(u'<' + chave + u' ');
        }
    }

    const QString &Texto() const { return fIx.Texto(); }
    qsizetype TamanhoAbre() const { return fAbre; }
    qsizetype TamanhoFecha() const { return fFecha; }

    // The first of each starting at `de` or later and ending by `ate`; -1 when none.
    qsizetype Abre(qsizetype de, qsizetype ate) const { return Proxima(fPosAbre, fAbre, de, ate); }
    qsizetype Fecha(qsizetype de, qsizetype ate) const { return Proxima(fPosFecha, fFecha, de, ate); }
    qsizetype Vazia(qsizetype de, qsizetype ate) const { return Proxima(fPosVazia, fAbre + 2, de, ate); }
    qsizetype ComAtributos(qsizetype de, qsizetype ate) const { return Proxima(fPosAtrib, fAbre, de, ate); }

private:
    static qsizetype Proxima(const Indice::Posicoes *v, qsizetype tamanho, qsizetype de, qsizetype ate)
    {
        if (!v)
            return -1;
        const auto achou = std::lower_bound(v->begin(), v->end(), std::max<qsizetype>(de, 0));
        if (achou == v->end() || *achou + tamanho > ate)
            return -1;
        return *achou;
    }

    Indice &fIx;
    qsizetype fAbre;
    qsizetype fFecha;
    const Indice::Posicoes *fPosAbre = nullptr;
    const Indice::Posicoes *fPosFecha = nullptr;
    const Indice::Posicoes *fPosVazia = nullptr;
    const Indice::Posicoes *fPosAtrib = nullptr;
};

// The first `padrao` in [de, ate); -1 when none. Read in place, not indexed: the search
// starts inside the element it ends, and the next element is searched for after it, so a
// repeated read still reads each part of the text once.
template <class Padrao> qsizetype Acha(const QString &texto, Padrao padrao, qsizetype de, qsizetype ate)
{
    if (de >= ate)
        return -1;
    const qsizetype p = QStringView(texto).sliced(de, ate - de).indexOf(padrao);
    return p < 0 ? -1 : de + p;
}

struct Trecho {
    qsizetype inicio = 0;
    qsizetype fim = 0;
};

// One element inside [vista.inicio, vista.fim) from `de`; the text's span and where the
// next search starts.
bool UmElemento(const Tags &tags, Trecho vista, qsizetype de, bool manterTag, Trecho &achado, qsizetype &proxima)
{
    const qsizetype pAbre = tags.Abre(de, vista.fim);
    const qsizetype pFecha = tags.Fecha(de, vista.fim);
    qsizetype inicio = 0;
    if (pAbre < 0) {
        if (tags.Vazia(de, vista.fim) >= 0)
            return false;
        const qsizetype pAtrib = tags.ComAtributos(de, vista.fim);
        if (pAtrib < 0)
            return false;
        const qsizetype maior = Acha(tags.Texto(), u'>', pAtrib, vista.fim);
        if (maior < 0)
            return false;
        // An attributed tag that closes itself ("<b x="1"/>") has no text, never the
        // markup of the elements after it; with its tags kept it is the whole element.
        if (tags.Texto().at(maior - 1) == u'/') {
            if (!manterTag)
                return false;
            proxima = maior;
            achado = {pAtrib, maior + 1};
            return true;
        }
        inicio = manterTag ? pAtrib : maior + 1;
    } else {
        inicio = manterTag ? pAbre : pAbre + tags.TamanhoAbre();
    }
    qsizetype fim = pFecha;
    bool fechadoNaTag = false;
    if (fim < 0) {
        fim = Acha(tags.Texto(), u"/>", inicio, vista.fim);
        if (fim < 0)
            return false;
        fechadoNaTag = true;
    }
    proxima = fim + 1;
    if (manterTag)
        fim += fechadoNaTag ? 2 : tags.TamanhoFecha();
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
        if (!UmElemento(Tags(*ix, chave), vista, vista.inicio, manterTag, achado, proxima))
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
    const Tags tags(*ix, chave);
    const Trecho vista{0, xml.size()};
    Trecho achado;
    for (qsizetype de = 0, proxima = 0; UmElemento(tags, vista, de, manterTag, achado, proxima); de = proxima)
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

// The text's lines each ended by CR LF, whatever ended them (CR LF, CR or LF): what the
// file's lines joined that way give, built in one copy, or none for a text of one line.
QString LinhasComCrLf(QString texto)
{
    const QStringView t(texto);
    const qsizetype n = t.size();
    qsizetype cr = t.indexOf(u'\r');
    qsizetype lf = t.indexOf(u'\n');
    if (n == 0)
        return texto;
    if (cr < 0 && lf < 0)
        return texto.append(u"\r\n"_s);
    QString r;
    r.reserve(n + n / 32 + 2);
    for (qsizetype inicio = 0; inicio < n;) {
        if (cr >= 0 && cr < inicio)
            cr = t.indexOf(u'\r', inicio);
        if (lf >= 0 && lf < inicio)
            lf = t.indexOf(u'\n', inicio);
        const qsizetype quebra = cr < 0 ? lf : lf < 0 ? cr : std::min(cr, lf);
        const qsizetype fim = quebra < 0 ? n : quebra;
        r.append(t.sliced(inicio, fim - inicio)).append(u"\r\n"_s);
        inicio = fim + 1 < n && t[fim] == u'\r' && t[fim + 1] == u'\n' ? fim + 2 : fim + 1;
    }
    return r;
}

} // namespace

TmXMLLeitura::TmXMLLeitura(const QString &asArquivo) : tsArquivo(asArquivo)
{
    if (tsArquivo.isEmpty())
        return;
    // The ANSI code page, no mark detection: a UTF-8 file's accents arrive as their bytes.
    tsXML = LinhasComCrLf(plat::AnsiToString(plat::ReadWholeFile(plat::ToNativePath(tsArquivo), tsArquivo)));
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
    if (!UmElemento(Tags(*ix, asChave), {0, asXML.size()}, aiPosInicial - 1, abManterTag, achado, proxima))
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
    if (!r.contains(u'&'))
        return r;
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
