#pragma once
// The lines of a settings document. A loaded file keeps its bytes whole and each line is
// a slice of them, decoded only when it is read; a line set afterwards holds its own
// text. Loading a large file thus costs little more than reading its bytes, and a line
// that never changed is saved as the very bytes it was read from.
//
// The table of lines is cut into pieces of a few hundred lines, with the running sums of
// their sizes, so a line inserted or removed moves only its own piece and a logarithm of
// sums, not the whole table of a large file. A load only counts each piece's lines and
// notes where its bytes lie; a piece is cut into lines when one of them is first read,
// so a large file whose lines are mostly never read never has their table built.

#include "SomasParciais.h"
#include "TextFile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstdint>
#include <vector>

class TLinhasTexto {
public:
    // How the bytes end their lines: CR LF, a lone LF or a lone CR (Todos), or only LF
    // with a CR right before it going along (ApenasLf, the text-file reading).
    enum class FimDeLinha { Todos, ApenasLf };

    // Replaces the lines with those of bytes[inicio..], Ansi or Utf8. An end after the
    // last line opens no other.
    void CarregaBytes(QByteArray bytes, qsizetype inicio, TEncoding codificacao, FimDeLinha fins);
    // The same as the bytes arrive, for a file read in pieces: ComecaCarga (reserva the
    // size expected), ContinuaCarga with each piece in order, TerminaCarga. Each piece is
    // cut into lines while it is still in the processor's cache, and while the disk
    // brings the next one, instead of in a second pass over the whole file.
    void ComecaCarga(qsizetype reserva, qsizetype inicio, TEncoding codificacao, FimDeLinha fins);
    void ContinuaCarga(QByteArrayView pedaco);
    void TerminaCarga();
    // To read straight into the bytes being loaded: the room kept aside and still free,
    // room for n more bytes at their end, and how many of those n came (ContinuaCarga
    // without the copy).
    qsizetype Livre() const { return fBytes.capacity() - fBytes.size(); }
    char *Espaco(qsizetype n);
    void Recebidos(qsizetype lidos);

    // How far the bytes have been cut into lines: up to i, but for the line that starts
    // at proximo; lfJaTomado when the byte at i is the LF of a CR LF already cut.
    struct Varredura {
        qsizetype i;
        qsizetype proximo;
        bool lfJaTomado;
    };

    qsizetype size() const { return fTotal; }
    bool isEmpty() const { return fTotal == 0; }

    // The line's text, a copy of its own.
    QString Texto(qsizetype i) const;
    // The line's text without a copy where it can: decoded into rascunho when it is a
    // slice of the bytes. Valid until the next change of the lines or of rascunho.
    QStringView Vista(qsizetype i, QString &rascunho) const;
    // The bytes a line was read from, in Codificacao(); empty and false for a line set
    // afterwards.
    bool BytesOriginais(qsizetype i, QByteArrayView &bytes) const;
    TEncoding Codificacao() const { return fCodificacao; }
    // The first line from de up to ate (excluded) that is empty or only characters of
    // code 32 or less; ate when none is.
    qsizetype PrimeiraEmBranco(qsizetype de, qsizetype ate) const;
    // The lines whose first byte is "[" or outside ASCII (so that decoded they may start
    // with "["), in order, as loaded: how many, -1 once a line has been inserted, changed
    // or removed; and the k-th, with its bytes. Found while the bytes are split, when each
    // line's first byte is at hand: looking for the sections afterwards would read every
    // line of a large file again.
    struct Colchete {
        qsizetype linha;
        QByteArrayView bytes;
    };
    qsizetype ColchetesDaCarga() const { return fColchetesValidos ? static_cast<qsizetype>(fColchetes.size()) : -1; }
    Colchete ColcheteDaCarga(qsizetype k) const
    {
        const Marcada &c = fColchetes[static_cast<std::size_t>(k)];
        return {c.linha, QByteArrayView(fBytes.constData() + c.inicio, c.tamanho)};
    }

    void Insere(qsizetype i, const QString &linha);
    void Acrescenta(const QString &linha) { Insere(size(), linha); }
    void Troca(qsizetype i, const QString &linha);
    void Remove(qsizetype inicio, qsizetype quantidade);

    QStringList Lista() const;

private:
    // A slice of fBytes, or (Propria set in tamanho) slot inicio of fProprias. Eight
    // bytes a line keep the pieces small.
    struct Linha {
        std::uint32_t inicio;
        std::uint32_t tamanho;
    };
    // Where offsets fit in 32 bits, so do line numbers.
    struct Marcada {
        std::uint32_t linha;
        std::uint32_t inicio;
        std::uint32_t tamanho;
    };
    static constexpr std::uint32_t Propria = 0x8000'0000u;
    // Lines per piece as loaded, and the most a piece holds before it is split in two.
    static constexpr std::size_t Carga = 128;
    static constexpr std::size_t Maximo = 2 * Carga;

    // Until cortado, a piece is bytes de..ate making total lines, linhas empty.
    struct Pedaco {
        std::vector<Linha> linhas;
        qsizetype de;
        qsizetype ate;
        qsizetype total;
        bool cortado;
    };

    QByteArray fBytes;
    TEncoding fCodificacao = TEncoding::Ansi;
    FimDeLinha fFins = FimDeLinha::Todos;
    // Cut when first read, whatever reads them.
    mutable std::vector<Pedaco> fPedacos;
    TSomasParciais fTamanhos; // of the pieces
    qsizetype fTotal = 0;
    // The piece of the last line asked for, its first line and the line after its last:
    // the next line asked for is most often in it or in the next piece.
    mutable std::size_t fCursor = 0;
    mutable qsizetype fCursorInicio = 0;
    mutable qsizetype fCursorFim = -1;
    std::vector<QString> fProprias;
    std::vector<std::uint32_t> fLivres;
    std::vector<Marcada> fColchetes;
    bool fColchetesValidos = false;
    // A load in progress: where the lines start, how far they are counted, and how many.
    struct EmCarga {
        qsizetype inicio;
        Varredura varredura;
        qsizetype linhas;
        qsizetype recebendo; // where the room Espaco gave starts
    } fCarga{};

    static bool EhPropria(Linha l) { return (l.tamanho & Propria) != 0; }
    QByteArrayView Fatia(Linha l) const { return QByteArrayView(fBytes.constData() + l.inicio, l.tamanho); }
    Linha NovaPropria(const QString &linha);
    void LiberaPropria(Linha l);

    // Points the cursor at the piece that holds line i (0 <= i < size()).
    void Posiciona(qsizetype i) const;
    void Aponta(std::size_t c, qsizetype inicio) const;
    void EsqueceCursor() const { fCursorFim = -1; }
    Linha Le(qsizetype i) const;
    Linha &Le(qsizetype i);
    // Counts the lines of the bytes loaded so far into pieces.
    void Conta(bool final);
    void CortaPedaco(std::size_t c) const;
    qsizetype Tamanho(std::size_t c) const
    {
        return fPedacos[c].cortado ? static_cast<qsizetype>(fPedacos[c].linhas.size()) : fPedacos[c].total;
    }
    void MontaTamanhos();
    void Mudou();
};
