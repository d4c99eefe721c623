/*
 * Maps names to positions in a linear-probing table whose size is a power of two, so a hash is
 * masked rather than divided. Insere grows the table before it passes half full, which keeps an
 * empty slot where Busca stops. Cresce reinserts the used entries into twice the slots, 16 at
 * first.
 */
#include "IndiceNomes.h"

std::size_t TIndiceNomes::Hash(QStringView nome)
{
    std::size_t h = 14695981039346656037ULL;
    for (const QChar c : nome) {
        h ^= c.unicode();
        h *= 1099511628211ULL;
    }
    return h;
}

void TIndiceNomes::Cresce()
{
    std::vector<Entrada> antigas = std::move(fEntradas);
    fEntradas.assign(antigas.empty() ? 16 : antigas.size() * 2, Entrada{});
    fUsadas = 0;
    for (Entrada &e : antigas)
        if (e.posicao >= 0)
            Insere(e.nome, e.posicao);
}

void TIndiceNomes::Insere(const QString &nome, int posicao)
{
    // With 16 slots and 8 in use, a ninth insertion gives 9 * 2 = 18 > 16, and the table doubles
    // to 32.
    if ((fUsadas + 1) * 2 > fEntradas.size())
        Cresce();
    const std::size_t mascara = fEntradas.size() - 1;
    for (std::size_t i = Hash(nome) & mascara;; i = (i + 1) & mascara) {
        Entrada &e = fEntradas[i];
        if (e.posicao < 0) {
            e.nome = nome;
            e.posicao = posicao;
            ++fUsadas;
            return;
        }
        if (e.nome == nome) {
            e.posicao = posicao;
            return;
        }
    }
}

int TIndiceNomes::Busca(QStringView nome) const
{
    if (fEntradas.empty())
        return -1;
    const std::size_t mascara = fEntradas.size() - 1;
    for (std::size_t i = Hash(nome) & mascara;; i = (i + 1) & mascara) {
        const Entrada &e = fEntradas[i];
        if (e.posicao < 0)
            return -1;
        if (e.nome == nome)
            return e.posicao;
    }
}

void TIndiceNomes::Limpa()
{
    fEntradas.clear();
    fUsadas = 0;
}
