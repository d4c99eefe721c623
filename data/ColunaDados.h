#pragma once
// One column of a fetched result, kept compactly: numbers, truth values, dates and
// instants in plain arrays, texts (and PostgreSQL's doubles, as the server wrote them) as
// UTF-8 in one buffer, a byte per row for NULL. A value of another kind than the column's
// first (SQLite lets a column hold any) turns the column into a list of variants, so every
// value reads back as it came. An instant is kept as its date and time, which Value()
// builds it again from.

#include <QByteArray>
#include <QByteArrayView>
#include <QMetaType>
#include <QVariant>
#include <cstdint>
#include <vector>

class TColunaDados {
public:
    // RealTexto: doubles kept as the text the server wrote, read as Qt's driver reads them
    // only when a number is asked for; shown as text, they need no reading at all.
    enum class Forma { Indefinida, Inteiro, Real, RealTexto, Logico, Data, Momento, Texto, Bytes, Variante };

    void Acrescenta(const QVariant &valor);
    // Each the same as Acrescenta of the variant the driver makes of the value, without
    // making one while the value fits the column.
    void AcrescentaNulo(QMetaType tipo);
    void AcrescentaInteiro(qint64 valor, QMetaType tipo);
    void AcrescentaReal(double valor);
    // A double as the PostgreSQL server writes it ("0.1", "-1.5e+300", "NaN", "Infinity").
    void AcrescentaRealTexto(QByteArrayView texto);
    void AcrescentaLogico(bool valor);
    void AcrescentaData(qint64 juliano);
    // A local date and time (Qt::LocalTime), milliseconds since its midnight.
    void AcrescentaMomento(qint64 juliano, int msDoDia);
    // Read back through QString::fromUtf8.
    void AcrescentaTexto(QByteArrayView utf8);
    void AcrescentaBytes(QByteArrayView bytes);
    // Room for this many rows, and this many bytes of text.
    void Reserva(qsizetype linhas, qsizetype bytes = 0);

    QVariant Valor(qsizetype linha) const;
    void Poe(qsizetype linha, const QVariant &valor);
    bool Nulo(qsizetype linha) const { return fNulo[static_cast<std::size_t>(linha)] != 0; }
    qsizetype Linhas() const { return static_cast<qsizetype>(fNulo.size()); }
    // Gives back the room kept for growth once every row is in.
    void Ajusta();

    // A value of the column's own form, read without a variant (never for a NULL).
    Forma FormaAtual() const { return fForma; }
    qint64 Inteiro(qsizetype linha) const { return fInt[static_cast<std::size_t>(linha)]; }
    bool SemSinal() const; // 64-bit unsigned integers
    double Real(qsizetype linha) const { return fReal[static_cast<std::size_t>(linha)]; }
    bool Logico(qsizetype linha) const { return fLogico[static_cast<std::size_t>(linha)] != 0; }
    QByteArrayView Texto(qsizetype linha) const; // also the text of a RealTexto
    // A date (julian day) or an instant's local date and milliseconds since its midnight.
    qint64 Dia(qsizetype linha) const;
    int MsDoDia(qsizetype linha) const;

private:
    static Forma FormaDe(const QVariant &v);
    bool Cabe(const QVariant &v) const;
    void Define(const QVariant &v);
    void Define(Forma forma, QMetaType tipo, Qt::TimeSpec zona = Qt::LocalTime, int offset = 0);
    void Guarda(const QVariant &v); // appends a value of the column's own kind (or NULL)
    bool GuardaTexto(QByteArrayView bytes);
    char *Espaco(qsizetype bytes);
    void ViraVariante();
    QVariant Nulo() const;

    Forma fForma = Forma::Indefinida;
    QMetaType fTipo; // the variant type values come back as
    Qt::TimeSpec fZona = Qt::LocalTime;
    int fOffset = 0;
    qsizetype fReserva = 0;
    std::vector<std::uint8_t> fNulo; // a byte, not a bit: written and read once per value
    std::vector<std::int64_t> fInt;  // integers, julian days, milliseconds of an instant
    std::vector<double> fReal;
    std::vector<std::uint8_t> fLogico;
    QByteArray fTexto;               // texts one after another, in UTF-8
    qsizetype fUsado = 0;            // how much of fTexto they fill
    std::vector<std::uint32_t> fFim; // where each text ends in fTexto (a column past 4 GiB of text is kept as variants)
    std::vector<QVariant> fVariante;
};
