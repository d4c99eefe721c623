#pragma once
// Where sections and keys stand in a settings document, so a lookup costs about the same
// on a file of twenty lines as on one of twenty megabytes. The document's rules stay as
// the plain scan states them: a section is its first header from the top; a key is the
// first line in file order that carries the name and whose nearest line above starting
// with "[" is the section's header (so a repeated section's keys are found under either
// copy, orphans above every header never, and a header-like line that carries "=" is a
// key of the section above it).
//
// Every line starting with "[" opens a block; its range runs from the line below its
// header down to, and including, the next header. The first lookup finds the headers
// only; a block learns its keys on the first lookup that reaches it, keeping per hash of
// an upper-cased key name the first line of its range carrying that hash, counted from
// its header. Hashes only narrow the search: every hit is confirmed on the text, and a
// hash shared by two names falls back to scanning the rest of that one block.
//
// A block holds its size, not its line number: a header's line is the sum of the sizes
// above it, kept in a tree of partial sums, so a line inserted or removed changes one block and a
// logarithm of sums instead of renumbering every block below it.
//
// The document tells the index of each change; changes that move headers other than a new
// last one or a whole section removed make it start over at the next lookup.

#include "LinhasTexto.h"
#include "SomasParciais.h"

#include <QString>
#include <QStringView>
#include <cstdint>
#include <vector>

class TIndiceConfig {
public:
    explicit TIndiceConfig(const TLinhasTexto &linhas) : fLinhas(linhas) {}

    // The first header line of the section, -1 when there is none.
    qsizetype Secao(const QString &Secao) const;
    // The key's line, -1 when there is none; with the section's first header line, as
    // Secao gives it, in secao.
    qsizetype Chave(const QString &Secao, const QString &Item, qsizetype *secao = nullptr) const;
    // The line just past the section whose header is at cabecalho: the next line starting
    // with "[", or the line count.
    qsizetype FimDaSecao(qsizetype cabecalho) const;
    // The first blank line of that section (TLinhasTexto::PrimeiraEmBranco), FimDaSecao
    // when there is none. Remembered per section across changes: a section that only
    // grows is not scanned again for each key added.
    qsizetype PrimeiraEmBranco(qsizetype cabecalho) const;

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
    static constexpr std::uint32_t Nenhum = 0xFFFF'FFFFu;
    static constexpr std::uint32_t SemBranca = 0xFFFF'FFFEu;
    struct Bloco {
        std::uint32_t hashCab;  // of the upper-cased header line
        std::uint32_t tamanho;  // lines from the header to the next one, or to the end
        std::uint32_t seguinte; // the next block with the same hashCab, or Nenhum
        // The first blank line from the header, SemBranca for none, Nenhum when unknown.
        std::uint32_t branca;
        // The header's bytes as read, null for a header set afterwards: a lookup compares
        // them without finding the line. A header never changes while its block stands.
        const char *cabecalho;
        std::uint32_t tamanhoCabecalho;
        bool indexado;                 // entradas built
        std::vector<Entrada> entradas; // sorted by hash
    };
    // A slot of the table of header hashes: the first and last block carrying one.
    struct Vaga {
        std::uint32_t hash; // 0 for a free slot
        std::uint32_t primeiro;
        std::uint32_t ultimo;
    };
    // A name as the lookups compare it: upper-cased, with its hash.
    struct Procurado;

    const TLinhasTexto &fLinhas;
    mutable bool fPronto = false;
    mutable qsizetype fAntes = 0;       // lines above the first header
    mutable std::vector<Bloco> fBlocos; // in file order
    mutable TSomasParciais fSomas;      // of the blocks' sizes
    // Open addressing, at most three quarters full; the blocks of one hash chained in
    // file order.
    mutable std::vector<Vaga> fTabela;
    mutable std::vector<Entrada> fRascunho;
    // The block of the last header a lookup matched and its line: the next lookup, write
    // or change most often concerns it again, and then needs no sums.
    mutable std::uint32_t fMemo = Nenhum;
    mutable qsizetype fMemoLinha = 0;

    void Garante() const;
    void Monta() const;
    void MontaSomas() const;
    void MontaTabela() const;
    void Liga(std::size_t b) const;
    // The first block whose header hashes to hash, Nenhum for none.
    std::uint32_t PrimeiroCom(std::uint32_t hash) const;
    void Indexa(std::size_t b) const;
    void Invalida();

    qsizetype LinhaDoBloco(std::size_t b) const { return b == fMemo ? fMemoLinha : fAntes + fSomas.Prefixo(b); }
    void Lembra(std::size_t b, qsizetype linha) const;
    // Lines inserted (delta > 0) or removed within the range of block b (-1: above every
    // header) move the headers below it.
    void MoveMemo(qsizetype b, qsizetype delta);
    // The block whose key range holds line i (the last header above it), -1 for none.
    qsizetype BlocoAcima(qsizetype i) const;
    // The last line of block b's key range; base is its header line.
    qsizetype FimDoAlcance(std::size_t b, qsizetype base) const;
    // Block b must be indexed.
    Entrada *Procura(std::size_t b, std::uint32_t hash) const;
    void AcrescentaEntrada(std::size_t b, std::uint32_t hash, std::uint32_t deslocamento);
    void RetiraEntrada(std::size_t b, const Entrada *e);
    // Moves the entries of block b from deslocamento on by delta.
    void DeslocaEntradas(std::size_t b, std::uint32_t apartirDe, int delta);
    // The first line from de to ate (inclusive) whose name hashes to hash, -1 for none.
    qsizetype ProximaComHash(qsizetype de, qsizetype ate, std::uint32_t hash) const;
    bool EhCabecalho(qsizetype i) const;
    std::uint32_t HashNomeDaLinha(qsizetype i) const;
    std::uint32_t HashCabecalhoDaLinha(qsizetype i, QString &rascunho, QByteArrayView &bytes) const;
    // Whether line i, upper-cased, is alvo's text; or the part of it before its first "=".
    bool LinhaIgual(qsizetype i, const Procurado &alvo) const;
    bool NomeIgual(qsizetype i, const Procurado &alvo) const;
    // The same for the header of block b, at linha.
    bool CabecalhoIgual(std::size_t b, qsizetype linha, const Procurado &alvo) const;
};
