// The XML reader against its text-search rule written out plainly here, one search at a
// time without any index: one element from a start position, with and without its tags,
// paths, repeated elements and attributes. The input's first line holds names separated
// by blanks (a number is a start position instead); the rest is the XML text, and the
// names found in that text are tried as well. Without a line break all of it is the text.

#include "FuzzSupport.h"
#include "mXML.h"

#include <QStringList>
#include <algorithm>
#include <climits>
#include <optional>
#include <string_view>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

// ---- The rule, one search after the other ----

// The first occurrence at `de` or later; -1 when none.
qsizetype Acha(const QString &texto, const QString &padrao, qsizetype de)
{
    const std::u16string_view t(QStringView(texto).utf16(), static_cast<std::size_t>(texto.size()));
    const std::u16string_view p(QStringView(padrao).utf16(), static_cast<std::size_t>(padrao.size()));
    const std::size_t achou = t.find(p, static_cast<std::size_t>(std::max<qsizetype>(de, 0)));
    return achou == std::u16string_view::npos ? -1 : static_cast<qsizetype>(achou);
}

// Patterns are joined by appending, not with operator+: under AddressSanitizer the
// allocation of a QStringBuilder result, made inside Qt, unwinds through stale stack
// contents, and every new stack trace it records stays for the rest of the run.
QString Une(std::initializer_list<QStringView> partes)
{
    QString r;
    for (const QStringView p : partes)
        r.append(p);
    return r;
}

// The texts searched for one name.
struct Tags {
    explicit Tags(const QString &n)
        : abre(Une({u"<", n, u">"})), fecha(Une({u"</", n, u">"})), vazia(Une({u"<", n, u" />"})),
          comAtributos(Une({u"<", n, u" "}))
    {
    }
    QString abre, fecha, vazia, comAtributos;
};

struct Elemento {
    QString texto;
    qsizetype proxima = 0;
};

std::optional<Elemento> Um(const QString &xml, const Tags &t, qsizetype de, bool manterTag)
{
    const qsizetype pAbre = Acha(xml, t.abre, de);
    const qsizetype pFecha = Acha(xml, t.fecha, de);
    qsizetype inicio = 0;
    if (pAbre < 0) {
        if (Acha(xml, t.vazia, de) >= 0)
            return std::nullopt;
        const qsizetype pAtrib = Acha(xml, t.comAtributos, de);
        if (pAtrib < 0)
            return std::nullopt;
        const qsizetype maior = Acha(xml, u">"_s, pAtrib + t.comAtributos.size());
        if (maior < 0)
            return std::nullopt;
        if (xml[maior - 1] == u'/') {
            if (!manterTag)
                return std::nullopt;
            return Elemento{xml.mid(pAtrib, maior + 1 - pAtrib), maior};
        }
        inicio = manterTag ? pAtrib : maior + 1;
    } else {
        inicio = manterTag ? pAbre : pAbre + t.abre.size();
    }
    qsizetype fim = pFecha;
    qsizetype depois = t.fecha.size();
    if (fim < 0) {
        fim = Acha(xml, u"/>"_s, inicio);
        if (fim < 0)
            return std::nullopt;
        depois = 2;
    }
    const qsizetype proxima = fim + 1;
    if (manterTag)
        fim += depois;
    if (fim <= inicio)
        return std::nullopt;
    return Elemento{xml.mid(inicio, fim - inicio), proxima};
}

std::optional<QString> Caminho(const QString &xml, const std::vector<const Tags *> &passos, bool manterTag)
{
    if (passos.empty())
        return std::nullopt;
    QString texto = xml;
    for (const Tags *t : passos) {
        const auto e = Um(texto, *t, 0, manterTag);
        if (!e)
            return std::nullopt;
        texto = e->texto;
    }
    return texto;
}

QStringList Todos(const QString &xml, const Tags &t, bool manterTag)
{
    QStringList r;
    qsizetype de = 0;
    for (auto e = Um(xml, t, de, manterTag); e; e = Um(xml, t, de, manterTag)) {
        r << e->texto;
        de = e->proxima;
    }
    return r;
}

// Unicode's white space, listed.
bool Branco(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x09 && u <= 0x0D) || u == 0x20 || u == 0x85 || u == 0xA0 || u == 0x1680 ||
           (u >= 0x2000 && u <= 0x200A) || u == 0x2028 || u == 0x2029 || u == 0x202F || u == 0x205F || u == 0x3000;
}

std::optional<QString> Atributo(const QString &xml, const QString &nome, const QString &attr)
{
    const QString abre = Une({u"<", nome, u" "});
    const qsizetype p = Acha(xml, abre, 0);
    if (p < 0)
        return std::nullopt;
    const qsizetype maior = Acha(xml, u">"_s, p + abre.size());
    if (maior < 0)
        return std::nullopt;
    qsizetype b = p + abre.size(), e = maior;
    while (b < e && xml[b].unicode() <= 32)
        ++b;
    while (e > b && xml[e - 1].unicode() <= 32)
        --e;
    const QString atributos = xml.mid(b, e - b);
    const QString marca = Une({attr, u"=\""});
    for (qsizetype q = Acha(atributos, marca, 0); q >= 0; q = Acha(atributos, marca, q + 1)) {
        if (q > 0 && !Branco(atributos[q - 1]))
            continue;
        const qsizetype valor = q + marca.size();
        const qsizetype aspas = Acha(atributos, u"\""_s, valor);
        if (aspas < 0)
            return std::nullopt;
        return atributos.mid(valor, aspas - valor);
    }
    return std::nullopt;
}

// ---- The input ----

// What ends a tag's or an attribute's name in the text.
bool FimDeNome(QChar c)
{
    return c.unicode() <= 32 || c == u'<' || c == u'>' || c == u'/' || c == u'=' || c == u'"';
}

void Junta(QStringList &lista, const QString &nome, qsizetype limite)
{
    if (lista.size() < limite && !lista.contains(nome))
        lista << nome;
}

struct Entrada {
    QString xml;
    QList<QStringList> caminhos;
    QStringList nomes;      // those, then the text's own
    std::vector<Tags> tags; // of each name
    QStringList doTexto;    // the text's own, for paths
    QStringList atributos;
    QList<int> posicoes; // 1-based, as the reader takes them
};

Entrada Le(const std::uint8_t *data, std::size_t size)
{
    Entrada e;
    const QByteArrayView bytes(data, static_cast<qsizetype>(size));
    const qsizetype fimLinha = bytes.indexOf('\n');
    const QString cabecalho = fimLinha < 0 ? QString() : QString::fromUtf8(bytes.first(fimLinha));
    e.xml = fimLinha < 0 ? QString::fromUtf8(bytes) : QString::fromUtf8(bytes.sliced(fimLinha + 1));

    // A '>' ends a name as a blank does: the reader ends an attributed opening tag at the
    // first '>' from its '<', so a name holding one would end inside its own tag.
    QString palavra;
    for (const QChar c : Une({cabecalho, u" "})) {
        if (c != u' ' && c != u'>') {
            palavra += c;
            continue;
        }
        bool numero = false;
        const int n = palavra.toInt(&numero);
        if (numero)
            e.posicoes << n;
        else if (!palavra.isEmpty())
            Junta(e.nomes, palavra, 4);
        palavra.clear();
    }
    // Paths: the first line's names in their order, and none at all.
    e.caminhos = {e.nomes, {}};
    const QStringList doCabecalho = e.nomes;

    const QString &x = e.xml;
    for (qsizetype i = Acha(x, u"<"_s, 0); i >= 0; i = Acha(x, u"<"_s, i + 1)) {
        qsizetype j = i + 1;
        if (j < x.size() && x[j] == u'/')
            ++j;
        qsizetype k = j;
        while (k < x.size() && !FimDeNome(x[k]))
            ++k;
        Junta(e.doTexto, x.mid(j, k - j), 4);
        if (e.doTexto.size() == 4)
            break;
    }
    for (const QString &n : e.doTexto)
        Junta(e.nomes, n, 8);
    for (const QString &n : e.nomes)
        e.tags.emplace_back(n);
    // And of the text's own names: each within itself, the next one found within each,
    // and the first three in their order.
    for (qsizetype i = 0; i < e.doTexto.size(); ++i) {
        e.caminhos << QStringList{e.doTexto[i], e.doTexto[i]};
        if (i + 1 < e.doTexto.size())
            e.caminhos << QStringList{e.doTexto[i], e.doTexto[i + 1]};
    }
    if (e.doTexto.size() >= 3)
        e.caminhos << e.doTexto.first(3);
    e.atributos = doCabecalho;
    for (qsizetype q = Acha(x, u"=\""_s, 0); q >= 0 && e.atributos.size() < 6; q = Acha(x, u"=\""_s, q + 1)) {
        qsizetype k = q;
        while (k > 0 && !FimDeNome(x[k - 1]))
            --k;
        Junta(e.atributos, x.mid(k, q - k), 6);
    }
    return e;
}

// ---- The reader against the rule ----

// The message of a failed check, only written when one fails.
QString Onde(const QString &xml, const QString &o)
{
    return o + u" in «"_s + xml.left(200) + u'»';
}

template <class Local>
void ConfereTexto(bool achou, const QString &lido, const std::optional<QString> &esperado, const Local &onde)
{
    FUZZ_CHECK_MSG(achou == esperado.has_value() && lido == esperado.value_or(QString()),
                   onde() + u" read «"_s + lido + u"» expected "_s +
                       (esperado ? u'«' + *esperado + u'»' : u"nothing"_s));
}

std::optional<QString> Texto(const std::optional<Elemento> &e)
{
    return e ? std::optional(e->texto) : std::nullopt;
}

// Every form on one text, which `leitor` also holds as its loaded document.
void Confere(const TmXMLLeitura &leitor, const QString &xml, const Entrada &e)
{
    const QString lixo = u"lixo"_s;
    for (const bool manter : {false, true}) {
        const QString tags = manter ? u", tags kept"_s : QString();
        for (qsizetype i = 0; i < e.nomes.size(); ++i) {
            const QString &nome = e.nomes[i];
            const Tags &t = e.tags[static_cast<std::size_t>(i)];
            const auto onde = [&] { return Onde(xml, u'"' + nome + u'"' + tags); };
            QString lido = lixo;
            const std::optional<QString> primeiro = Texto(Um(xml, t, 0, manter));
            ConfereTexto(leitor.Elemento(xml, nome, lido, manter), lido, primeiro, onde);
            lido = lixo;
            ConfereTexto(leitor.Elemento(nome, lido, manter), lido, primeiro, [&] { return onde() + u" (loaded)"_s; });

            // One element from a position: a failure leaves the position alone, a success
            // moves it to where the rule's next search starts (1-based).
            const auto aPartir = [&](int &pos) {
                const auto esperado = pos >= 1 && pos <= xml.size() ? Um(xml, t, pos - 1, manter) : std::nullopt;
                const int antes = pos;
                const auto aqui = [&] { return onde() + u" from "_s + QString::number(antes); };
                QString r = lixo;
                const bool achou = leitor.Elemento(xml, nome, pos, r, manter);
                ConfereTexto(achou, r, Texto(esperado), aqui);
                FUZZ_CHECK_MSG(pos == (achou ? esperado->proxima + 1 : antes),
                               aqui() + u" moved to "_s + QString::number(pos));
                return achou ? std::optional(r) : std::nullopt;
            };
            for (int pos : e.posicoes)
                aPartir(pos);
            for (int pos : {INT_MIN, -1, 0, static_cast<int>(xml.size()), static_cast<int>(xml.size()) + 1, INT_MAX})
                aPartir(pos);

            // Walked from the start, element after element, as a caller reads a list: the
            // repeated form collects the same texts.
            const QStringList todos = Todos(xml, t, manter);
            QStringList caminhada;
            int pos = 1;
            while (const auto r = aPartir(pos))
                caminhada << *r;
            FUZZ_CHECK_MSG(caminhada == todos, onde() + u" walked "_s + caminhada.join(u'|'));
            for (const bool carregado : {false, true}) {
                QStringList lista{lixo};
                const bool achou =
                    carregado ? leitor.Elemento(nome, lista, manter) : leitor.Elemento(xml, nome, lista, manter);
                FUZZ_CHECK_MSG(achou == !todos.isEmpty() && lista == todos,
                               onde() + u" repeated "_s + lista.join(u'|') + u" expected "_s + todos.join(u'|'));
            }
        }

        for (const QStringList &c : e.caminhos) {
            const auto onde = [&] { return Onde(xml, u"path "_s + c.join(u'/') + tags); };
            std::vector<const Tags *> passos;
            for (const QString &nome : c)
                passos.push_back(&e.tags[static_cast<std::size_t>(e.nomes.indexOf(nome))]);
            const std::optional<QString> esperado = Caminho(xml, passos, manter);
            QString lido = lixo;
            ConfereTexto(leitor.Elemento(xml, c, lido, manter), lido, esperado, onde);
            lido = lixo;
            ConfereTexto(leitor.Elemento(c, lido, manter), lido, esperado, [&] { return onde() + u" (loaded)"_s; });
        }
    }

    for (const QString &nome : e.nomes)
        for (const QString &attr : e.atributos) {
            const auto onde = [&] { return Onde(xml, u"attribute "_s + attr + u" of "_s + nome); };
            const std::optional<QString> esperado = Atributo(xml, nome, attr);
            QString lido = lixo;
            ConfereTexto(leitor.Atributo(xml, nome, attr, lido), lido, esperado, onde);
            lido = lixo;
            ConfereTexto(leitor.Atributo(nome, attr, lido), lido, esperado, [&] { return onde() + u" (loaded)"_s; });
        }
}

// The reader keeps the index of its last few texts. Fixed texts read at the end push this
// input's texts out, so a run frees what it allocated and libFuzzer does not take the
// kept indexes for a leak and check every run with the leak detector.
void Esquece(const TmXMLLeitura &leitor)
{
    static const QStringList fixos = {u"<a>1</a>"_s, u"<a>2</a>"_s, u"<a>3</a>"_s, u"<a>4</a>"_s,
                                      u"<a>5</a>"_s, u"<a>6</a>"_s, u"<a>7</a>"_s, u"<a>8</a>"_s};
    for (const QString &f : fixos) {
        QString r;
        FUZZ_CHECK_MSG(leitor.Elemento(f, u"a"_s, r) && r == f.mid(3, 1), f);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    {
        const Entrada e = Le(data, size);
        TmXMLLeitura leitor;
        leitor.tsXML = e.xml;
        Confere(leitor, e.xml, e);
        // The text turned by one character, changed in place after it was read: a text of
        // the same size is never answered from the first one's index.
        QString girado = e.xml;
        if (girado.size() > 1) {
            std::rotate(girado.begin(), girado.begin() + 1, girado.end());
            leitor.tsXML = girado;
            Confere(leitor, girado, e);
        }
    }
    Esquece(TmXMLLeitura());
    return 0;
}
