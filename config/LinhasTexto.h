#pragma once
// The lines of a settings document. A loaded file keeps its bytes whole and each line is
// a slice of them, decoded only when it is read; a line set afterwards holds its own
// text. Loading a large file thus costs little more than reading its bytes, and a line
// that never changed is saved as the very bytes it was read from.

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

    qsizetype size() const { return static_cast<qsizetype>(fLinhas.size()); }
    bool isEmpty() const { return fLinhas.empty(); }

    // The line's text, a copy of its own.
    QString Texto(qsizetype i) const;
    // The line's text without a copy where it can: decoded into rascunho when it is a
    // slice of the bytes. Valid until the next change of the lines or of rascunho.
    QStringView Vista(qsizetype i, QString &rascunho) const;
    // The bytes a line was read from, in Codificacao(); empty and false for a line set
    // afterwards.
    bool BytesOriginais(qsizetype i, QByteArrayView &bytes) const;
    TEncoding Codificacao() const { return fCodificacao; }

    void Insere(qsizetype i, const QString &linha);
    void Acrescenta(const QString &linha) { Insere(size(), linha); }
    void Troca(qsizetype i, const QString &linha);
    void Remove(qsizetype inicio, qsizetype quantidade);

    QStringList Lista() const;

private:
    // A slice of fBytes, or (Propria set in tamanho) slot inicio of fProprias. Eight
    // bytes a line keep the table small: inserting a line moves the table, not the text.
    struct Linha {
        std::uint32_t inicio;
        std::uint32_t tamanho;
    };
    static constexpr std::uint32_t Propria = 0x8000'0000u;

    QByteArray fBytes;
    TEncoding fCodificacao = TEncoding::Ansi;
    std::vector<Linha> fLinhas;
    std::vector<QString> fProprias;
    std::vector<std::uint32_t> fLivres;

    static bool EhPropria(Linha l) { return (l.tamanho & Propria) != 0; }
    QByteArrayView Fatia(Linha l) const { return QByteArrayView(fBytes.constData() + l.inicio, l.tamanho); }
    Linha NovaPropria(const QString &linha);
    void LiberaPropria(Linha l);
};
