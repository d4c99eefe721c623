#include "LinhasTexto.h"

#include "CodePage.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <cstring>

namespace {

// Calls achou(posicao) for every LF, and every CR when comCr, in order. Sixteen bytes
// at a time where the processor allows: every byte of a load passes here.
template <typename F> void ParaCadaFim(const char *p, qsizetype n, bool comCr, F &&achou)
{
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8(comCr ? '\r' : '\n');
    for (; i + 16 <= n; i += 16) {
        const __m128i bloco = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
        unsigned mascara = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bloco, lf), _mm_cmpeq_epi8(bloco, cr))));
        while (mascara != 0) {
            achou(i + __builtin_ctz(mascara));
            mascara &= mascara - 1;
        }
    }
#endif
    for (; i < n; ++i)
        if (p[i] == '\n' || (comCr && p[i] == '\r'))
            achou(i);
}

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

} // namespace

void TLinhasTexto::CarregaBytes(QByteArray bytes, qsizetype inicio, TEncoding codificacao, FimDeLinha fins)
{
    fLinhas.clear();
    fProprias.clear();
    fLivres.clear();
    fCodificacao = codificacao;
    fBytes = std::move(bytes);

    const char *p = fBytes.constData();
    const qsizetype n = fBytes.size();
    // Offsets and lengths are 32 bits; beyond that every line gets its own text.
    const bool fatias = n <= qsizetype(Propria - 1);
    std::vector<Linha> linhas;
    const auto acrescenta = [&](qsizetype de, qsizetype ate) {
        if (fatias) {
            linhas.push_back({static_cast<std::uint32_t>(de), static_cast<std::uint32_t>(ate - de)});
        } else {
            QString texto;
            Decodifica(QByteArrayView(p + de, ate - de), codificacao, texto);
            fLinhas.push_back(NovaPropria(texto));
        }
    };
    // Settings lines run to a few dozen bytes; growing the table from empty would copy it
    // many times over on a large file.
    if (fatias)
        linhas.reserve(static_cast<std::size_t>((n - inicio) / 32 + 1));

    const bool todos = fins == FimDeLinha::Todos;
    qsizetype proximo = inicio;
    ParaCadaFim(p + inicio, n - inicio, todos, [&](qsizetype relativo) {
        const qsizetype fim = inicio + relativo;
        if (fim < proximo) // the LF of a CR LF already taken
            return;
        if (todos) {
            acrescenta(proximo, fim);
            proximo = p[fim] == '\r' && fim + 1 < n && p[fim + 1] == '\n' ? fim + 2 : fim + 1;
        } else {
            acrescenta(proximo, fim > proximo && p[fim - 1] == '\r' ? fim - 1 : fim);
            proximo = fim + 1;
        }
    });
    if (proximo < n) // the last line, without an end of its own
        acrescenta(proximo, !todos && p[n - 1] == '\r' ? n - 1 : n);

    if (fatias)
        fLinhas = std::move(linhas);
    else
        fBytes = QByteArray();
}

QString TLinhasTexto::Texto(qsizetype i) const
{
    const Linha l = fLinhas[static_cast<std::size_t>(i)];
    if (EhPropria(l))
        return fProprias[l.inicio];
    QString texto;
    Decodifica(Fatia(l), fCodificacao, texto);
    return texto;
}

QStringView TLinhasTexto::Vista(qsizetype i, QString &rascunho) const
{
    const Linha l = fLinhas[static_cast<std::size_t>(i)];
    if (EhPropria(l))
        return fProprias[l.inicio];
    Decodifica(Fatia(l), fCodificacao, rascunho);
    return rascunho;
}

bool TLinhasTexto::BytesOriginais(qsizetype i, QByteArrayView &bytes) const
{
    const Linha l = fLinhas[static_cast<std::size_t>(i)];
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
    const Linha nova = NovaPropria(linha);
    fLinhas.insert(fLinhas.begin() + i, nova);
}

void TLinhasTexto::Troca(qsizetype i, const QString &linha)
{
    Linha &l = fLinhas[static_cast<std::size_t>(i)];
    if (EhPropria(l))
        fProprias[l.inicio] = linha;
    else
        l = NovaPropria(linha);
}

void TLinhasTexto::Remove(qsizetype inicio, qsizetype quantidade)
{
    const auto primeira = fLinhas.begin() + inicio;
    for (auto it = primeira; it != primeira + quantidade; ++it)
        LiberaPropria(*it);
    fLinhas.erase(primeira, primeira + quantidade);
}

QStringList TLinhasTexto::Lista() const
{
    QStringList saida;
    saida.reserve(size());
    for (qsizetype i = 0; i < size(); ++i)
        saida.append(Texto(i));
    return saida;
}
