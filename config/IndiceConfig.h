#pragma once
// Where sections and keys stand in a settings document, so a lookup costs about the same
// on a file of twenty lines as on one of twenty megabytes. The document's rules stay as
// the plain scan states them: a section is its first header from the top; a key is the
// first line in file order that carries the name and whose nearest line above starting
// with "[" is the section's header (so a repeated section's keys are found under either
// copy, orphans above every header never, and a header-like line that carries "=" is a
// key of the section above it).
//
// Every line starting with "[" opens a block. A block keeps, per hash of an upper-cased
// key name, the first line of its range carrying that hash; its range runs from the line
// below its header down to, and including, the next header. Hashes only narrow the
// search: every hit is confirmed on the text, and a hash shared by two names falls back to
// scanning the rest of that one block.
//
// The document tells the index of each change; changes that move headers other than a new
// last one or a whole section removed make it start over at the next lookup.

#include "LinhasTexto.h"

#include <QString>
#include <QStringView>
#include <cstdint>
#include <utility>
#include <vector>

class TIndiceConfig {
public:
    explicit TIndiceConfig(const TLinhasTexto &linhas) : fLinhas(linhas) {}

    // The first header line of the section, -1 when there is none.
    qsizetype Secao(const QString &Secao) const;
    // The key's line, -1 when there is none.
    qsizetype Chave(const QString &Secao, const QString &Item) const;
    // The line just past the section whose header is at cabecalho: the next line starting
    // with "[", or the line count.
    qsizetype FimDaSecao(qsizetype cabecalho) const;

    // Line i has just been inserted.
    void Inserida(qsizetype i);
    // Line i is about to become novaLinha.
    void Trocando(qsizetype i, QStringView novaLinha);
    // quantidade lines from inicio are about to be removed.
    void Removendo(qsizetype inicio, qsizetype quantidade);

private:
    struct Entrada {
        std::uint32_t hash;
        std::uint32_t deslocamento; // from the block's header line
    };
    struct Bloco {
        std::uint32_t inicio;   // the header line
        std::uint32_t hashCab;  // of the upper-cased header line
        std::uint32_t entradas; // where its slice of fEntradas starts
        std::uint32_t total;    // how many entries the slice holds
    };

    const TLinhasTexto &fLinhas;
    mutable bool fPronto = false;
    mutable std::vector<Bloco> fBlocos;     // in file order
    mutable std::vector<Entrada> fEntradas; // per block a slice sorted by hash
    // (header hash, block) sorted, so the blocks of one header come in file order.
    mutable std::vector<std::pair<std::uint32_t, std::uint32_t>> fPorCabecalho;

    void Garante() const;
    void Monta() const;
    void MontaPorCabecalho() const;
    void Invalida();

    // The block whose key range holds line i (the last header above it), -1 for none.
    qsizetype BlocoAcima(qsizetype i) const;
    // The last line of block b's key range.
    qsizetype FimDoAlcance(std::size_t b) const;
    Entrada *Procura(std::size_t b, std::uint32_t hash);
    const Entrada *Procura(std::size_t b, std::uint32_t hash) const;
    void AcrescentaEntrada(std::size_t b, std::uint32_t hash, std::uint32_t deslocamento);
    void RetiraEntrada(std::size_t b, Entrada *e);
    // Moves the entries of block b from deslocamento on by delta.
    void DeslocaEntradas(std::size_t b, std::uint32_t apartirDe, int delta);
    // Moves the header lines of the blocks from b on by delta.
    void DeslocaBlocos(std::size_t b, qsizetype delta);
    // The first line of block b's range from line de to ate (inclusive) whose name hashes
    // to hash, -1 for none.
    qsizetype ProximaComHash(qsizetype de, qsizetype ate, std::uint32_t hash) const;
    bool EhCabecalho(qsizetype i) const;
    std::uint32_t HashNomeDaLinha(qsizetype i) const;
};
