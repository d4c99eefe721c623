#include "ColunaDados.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringEncoder>
#include <QTime>
#include <limits>

namespace {
constexpr std::int64_t kMsDia = 86400000;
}

TColunaDados::Forma TColunaDados::FormaDe(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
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

bool TColunaDados::Cabe(const QVariant &v) const
{
    if (fForma == Forma::Variante)
        return true;
    if (v.metaType() != fTipo)
        return false;
    if (fForma == Forma::Momento) {
        const QDateTime dt = v.toDateTime();
        return dt.isValid() && dt.timeSpec() == fSpec && (fSpec != Qt::OffsetFromUTC || dt.offsetFromUtc() == fOffset);
    }
    return true;
}

void TColunaDados::Define(const QVariant &v)
{
    fForma = FormaDe(v);
    fTipo = v.metaType();
    if (fForma == Forma::Momento) {
        const QDateTime dt = v.toDateTime();
        if (!dt.isValid() || dt.timeSpec() == Qt::TimeZone)
            fForma = Forma::Variante;
        fSpec = dt.timeSpec();
        fOffset = dt.offsetFromUtc();
    }
    // The NULLs read so far get a place in the new storage.
    const std::size_t antes = fNulo.size();
    fNulo.clear();
    for (std::size_t i = 0; i < antes; ++i) {
        fNulo.push_back(false);
        Guarda(QVariant());
    }
}

QVariant TColunaDados::Nulo() const
{
    return fTipo.isValid() ? QVariant(fTipo) : QVariant();
}

void TColunaDados::Guarda(const QVariant &v)
{
    const bool nulo = v.isNull();
    fNulo.push_back(nulo);
    switch (fForma) {
    case Forma::Indefinida:
        break;
    case Forma::Inteiro:
        fInt.push_back(nulo ? 0 : v.toLongLong());
        break;
    case Forma::Real:
        fReal.push_back(nulo ? 0 : v.toDouble());
        break;
    case Forma::Logico:
        fLogico.push_back(!nulo && v.toBool());
        break;
    case Forma::Data:
        fInt.push_back(nulo ? 0 : v.toDate().toJulianDay());
        break;
    case Forma::Momento: {
        const QDateTime dt = v.toDateTime();
        fInt.push_back(nulo ? 0 : dt.date().toJulianDay() * kMsDia + dt.time().msecsSinceStartOfDay());
        break;
    }
    case Forma::Texto:
    case Forma::Bytes: {
        if (!nulo) {
            const qsizetype antes = fTexto.size();
            if (fForma == Forma::Bytes) {
                fTexto.append(v.toByteArray());
            } else {
                // Encoded straight into the buffer, with no text of its own per value.
                const QString texto = v.toString();
                const qsizetype maximo = antes + texto.size() * 3;
                if (fTexto.capacity() < maximo)
                    fTexto.reserve(std::max(maximo, fTexto.capacity() * 2));
                fTexto.resize(maximo);
                QStringEncoder utf8(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
                char *fim = utf8.appendToBuffer(fTexto.data() + antes, texto);
                fTexto.resize(fim - fTexto.constData());
            }
        }
        if (static_cast<std::uint64_t>(fTexto.size()) > std::numeric_limits<std::uint32_t>::max()) {
            // Past what an offset holds: this value and the rest as variants.
            fTexto.truncate(fFim.empty() ? 0 : fFim.back());
            fNulo.pop_back();
            ViraVariante();
            Guarda(v);
            return;
        }
        fFim.push_back(static_cast<std::uint32_t>(fTexto.size()));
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
        if (fForma == Forma::Indefinida)
            Define(valor);
        else if (!Cabe(valor))
            ViraVariante();
    }
    Guarda(valor);
}

QVariant TColunaDados::Valor(qsizetype linha) const
{
    const auto i = static_cast<std::size_t>(linha);
    if (fForma == Forma::Variante)
        return fVariante[i];
    if (fNulo[i])
        return Nulo();
    switch (fForma) {
    case Forma::Inteiro: {
        QVariant v(fTipo);
        const qlonglong n = fInt[i];
        QMetaType::convert(QMetaType::fromType<qlonglong>(), &n, fTipo, v.data());
        return v;
    }
    case Forma::Real:
        return fReal[i];
    case Forma::Logico:
        return fLogico[i] != 0;
    case Forma::Data:
        return QDate::fromJulianDay(fInt[i]);
    case Forma::Momento: {
        const std::int64_t ms = fInt[i];
        const std::int64_t dia = ms >= 0 ? ms / kMsDia : -((-ms + kMsDia - 1) / kMsDia);
        const QDate d = QDate::fromJulianDay(dia);
        const QTime t = QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms - dia * kMsDia));
        return QDateTime(d, t, fSpec, fSpec == Qt::OffsetFromUTC ? fOffset : 0);
    }
    case Forma::Texto:
    case Forma::Bytes: {
        const qsizetype inicio = i == 0 ? 0 : fFim[i - 1];
        const QByteArrayView bytes(fTexto.constData() + inicio, fFim[i] - inicio);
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
    fTexto.squeeze();
    fVariante.shrink_to_fit();
}

void TColunaDados::ViraVariante()
{
    std::vector<QVariant> todos;
    todos.reserve(fNulo.size());
    for (qsizetype i = 0; i < Linhas(); ++i)
        todos.push_back(Valor(i));
    fInt = {};
    fReal = {};
    fLogico = {};
    fTexto = {};
    fFim = {};
    fForma = Forma::Variante;
    fVariante = std::move(todos);
}

void TColunaDados::Poe(qsizetype linha, const QVariant &valor)
{
    if (fForma == Forma::Indefinida || (!valor.isNull() && !Cabe(valor)) || fForma == Forma::Texto ||
        fForma == Forma::Bytes)
        ViraVariante();
    const auto i = static_cast<std::size_t>(linha);
    fNulo[i] = valor.isNull();
    switch (fForma) {
    case Forma::Inteiro:
        fInt[i] = valor.isNull() ? 0 : valor.toLongLong();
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
