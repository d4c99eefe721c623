/*
 * Stores one column's values row by row in the array its form picks. The first non-NULL value, or
 * the first typed append, fixes the form through Define; Guarda appends to the matching array and
 * marks NULL in fNulo; Valor builds the variant back. A value that does not fit, or text past what
 * a 32-bit end offset holds, sends the column through ViraVariante, which rereads every row as a
 * variant and keeps the column so from then on. fNulo has one entry per row in every form, and
 * Linhas counts it.
 */
#include "ColunaDados.h"

#include "TextoDados.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringEncoder>
#include <QTime>
#include <cstring>
#include <limits>

namespace {
// Milliseconds in a day: an instant is stored as its julian day times this plus its milliseconds
// since midnight.
constexpr std::int64_t kMsDia = 86400000;

bool Sem64Bits(QMetaType tipo)
{
    // ULong counts only where unsigned long has 8 bytes; where it has 4, every value fits a signed
    // 64-bit integer.
    return tipo.id() == QMetaType::ULongLong || (tipo.id() == QMetaType::ULong && sizeof(unsigned long) == 8);
}
} // namespace

TColunaDados::Forma TColunaDados::FormaDe(const QVariant &v)
{
    // Every integer type shares the Inteiro form; fTipo keeps which one, so Valor converts back to
    // it. A type with no form of its own, such as float, goes to Variante.
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return Forma::Inteiro;
    case QMetaType::Double:
        return Forma::Real;
    case QMetaType::Bool:
        return Forma::Logico;
    case QMetaType::QDate:
        return Forma::Data;
    case QMetaType::QDateTime:
        return Forma::Momento;
    case QMetaType::QString:
        return Forma::Texto;
    case QMetaType::QByteArray:
        return Forma::Bytes;
    default:
        return Forma::Variante;
    }
}

bool TColunaDados::SemSinal() const
{
    return Sem64Bits(fTipo);
}

bool TColunaDados::Cabe(const QVariant &v) const
{
    if (fForma == Forma::Variante)
        return true;
    // A RealTexto column takes no variant, so any non-NULL variant turns it into a list of
    // variants.
    if (fForma == Forma::RealTexto)
        return false;
    // The same form is not enough: an Int value in a LongLong column does not fit, so types never
    // mix in one array.
    if (v.metaType() != fTipo)
        return false;
    if (fForma == Forma::Momento) {
        const QDateTime dt = v.toDateTime();
        // Only one spec and offset are stored for all rows, so an instant fits only with the
        // column's own.
        return dt.isValid() && dt.timeSpec() == fZona && (fZona != Qt::OffsetFromUTC || dt.offsetFromUtc() == fOffset);
    }
    return true;
}

void TColunaDados::Define(const QVariant &v)
{
    Forma forma = FormaDe(v);
    Qt::TimeSpec zona = Qt::LocalTime;
    int offset = 0;
    if (forma == Forma::Momento) {
        const QDateTime dt = v.toDateTime();
        // An invalid instant, or one in a named time zone, has no single spec to keep, so the
        // column starts as variants.
        if (!dt.isValid() || dt.timeSpec() == Qt::TimeZone)
            forma = Forma::Variante;
        zona = dt.timeSpec();
        offset = dt.offsetFromUtc();
    }
    Define(forma, v.metaType(), zona, offset);
}

void TColunaDados::Define(Forma forma, QMetaType tipo, Qt::TimeSpec zona, int offset)
{
    fForma = forma;
    fTipo = tipo;
    fZona = zona;
    fOffset = offset;
    // Only the array of the new form gets the row count Reserva asked for.
    const std::size_t reserva = static_cast<std::size_t>(fReserva);
    switch (fForma) {
    case Forma::Inteiro:
    case Forma::Data:
    case Forma::Momento:
        fInt.reserve(reserva);
        break;
    case Forma::Real:
        fReal.reserve(reserva);
        break;
    case Forma::Logico:
        fLogico.reserve(reserva);
        break;
    case Forma::RealTexto:
    case Forma::Texto:
    case Forma::Bytes:
        fFim.reserve(reserva);
        break;
    default:
        break;
    }
    // The NULLs read so far get a place in the new storage (Guarda marks each one).
    const std::size_t antes = fNulo.size();
    // Two leading NULLs stored only their flags; rebuilt here, fNulo again has two entries and
    // fInt two zeros, so the next row lands at index 2 of both.
    fNulo.clear();
    for (std::size_t i = 0; i < antes; ++i)
        Guarda(QVariant());
}

void TColunaDados::Reserva(qsizetype linhas, qsizetype bytes)
{
    // Kept for Define: the form's array is reserved only once the form is known.
    fReserva = linhas;
    fNulo.reserve(static_cast<std::size_t>(linhas));
    if (bytes > 0)
        fTexto.resize(bytes);
}

QVariant TColunaDados::Nulo() const
{
    // A NULL comes back typed with the column's type, or untyped before any value has set one.
    return fTipo.isValid() ? QVariant(fTipo) : QVariant();
}

char *TColunaDados::Espaco(qsizetype bytes)
{
    // The buffer runs ahead of the texts in it: no resize for each one.
    if (fUsado + bytes > fTexto.size())
        fTexto.resize(std::max(fUsado + bytes, fTexto.size() * 2));
    // The pointer is good only until the next Espaco, which may move the buffer.
    char *p = fTexto.data() + fUsado;
    fUsado += bytes;
    return p;
}

bool TColunaDados::GuardaTexto(QByteArrayView bytes)
{
    // Refused before writing when the end would pass what a uint32 holds; the caller then goes
    // through Acrescenta, whose Guarda finds the same overflow and turns the column into variants.
    if (static_cast<std::uint64_t>(fUsado) + static_cast<std::uint64_t>(bytes.size()) >
        std::numeric_limits<std::uint32_t>::max())
        return false;
    char *p = Espaco(bytes.size());
    if (!bytes.isEmpty())
        std::memcpy(p, bytes.data(), static_cast<std::size_t>(bytes.size()));
    // Only ends are kept: a row starts where the previous row ends, so each text costs one offset.
    fFim.push_back(static_cast<std::uint32_t>(fUsado));
    return true;
}

void TColunaDados::Guarda(const QVariant &v)
{
    const bool nulo = v.isNull();
    // Pushed first, so the overflow path below pops it before the retry.
    fNulo.push_back(nulo ? 1 : 0);
    switch (fForma) {
    case Forma::Indefinida:
        break;
    case Forma::Inteiro:
        // A 64-bit unsigned value is kept by its bits: 2^64-1 goes in as -1 and Valor reads it
        // back unsigned.
        fInt.push_back(nulo ? 0 : SemSinal() ? static_cast<std::int64_t>(v.toULongLong()) : v.toLongLong());
        break;
    case Forma::Real:
        fReal.push_back(nulo ? 0 : v.toDouble());
        break;
    case Forma::RealTexto: // only its NULLs come this way
        // A NULL takes no bytes: its end repeats the previous end, so Texto gives it an empty
        // range.
        fFim.push_back(fFim.empty() ? 0 : fFim.back());
        break;
    case Forma::Logico:
        fLogico.push_back(!nulo && v.toBool());
        break;
    case Forma::Data:
        fInt.push_back(nulo ? 0 : v.toDate().toJulianDay());
        break;
    case Forma::Momento: {
        const QDateTime dt = v.toDateTime();
        // Only the date and time are kept; the spec and offset are the column's, checked by Cabe.
        fInt.push_back(nulo ? 0 : dt.date().toJulianDay() * kMsDia + dt.time().msecsSinceStartOfDay());
        break;
    }
    case Forma::Texto:
    case Forma::Bytes: {
        if (!nulo) {
            if (fForma == Forma::Bytes) {
                const QByteArray bytes = v.toByteArray();
                if (!bytes.isEmpty())
                    std::memcpy(Espaco(bytes.size()), bytes.constData(), static_cast<std::size_t>(bytes.size()));
            } else {
                // Encoded straight into the buffer, with no text of its own per value.
                const QString texto = v.toString();
                // Room for the worst case of three UTF-8 bytes per UTF-16 unit; a surrogate pair
                // needs four of its six.
                char *inicio = Espaco(texto.size() * 3);
                QStringEncoder utf8(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
                // Espaco moved fUsado past the whole reserve; this sets it back to where the
                // encoding stopped.
                fUsado = utf8.appendToBuffer(inicio, texto) - fTexto.constData();
            }
        }
        if (static_cast<std::uint64_t>(fUsado) > std::numeric_limits<std::uint32_t>::max()) {
            // Past what an offset holds: this value and the rest as variants.
            fUsado = fFim.empty() ? 0 : fFim.back();
            // The flag goes, so the retry as a variant pushes it just once.
            fNulo.pop_back();
            ViraVariante();
            Guarda(v);
            return;
        }
        fFim.push_back(static_cast<std::uint32_t>(fUsado));
        break;
    }
    case Forma::Variante:
        fVariante.push_back(v);
        break;
    }
}

void TColunaDados::Acrescenta(const QVariant &valor)
{
    if (!valor.isNull()) {
        // A NULL never fixes the form; Guarda stores it under whatever form the column has.
        if (fForma == Forma::Indefinida)
            Define(valor);
        else if (!Cabe(valor))
            ViraVariante();
    }
    Guarda(valor);
}

void TColunaDados::AcrescentaNulo(QMetaType tipo)
{
    // Only a list of variants keeps what kind of NULL it was.
    if (fForma == Forma::Variante) {
        fNulo.push_back(1);
        // The NULL keeps the driver's type, so it reads back with it.
        fVariante.push_back(QVariant(tipo, nullptr));
        return;
    }
    Guarda(QVariant());
}

void TColunaDados::AcrescentaInteiro(qint64 valor, QMetaType tipo)
{
    if (fForma == Forma::Indefinida &&
        (tipo.id() == QMetaType::Int || tipo.id() == QMetaType::LongLong || tipo.id() == QMetaType::ULongLong))
        Define(Forma::Inteiro, tipo);
    // The same type only: a LongLong after an Int column goes the variant way, where Cabe turns
    // the column into variants.
    if (fForma == Forma::Inteiro && fTipo == tipo) {
        fNulo.push_back(0);
        fInt.push_back(valor);
        return;
    }
    QVariant v(tipo);
    // The bits are read as unsigned for a 64-bit unsigned type, so a driver's -1 becomes 2^64-1.
    if (Sem64Bits(tipo)) {
        const qulonglong u = static_cast<qulonglong>(valor);
        QMetaType::convert(QMetaType::fromType<qulonglong>(), &u, tipo, v.data());
    } else {
        QMetaType::convert(QMetaType::fromType<qlonglong>(), &valor, tipo, v.data());
    }
    Acrescenta(v);
}

void TColunaDados::AcrescentaReal(double valor)
{
    if (fForma == Forma::Indefinida)
        Define(Forma::Real, QMetaType::fromType<double>());
    if (fForma == Forma::Real) {
        fNulo.push_back(0);
        fReal.push_back(valor);
        return;
    }
    Acrescenta(valor);
}

void TColunaDados::AcrescentaRealTexto(QByteArrayView texto)
{
    // A text the driver cannot read gives no value at all (a NULL here).
    if (!dados::RealDoServidorSimples(texto) && !dados::RealDoServidor(texto).isValid()) {
        Acrescenta(QVariant());
        return;
    }
    if (fForma == Forma::Indefinida)
        Define(Forma::RealTexto, QMetaType::fromType<double>());
    // A column of another form, or a buffer that would overflow, gets the parsed double instead,
    // which turns the column into variants.
    if (fForma == Forma::RealTexto && GuardaTexto(texto)) {
        fNulo.push_back(0);
        return;
    }
    Acrescenta(dados::RealDoServidor(texto));
}

void TColunaDados::AcrescentaLogico(bool valor)
{
    if (fForma == Forma::Indefinida)
        Define(Forma::Logico, QMetaType::fromType<bool>());
    if (fForma == Forma::Logico) {
        fNulo.push_back(0);
        fLogico.push_back(valor ? 1 : 0);
        return;
    }
    Acrescenta(valor);
}

void TColunaDados::AcrescentaData(qint64 juliano)
{
    if (fForma == Forma::Indefinida)
        Define(Forma::Data, QMetaType::fromType<QDate>());
    if (fForma == Forma::Data) {
        fNulo.push_back(0);
        fInt.push_back(juliano);
        return;
    }
    Acrescenta(QDate::fromJulianDay(juliano));
}

void TColunaDados::AcrescentaMomento(qint64 juliano, int msDoDia)
{
    // A local date and time reads back from its date and time whether or not the zone has
    // that hour (a variant of one that it lacks keeps them too), so no zone is asked here.
    if (fForma == Forma::Indefinida)
        Define(Forma::Momento, QMetaType::fromType<QDateTime>(), Qt::LocalTime);
    // An instant column of another spec, set by an earlier variant, takes this value as a variant.
    if (fForma == Forma::Momento && fZona == Qt::LocalTime) {
        fNulo.push_back(0);
        fInt.push_back(juliano * kMsDia + msDoDia);
        return;
    }
    Acrescenta(QDateTime(QDate::fromJulianDay(juliano), QTime::fromMSecsSinceStartOfDay(msDoDia)));
}

void TColunaDados::AcrescentaTexto(QByteArrayView utf8)
{
    if (fForma == Forma::Indefinida)
        Define(Forma::Texto, QMetaType::fromType<QString>());
    if (fForma == Forma::Texto && GuardaTexto(utf8)) {
        fNulo.push_back(0);
        return;
    }
    Acrescenta(QString::fromUtf8(utf8));
}

void TColunaDados::AcrescentaBytes(QByteArrayView bytes)
{
    if (fForma == Forma::Indefinida)
        Define(Forma::Bytes, QMetaType::fromType<QByteArray>());
    if (fForma == Forma::Bytes && GuardaTexto(bytes)) {
        fNulo.push_back(0);
        return;
    }
    Acrescenta(bytes.toByteArray());
}

QByteArrayView TColunaDados::Texto(qsizetype linha) const
{
    const auto i = static_cast<std::size_t>(linha);
    // Row i starts at the end of row i-1: ends 3, 3, 8 give rows of 3, 0 and 5 bytes.
    const qsizetype inicio = i == 0 ? 0 : fFim[i - 1];
    return QByteArrayView(fTexto.constData() + inicio, fFim[i] - inicio);
}

qint64 TColunaDados::Dia(qsizetype linha) const
{
    const std::int64_t v = fInt[static_cast<std::size_t>(linha)];
    if (fForma != Forma::Momento)
        return v;
    // Floor division for instants before julian day 0: v = -1 gives day -1, and MsDoDia then gives
    // 86399999.
    return v >= 0 ? v / kMsDia : -((-v + kMsDia - 1) / kMsDia);
}

int TColunaDados::MsDoDia(qsizetype linha) const
{
    if (fForma != Forma::Momento)
        return 0;
    return static_cast<int>(fInt[static_cast<std::size_t>(linha)] - Dia(linha) * kMsDia);
}

QVariant TColunaDados::Valor(qsizetype linha) const
{
    const auto i = static_cast<std::size_t>(linha);
    // A list of variants reads its own entry, NULLs included, before fNulo is looked at.
    if (fForma == Forma::Variante)
        return fVariante[i];
    if (fNulo[i])
        return Nulo();
    switch (fForma) {
    case Forma::Inteiro: {
        QVariant v(fTipo);
        if (SemSinal()) {
            const qulonglong u = static_cast<qulonglong>(fInt[i]);
            QMetaType::convert(QMetaType::fromType<qulonglong>(), &u, fTipo, v.data());
        } else {
            const qlonglong n = fInt[i];
            QMetaType::convert(QMetaType::fromType<qlonglong>(), &n, fTipo, v.data());
        }
        return v;
    }
    case Forma::Real:
        return fReal[i];
    case Forma::RealTexto:
        // Parsed on each read; the stored text is never replaced by the number.
        return dados::RealDoServidor(Texto(linha));
    case Forma::Logico:
        return fLogico[i] != 0;
    case Forma::Data:
        return QDate::fromJulianDay(fInt[i]);
    case Forma::Momento: {
        const QDate d = QDate::fromJulianDay(Dia(linha));
        const QTime t = QTime::fromMSecsSinceStartOfDay(MsDoDia(linha));
        // The offset counts only for an offset column; local and UTC instants are rebuilt with 0.
        return QDateTime(d, t, fZona, fZona == Qt::OffsetFromUTC ? fOffset : 0);
    }
    case Forma::Texto:
    case Forma::Bytes: {
        const QByteArrayView bytes = Texto(linha);
        if (fForma == Forma::Bytes)
            return bytes.toByteArray();
        return QString::fromUtf8(bytes);
    }
    default:
        return {};
    }
}

void TColunaDados::Ajusta()
{
    fInt.shrink_to_fit();
    fReal.shrink_to_fit();
    fLogico.shrink_to_fit();
    fFim.shrink_to_fit();
    // Cut to the used bytes first, so squeeze can drop the slack Espaco kept ahead.
    fTexto.truncate(fUsado);
    fTexto.squeeze();
    fVariante.shrink_to_fit();
}

void TColunaDados::ViraVariante()
{
    // Every row is read through Valor before any array is cleared, so the values keep their types;
    // fNulo stays as it was.
    std::vector<QVariant> todos;
    todos.reserve(fNulo.size());
    for (qsizetype i = 0; i < Linhas(); ++i)
        todos.push_back(Valor(i));
    fInt = {};
    fReal = {};
    fLogico = {};
    fTexto = {};
    fUsado = 0;
    fFim = {};
    // Set only after the reads, since Valor picks its path by fForma.
    fForma = Forma::Variante;
    fVariante = std::move(todos);
}

void TColunaDados::Poe(qsizetype linha, const QVariant &valor)
{
    // Text forms become variants on any write, since their rows sit end to end in one buffer and
    // cannot change length in place; an Indefinida column has no array to write.
    if (fForma == Forma::Indefinida || (!valor.isNull() && !Cabe(valor)) || fForma == Forma::Texto ||
        fForma == Forma::Bytes || fForma == Forma::RealTexto)
        ViraVariante();
    const auto i = static_cast<std::size_t>(linha);
    // In a list of variants this flag is written, but Valor reads the variant itself.
    fNulo[i] = valor.isNull() ? 1 : 0;
    switch (fForma) {
    case Forma::Inteiro:
        fInt[i] = valor.isNull() ? 0 : SemSinal() ? static_cast<std::int64_t>(valor.toULongLong()) : valor.toLongLong();
        break;
    case Forma::Real:
        fReal[i] = valor.isNull() ? 0 : valor.toDouble();
        break;
    case Forma::Logico:
        fLogico[i] = !valor.isNull() && valor.toBool();
        break;
    case Forma::Data:
        fInt[i] = valor.isNull() ? 0 : valor.toDate().toJulianDay();
        break;
    case Forma::Momento: {
        const QDateTime dt = valor.toDateTime();
        fInt[i] = valor.isNull() ? 0 : dt.date().toJulianDay() * kMsDia + dt.time().msecsSinceStartOfDay();
        break;
    }
    default:
        fVariante[i] = valor;
        break;
    }
}
