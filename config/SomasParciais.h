#pragma once
// Running sums of a sequence of counts, kept in a binary indexed tree: the sum of the
// first k counts, a count changed, and the place where the sums pass a given number,
// each in O(log n). The settings document numbers its lines with it: where a line
// inserted would make every count after it move, only a logarithm of sums changes.

#include <QtGlobal>

#include <bit>
#include <cstddef>
#include <vector>

class TSomasParciais {
public:
    // Replaces the sequence by contagem(0) .. contagem(n - 1).
    template <typename F> void Monta(std::size_t n, F &&contagem)
    {
        fArvore.resize(n);
        for (std::size_t k = 0; k < n; ++k)
            fArvore[k] = contagem(k);
        for (std::size_t j = 1; j <= n; ++j)
            if (const std::size_t pai = j + Menor(j); pai <= n)
                fArvore[pai - 1] += fArvore[j - 1];
    }
    void Limpa() { fArvore.clear(); }
    std::size_t size() const { return fArvore.size(); }

    // A new count after the last.
    void Acrescenta(qsizetype valor)
    {
        // Node j sums the counts after j - Menor(j) up to j: the new count and the nodes
        // that already cover the rest of that stretch.
        const std::size_t j = fArvore.size() + 1;
        for (std::size_t k = j - 1, fim = j - Menor(j); k > fim; k -= Menor(k))
            valor += fArvore[k - 1];
        fArvore.push_back(valor);
    }

    // Adds delta to count k.
    void Soma(std::size_t k, qsizetype delta)
    {
        for (std::size_t j = k + 1; j <= fArvore.size(); j += Menor(j))
            fArvore[j - 1] += delta;
    }

    // The sum of the first k counts.
    qsizetype Prefixo(std::size_t k) const
    {
        qsizetype soma = 0;
        for (std::size_t j = k; j > 0; j -= Menor(j))
            soma += fArvore[j - 1];
        return soma;
    }

    // The largest k whose Prefixo(k) is below limite, the counts being positive; with
    // that sum in antes.
    std::size_t AbaixoDe(qsizetype limite, qsizetype *antes = nullptr) const
    {
        std::size_t k = 0;
        qsizetype soma = 0;
        for (std::size_t passo = std::bit_floor(fArvore.size()); passo > 0; passo >>= 1)
            if (k + passo <= fArvore.size() && soma + fArvore[k + passo - 1] < limite) {
                k += passo;
                soma += fArvore[k - 1];
            }
        if (antes)
            *antes = soma;
        return k;
    }

private:
    std::vector<qsizetype> fArvore; // node j (from 1) at j - 1

    static std::size_t Menor(std::size_t j) { return j & (0 - j); }
};
