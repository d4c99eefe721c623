#include "LinhasTexto.h"

#include "CodePage.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <algorithm>
#include <cstring>

namespace {

// A line's bytes to text. ASCII, the common case, is widened in place: resizing keeps
// the capacity, so a scan over many lines allocates once.
void Decodifica(QByteArrayView bytes, TEncoding codificacao, QString &destino)
{
    if (plat::IsAscii(bytes)) {
        destino.resize(bytes.size());
        QChar *d = destino.data();
        const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
        for (qsizetype i = 0; i < bytes.size(); ++i)
            d[i] = QChar(static_cast<char16_t>(p[i]));
    } else {
        destino = codificacao == TEncoding::Utf8 ? QString::fromUtf8(bytes) : plat::AnsiToString(bytes);
    }
}

// Where a line's bytes start and end.
struct Corte {
    qsizetype de, ate;
};
constexpr std::size_t Lote = 512;

// Hands the lines of p[v.i..n) over to lote(cortes, quantos) in order, up to Lote at a
// time. Lines end at CR LF, a lone LF or a lone CR (todos), or only at LF with a CR right
// before it going along. Until final, more bytes may follow: it stops where a CR could
// still pair with an LF not yet there, and v says where to go on from.
//
// Every byte of a load passes here: where the processor allows, sixty-four bytes at a
// time give one bit per line end (a CR LF's on its CR). The ends of a stretch are
// gathered first and cut into lines after, so each loop stays small.
template <bool todos, typename F>
void Corta(const char *p, qsizetype n, bool final, TLinhasTexto::Varredura &v, F &&lote)
{
    // Position times two, plus one for a CR LF; room for a whole block past Lote.
    std::int64_t fins[Lote + 64];
    std::size_t achados = 0;
    Corte cortes[Lote + 64];
    qsizetype proximo = v.proximo;
    const auto corta = [&] {
        for (std::size_t k = 0; k < achados; ++k) {
            const qsizetype fim = fins[k] >> 1;
            const bool crAntes = !todos && fim > proximo && p[fim - 1] == '\r';
            cortes[k] = {proximo, crAntes ? fim - 1 : fim};
            proximo = fim + 1 + (fins[k] & 1);
        }
        if (achados > 0)
            lote(cortes, achados);
        achados = 0;
    };
    const auto achou = [&](qsizetype fim, bool crlf) {
        fins[achados++] = fim * 2 + (crlf ? 1 : 0);
        if (achados >= Lote)
            corta();
    };
    qsizetype i = v.i;
    bool lfJaTomado = v.lfJaTomado;
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    // A block ending on a CR needs the byte after it.
    for (; final ? i + 64 <= n : i + 64 < n; i += 64) {
        // Four blocks of sixteen bytes, written out: a loop here would not be unrolled.
        const auto bloco = [&](int k) { return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i + 16 * k)); };
        const auto mascara = [](__m128i b, __m128i c) {
            return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(b, c))));
        };
        const __m128i b0 = bloco(0), b1 = bloco(1), b2 = bloco(2), b3 = bloco(3);
        std::uint64_t bits = mascara(b0, lf) | mascara(b1, lf) << 16 | mascara(b2, lf) << 32 | mascara(b3, lf) << 48;
        std::uint64_t crlf = 0;
        if constexpr (todos) {
            const std::uint64_t crs =
                mascara(b0, cr) | mascara(b1, cr) << 16 | mascara(b2, cr) << 32 | mascara(b3, cr) << 48;
            bits &= ~static_cast<std::uint64_t>(lfJaTomado);
            lfJaTomado = (crs >> 63) != 0 && i + 64 < n && p[i + 64] == '\n';
            crlf = (crs & (bits >> 1)) | (static_cast<std::uint64_t>(lfJaTomado) << 63);
            bits = crs | (bits & ~(crlf << 1));
        }
        for (; bits != 0; bits &= bits - 1) {
            const int k = __builtin_ctzll(bits);
            fins[achados++] = (i + k) * 2 + static_cast<std::int64_t>((crlf >> k) & 1);
        }
        if (achados >= Lote)
            corta();
    }
#endif
    if (final) {
        if (lfJaTomado)
            ++i;
        lfJaTomado = false;
        for (; i < n; ++i) {
            const bool ehCr = todos && p[i] == '\r';
            if (p[i] == '\n' || ehCr) {
                const bool crlf = ehCr && i + 1 < n && p[i + 1] == '\n';
                achou(i, crlf);
                i += crlf ? 1 : 0;
            }
        }
        corta();
        if (proximo < n) { // the last line, without an end of its own
            achou(n, false);
            corta();
        }
    } else {
        corta();
    }
    v.i = i;
    v.proximo = proximo;
    v.lfJaTomado = lfJaTomado;
}

template <typename F>
void Corta(const char *p, qsizetype n, bool final, TLinhasTexto::FimDeLinha fins, TLinhasTexto::Varredura &v, F &&lote)
{
    if (fins == TLinhasTexto::FimDeLinha::Todos)
        Corta<true>(p, n, final, v, lote);
    else
        Corta<false>(p, n, final, v, lote);
}

} // namespace

void TLinhasTexto::CarregaBytes(QByteArray bytes, qsizetype inicio, TEncoding codificacao, FimDeLinha fins)
{
    ComecaCarga(0, inicio, codificacao, fins);
    fBytes = std::move(bytes);
    TerminaCarga();
}

void TLinhasTexto::ComecaCarga(qsizetype reserva, qsizetype inicio, TEncoding codificacao, FimDeLinha fins)
{
    fPedacos.clear();
    fTotal = 0;
    EsqueceCursor();
    fProprias.clear();
    fLivres.clear();
    fColchetes.clear();
    fColchetesValidos = false;
    fCodificacao = codificacao;
    fFins = fins;
    fBytes = QByteArray();
    fBytes.reserve(reserva);
    // Settings lines run to a few dozen bytes.
    fPedacos.reserve(static_cast<std::size_t>(reserva / 32) / Carga + 1);
    fCarga = {inicio, {inicio, inicio, false}, 0, 0};
}

void TLinhasTexto::ContinuaCarga(QByteArrayView pedaco)
{
    if (pedaco.isEmpty())
        return;
    std::memcpy(Espaco(pedaco.size()), pedaco.data(), static_cast<std::size_t>(pedaco.size()));
    Recebidos(pedaco.size());
}

char *TLinhasTexto::Espaco(qsizetype n)
{
    fCarga.recebendo = fBytes.size();
    fBytes.resize(fCarga.recebendo + n);
    return fBytes.data() + fCarga.recebendo;
}

void TLinhasTexto::Recebidos(qsizetype lidos)
{
    fBytes.resize(fCarga.recebendo + lidos);
    // Offsets and lengths are 32 bits; beyond that the lines are cut at the end.
    if (fBytes.size() <= qsizetype(Propria - 1))
        Conta(false);
}

void TLinhasTexto::TerminaCarga()
{
    const char *p = fBytes.constData();
    const qsizetype n = fBytes.size();
    fColchetesValidos = n <= qsizetype(Propria - 1);
    if (fColchetesValidos) {
        Conta(true);
        if (!fPedacos.empty())
            fPedacos.back().ate = n;
    } else {
        // Every line gets its own text.
        fPedacos.clear();
        fColchetes.clear();
        TLinhasTexto::Varredura v{fCarga.inicio, fCarga.inicio, false};
        Corta(p, n, true, fFins, v, [&](const Corte *cortes, std::size_t quantos) {
            for (const Corte *c = cortes; c != cortes + quantos; ++c) {
                QString texto;
                Decodifica(QByteArrayView(p + c->de, c->ate - c->de), fCodificacao, texto);
                if (fPedacos.empty() || fPedacos.back().linhas.size() == Carga)
                    fPedacos.push_back({{}, 0, 0, 0, true});
                fPedacos.back().linhas.push_back(NovaPropria(texto));
            }
        });
        fBytes = QByteArray();
    }
    MontaTamanhos();
}

void TLinhasTexto::Conta(bool final)
{
    const char *p = fBytes.constData();
    Corta(p, fBytes.size(), final, fFins, fCarga.varredura, [&](const Corte *cortes, std::size_t quantos) {
        qsizetype linha = fCarga.linhas;
        qsizetype *noPedaco = fPedacos.empty() ? nullptr : &fPedacos.back().total;
        for (const Corte *c = cortes; c != cortes + quantos; ++c, ++linha) {
            if (noPedaco == nullptr || *noPedaco == qsizetype(Carga)) {
                if (noPedaco != nullptr)
                    fPedacos.back().ate = c->de;
                noPedaco = &fPedacos.emplace_back(Pedaco{{}, c->de, c->de, 0, false}).total;
            }
            ++*noPedaco;
            if (c->ate > c->de && (p[c->de] == '[' || static_cast<unsigned char>(p[c->de]) >= 0x80))
                fColchetes.push_back({static_cast<std::uint32_t>(linha), static_cast<std::uint32_t>(c->de),
                                      static_cast<std::uint32_t>(c->ate - c->de)});
        }
        fCarga.linhas = linha;
    });
}

void TLinhasTexto::CortaPedaco(std::size_t c) const
{
    Pedaco &pedaco = fPedacos[c];
    if (pedaco.cortado)
        return;
    // The same cut as the count at load, over the piece's bytes: they start a line and
    // end one, with its whole end. Room for a few more lines, as the write that follows a
    // read most often adds one here.
    pedaco.linhas.reserve(static_cast<std::size_t>(pedaco.total) + 8);
    Varredura v{pedaco.de, pedaco.de, false};
    Corta(fBytes.constData(), pedaco.ate, true, fFins, v, [&](const Corte *cortes, std::size_t quantos) {
        for (const Corte *k = cortes; k != cortes + quantos; ++k)
            pedaco.linhas.push_back({static_cast<std::uint32_t>(k->de), static_cast<std::uint32_t>(k->ate - k->de)});
    });
    Q_ASSERT(static_cast<qsizetype>(pedaco.linhas.size()) == pedaco.total);
    pedaco.cortado = true;
}

void TLinhasTexto::MontaTamanhos()
{
    fTamanhos.Monta(fPedacos.size(), [this](std::size_t c) { return Tamanho(c); });
    fTotal = fTamanhos.Prefixo(fPedacos.size());
    EsqueceCursor();
}

qsizetype TLinhasTexto::PrimeiraEmBranco(qsizetype de, qsizetype ate) const
{
    const auto emBranco = [](QStringView texto) {
        return std::all_of(texto.begin(), texto.end(), [](QChar c) { return c.unicode() <= 32; });
    };
    QString rascunho;
    for (qsizetype i = de; i < ate;) {
        if (i < fCursorInicio || i >= fCursorFim)
            Posiciona(i);
        // The rest of this piece without going through the cursor for each line.
        const std::vector<Linha> &linhas = fPedacos[fCursor].linhas;
        for (const qsizetype fim = std::min(ate, fCursorFim); i < fim; ++i) {
            const Linha l = linhas[static_cast<std::size_t>(i - fCursorInicio)];
            if (!EhPropria(l)) {
                // Settled by the bytes where they are ASCII; other bytes may start a UTF-8
                // mark, which decoding drops.
                const QByteArrayView bytes = Fatia(l);
                const auto *primeiro =
                    std::find_if(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) > 32; });
                if (primeiro == bytes.end())
                    return i;
                if (static_cast<unsigned char>(*primeiro) < 0x80)
                    continue;
            }
            if (emBranco(Vista(i, rascunho)))
                return i;
        }
    }
    return ate;
}

void TLinhasTexto::Mudou()
{
    if (fColchetesValidos) {
        fColchetesValidos = false;
        fColchetes = std::vector<Marcada>();
    }
}

void TLinhasTexto::Aponta(std::size_t c, qsizetype inicio) const
{
    CortaPedaco(c);
    fCursor = c;
    fCursorInicio = inicio;
    fCursorFim = inicio + static_cast<qsizetype>(fPedacos[c].linhas.size());
}

void TLinhasTexto::Posiciona(qsizetype i) const
{
    if (i == fCursorFim && fCursor + 1 < fPedacos.size()) {
        Aponta(fCursor + 1, fCursorFim);
        return;
    }
    qsizetype antes = 0;
    const std::size_t c = fTamanhos.AbaixoDe(i + 1, &antes);
    Aponta(c, antes);
}

TLinhasTexto::Linha TLinhasTexto::Le(qsizetype i) const
{
    if (i < fCursorInicio || i >= fCursorFim)
        Posiciona(i);
    return fPedacos[fCursor].linhas[static_cast<std::size_t>(i - fCursorInicio)];
}

TLinhasTexto::Linha &TLinhasTexto::Le(qsizetype i)
{
    if (i < fCursorInicio || i >= fCursorFim)
        Posiciona(i);
    return fPedacos[fCursor].linhas[static_cast<std::size_t>(i - fCursorInicio)];
}

QString TLinhasTexto::Texto(qsizetype i) const
{
    const Linha l = Le(i);
    if (EhPropria(l))
        return fProprias[l.inicio];
    QString texto;
    Decodifica(Fatia(l), fCodificacao, texto);
    return texto;
}

QStringView TLinhasTexto::Vista(qsizetype i, QString &rascunho) const
{
    const Linha l = Le(i);
    if (EhPropria(l))
        return fProprias[l.inicio];
    Decodifica(Fatia(l), fCodificacao, rascunho);
    return rascunho;
}

bool TLinhasTexto::BytesOriginais(qsizetype i, QByteArrayView &bytes) const
{
    const Linha l = Le(i);
    if (EhPropria(l)) {
        bytes = {};
        return false;
    }
    bytes = Fatia(l);
    return true;
}

TLinhasTexto::Linha TLinhasTexto::NovaPropria(const QString &linha)
{
    if (!fLivres.empty()) {
        const std::uint32_t vaga = fLivres.back();
        fLivres.pop_back();
        fProprias[vaga] = linha;
        return {vaga, Propria};
    }
    fProprias.push_back(linha);
    return {static_cast<std::uint32_t>(fProprias.size() - 1), Propria};
}

void TLinhasTexto::LiberaPropria(Linha l)
{
    if (!EhPropria(l))
        return;
    fProprias[l.inicio] = QString();
    fLivres.push_back(l.inicio);
}

void TLinhasTexto::Insere(qsizetype i, const QString &linha)
{
    Mudou();
    const Linha nova = NovaPropria(linha);
    if (fPedacos.empty()) {
        fPedacos.push_back({{nova}, 0, 0, 0, true});
        MontaTamanhos();
        return;
    }
    // At the end: into the last piece.
    if (i == fTotal)
        Aponta(fPedacos.size() - 1, fTotal - Tamanho(fPedacos.size() - 1));
    else if (i < fCursorInicio || i >= fCursorFim)
        Posiciona(i);
    const std::size_t c = fCursor;
    std::vector<Linha> &pedaco = fPedacos[c].linhas;
    pedaco.insert(pedaco.begin() + (i - fCursorInicio), nova);
    ++fTotal;
    if (pedaco.size() > Maximo) {
        std::vector<Linha> metade(pedaco.begin() + Carga, pedaco.end());
        pedaco.resize(Carga);
        fPedacos.insert(fPedacos.begin() + static_cast<std::ptrdiff_t>(c + 1), {std::move(metade), 0, 0, 0, true});
        MontaTamanhos();
    } else {
        fTamanhos.Soma(c, +1);
        ++fCursorFim;
    }
}

void TLinhasTexto::Troca(qsizetype i, const QString &linha)
{
    Mudou();
    Linha &l = Le(i);
    if (EhPropria(l))
        fProprias[l.inicio] = linha;
    else
        l = NovaPropria(linha);
}

void TLinhasTexto::Remove(qsizetype inicio, qsizetype quantidade)
{
    if (quantidade <= 0)
        return;
    Mudou();
    if (inicio < fCursorInicio || inicio >= fCursorFim)
        Posiciona(inicio);
    const std::size_t primeiro = fCursor;
    std::size_t c = primeiro;
    auto pos = static_cast<std::size_t>(inicio - fCursorInicio);
    bool refaz = false; // pieces went or joined: the sums start over
    for (auto resta = static_cast<std::size_t>(quantidade); resta > 0;) {
        CortaPedaco(c);
        std::vector<Linha> &pedaco = fPedacos[c].linhas;
        const std::size_t aqui = std::min(resta, pedaco.size() - pos);
        const auto de = pedaco.begin() + static_cast<std::ptrdiff_t>(pos);
        const auto ate = de + static_cast<std::ptrdiff_t>(aqui);
        for (auto it = de; it != ate; ++it)
            LiberaPropria(*it);
        pedaco.erase(de, ate);
        resta -= aqui;
        pos = 0;
        if (pedaco.empty()) {
            fPedacos.erase(fPedacos.begin() + static_cast<std::ptrdiff_t>(c));
            refaz = true;
        } else {
            if (!refaz)
                fTamanhos.Soma(c, -static_cast<qsizetype>(aqui));
            ++c;
        }
    }
    fTotal -= quantidade;
    // A piece left small joins a neighbour, so that many removals do not leave many
    // nearly empty pieces behind.
    const auto junta = [&](std::size_t k) {
        if (k + 1 >= fPedacos.size())
            return;
        const auto a = static_cast<std::size_t>(Tamanho(k));
        const auto b = static_cast<std::size_t>(Tamanho(k + 1));
        if ((a < Carga / 4 || b < Carga / 4) && a + b <= Carga) {
            CortaPedaco(k);
            CortaPedaco(k + 1);
            std::vector<Linha> &primeira = fPedacos[k].linhas;
            const std::vector<Linha> &segunda = fPedacos[k + 1].linhas;
            primeira.insert(primeira.end(), segunda.begin(), segunda.end());
            fPedacos.erase(fPedacos.begin() + static_cast<std::ptrdiff_t>(k + 1));
            refaz = true;
        }
    };
    junta(primeiro);
    if (primeiro > 0)
        junta(primeiro - 1);
    if (refaz)
        MontaTamanhos();
    else
        EsqueceCursor();
}

QStringList TLinhasTexto::Lista() const
{
    QStringList saida;
    saida.reserve(size());
    for (std::size_t c = 0; c < fPedacos.size(); ++c) {
        CortaPedaco(c);
        for (const Linha l : fPedacos[c].linhas) {
            if (EhPropria(l)) {
                saida.append(fProprias[l.inicio]);
            } else {
                QString texto;
                Decodifica(Fatia(l), fCodificacao, texto);
                saida.append(std::move(texto));
            }
        }
    }
    return saida;
}
