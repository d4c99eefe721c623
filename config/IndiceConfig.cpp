#include "IndiceConfig.h"

#include <QByteArrayView>
#include <algorithm>
#include <limits>

namespace {

// FNV-1a over UTF-16 code units; 0 stays free to mean "none".
constexpr std::uint32_t HashInicio = 2166136261u;
inline std::uint32_t HashPasso(std::uint32_t h, char16_t u)
{
    return (h ^ u) * 16777619u;
}

std::uint32_t HashDeMaiusculas(QStringView maiusc)
{
    std::uint32_t h = HashInicio;
    for (QChar c : maiusc)
        h = HashPasso(h, c.unicode());
    return h | 1u;
}

// The hash of ASCII text upper-cased, the same over its bytes as over its UTF-16 form;
// 0 when a unit is not ASCII.
template <typename Unidade> std::uint32_t HashAsciiMaiusc(const Unidade *texto, qsizetype n)
{
    std::uint32_t h = HashInicio;
    for (qsizetype i = 0; i < n; ++i) {
        auto u = static_cast<char16_t>(texto[i]);
        if (u >= 0x80)
            return 0;
        if (u >= u'a' && u <= u'z')
            u -= 32;
        h = HashPasso(h, u);
    }
    return h | 1u;
}

// The hash of the upper-cased text, without building it when the text is ASCII.
std::uint32_t HashMaiusc(QStringView texto)
{
    const std::uint32_t h = HashAsciiMaiusc(texto.utf16(), texto.size());
    return h != 0 ? h : HashDeMaiusculas(texto.toString().toUpper());
}

std::uint32_t HashNome(QStringView linha)
{
    const qsizetype igual = linha.indexOf(u'=');
    return igual < 0 ? 0 : HashMaiusc(linha.first(igual));
}

std::uint32_t HashCabecalho(QStringView linha)
{
    return !linha.isEmpty() && linha[0] == u'[' ? HashMaiusc(linha) : 0;
}

// Both hashes straight from a line's bytes, in the code page or UTF-8, where the parts
// they cover are ASCII ('=' and '[' are single bytes in both); false otherwise. A line
// whose first byte is not ASCII may start with a UTF-8 mark, which decoding drops, so
// its text is hashed instead.
bool HashesDosBytes(QByteArrayView bytes, std::uint32_t &nome, std::uint32_t &cabecalho)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    if (!bytes.isEmpty() && p[0] >= 0x80)
        return false;
    const qsizetype igual = bytes.indexOf('=');
    nome = igual < 0 ? 0 : HashAsciiMaiusc(p, igual);
    cabecalho = !bytes.isEmpty() && p[0] == '[' ? HashAsciiMaiusc(p, bytes.size()) : 0;
    return (igual < 0 || nome != 0) && (bytes.isEmpty() || p[0] != '[' || cabecalho != 0);
}

// Whether the text, upper-cased, equals maiusc (already upper-cased).
bool IgualMaiusc(QStringView texto, QStringView maiusc)
{
    if (texto.size() == maiusc.size()) {
        qsizetype i = 0;
        for (; i < texto.size(); ++i) {
            char16_t u = texto[i].unicode();
            if (u >= 0x80)
                break;
            if (u >= u'a' && u <= u'z')
                u -= 32;
            // An ASCII prefix upper-cases in place, so a difference here is final.
            if (u != maiusc[i].unicode())
                return false;
        }
        if (i == texto.size())
            return true;
    }
    return texto.toString().toUpper() == maiusc;
}

QString Cabecalho(const QString &Secao)
{
    return u'[' + Secao.toUpper() + u']';
}

} // namespace

// --- building ---

void TIndiceConfig::Garante() const
{
    // Built by the first lookup, so a document that is only loaded and saved never
    // upper-cases a line.
    if (!fPronto)
        Monta();
}

void TIndiceConfig::Monta() const
{
    fBlocos.clear();
    fEntradas.clear();
    std::vector<Entrada> abertas; // of the block being read
    const auto fecha = [&] {
        if (fBlocos.empty())
            return;
        // First line per hash: sorted by hash, then line, keeping the first of each.
        std::sort(abertas.begin(), abertas.end(), [](Entrada a, Entrada b) {
            return a.hash != b.hash ? a.hash < b.hash : a.deslocamento < b.deslocamento;
        });
        abertas.erase(
            std::unique(abertas.begin(), abertas.end(), [](Entrada a, Entrada b) { return a.hash == b.hash; }),
            abertas.end());
        Bloco &b = fBlocos.back();
        b.entradas = static_cast<std::uint32_t>(fEntradas.size());
        b.total = static_cast<std::uint32_t>(abertas.size());
        fEntradas.insert(fEntradas.end(), abertas.begin(), abertas.end());
        abertas.clear();
    };

    QString rascunho;
    const qsizetype n = fLinhas.size();
    for (qsizetype i = 0; i < n; ++i) {
        std::uint32_t nome = 0;
        std::uint32_t cabecalho = 0;
        QByteArrayView bytes;
        if (!fLinhas.BytesOriginais(i, bytes) || !HashesDosBytes(bytes, nome, cabecalho)) {
            const QStringView linha = fLinhas.Vista(i, rascunho);
            nome = HashNome(linha);
            cabecalho = HashCabecalho(linha);
        }
        // A header's own "=" makes it a key of the block above, which it closes.
        if (nome != 0 && !fBlocos.empty())
            abertas.push_back({nome, static_cast<std::uint32_t>(i - fBlocos.back().inicio)});
        if (cabecalho != 0) {
            fecha();
            fBlocos.push_back({static_cast<std::uint32_t>(i), cabecalho, 0, 0});
        }
    }
    fecha();
    // Grown by doubling: the slack would be a good part of a large document's memory.
    fEntradas.shrink_to_fit();
    fBlocos.shrink_to_fit();
    MontaPorCabecalho();
    fPronto = true;
}

void TIndiceConfig::MontaPorCabecalho() const
{
    fPorCabecalho.clear();
    fPorCabecalho.reserve(fBlocos.size());
    for (std::size_t b = 0; b < fBlocos.size(); ++b)
        fPorCabecalho.emplace_back(fBlocos[b].hashCab, static_cast<std::uint32_t>(b));
    std::sort(fPorCabecalho.begin(), fPorCabecalho.end());
}

void TIndiceConfig::Invalida()
{
    fPronto = false;
    fBlocos.clear();
    fEntradas.clear();
    fPorCabecalho.clear();
}

// --- helpers ---

qsizetype TIndiceConfig::BlocoAcima(qsizetype i) const
{
    const auto k = std::partition_point(fBlocos.begin(), fBlocos.end(),
                                        [i](const Bloco &b) { return static_cast<qsizetype>(b.inicio) < i; });
    return (k - fBlocos.begin()) - 1;
}

qsizetype TIndiceConfig::FimDoAlcance(std::size_t b) const
{
    return b + 1 < fBlocos.size() ? static_cast<qsizetype>(fBlocos[b + 1].inicio) : fLinhas.size() - 1;
}

const TIndiceConfig::Entrada *TIndiceConfig::Procura(std::size_t b, std::uint32_t hash) const
{
    const Entrada *inicio = fEntradas.data() + fBlocos[b].entradas;
    const Entrada *fim = inicio + fBlocos[b].total;
    const Entrada *e = std::lower_bound(inicio, fim, hash, [](Entrada a, std::uint32_t h) { return a.hash < h; });
    return e != fim && e->hash == hash ? e : nullptr;
}

TIndiceConfig::Entrada *TIndiceConfig::Procura(std::size_t b, std::uint32_t hash)
{
    return const_cast<Entrada *>(std::as_const(*this).Procura(b, hash));
}

void TIndiceConfig::AcrescentaEntrada(std::size_t b, std::uint32_t hash, std::uint32_t deslocamento)
{
    const auto inicio = fEntradas.begin() + fBlocos[b].entradas;
    const auto fim = inicio + fBlocos[b].total;
    const auto e = std::lower_bound(inicio, fim, hash, [](Entrada a, std::uint32_t h) { return a.hash < h; });
    fEntradas.insert(e, Entrada{hash, deslocamento});
    ++fBlocos[b].total;
    for (std::size_t k = b + 1; k < fBlocos.size(); ++k)
        ++fBlocos[k].entradas;
}

void TIndiceConfig::RetiraEntrada(std::size_t b, Entrada *e)
{
    fEntradas.erase(fEntradas.begin() + (e - fEntradas.data()));
    --fBlocos[b].total;
    for (std::size_t k = b + 1; k < fBlocos.size(); ++k)
        --fBlocos[k].entradas;
}

void TIndiceConfig::DeslocaEntradas(std::size_t b, std::uint32_t apartirDe, int delta)
{
    Entrada *e = fEntradas.data() + fBlocos[b].entradas;
    for (Entrada *fim = e + fBlocos[b].total; e != fim; ++e)
        if (e->deslocamento >= apartirDe)
            e->deslocamento = static_cast<std::uint32_t>(static_cast<qsizetype>(e->deslocamento) + delta);
}

void TIndiceConfig::DeslocaBlocos(std::size_t b, qsizetype delta)
{
    for (std::size_t k = b; k < fBlocos.size(); ++k)
        fBlocos[k].inicio = static_cast<std::uint32_t>(static_cast<qsizetype>(fBlocos[k].inicio) + delta);
}

std::uint32_t TIndiceConfig::HashNomeDaLinha(qsizetype i) const
{
    std::uint32_t nome = 0;
    std::uint32_t cabecalho = 0;
    QByteArrayView bytes;
    if (fLinhas.BytesOriginais(i, bytes) && HashesDosBytes(bytes, nome, cabecalho))
        return nome;
    QString rascunho;
    return HashNome(fLinhas.Vista(i, rascunho));
}

qsizetype TIndiceConfig::ProximaComHash(qsizetype de, qsizetype ate, std::uint32_t hash) const
{
    for (qsizetype i = de; i <= ate; ++i)
        if (HashNomeDaLinha(i) == hash)
            return i;
    return -1;
}

bool TIndiceConfig::EhCabecalho(qsizetype i) const
{
    const qsizetype k = BlocoAcima(i + 1);
    return k >= 0 && static_cast<qsizetype>(fBlocos[static_cast<std::size_t>(k)].inicio) == i;
}

// --- lookups ---

qsizetype TIndiceConfig::Secao(const QString &Secao) const
{
    Garante();
    const QString alvo = Cabecalho(Secao);
    const std::uint32_t hash = HashDeMaiusculas(alvo);
    QString rascunho;
    for (auto p = std::lower_bound(fPorCabecalho.begin(), fPorCabecalho.end(), std::pair{hash, 0u});
         p != fPorCabecalho.end() && p->first == hash; ++p) {
        const qsizetype linha = fBlocos[p->second].inicio;
        if (IgualMaiusc(fLinhas.Vista(linha, rascunho), alvo))
            return linha;
    }
    return -1;
}

qsizetype TIndiceConfig::Chave(const QString &Secao, const QString &Item) const
{
    Garante();
    const QString cabecalho = Cabecalho(Secao);
    const std::uint32_t hashCab = HashDeMaiusculas(cabecalho);
    const QString nome = Item.toUpper();
    const std::uint32_t hashNome = HashDeMaiusculas(nome);
    QString rascunho;
    // The blocks of this header in file order: the first one holding the name has the
    // first such line of the file.
    for (auto p = std::lower_bound(fPorCabecalho.begin(), fPorCabecalho.end(), std::pair{hashCab, 0u});
         p != fPorCabecalho.end() && p->first == hashCab; ++p) {
        const std::size_t b = p->second;
        const qsizetype base = fBlocos[b].inicio;
        if (!IgualMaiusc(fLinhas.Vista(base, rascunho), cabecalho))
            continue;
        const Entrada *e = Procura(b, hashNome);
        if (e == nullptr)
            continue;
        const qsizetype fim = FimDoAlcance(b);
        for (qsizetype i = base + e->deslocamento; i >= 0; i = ProximaComHash(i + 1, fim, hashNome)) {
            const QStringView linha = fLinhas.Vista(i, rascunho);
            const qsizetype igual = linha.indexOf(u'=');
            if (igual >= 0 && IgualMaiusc(linha.first(igual), nome))
                return i;
        }
    }
    return -1;
}

qsizetype TIndiceConfig::FimDaSecao(qsizetype cabecalho) const
{
    Garante();
    const qsizetype k = BlocoAcima(cabecalho + 1);
    return k >= 0 && static_cast<std::size_t>(k) + 1 < fBlocos.size()
               ? static_cast<qsizetype>(fBlocos[static_cast<std::size_t>(k) + 1].inicio)
               : fLinhas.size();
}

// --- changes ---

void TIndiceConfig::Inserida(qsizetype i)
{
    if (!fPronto)
        return;
    QString rascunho;
    const QStringView linha = fLinhas.Vista(i, rascunho);
    const std::uint32_t hashNome = HashNome(linha);
    if (const std::uint32_t hashCab = HashCabecalho(linha); hashCab != 0) {
        // A new last section is the common case; anything else moves blocks around.
        if (i != fLinhas.size() - 1) {
            Invalida();
            return;
        }
        if (hashNome != 0 && !fBlocos.empty() && Procura(fBlocos.size() - 1, hashNome) == nullptr)
            AcrescentaEntrada(fBlocos.size() - 1, hashNome, static_cast<std::uint32_t>(i - fBlocos.back().inicio));
        const auto novo = static_cast<std::uint32_t>(fBlocos.size());
        fBlocos.push_back({static_cast<std::uint32_t>(i), hashCab, static_cast<std::uint32_t>(fEntradas.size()), 0});
        const std::pair par{hashCab, novo};
        fPorCabecalho.insert(std::upper_bound(fPorCabecalho.begin(), fPorCabecalho.end(), par), par);
        return;
    }
    const qsizetype b = BlocoAcima(i);
    if (b >= 0) {
        const auto bloco = static_cast<std::size_t>(b);
        const auto rel = static_cast<std::uint32_t>(i - fBlocos[bloco].inicio);
        DeslocaEntradas(bloco, rel, +1);
        if (hashNome != 0) {
            if (Entrada *e = Procura(bloco, hashNome))
                e->deslocamento = std::min(e->deslocamento, rel);
            else
                AcrescentaEntrada(bloco, hashNome, rel);
        }
    }
    DeslocaBlocos(static_cast<std::size_t>(b + 1), +1);
}

void TIndiceConfig::Trocando(qsizetype i, QStringView novaLinha)
{
    if (!fPronto)
        return;
    if (EhCabecalho(i) || HashCabecalho(novaLinha) != 0) {
        Invalida();
        return;
    }
    const std::uint32_t antigo = HashNomeDaLinha(i);
    const std::uint32_t novo = HashNome(novaLinha);
    const qsizetype b = BlocoAcima(i);
    if (antigo == novo || b < 0)
        return;
    const auto bloco = static_cast<std::size_t>(b);
    const qsizetype base = fBlocos[bloco].inicio;
    const auto rel = static_cast<std::uint32_t>(i - base);
    if (antigo != 0) {
        if (Entrada *e = Procura(bloco, antigo); e != nullptr && e->deslocamento == rel) {
            if (const qsizetype j = ProximaComHash(i + 1, FimDoAlcance(bloco), antigo); j >= 0)
                e->deslocamento = static_cast<std::uint32_t>(j - base);
            else
                RetiraEntrada(bloco, e);
        }
    }
    if (novo != 0) {
        if (Entrada *e = Procura(bloco, novo))
            e->deslocamento = std::min(e->deslocamento, rel);
        else
            AcrescentaEntrada(bloco, novo, rel);
    }
}

void TIndiceConfig::Removendo(qsizetype inicio, qsizetype quantidade)
{
    if (!fPronto || quantidade <= 0)
        return;
    const qsizetype fimRemovido = inicio + quantidade;
    const qsizetype acima = BlocoAcima(inicio);
    const auto primeiroDepois = static_cast<std::size_t>(acima + 1);
    const bool cabecalhoNoMeio =
        primeiroDepois < fBlocos.size() && static_cast<qsizetype>(fBlocos[primeiroDepois].inicio) < fimRemovido;

    if (!cabecalhoNoMeio) {
        if (acima >= 0) {
            const auto bloco = static_cast<std::size_t>(acima);
            const qsizetype base = fBlocos[bloco].inicio;
            const qsizetype fim = FimDoAlcance(bloco);
            const auto rel = static_cast<std::uint32_t>(inicio - base);
            const auto relFim = static_cast<std::uint32_t>(fimRemovido - base);
            // A removed first occurrence passes to the next line of the block with that name.
            std::vector<std::uint32_t> semLinha;
            Entrada *e = fEntradas.data() + fBlocos[bloco].entradas;
            for (Entrada *ultima = e + fBlocos[bloco].total; e != ultima; ++e) {
                if (e->deslocamento >= relFim) {
                    e->deslocamento -= static_cast<std::uint32_t>(quantidade);
                } else if (e->deslocamento >= rel) {
                    if (const qsizetype j = ProximaComHash(fimRemovido, fim, e->hash); j >= 0)
                        e->deslocamento = static_cast<std::uint32_t>(j - quantidade - base);
                    else
                        semLinha.push_back(e->hash);
                }
            }
            for (std::uint32_t hash : semLinha)
                RetiraEntrada(bloco, Procura(bloco, hash));
        }
        DeslocaBlocos(primeiroDepois, -quantidade);
        return;
    }

    // One whole section, header to the next header or the end: the section removal.
    const std::size_t k = primeiroDepois;
    const bool temProximo = k + 1 < fBlocos.size();
    const bool blocoInteiro =
        static_cast<qsizetype>(fBlocos[k].inicio) == inicio &&
        (temProximo ? static_cast<qsizetype>(fBlocos[k + 1].inicio) == fimRemovido : fimRemovido == fLinhas.size());
    if (!blocoInteiro) {
        Invalida();
        return;
    }
    // The block above ended on the removed header; it now ends on the next one.
    const std::uint32_t nomeDoRemovido = acima >= 0 ? HashNomeDaLinha(inicio) : 0;
    const std::uint32_t nomeDoProximo = acima >= 0 && temProximo ? HashNomeDaLinha(fimRemovido) : 0;

    fEntradas.erase(fEntradas.begin() + fBlocos[k].entradas,
                    fEntradas.begin() + fBlocos[k].entradas + fBlocos[k].total);
    for (std::size_t j = k + 1; j < fBlocos.size(); ++j)
        fBlocos[j].entradas -= fBlocos[k].total;
    fBlocos.erase(fBlocos.begin() + static_cast<qsizetype>(k));
    DeslocaBlocos(k, -quantidade);
    fPorCabecalho.erase(
        std::find_if(fPorCabecalho.begin(), fPorCabecalho.end(), [k](const auto &p) { return p.second == k; }));
    for (auto &p : fPorCabecalho)
        if (p.second > k)
            --p.second;

    if (acima >= 0) {
        const auto bloco = static_cast<std::size_t>(acima);
        const qsizetype base = fBlocos[bloco].inicio;
        if (nomeDoRemovido != 0)
            if (Entrada *e = Procura(bloco, nomeDoRemovido);
                e != nullptr && static_cast<qsizetype>(e->deslocamento) == inicio - base)
                RetiraEntrada(bloco, e);
        if (nomeDoProximo != 0 && Procura(bloco, nomeDoProximo) == nullptr)
            AcrescentaEntrada(bloco, nomeDoProximo, static_cast<std::uint32_t>(inicio - base));
    }
}
