/*
 * Holds a query's whole result in memory as columns and reads one row at a time through field
 * objects. Open runs CommandText through LeConsulta, then builds a TField per column and two name
 * indexes; Close, which Open calls first, drops them all. fRow is a cursor from 0 to RecordCount,
 * and each TField reads and writes its column at that row after RequireRow. The As* readers
 * convert the stored value, reading decimal text of fractional columns exactly, and throw
 * EDatabaseError or EConvertError where no conversion applies.
 */
#include "SimpleDataSet.h"

#include "CodePage.h"
#include "DateFormat.h"
#include "LeituraDados.h"
#include "NumberFormat.h"
#include "RegionalSettings.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QTime>
#include <cmath>
#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace {

// The integer types a driver's variant can carry; the As* readers take these as exact whole
// numbers.
bool Inteiro(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

bool Fracionario(int tipo)
{
    return tipo == QMetaType::Double || tipo == QMetaType::Float;
}

// A number column read at full precision arrives as its exact decimal text ("-12.3400").
struct Decimal {
    bool negativo = false;
    QString inteiros;
    QString decimais;
};

// Splits a signed decimal text into digit strings, without leading zeros in the whole part or
// trailing zeros in the fraction. "-012.3400" gives negative, "12", "34"; "-0.00" gives "0", ""
// and drops the sign; ".5" gives "0", "5". A bare sign or ".", an exponent, blanks or any other
// character give nullopt.
std::optional<Decimal> LeDecimal(const QString &texto)
{
    Decimal d;
    QStringView t(texto);
    if (t.startsWith(u'-') || t.startsWith(u'+')) {
        d.negativo = t.front() == u'-';
        t = t.sliced(1);
    }
    const qsizetype ponto = t.indexOf(u'.');
    const QStringView inteiros = ponto < 0 ? t : t.first(ponto);
    const QStringView decimais = ponto < 0 ? QStringView() : t.sliced(ponto + 1);
    if (inteiros.isEmpty() && decimais.isEmpty())
        return std::nullopt;
    for (QStringView parte : {inteiros, decimais})
        for (QChar c : parte)
            if (c < u'0' || c > u'9')
                return std::nullopt;
    d.inteiros = inteiros.toString();
    d.decimais = decimais.toString();
    while (d.inteiros.size() > 1 && d.inteiros.startsWith(u'0'))
        d.inteiros.remove(0, 1);
    if (d.inteiros.isEmpty())
        d.inteiros = u"0"_s;
    while (d.decimais.endsWith(u'0'))
        d.decimais.chop(1);
    if (d.inteiros == u"0"_s && d.decimais.isEmpty())
        d.negativo = false;
    return d;
}

} // namespace

// --- TField ---

TField::TField(TSimpleDataSet *dataSet, int index, QString name, QMetaType type)
    : fDataSet(dataSet), fIndex(index), fName(std::move(name)), fType(type)
{
}

// Every value read or written goes to column fIndex at the dataset's current row, after
// RequireRow.
QVariant TField::Atual() const
{
    fDataSet->RequireRow();
    return fDataSet->fColunas[static_cast<std::size_t>(fIndex)].Valor(fDataSet->fRow);
}

void TField::Grava(const QVariant &value)
{
    fDataSet->RequireRow();
    fDataSet->fColunas[static_cast<std::size_t>(fIndex)].Poe(fDataSet->fRow, value);
}

void TField::NaoConverte(const char *tipo) const
{
    throw EDatabaseError(u"O campo '%1' não pode ser lido como %2"_s.arg(fName, QString::fromLatin1(tipo)));
}

bool TField::IsNull() const
{
    fDataSet->RequireRow();
    return fDataSet->fColunas[static_cast<std::size_t>(fIndex)].Nulo(fDataSet->fRow);
}

QVariant TField::Value() const
{
    return Atual();
}

QString TField::AsString() const
{
    // Straight from the column where it keeps the value in a form of its own; the text is
    // the one the variant's conversion below gives.
    fDataSet->RequireRow();
    const TColunaDados &c = fDataSet->fColunas[static_cast<std::size_t>(fIndex)];
    const qsizetype linha = fDataSet->fRow;
    using Forma = TColunaDados::Forma;
    const Forma forma = c.FormaAtual();
    // Integer, real, text, logical, date and moment forms are turned to text here without building
    // a variant. Undefined, variant and byte forms, and days DiaComum rejects, fall through to
    // Texto below.
    if (forma != Forma::Indefinida && forma != Forma::Variante && forma != Forma::Bytes) {
        if (c.Nulo(linha))
            return {};
        switch (forma) {
        case Forma::Inteiro:
            return dados::TextoInteiro(c.Inteiro(linha), c.SemSinal());
        case Forma::Real:
            return plat::FloatToStr(c.Real(linha));
        case Forma::RealTexto:
            return dados::TextoRealDoServidor(c.Texto(linha));
        case Forma::Logico:
            return c.Logico(linha) ? u"True"_s : u"False"_s;
        case Forma::Data:
            if (dados::DiaComum(c.Dia(linha)))
                return fDataSet->fTextos.Data(c.Dia(linha));
            break;
        case Forma::Momento:
            if (dados::DiaComum(c.Dia(linha)))
                return fDataSet->fTextos.Momento(c.Dia(linha), c.MsDoDia(linha));
            break;
        case Forma::Texto:
            // Text in a column declared double or float is decimal text and is shaped by
            // dados::TextoDecimal; any other text is the UTF-8 the column stored.
            return Fracionario(fType.id()) ? dados::TextoDecimal(c.Texto(linha)) : QString::fromUtf8(c.Texto(linha));
        default:
            break;
        }
    }
    return Texto(c.Valor(linha));
}

// Gives the text AsString gives when no column form applies: null is empty, and dates of days
// DiaComum rejects go through plat::DateToStr or plat::DateTimeToStr.
QString TField::Texto(const QVariant &v) const
{
    if (v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? u"True"_s : u"False"_s;
    case QMetaType::Double:
    case QMetaType::Float:
        return plat::FloatToStr(v.toDouble());
    case QMetaType::LongLong:
        return dados::TextoInteiro(v.toLongLong(), false);
    case QMetaType::QDate:
        if (const QDate d = v.toDate(); d.isValid() && dados::DiaComum(d.toJulianDay()))
            return fDataSet->fTextos.Data(d.toJulianDay());
        return plat::DateToStr(dados::DiaHora(QDateTime(v.toDate(), QTime(0, 0))));
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        if (const QDate d = dt.date(); d.isValid() && dt.time().isValid() && dados::DiaComum(d.toJulianDay()))
            return fDataSet->fTextos.Momento(d.toJulianDay(), dt.time().msecsSinceStartOfDay());
        return plat::DateTimeToStr(dados::DiaHora(dt));
    }
    case QMetaType::QTime:
        return plat::TimeToStr(plat::FromQDateTime(QDateTime(QDate(1899, 12, 30), v.toTime())));
    case QMetaType::QByteArray:
        return plat::AnsiToString(v.toByteArray());
    case QMetaType::QString:
        // Decimal text of a fractional column is rebuilt with the regional separator and without
        // needless zeros: "-012.3400" becomes "-12", then the separator, then "34". Text that
        // LeDecimal refuses is returned as it is.
        if (Fracionario(fType.id()))
            if (const auto d = LeDecimal(v.toString())) {
                QString r = (d->negativo ? u"-"_s : QString()) + d->inteiros;
                if (!d->decimais.isEmpty())
                    r += plat::DecimalSeparator() + d->decimais;
                return r;
            }
        return v.toString();
    default:
        if (Inteiro(v))
            return v.toString();
        return v.toString();
    }
}

double TField::AsFloat() const
{
    const QVariant v = Atual();
    if (v.isNull())
        return 0;
    if (Inteiro(v) || Fracionario(v.typeId()))
        return v.toDouble();
    switch (v.typeId()) {
    case QMetaType::QString: {
        if (Fracionario(fType.id()) && LeDecimal(v.toString()))
            return v.toString().toDouble();
        return plat::StrToFloat(v.toString());
    }
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return AsDateTime();
    default:
        NaoConverte("número");
    }
}

Currency TField::AsCurrency() const
{
    const QVariant v = Atual();
    if (v.isNull())
        return Currency{};
    if (Inteiro(v)) {
        const qint64 n = v.toLongLong();
        // The bounds are the largest magnitudes whose product with Currency::Scale still fits in
        // qint64, so the multiplication below cannot overflow.
        if (n > std::numeric_limits<qint64>::max() / Currency::Scale ||
            n < std::numeric_limits<qint64>::min() / Currency::Scale)
            throw EConvertError(u"Valor fora da faixa de Currency"_s);
        return Currency::FromRaw(n * Currency::Scale);
    }
    if (Fracionario(v.typeId()))
        return Currency::FromDouble(v.toDouble());
    if (v.typeId() == QMetaType::QString) {
        if (Fracionario(fType.id()))
            if (LeDecimal(v.toString())) {
                // The exact reading of the amount texts, with the regional separator.
                if (const auto c = plat::TryStrToCurr(QString(v.toString()).replace(u'.', plat::DecimalSeparator())))
                    return *c;
                // The text has already passed LeDecimal, so when TryStrToCurr fails on it, with
                // the dot swapped for the regional separator, that failure is taken as a value out
                // of range.
                throw EConvertError(u"Valor fora da faixa de Currency"_s);
            }
        return plat::StrToCurr(v.toString());
    }
    NaoConverte("valor monetário");
}

qint64 TField::AsLargeInt() const
{
    const QVariant v = Atual();
    if (v.isNull())
        return 0;
    if (Inteiro(v))
        return v.toLongLong();
    const auto arredonda = [this](double d) {
        // Halves to even, as the classic Round.
        const double r = std::nearbyint(d);
        // The bounds are -2^63 and 2^63 as doubles: -2^63 converts exactly, while an r of 2^63 or
        // more, an infinity or a NaN would not fit in qint64.
        if (!std::isfinite(r) || r >= 9223372036854775808.0 || r < -9223372036854775808.0)
            throw EConvertError(u"Valor do campo '%1' fora da faixa de inteiros"_s.arg(fName));
        return static_cast<qint64>(r);
    };
    // With the default rounding mode, 2.5 reads as 2 and 3.5 as 4.
    if (Fracionario(v.typeId()))
        return arredonda(v.toDouble());
    if (v.typeId() == QMetaType::QString) {
        if (Fracionario(fType.id()) && LeDecimal(v.toString()))
            return arredonda(v.toString().toDouble());
        if (const auto n = plat::TryStrToInt64(v.toString()))
            return *n;
        throw EConvertError(u"'%1' não é um valor inteiro válido"_s.arg(v.toString()));
    }
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? 1 : 0;
    NaoConverte("inteiro");
}

// Keeps the low 32 bits of AsLargeInt and wraps instead of failing: 4294967297 gives 1, and
// 2147483648 gives -2147483648.
int TField::AsInteger() const
{
    return static_cast<int>(static_cast<quint32>(static_cast<quint64>(AsLargeInt())));
}

bool TField::AsBoolean() const
{
    const QVariant v = Atual();
    if (v.isNull())
        return false;
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    // SQLite keeps truth values as numbers.
    if (Inteiro(v))
        return v.toLongLong() != 0;
    if (v.typeId() == QMetaType::QString) {
        // Only the first character after trimming decides: "yes" and "1.5" read true, "no" and
        // "0.5" read false. An empty or blank text, or one that starts with any other character,
        // throws.
        const QString t = v.toString().trimmed();
        if (!t.isEmpty() && QStringView(u"TtYySs1").contains(t.front()))
            return true;
        if (!t.isEmpty() && QStringView(u"FfNn0").contains(t.front()))
            return false;
        throw EConvertError(u"'%1' não é um valor lógico válido"_s.arg(t));
    }
    NaoConverte("valor lógico");
}

TDateTime TField::AsDateTime() const
{
    fDataSet->RequireRow();
    const TColunaDados &c = fDataSet->fColunas[static_cast<std::size_t>(fIndex)];
    const qsizetype linha = fDataSet->fRow;
    const TColunaDados::Forma forma = c.FormaAtual();
    // A date or moment stored in the column's own form becomes a TDateTime straight from its day
    // and milliseconds; everything else goes through the variant.
    if ((forma == TColunaDados::Forma::Data || forma == TColunaDados::Forma::Momento) && !c.Nulo(linha) &&
        dados::DiaComum(c.Dia(linha)))
        return dados::DiaHora(c.Dia(linha), c.MsDoDia(linha));
    const QVariant v = c.Valor(linha);
    if (v.isNull())
        return 0;
    switch (v.typeId()) {
    case QMetaType::QDate:
        return dados::DiaHora(QDateTime(v.toDate(), QTime(0, 0)));
    case QMetaType::QDateTime:
        return dados::DiaHora(v.toDateTime());
    case QMetaType::QTime:
        return plat::FromQDateTime(QDateTime(QDate(1899, 12, 30), v.toTime()));
    case QMetaType::QString: {
        // SQLite keeps dates as ISO text; a text in the user's format reads too.
        const QString t = v.toString().trimmed();
        // Tried in order: Qt's ISO reading with milliseconds, two fixed "yyyy-MM-dd HH:mm:ss"
        // patterns with and without milliseconds, then a date alone at midnight. Only when all of
        // these fail does plat::StrToDateTime read the text.
        QDateTime dt = QDateTime::fromString(t, Qt::ISODateWithMs);
        if (!dt.isValid())
            dt = QDateTime::fromString(t, u"yyyy-MM-dd HH:mm:ss.zzz"_s);
        if (!dt.isValid())
            dt = QDateTime::fromString(t, u"yyyy-MM-dd HH:mm:ss"_s);
        if (!dt.isValid())
            if (const QDate d = QDate::fromString(t, Qt::ISODate); d.isValid())
                dt = QDateTime(d, QTime(0, 0));
        if (dt.isValid())
            return plat::FromQDateTime(dt);
        return plat::StrToDateTime(t);
    }
    default:
        if (Inteiro(v) || Fracionario(v.typeId()))
            return v.toDouble();
        NaoConverte("data");
    }
}

void TField::SetAsString(const QString &value)
{
    Grava(value);
}

void TField::SetAsFloat(double value)
{
    Grava(value);
}

void TField::SetAsCurrency(Currency value)
{
    // Kept exact, as the number columns arrive.
    const qint64 bruto = value.Value;
    // The magnitude is taken unsigned, so the most negative qint64 negates without overflow. The
    // remainder is left-padded with zeros to four digits, so a remainder of 5 is written ".0005",
    // not ".5".
    const quint64 absoluto = bruto < 0 ? 0 - static_cast<quint64>(bruto) : static_cast<quint64>(bruto);
    QString texto = QString::number(absoluto / Currency::Scale) + u'.' +
                    QString::number(absoluto % Currency::Scale).rightJustified(4, u'0');
    if (bruto < 0)
        texto.prepend(u'-');
    Grava(texto);
    // The field is then treated as fractional, so AsString, AsFloat, AsCurrency and AsLargeInt
    // read the stored text as an exact decimal.
    if (!Fracionario(fType.id()))
        fType = QMetaType(QMetaType::Double);
}

void TField::SetAsInteger(qint64 value)
{
    Grava(value);
}

void TField::SetAsBoolean(bool value)
{
    Grava(value);
}

void TField::SetAsDateTime(TDateTime value)
{
    Grava(plat::ToQDateTime(value));
}

void TField::Clear()
{
    // A null QVariant of the declared type, so the value becomes null and keeps that type.
    Grava(QVariant(fType));
}

// --- TSimpleDataSet ---

TSimpleDataSet::TSimpleDataSet(QObject *AOwner) : fOwner(AOwner) {}

TSimpleDataSet::~TSimpleDataSet() = default;

void TSimpleDataSet::Open()
{
    // Closing first means a failed query leaves the dataset closed with no fields. The new fields
    // and indexes are built in locals and moved in only once every step has succeeded.
    Close();
    if (!fConnection)
        throw EDatabaseError(u"O conjunto de dados não tem conexão"_s);
    TLeitura lido;
    QSqlError erro;
    if (!LeConsulta(fConnection->Database(), CommandText, lido, erro)) {
        if (fConnection->ConnectionLost(erro))
            throw EDatabaseConnectionLost(TSQLConnection::ErrorText(erro));
        throw EDatabaseError(TSQLConnection::ErrorText(erro));
    }
    std::vector<std::unique_ptr<TField>> campos;
    TIndiceNomes porNome;
    for (int i = 0; i < static_cast<int>(lido.campos.size()); ++i) {
        const TLeitura::Campo &f = lido.campos[static_cast<std::size_t>(i)];
        campos.push_back(std::make_unique<TField>(this, i, f.nome, f.tipo));
        porNome.Insere(f.nome.toCaseFolded(), i); // of two fields of one name, the later answers to it
    }
    TIndiceNomes porNomeExato;
    // Each exact name points at the position its folded form gives, so both lookups agree. With
    // fields "ID" then "id", both fold to "id" at position 1, and an exact lookup of "ID" also
    // answers with field 1.
    for (const auto &f : campos)
        porNomeExato.Insere(f->FieldName(), porNome.Busca(f->FieldName().toCaseFolded()));
    fColunas = std::move(lido.colunas);
    fFields = std::move(campos);
    fByName = std::move(porNome);
    fByExactName = std::move(porNomeExato);
    fRows = lido.linhas;
    fRow = 0;
    fActive = true;
}

void TSimpleDataSet::Close()
{
    fActive = false;
    fColunas.clear();
    fFields.clear();
    fByName.Limpa();
    fByExactName.Limpa();
    fRows = 0;
    fRow = 0;
}

int TSimpleDataSet::RecordCount() const
{
    return fActive ? fRows : 0;
}

void TSimpleDataSet::First()
{
    fRow = 0;
}

void TSimpleDataSet::Next()
{
    // Stops at RecordCount, one past the last row, where Eof holds. On a closed or empty dataset
    // fRow stays 0 and Eof is true at once.
    if (fRow < RecordCount())
        ++fRow;
}

bool TSimpleDataSet::Eof() const
{
    return fRow >= RecordCount();
}

void TSimpleDataSet::SemRegistro() const
{
    // The message tells a closed dataset from an open one whose cursor is past its rows.
    if (!fActive)
        throw EDatabaseError(u"O conjunto de dados está fechado"_s);
    throw EDatabaseError(u"O conjunto de dados não tem registro atual"_s);
}

TField &TSimpleDataSet::Fields(int index)
{
    if (index < 0 || index >= FieldCount())
        throw EDatabaseError(u"Campo de número %1 não existe"_s.arg(index));
    return *fFields[static_cast<std::size_t>(index)];
}

TField *TSimpleDataSet::FindField(const QString &name)
{
    // Callers mostly write the names as the query does: found without folding the case.
    int i = fByExactName.Busca(name);
    // A miss on the exact index falls back to the folded name; nullptr means no field has that
    // name under either lookup.
    if (i < 0)
        i = fByName.Busca(name.toCaseFolded());
    return i < 0 ? nullptr : fFields[static_cast<std::size_t>(i)].get();
}

TField &TSimpleDataSet::FieldByName(const QString &name)
{
    if (TField *f = FindField(name))
        return *f;
    throw EDatabaseError(u"Campo '%1' não encontrado"_s.arg(name));
}
