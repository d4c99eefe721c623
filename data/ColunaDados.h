#pragma once
// One column of a fetched result, kept compactly: numbers, truth values, dates and
// instants in plain arrays, texts as UTF-8 in one buffer, a bit per row for NULL. A value
// of another kind than the column's first (SQLite lets a column hold any) turns the column
// into a list of variants, so every value reads back as it came.

#include <QByteArray>
#include <QMetaType>
#include <QVariant>
#include <cstdint>
#include <vector>

class TColunaDados {
public:
    void Acrescenta(const QVariant &valor);
    QVariant Valor(qsizetype linha) const;
    void Poe(qsizetype linha, const QVariant &valor);
    bool Nulo(qsizetype linha) const { return fNulo[static_cast<std::size_t>(linha)]; }
    qsizetype Linhas() const { return static_cast<qsizetype>(fNulo.size()); }
    // Gives back the room kept for growth once every row is in.
    void Ajusta();

private:
    enum class Forma { Indefinida, Inteiro, Real, Logico, Data, Momento, Texto, Bytes, Variante };
    static Forma FormaDe(const QVariant &v);
    bool Cabe(const QVariant &v) const;
    void Define(const QVariant &v);
    void Guarda(const QVariant &v); // appends a value of the column's own kind (or NULL)
    void ViraVariante();
    QVariant Nulo() const;

    Forma fForma = Forma::Indefinida;
    QMetaType fTipo; // the variant type values come back as
    Qt::TimeSpec fSpec = Qt::LocalTime;
    int fOffset = 0;
    std::vector<bool> fNulo;
    std::vector<std::int64_t> fInt; // integers, julian days, milliseconds of an instant
    std::vector<double> fReal;
    std::vector<std::uint8_t> fLogico;
    QByteArray fTexto;               // texts one after another, in UTF-8
    std::vector<std::uint32_t> fFim; // where each text ends in fTexto (a column past 4 GiB of text is kept as variants)
    std::vector<QVariant> fVariante;
};
