/*
 * Keeps a lazily built index of a settings document's header lines and key names, reads the lines
 * through fLinhas, and patches the index as the document reports each change. Names and headers
 * are compared by an FNV-1a hash of their upper-cased text, forced odd so that 0 can mean "none".
 * Each hash is taken from the line's original bytes while they are ASCII, and from the decoded
 * line otherwise. Monta runs at the first lookup: it finds the blocks, sums their sizes and fills
 * the header hash table, and Indexa fills a block's keys when a lookup first reaches it. Inserida
 * is called after a line is inserted, and Trocando and Removendo before a line changes or lines
 * go, so they can still read the old text; a change they cannot patch calls Invalida, and the next
 * lookup rebuilds the index.
 */
#include "IndiceConfig.h"

#include <QByteArrayView>
#if defined(__SSE2__)
#include <xmmintrin.h>
#endif
#include <algorithm>
#include <array>

namespace {

// FNV-1a over UTF-16 code units; 0 stays free to mean "none".
constexpr std::uint32_t HashInicio = 2166136261u;
// One FNV-1a step: XOR the unit in, then multiply, wrapping modulo 2^32 as unsigned arithmetic
// does.
inline std::uint32_t HashPasso(std::uint32_t h, char16_t u)
{
    return (h ^ u) * 16777619u;
}

// maiusc must already be upper-cased. The OR with 1 makes the result odd, so it is never 0 and it
// suits Posicao's multiplication.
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
    // Takes the same steps as HashDeMaiusculas, so ASCII text hashes the same whether read as
    // bytes or as UTF-16. For example, "ab" and "AB" both hash the units 0x41 and 0x42.
    std::uint32_t h = HashInicio;
    for (qsizetype i = 0; i < n; ++i) {
        auto u = static_cast<char16_t>(texto[i]);
        // Real hashes are odd, so 0 here can only mean that a non-ASCII unit was found.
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
    // Non-ASCII text gets Qt's full Unicode upper-casing before it is hashed.
    return h != 0 ? h : HashDeMaiusculas(texto.toString().toUpper());
}

std::uint32_t HashNome(QStringView linha)
{
    const qsizetype igual = linha.indexOf(QChar(u'='));
    // The name is everything before the first '='. A line like "=x" has an empty name, which still
    // hashes to a nonzero value; a line with no '=' has no name and gives 0.
    return igual < 0 ? 0 : HashMaiusc(linha.first(igual));
}

std::uint32_t HashCabecalho(QStringView linha)
{
    // The whole line is hashed, brackets included, to match the "[NAME]" that Procurado builds for
    // a header search.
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
    // False when either hash that was needed stopped on a non-ASCII byte, so the caller hashes the
    // decoded line instead. For example, "k=é" succeeds because only "k" is hashed, while "[é]"
    // fails.
    return (igual < 0 || nome != 0) && (bytes.isEmpty() || p[0] != '[' || cabecalho != 0);
}

// Whether the text, upper-cased, equals maiusc, where its ASCII start settles it: 1 or 0,
// and -1 when a unit outside ASCII comes first and the whole text must be upper-cased.
// ASCII upper-cases in place, so a difference in that start is final.
template <typename Unidade> int IgualMaiuscAscii(const Unidade *texto, qsizetype n, QStringView maiusc)
{
    for (qsizetype i = 0; i < n; ++i) {
        auto u = static_cast<char16_t>(texto[i]);
        if (u >= 0x80)
            return -1;
        if (u >= u'a' && u <= u'z')
            u -= 32;
        // A text longer than maiusc, or a unit that differs after upper-casing, settles the result
        // as 0.
        if (i >= maiusc.size() || u != maiusc[i].unicode())
            return 0;
    }
    // Every unit matched, so only the lengths are left to compare. For example, "abc" against
    // "ABCD" gives 0.
    return n == maiusc.size() ? 1 : 0;
}

// Asks the processor for memory ahead of its use.
void Antecipa(const void *endereco)
{
#if defined(__SSE2__)
    // A hint only; a prefetch instruction does not fault on the address it is given.
    _mm_prefetch(static_cast<const char *>(endereco), _MM_HINT_T0);
#else
    (void)endereco;
#endif
}

const unsigned char *Unidades(QByteArrayView bytes)
{
    return reinterpret_cast<const unsigned char *>(bytes.data());
}

} // namespace

// Upper-cased on the stack when short and ASCII, the common case, so a lookup allocates
// nothing.
struct TIndiceConfig::Procurado {
    // 96 units hold a name of up to 94 units plus the two brackets added for a header.
    std::array<char16_t, 96> curto;
    QString longo; // outside ASCII or too long for curto
    QStringView vista;
    std::uint32_t hash = 0;

    Procurado(QStringView texto, bool cabecalho)
    {
        // n includes the '[' and ']' that are added when cabecalho is set.
        const qsizetype n = texto.size() + (cabecalho ? 2 : 0);
        char16_t todos = 0;
        for (QChar c : texto)
            todos |= c.unicode();
        // The OR of all units reaches 0x80 exactly when some unit is non-ASCII.
        if (todos >= 0x80 || n > qsizetype(curto.size())) {
            // The long path upper-cases with Qt and hashes with HashDeMaiusculas, which gives the
            // same hash as HashMaiusc gives for a matching line.
            longo = cabecalho ? u'[' + texto.toString().toUpper() + u']' : texto.toString().toUpper();
            vista = longo;
            hash = HashDeMaiusculas(vista);
            return;
        }
        char16_t *d = curto.data();
        std::uint32_t h = HashInicio;
        // Writes and hashes each unit in one pass, so the short path never builds a QString.
        const auto poe = [&](char16_t u) {
            *d++ = u;
            h = HashPasso(h, u);
        };
        if (cabecalho)
            poe(u'[');
        for (QChar c : texto) {
            const char16_t u = c.unicode();
            poe(u >= u'a' && u <= u'z' ? char16_t(u - 32) : u);
        }
        if (cabecalho)
            poe(u']');
        hash = h | 1u;
        // vista may point into this object's own curto.
        vista = QStringView(curto.data(), n);
    }
    // A copy would keep a vista that points at the source's curto.
    Procurado(const Procurado &) = delete;
    Procurado &operator=(const Procurado &) = delete;
    QStringView Vista() const { return vista; }
};

// --- building ---

void TIndiceConfig::Garante() const
{
    // Built by the first lookup, so a document that is only loaded and saved never
    // looks at its lines.
    if (!fPronto)
        Monta();
}

std::uint32_t TIndiceConfig::HashCabecalhoDaLinha(qsizetype i, QString &rascunho, QByteArrayView &bytes) const
{
    // When the original bytes are available, they settle most lines without decoding.
    if (fLinhas.BytesOriginais(i, bytes)) {
        if (bytes.isEmpty())
            return 0;
        const unsigned char primeiro = Unidades(bytes)[0];
        if (primeiro == '[') {
            if (const std::uint32_t h = HashAsciiMaiusc(Unidades(bytes), bytes.size()); h != 0)
                return h;
        } else if (primeiro < 0x80) {
            // The first byte is ASCII but not '[', so the line is not a header, and no decoding
            // can change that.
            return 0;
        }
    }
    // Reached for a header with non-ASCII bytes, a first byte that may be a UTF-8 mark, or a line
    // with no original bytes.
    return HashCabecalho(fLinhas.Vista(i, rascunho));
}

void TIndiceConfig::Monta() const
{
    // The remembered block and its line refer to the old blocks.
    fMemo = Nenhum;
    fBlocos.clear();
    fAntes = 0;
    QString rascunho;
    const qsizetype n = fLinhas.size();
    qsizetype anterior = -1;
    const auto abre = [&](qsizetype i, std::uint32_t cabecalho, QByteArrayView bytes) {
        if (cabecalho == 0)
            return;
        if (anterior < 0)
            fAntes = i;
        else
            fBlocos.back().tamanho = static_cast<std::uint32_t>(i - anterior);
        fBlocos.push_back(
            {cabecalho, 0, Nenhum, Nenhum, bytes.data(), static_cast<std::uint32_t>(bytes.size()), false, {}});
        anterior = i;
    };
    // When the loaded text gives a count of candidate lines (0 or more), only those lines are
    // visited; otherwise every line is.
    if (const qsizetype candidatas = fLinhas.ColchetesDaCarga(); candidatas >= 0) {
        fBlocos.reserve(static_cast<std::size_t>(candidatas));
        // Headers lie far apart in a large file: each would wait on memory in turn.
        constexpr qsizetype Adiante = 8;
        for (qsizetype k = 0; k < candidatas; ++k) {
            if (k + Adiante < candidatas)
                Antecipa(fLinhas.ColcheteDaCarga(k + Adiante).bytes.data());
            const TLinhasTexto::Colchete c = fLinhas.ColcheteDaCarga(k);
            const auto *p = Unidades(c.bytes);
            // A hash of 0 means the line does not start with '[' or has non-ASCII bytes, so the
            // decoded line decides.
            std::uint32_t hash = p[0] == '[' ? HashAsciiMaiusc(p, c.bytes.size()) : 0;
            if (hash == 0)
                hash = HashCabecalho(fLinhas.Vista(c.linha, rascunho));
            abre(c.linha, hash, c.bytes);
        }
    } else {
        for (qsizetype i = 0; i < n; ++i) {
            QByteArrayView bytes;
            const std::uint32_t hash = HashCabecalhoDaLinha(i, rascunho, bytes);
            abre(i, hash, bytes);
        }
    }
    if (anterior < 0)
        fAntes = n;
    else
        fBlocos.back().tamanho = static_cast<std::uint32_t>(n - anterior);
    // Grown by doubling, or kept for lines that were no header: the slack would be a
    // good part of a large document's memory.
    fBlocos.shrink_to_fit();
    // Sums first, so LinhaDoBloco works; fPronto is set only after both structures are complete.
    MontaSomas();
    MontaTabela();
    fPronto = true;
}

namespace {

// tamanho must be a power of two for the mask; MontaTabela only ever doubles from 16.
std::size_t Posicao(std::uint32_t hash, std::size_t tamanho)
{
    // The low bit of every hash is set: the multiplication spreads all of them.
    return (hash * 0x9E37'79B1u) & (tamanho - 1);
}

} // namespace

void TIndiceConfig::MontaSomas() const
{
    // After this, Prefixo(b) is the number of lines from the first header down to block b's
    // header, and LinhaDoBloco adds fAntes to it.
    fSomas.Monta(fBlocos.size(), [this](std::size_t b) { return static_cast<qsizetype>(fBlocos[b].tamanho); });
}

void TIndiceConfig::MontaTabela() const
{
    std::size_t tamanho = 16;
    // Keeps the table at most three quarters full, so a probe always meets a free slot. For
    // example, 12 blocks fit in 16 slots, but 13 need 32 because 48 < 52.
    while (3 * tamanho < 4 * fBlocos.size())
        tamanho *= 2;
    fTabela.assign(tamanho, {0, Nenhum, Nenhum});
    for (std::size_t b = 0; b < fBlocos.size(); ++b)
        Liga(b);
}

void TIndiceConfig::Liga(std::size_t b) const
{
    Bloco &bloco = fBlocos[b];
    // Each chain is rebuilt from scratch whenever the table is.
    bloco.seguinte = Nenhum;
    const std::size_t mascara = fTabela.size() - 1;
    // Linear probing, with one slot per distinct header hash.
    for (std::size_t v = Posicao(bloco.hashCab, fTabela.size());; v = (v + 1) & mascara) {
        Vaga &vaga = fTabela[v];
        if (vaga.hash == 0) {
            vaga = {bloco.hashCab, static_cast<std::uint32_t>(b), static_cast<std::uint32_t>(b)};
            return;
        }
        if (vaga.hash == bloco.hashCab) {
            // Appends at the chain's tail through ultimo, so blocks linked in index order stay
            // chained in file order.
            fBlocos[vaga.ultimo].seguinte = static_cast<std::uint32_t>(b);
            vaga.ultimo = static_cast<std::uint32_t>(b);
            return;
        }
    }
}

std::uint32_t TIndiceConfig::PrimeiroCom(std::uint32_t hash) const
{
    const std::size_t mascara = fTabela.size() - 1;
    // Ends because the load limit always leaves a free slot. A searched hash is odd, so it never
    // equals the 0 of a free slot.
    for (std::size_t v = Posicao(hash, fTabela.size());; v = (v + 1) & mascara) {
        if (fTabela[v].hash == hash)
            return fTabela[v].primeiro;
        if (fTabela[v].hash == 0)
            return Nenhum;
    }
}

void TIndiceConfig::Indexa(std::size_t b) const
{
    const qsizetype base = LinhaDoBloco(b);
    const qsizetype fim = FimDoAlcance(b, base);
    fRascunho.clear();
    // The range includes the next header's line, where a header-like line carrying "=" is a key of
    // this block.
    for (qsizetype i = base + 1; i <= fim; ++i)
        if (const std::uint32_t hash = HashNomeDaLinha(i); hash != 0)
            fRascunho.push_back({hash, static_cast<std::uint32_t>(i - base)});
    // First line per hash: sorted by hash, then line, keeping the first of each.
    std::sort(fRascunho.begin(), fRascunho.end(), [](Entrada a, Entrada e) {
        // Ties are broken by offset, so the earliest line of each hash comes first.
        return a.hash != e.hash ? a.hash < e.hash : a.deslocamento < e.deslocamento;
    });
    const auto unicos =
        std::unique(fRascunho.begin(), fRascunho.end(), [](Entrada a, Entrada e) { return a.hash == e.hash; });
    Bloco &bloco = fBlocos[b];
    // With room for a few more, as the keys a program writes go to the sections it reads.
    bloco.entradas.reserve(static_cast<std::size_t>(unicos - fRascunho.begin()) + 4);
    bloco.entradas.assign(fRascunho.begin(), unicos);
    bloco.indexado = true;
}

void TIndiceConfig::Invalida()
{
    // Garante rebuilds everything at the next lookup.
    fPronto = false;
    fMemo = Nenhum;
    fBlocos.clear();
    fSomas.Limpa();
    fTabela.clear();
}

// --- helpers ---

void TIndiceConfig::Lembra(std::size_t b, qsizetype linha) const
{
    fMemo = static_cast<std::uint32_t>(b);
    fMemoLinha = linha;
}

void TIndiceConfig::MoveMemo(qsizetype b, qsizetype delta)
{
    // Only headers below block b move. The remembered header moves when b is above it, or when b
    // is -1.
    if (fMemo != Nenhum && static_cast<qsizetype>(fMemo) > b)
        fMemoLinha += delta;
}

qsizetype TIndiceConfig::BlocoAcima(qsizetype i) const
{
    // Fast path: the remembered block's range runs from the line below its header through the next
    // header's line.
    if (fMemo != Nenhum && i > fMemoLinha && i <= fMemoLinha + fBlocos[fMemo].tamanho)
        return fMemo;
    // A line at or above the first header's line lies in no block's range.
    if (fBlocos.empty() || i <= fAntes)
        return -1;
    // The min keeps the result at or below the last block's index.
    return static_cast<qsizetype>(std::min(fSomas.AbaixoDe(i - fAntes), fBlocos.size() - 1));
}

qsizetype TIndiceConfig::FimDoAlcance(std::size_t b, qsizetype base) const
{
    // The last block's size runs to the end: its range ends on the last line.
    return base + fBlocos[b].tamanho - (b + 1 < fBlocos.size() ? 0 : 1);
}

TIndiceConfig::Entrada *TIndiceConfig::Procura(std::size_t b, std::uint32_t hash) const
{
    std::vector<Entrada> &entradas = fBlocos[b].entradas;
    const auto e =
        std::lower_bound(entradas.begin(), entradas.end(), hash, [](Entrada a, std::uint32_t h) { return a.hash < h; });
    // The returned pointer is into the vector and stops being valid on any insert or erase in that
    // block.
    return e != entradas.end() && e->hash == hash ? &*e : nullptr;
}

void TIndiceConfig::AcrescentaEntrada(std::size_t b, std::uint32_t hash, std::uint32_t deslocamento)
{
    std::vector<Entrada> &entradas = fBlocos[b].entradas;
    const auto e =
        std::lower_bound(entradas.begin(), entradas.end(), hash, [](Entrada a, std::uint32_t h) { return a.hash < h; });
    // Inserting at the lower bound keeps the entries sorted by hash.
    entradas.insert(e, Entrada{hash, deslocamento});
}

void TIndiceConfig::RetiraEntrada(std::size_t b, const Entrada *e)
{
    std::vector<Entrada> &entradas = fBlocos[b].entradas;
    // e must point into block b's entries.
    entradas.erase(entradas.begin() + (e - entradas.data()));
}

void TIndiceConfig::DeslocaEntradas(std::size_t b, std::uint32_t apartirDe, int delta)
{
    for (Entrada &e : fBlocos[b].entradas)
        if (e.deslocamento >= apartirDe)
            e.deslocamento = static_cast<std::uint32_t>(static_cast<qsizetype>(e.deslocamento) + delta);
}

std::uint32_t TIndiceConfig::HashNomeDaLinha(qsizetype i) const
{
    std::uint32_t nome = 0;
    std::uint32_t cabecalho = 0;
    QByteArrayView bytes;
    // The bytes cannot give a name when they hold non-ASCII text where it matters, or a possible
    // UTF-8 mark.
    if (fLinhas.BytesOriginais(i, bytes) && HashesDosBytes(bytes, nome, cabecalho))
        return nome;
    QString rascunho;
    return HashNome(fLinhas.Vista(i, rascunho));
}

qsizetype TIndiceConfig::ProximaComHash(qsizetype de, qsizetype ate, std::uint32_t hash) const
{
    // A linear scan, used after a hash collision or when a first occurrence goes away.
    for (qsizetype i = de; i <= ate; ++i)
        if (HashNomeDaLinha(i) == hash)
            return i;
    return -1;
}

bool TIndiceConfig::EhCabecalho(qsizetype i) const
{
    // If i is a header, line i+1 is in its block's range, and that block's header line equals i.
    const qsizetype k = BlocoAcima(i + 1);
    return k >= 0 && LinhaDoBloco(static_cast<std::size_t>(k)) == i;
}

bool TIndiceConfig::LinhaIgual(qsizetype i, const Procurado &alvo) const
{
    QByteArrayView bytes;
    int igual = -1;
    if (fLinhas.BytesOriginais(i, bytes)) {
        igual = IgualMaiuscAscii(Unidades(bytes), bytes.size(), alvo.Vista());
    } else {
        QString rascunho;
        const QStringView linha = fLinhas.Vista(i, rascunho);
        igual = IgualMaiuscAscii(linha.utf16(), linha.size(), alvo.Vista());
    }
    // -1 means non-ASCII text came first, so the whole decoded line is upper-cased and compared.
    return igual >= 0 ? igual == 1 : fLinhas.Texto(i).toUpper() == alvo.Vista();
}

bool TIndiceConfig::CabecalhoIgual(std::size_t b, qsizetype linha, const Procurado &alvo) const
{
    const Bloco &bloco = fBlocos[b];
    // A header added by Inserida keeps no bytes, so its live line is compared instead.
    if (bloco.cabecalho == nullptr)
        return LinhaIgual(linha, alvo);
    const int igual = IgualMaiuscAscii(reinterpret_cast<const unsigned char *>(bloco.cabecalho), bloco.tamanhoCabecalho,
                                       alvo.Vista());
    return igual >= 0 ? igual == 1 : fLinhas.Texto(linha).toUpper() == alvo.Vista();
}

bool TIndiceConfig::NomeIgual(qsizetype i, const Procurado &alvo) const
{
    QByteArrayView bytes;
    int igual = -1;
    if (fLinhas.BytesOriginais(i, bytes)) {
        const qsizetype sinal = bytes.indexOf('=');
        if (sinal < 0)
            return false;
        igual = IgualMaiuscAscii(Unidades(bytes), sinal, alvo.Vista());
    } else {
        QString rascunho;
        const QStringView linha = fLinhas.Vista(i, rascunho);
        const qsizetype sinal = linha.indexOf(u'=');
        if (sinal < 0)
            return false;
        igual = IgualMaiuscAscii(linha.utf16(), sinal, alvo.Vista());
    }
    if (igual >= 0)
        return igual == 1;
    // Bytes outside ASCII may decode to another number of characters: the name is cut
    // from the decoded line.
    const QString linha = fLinhas.Texto(i);
    const qsizetype sinal = linha.indexOf(u'=');
    return sinal >= 0 && linha.left(sinal).toUpper() == alvo.Vista();
}

// --- lookups ---

qsizetype TIndiceConfig::Secao(const QString &Secao) const
{
    Garante();
    const Procurado alvo(Secao, true);
    // The chain is in file order, so the first block that matches is the first header from the
    // top.
    for (std::uint32_t b = PrimeiroCom(alvo.hash); b != Nenhum; b = fBlocos[b].seguinte) {
        const qsizetype linha = LinhaDoBloco(b);
        if (CabecalhoIgual(b, linha, alvo)) {
            // Remembers the block, so the call that most likely comes next needs no sums.
            Lembra(b, linha);
            return linha;
        }
    }
    return -1;
}

qsizetype TIndiceConfig::Chave(const QString &Secao, const QString &Item, qsizetype *secao) const
{
    Garante();
    const Procurado cabecalho(Secao, true);
    const Procurado nome(Item, false);
    if (secao)
        *secao = -1;
    // The blocks of this header in file order: the first one holding the name has the
    // first such line of the file.
    for (std::uint32_t b = PrimeiroCom(cabecalho.hash); b != Nenhum; b = fBlocos[b].seguinte) {
        // The header's bytes and the keys of a section not read lately are far in memory:
        // asked for together, they arrive while its line number is summed.
        Antecipa(fBlocos[b].cabecalho);
        Antecipa(fBlocos[b].entradas.data());
        const qsizetype base = LinhaDoBloco(b);
        if (!CabecalhoIgual(b, base, cabecalho))
            continue;
        // Only the first matching header is recorded, even if the key turns up under a later copy.
        if (secao && *secao < 0)
            *secao = base;
        Lembra(b, base);
        // Keys are indexed only once a lookup reaches the block.
        if (!fBlocos[b].indexado)
            Indexa(b);
        const Entrada *e = Procura(b, nome.hash);
        // This copy of the section lacks the name, so the next copy in the chain is tried.
        if (e == nullptr)
            continue;
        const qsizetype fim = FimDoAlcance(b, base);
        // Starts at the first line with the hash. If the text differs because another name shares
        // the hash, the following lines with that hash are tried until ProximaComHash gives -1.
        for (qsizetype i = base + e->deslocamento; i >= 0; i = ProximaComHash(i + 1, fim, nome.hash))
            if (NomeIgual(i, nome))
                return i;
    }
    return -1;
}

qsizetype TIndiceConfig::PrimeiraEmBranco(qsizetype cabecalho) const
{
    Garante();
    const qsizetype k = BlocoAcima(cabecalho + 1);
    // A line that is no block's header is scanned every time, with nothing cached.
    if (k < 0 || LinhaDoBloco(static_cast<std::size_t>(k)) != cabecalho)
        return fLinhas.PrimeiraEmBranco(cabecalho + 1, FimDaSecao(cabecalho));
    Bloco &bloco = fBlocos[static_cast<std::size_t>(k)];
    const qsizetype fim = cabecalho + bloco.tamanho;
    if (bloco.branca == Nenhum) {
        const qsizetype i = fLinhas.PrimeiraEmBranco(cabecalho + 1, fim);
        // Stored relative to the header, so inserts and removals below the section leave it valid;
        // a result at or past fim counts as none.
        bloco.branca = i < fim ? static_cast<std::uint32_t>(i - cabecalho) : SemBranca;
    }
    return bloco.branca == SemBranca ? fim : cabecalho + bloco.branca;
}

qsizetype TIndiceConfig::FimDaSecao(qsizetype cabecalho) const
{
    Garante();
    const qsizetype k = BlocoAcima(cabecalho + 1);
    if (k < 0)
        return fLinhas.size();
    const auto b = static_cast<std::size_t>(k);
    // The header's line plus its size is the next header's line, or the line count for the last
    // block.
    return LinhaDoBloco(b) + fBlocos[b].tamanho;
}

// --- changes ---

void TIndiceConfig::Inserida(qsizetype i)
{
    // With no index built, the next lookup builds one from the current lines.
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
        // The block above now ends on the new header, which may be one of its keys.
        if (!fBlocos.empty()) {
            const std::size_t ultimo = fBlocos.size() - 1;
            // The new header is now the last line of the block above. If it carries "=", its name
            // becomes a key of that block, unless an earlier line already has that hash.
            if (fBlocos[ultimo].indexado && hashNome != 0 && Procura(ultimo, hashNome) == nullptr)
                AcrescentaEntrada(ultimo, hashNome, static_cast<std::uint32_t>(i - LinhaDoBloco(ultimo)));
        }
        // A new block of size 1, with no bytes kept and indexed with no entries, because its range
        // is still empty.
        fBlocos.push_back({hashCab, 1, Nenhum, Nenhum, nullptr, 0, true, {}});
        fSomas.Acrescenta(1);
        // Rebuilds the table when one more block would pass the three-quarters load.
        if (4 * fBlocos.size() > 3 * fTabela.size())
            MontaTabela();
        else
            Liga(fBlocos.size() - 1);
        return;
    }
    const qsizetype b = BlocoAcima(i);
    if (b < 0) {
        // Lines above the first header push every block down.
        ++fAntes;
        MoveMemo(b, +1);
        return;
    }
    const auto bloco = static_cast<std::size_t>(b);
    const qsizetype base = LinhaDoBloco(bloco);
    const auto rel = static_cast<std::uint32_t>(i - base);
    MoveMemo(b, +1);
    ++fBlocos[bloco].tamanho;
    fSomas.Soma(bloco, +1);
    // A known first blank line is patched. For example, with branca 5, a non-blank line inserted
    // at offset 3 moves it to 6, while a blank one makes 3 the first.
    if (std::uint32_t &branca = fBlocos[bloco].branca; branca != Nenhum) {
        const bool emBranco = fLinhas.PrimeiraEmBranco(i, i + 1) == i;
        if (branca == SemBranca || rel <= branca)
            branca = emBranco ? rel : branca == SemBranca ? SemBranca : branca + 1;
    }
    if (!fBlocos[bloco].indexado)
        return;
    // The old line at rel and those below it shift down by one before the new line's name is
    // added.
    DeslocaEntradas(bloco, rel, +1);
    if (hashNome != 0) {
        if (Entrada *e = Procura(bloco, hashNome))
            e->deslocamento = std::min(e->deslocamento, rel);
        else
            AcrescentaEntrada(bloco, hashNome, rel);
    }
}

void TIndiceConfig::Trocando(qsizetype i, QStringView novaLinha)
{
    if (!fPronto)
        return;
    // A header that goes or appears changes the blocks, so the index starts over.
    if (EhCabecalho(i) || HashCabecalho(novaLinha) != 0) {
        Invalida();
        return;
    }
    const qsizetype b = BlocoAcima(i);
    // Lines above every header are not indexed.
    if (b < 0)
        return;
    const auto rel = static_cast<std::uint32_t>(i - LinhaDoBloco(static_cast<std::size_t>(b)));
    if (std::uint32_t &branca = fBlocos[static_cast<std::size_t>(b)].branca; branca != Nenhum) {
        const bool emBranco =
            std::all_of(novaLinha.begin(), novaLinha.end(), [](QChar c) { return c.unicode() <= 32; });
        if (emBranco && (branca == SemBranca || rel < branca))
            branca = rel;
        else if (!emBranco && rel == branca)
            branca = Nenhum;
    }
    if (!fBlocos[static_cast<std::size_t>(b)].indexado)
        return;
    // Called before the change, so line i still holds the old text.
    const std::uint32_t antigo = HashNomeDaLinha(i);
    const std::uint32_t novo = HashNome(novaLinha);
    if (antigo == novo)
        return;
    const auto bloco = static_cast<std::size_t>(b);
    const qsizetype base = LinhaDoBloco(bloco);
    if (antigo != 0) {
        // Only an entry that pointed at this line needs to move, to the next line with that hash
        // or out of the block.
        if (Entrada *e = Procura(bloco, antigo); e != nullptr && e->deslocamento == rel) {
            if (const qsizetype j = ProximaComHash(i + 1, FimDoAlcance(bloco, base), antigo); j >= 0)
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
    // The block whose range holds inicio; k is the block after it, whose header may fall inside
    // the removed lines.
    const qsizetype acima = BlocoAcima(inicio);
    const auto k = static_cast<std::size_t>(acima + 1);
    const bool cabecalhoNoMeio = k < fBlocos.size() && LinhaDoBloco(k) < fimRemovido;

    if (!cabecalhoNoMeio) {
        MoveMemo(acima, -quantidade);
        if (acima < 0) {
            fAntes -= quantidade;
            return;
        }
        const auto bloco = static_cast<std::size_t>(acima);
        if (fBlocos[bloco].indexado) {
            const qsizetype base = LinhaDoBloco(bloco);
            const qsizetype fim = FimDoAlcance(bloco, base);
            const auto rel = static_cast<std::uint32_t>(inicio - base);
            const auto relFim = static_cast<std::uint32_t>(fimRemovido - base);
            // A removed first occurrence passes to the next line of the block with that name.
            std::vector<std::uint32_t> semLinha;
            for (Entrada &e : fBlocos[bloco].entradas) {
                if (e.deslocamento >= relFim) {
                    // Entries below the removed lines move up by quantidade.
                    e.deslocamento -= static_cast<std::uint32_t>(quantidade);
                } else if (e.deslocamento >= rel) {
                    if (const qsizetype j = ProximaComHash(fimRemovido, fim, e.hash); j >= 0)
                        e.deslocamento = static_cast<std::uint32_t>(j - quantidade - base);
                    else
                        semLinha.push_back(e.hash);
                }
            }
            // Removed only after the loop, which holds references into the same vector.
            for (std::uint32_t hash : semLinha)
                RetiraEntrada(bloco, Procura(bloco, hash));
        }
        if (std::uint32_t &branca = fBlocos[bloco].branca; branca != Nenhum && branca != SemBranca) {
            const auto rel = static_cast<std::uint32_t>(inicio - LinhaDoBloco(bloco));
            // A first blank line below the removal moves up; one inside it becomes unknown.
            if (branca >= rel + quantidade)
                branca -= static_cast<std::uint32_t>(quantidade);
            else if (branca >= rel)
                branca = Nenhum;
        }
        fBlocos[bloco].tamanho -= static_cast<std::uint32_t>(quantidade);
        fSomas.Soma(bloco, -quantidade);
        return;
    }

    // One whole section, header to the next header or the end: the section removal.
    const qsizetype cabecalho = LinhaDoBloco(k);
    // Only a removal of exactly one header and its lines down to the next header, or to the end,
    // is patched.
    if (cabecalho != inicio || cabecalho + fBlocos[k].tamanho != fimRemovido) {
        Invalida();
        return;
    }
    // The block above ended on the removed header; it now ends on the next one, at the
    // same place.
    const bool acimaIndexado = acima >= 0 && fBlocos[static_cast<std::size_t>(acima)].indexado;
    const bool temProximo = k + 1 < fBlocos.size();
    // Read before removal, while those lines still exist: the removed header was the last line of
    // the block above, and the next header takes its place at the same offset.
    const std::uint32_t nomeDoRemovido = acimaIndexado ? HashNomeDaLinha(inicio) : 0;
    const std::uint32_t nomeDoProximo = acimaIndexado && temProximo ? HashNomeDaLinha(fimRemovido) : 0;

    // Erasing shifts the block indices, so the memo and the table, which store them, are rebuilt.
    fMemo = Nenhum;
    fBlocos.erase(fBlocos.begin() + static_cast<std::ptrdiff_t>(k));
    MontaSomas();
    MontaTabela();

    if (acimaIndexado) {
        const auto bloco = static_cast<std::size_t>(acima);
        const auto rel = static_cast<std::uint32_t>(inicio - LinhaDoBloco(bloco));
        if (nomeDoRemovido != 0)
            if (const Entrada *e = Procura(bloco, nomeDoRemovido); e != nullptr && e->deslocamento == rel)
                RetiraEntrada(bloco, e);
        if (nomeDoProximo != 0 && Procura(bloco, nomeDoProximo) == nullptr)
            AcrescentaEntrada(bloco, nomeDoProximo, rel);
    }
}
