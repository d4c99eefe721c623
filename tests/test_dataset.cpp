// The query data set on a real SQLite file and a real PostgreSQL cluster made for the run:
// the query-kind rule, Select, the wait box, the SQL log, the fatal rules, the cancel
// path, ExecuteSQL, BuscaCampo, the detailed error text, the accessors and the combo's
// LoadData; every value of every type read as Qt's driver gives it (NULLs, zones with
// summer time, errors half-way), and its texts under other regional settings.

#include "ACombo.h"
#include "Application.h"
#include "CodePage.h"
#include "DateFormat.h"
#include "DateTime.h"
#include "NumberFormat.h"
#include "Paths.h"
#include "RegionalSettings.h"
#include "dbxDataSet.h"
#include "dbxDatasetAguardeUnit.h"
#include "support/ModalAnswer.h"
#include "support/PgCluster.h"
#include "support/Relogio.h"
#include "support/TestEnvironment.h"
#include "support/TestMain.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

#include <memory>
#include <optional>
#include <sqlite3.h>
#include <time.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// SQL functions that let a query look at the program while it runs, in the same thread:
// avanca(ms) moves the fixed clock on, caixa() is the wait box's line (or ''), falha(t)
// fails the statement with the text t.
void Avanca(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // The platform clock counts in days, so the argument in milliseconds is divided by 86,400,000
    // before it is added: avanca(1500) moves the clock on by about 0.0000174 of a day, which the
    // data set then reports as a Tempo of exactly 1.5 seconds. The clock must already be fixed by
    // a RelogioFixo for the step to be exact. The function returns 1, so a select of it yields one
    // row.
    plat::FixaRelogio(plat::Now() + sqlite3_value_double(argv[0]) / 86400000.0);
    sqlite3_result_int(ctx, 1);
}

// Runs inside the query, on the same thread as the data set, so it sees the wait box while the
// statement executes. If more than one box is visible, the last one found wins. If none is
// visible, the text stays null and the query gets an empty string. SQLITE_TRANSIENT makes SQLite
// copy the bytes, because the temporary QByteArray ends with the statement.
void Caixa(sqlite3_context *ctx, int, sqlite3_value **)
{
    QString texto;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *c = qobject_cast<TdbxDatasetAguardeForm *>(w); c && c->isVisible())
            texto = c->InfoLabel->text();
    sqlite3_result_text(ctx, texto.toUtf8().constData(), -1, SQLITE_TRANSIENT);
}

// The length -1 makes SQLite take the text up to its terminating zero. The statement then fails
// with exactly this message. That is how the tests make an error happen at a chosen row, for
// example at row 2,500 of a recursive series.
void Falha(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    sqlite3_result_error(ctx, reinterpret_cast<const char *>(sqlite3_value_text(argv[0])), -1);
}

// Counts every wait box still among the top-level widgets, visible or hidden. A zero therefore
// means that no box was left behind at all, not merely that the box was hidden.
int CaixasAbertas()
{
    int n = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<TdbxDatasetAguardeForm *>(w))
            ++n;
    return n;
}

// What Qt's driver gives for a query read the plain way (forward only, exact numbers): the
// reference for what the data set reads straight from the client libraries.
struct PeloDriver {
    // Becomes true only when exec succeeds and reading every row leaves no error.
    bool ok = false;
    // Filled only on failure, in the same form as the data set's own error message.
    QString erro;
    QStringList nomes;
    // Holds one entry per column, parallel to nomes.
    QList<QMetaType> tipos;
    // Holds one list per row, in the column order of nomes.
    QList<QVariantList> linhas;
};

// The query is forward only, and numbers are kept at high precision, so Qt's drivers can hand
// numeric columns over as strings. TextoEsperado turns such strings into regional decimals when
// the field's declared type is Double.
PeloDriver LePeloDriver(const QSqlDatabase &db, const QString &sql)
{
    PeloDriver r;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    r.ok = q.exec(sql);
    if (r.ok) {
        const QSqlRecord registro = q.record();
        for (int i = 0; i < registro.count(); ++i) {
            r.nomes << registro.field(i).name();
            r.tipos << registro.field(i).metaType();
        }
        while (q.next()) {
            QVariantList linha;
            for (int i = 0; i < registro.count(); ++i)
                linha << q.value(i);
            r.linhas << linha;
        }
        // An error can arrive after exec has succeeded, part-way through the rows, for example
        // after 2,499 rows. Such an error only shows in lastError once the rows have been read, so
        // ok is decided again here. In that case the rows already read stay in linhas, but the
        // caller only compares the error.
        r.ok = !q.lastError().isValid();
    }
    if (!r.ok)
        r.erro = TSQLConnection::ErrorText(q.lastError());
    return r;
}

// A number column's exact text as the regional decimal, written here independently.
QString DecimalEsperado(const QString &texto)
{
    // Takes an optional sign, integer digits and an optional fraction. Any other text, such as
    // NaN, is returned as it stands.
    static const QRegularExpression numero(u"^([+-]?)([0-9]*)(?:\\.([0-9]*))?$"_s);
    const QRegularExpressionMatch m = numero.match(texto);
    // A text with no digits on either side of the point, such as "." or "-", is returned as it
    // stands.
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty()))
        return texto;
    QString inteiros = m.captured(2), decimais = m.captured(3);
    // Leading zeros are dropped, but one digit is always kept: "0012" becomes "12" and "000"
    // becomes "0".
    while (inteiros.size() > 1 && inteiros.startsWith(u'0'))
        inteiros.remove(0, 1);
    if (inteiros.isEmpty())
        inteiros = u"0"_s;
    // Trailing fraction zeros are dropped, so "12.3400" keeps "34" and "0.000" keeps nothing.
    while (decimais.endsWith(u'0'))
        decimais.chop(1);
    // A minus sign on a value that is zero after trimming is dropped. Trace: "-0.000" gives
    // inteiros "0" and empty decimais, so the result is "0". By contrast, "-12.3400" becomes "-12"
    // plus the separator plus "34".
    const bool negativo = m.captured(1) == u"-"_s && !(inteiros == u"0"_s && decimais.isEmpty());
    // The separator is read from the current regional settings, so the expected text follows a
    // change made by SetRegional during the test.
    return (negativo ? u"-"_s : QString()) + inteiros +
           (decimais.isEmpty() ? QString() : plat::DecimalSeparator() + decimais);
}

// Texts are kept as UTF-8 and read back through QString::fromUtf8.
QString PelaColuna(const QString &texto)
{
    // A round trip through UTF-8. Text that the round trip alters is compared in its altered form,
    // on both the expected side and the data set's side.
    return QString::fromUtf8(texto.toUtf8());
}

// The classic fields' text of the driver's value.
QString TextoEsperado(const QVariant &v, QMetaType campo)
{
    // NULL gives a null QString, not just an empty one. The caller checks nullness separately, so
    // an empty text read where a NULL is expected still fails.
    if (v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? u"True"_s : u"False"_s;
    case QMetaType::Double:
        // Doubles go through the same plat::FloatToStr the classic fields use, so digits and
        // separator follow the regional settings in force.
        return plat::FloatToStr(v.toDouble());
    case QMetaType::QDate:
        // A bare date is placed at midnight before conversion, so its day number has no fraction.
        return plat::DateToStr(plat::FromQDateTime(QDateTime(v.toDate(), QTime(0, 0))));
    case QMetaType::QDateTime:
        return plat::DateTimeToStr(plat::FromQDateTime(v.toDateTime()));
    case QMetaType::QTime:
        // A bare time is put on 1899-12-30 before conversion, so only its time of day reaches
        // plat::TimeToStr.
        return plat::TimeToStr(plat::FromQDateTime(QDateTime(QDate(1899, 12, 30), v.toTime())));
    case QMetaType::QByteArray:
        return plat::AnsiToString(v.toByteArray());
    case QMetaType::QString:
        // Under high precision a numeric column arrives as text while its declared type is Double.
        // Only then is the text rewritten as a regional decimal, for example "1.5000" becomes
        // "1,5" with a comma separator. Other strings only take the UTF-8 round trip.
        return campo.id() == QMetaType::Double ? DecimalEsperado(PelaColuna(v.toString())) : PelaColuna(v.toString());
    default:
        return v.toString();
    }
}

// Compares the bits, so 0.0 and -0.0 count as different even though == calls them equal. Any NaN
// matches any other NaN, whatever its payload.
bool MesmoDouble(double a, double b)
{
    return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0;
}

// The data set keeps a date-time's date and time (its offset comes back from the zone).
bool MesmoValor(const QVariant &nosso, const QVariant &driver)
{
    // A NULL on either side matches only a NULL on the other side. The types must then be the same
    // before any value is compared.
    if (nosso.isNull() || driver.isNull())
        return nosso.isNull() == driver.isNull();
    if (nosso.typeId() != driver.typeId())
        return false;
    switch (driver.typeId()) {
    case QMetaType::QDateTime: {
        const QDateTime a = nosso.toDateTime(), b = driver.toDateTime();
        // Validity, date, time and time spec are compared. The UTC offset is not, since the data
        // set takes it from the zone again when it rebuilds the value.
        return a.isValid() == b.isValid() && a.date() == b.date() && a.time() == b.time() &&
               a.timeSpec() == b.timeSpec();
    }
    case QMetaType::Double:
        return MesmoDouble(nosso.toDouble(), driver.toDouble());
    case QMetaType::QString:
        // The driver's string is passed through the same UTF-8 round trip that the data set's text
        // columns take.
        return nosso.toString() == PelaColuna(driver.toString());
    default:
        return nosso == driver;
    }
}

// Builds the text shown in a failure message. A date-time is shown field by field, with its time
// spec as a number, so two values that print alike but differ in zone handling can still be told
// apart.
QString Descreve(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDateTime) {
        const QDateTime dt = v.toDateTime();
        return u"QDateTime(%1 %2, valid %3, zona %4)"_s
            .arg(dt.date().toString(Qt::ISODate), dt.time().toString(u"HH:mm:ss.zzz"_s))
            .arg(dt.isValid())
            .arg(int(dt.timeSpec()));
    }
    // The output is the type name, then the value in parentheses, then a NULL mark when the value
    // is null.
    return u"%1(%2)%3"_s.arg(QString::fromLatin1(v.typeName()), v.toString(), v.isNull() ? u" NULL"_s : QString());
}

// Every field of every row read by the data set as the driver gives it: names, types,
// values, NULLs, and the texts, dates and numbers of the classic conversions; or the same
// error.
void ConfereComODriver(TSQLConnection &conexao, const QString &sql)
{
    // The reference rows are read first, through the same QSqlDatabase the data set uses, so
    // session commands run before the call apply to both reads.
    const PeloDriver esperado = LePeloDriver(conexao.Database(), sql);
    TdbxDataSet ds(nullptr, &conexao, true);
    ds.CommandText = sql;
    QString erro;
    // Only EDatabaseError is caught here; any other exception leaves the test. On success erro
    // stays null, which matches the null erro of a reference read that succeeded.
    try {
        ds.Open();
    } catch (const EDatabaseError &e) {
        erro = e.Message();
    }
    QCOMPARE(erro, esperado.erro);
    // On a failed query nothing else is checked, except that the failure did not leave the data
    // set open.
    if (!esperado.ok) {
        QVERIFY(!erro.isEmpty());
        QVERIFY(!ds.Active());
        return;
    }
    QCOMPARE(ds.FieldCount(), esperado.nomes.size());
    for (int i = 0; i < ds.FieldCount(); ++i) {
        QCOMPARE(ds.Fields(i).FieldName(), esperado.nomes[i]);
        QCOMPARE(ds.Fields(i).DataType(), esperado.tipos[i]);
    }
    // Every row must be held before the walk begins, the same number the driver gave.
    QCOMPARE(ds.RecordCount(), esperado.linhas.size());
    int linha = 0;
    // linha advances with Next and indexes the driver's rows in the same order.
    for (ds.First(); !ds.Eof(); ds.Next(), ++linha) {
        for (int i = 0; i < ds.FieldCount(); ++i) {
            const QVariant &v = esperado.linhas[linha][i];
            const TField &f = ds.Fields(i);
            // The prefix is built only when a check fails, not for every one of the thousands of
            // fields.
            const auto onde = [&] {
                return u"row %1, field %2, driver %3: "_s.arg(linha).arg(esperado.nomes[i], Descreve(v));
            };
            // QFAIL returns from this helper only. A caller that does more work afterwards has to
            // ask QTest::currentTestFailed().
            if (!MesmoValor(f.Value(), v))
                QFAIL(qPrintable(onde() + u"data set "_s + Descreve(f.Value())));
            if (f.IsNull() != v.isNull())
                QFAIL(qPrintable(onde() + u"IsNull "_s + QString::number(f.IsNull())));
            // A date the driver could not read (infinity, a year past 9999) has no value to
            // compare; its text is still the one of the data set's own date.
            const bool semData =
                !v.isNull() && ((v.typeId() == QMetaType::QDate && !v.toDate().isValid()) ||
                                (v.typeId() == QMetaType::QDateTime && !v.toDateTime().date().isValid()));
            const QString texto = f.AsString();
            const QString textoEsperado = !semData                         ? TextoEsperado(v, esperado.tipos[i])
                                          : v.typeId() == QMetaType::QDate ? plat::DateToStr(f.AsDateTime())
                                                                           : plat::DateTimeToStr(f.AsDateTime());
            // Both the text and its nullness must match, so that "" and a null text are told
            // apart.
            if (texto != textoEsperado || texto.isNull() != textoEsperado.isNull())
                QFAIL(qPrintable(onde() + u"AsString \""_s + texto + u"\", expected \""_s + textoEsperado + u'"'));
            if (v.isNull())
                continue;
            // A date is only derived when the driver could read it. For a semData value the text
            // above already came from the data set's own date.
            std::optional<double> data;
            if (!semData && v.typeId() == QMetaType::QDate)
                data = plat::FromQDateTime(QDateTime(v.toDate(), QTime(0, 0)));
            else if (!semData && v.typeId() == QMetaType::QDateTime)
                data = plat::FromQDateTime(v.toDateTime());
            // The check is bitwise, so even the last bit of a time fraction, such as the half
            // second of 1899-12-29 23:59:59.5, must agree.
            if (data && !MesmoDouble(f.AsDateTime(), *data))
                QFAIL(qPrintable(
                    onde() + u"AsDateTime %1, expected %2"_s.arg(f.AsDateTime(), 0, 'g', 17).arg(*data, 0, 'g', 17)));
            if (v.typeId() == QMetaType::Double && !MesmoDouble(f.AsFloat(), v.toDouble()))
                QFAIL(qPrintable(onde() + u"AsFloat %1"_s.arg(f.AsFloat(), 0, 'g', 17)));
            // Unsigned 64-bit values are compared through toLongLong, so values up to 4294967295,
            // such as oid and xid, compare exactly.
            if ((v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong ||
                 v.typeId() == QMetaType::ULongLong) &&
                f.AsLargeInt() != v.toLongLong())
                QFAIL(qPrintable(onde() + u"AsLargeInt %1"_s.arg(f.AsLargeInt())));
        }
    }
}

// The zone of this process, set for one test function and given back after it; Qt asks the
// C library for local time at every conversion, so the change takes at once.
class Fuso {
public:
    // Keeps both the old TZ text and whether TZ was set at all, because an unset TZ and an empty
    // one are not the same. An empty zona unsets TZ, so the system's own zone applies. tzset makes
    // the C library read the new value.
    explicit Fuso(const QByteArray &zona) : fAntes(qgetenv("TZ")), fHavia(qEnvironmentVariableIsSet("TZ"))
    {
        if (zona.isEmpty())
            qunsetenv("TZ");
        else
            qputenv("TZ", zona);
        ::tzset();
    }
    // Restores TZ exactly as it was found, set or unset, and runs tzset again so that later
    // conversions use the old zone.
    ~Fuso()
    {
        if (fHavia)
            qputenv("TZ", fAntes);
        else
            qunsetenv("TZ");
        ::tzset();
    }
    // Copying is forbidden so that the environment is restored only once.
    Fuso(const Fuso &) = delete;
    Fuso &operator=(const Fuso &) = delete;

private:
    QByteArray fAntes;
    bool fHavia;
};

} // namespace

// The test functions run in declaration order and share both connections. That is why
// conexaoPerdida, which stops the cluster, is the last one.
class TestDataSet : public QObject {
    Q_OBJECT

private:
    // The cluster made for the run. If it failed to start, fPsql stays empty and every PostgreSQL
    // test leaves through Pg().
    std::unique_ptr<testsupport::PgCluster> fPg;
    // This connection is the only one with avanca, caixa and falha registered, so only queries
    // sent through it can call them.
    std::unique_ptr<TSQLConnection> fLite;
    std::unique_ptr<TSQLConnection> fPsql;
    std::optional<TFormatSettings> fRegional; // given back after a test that changes them

    // True when the cluster is up. Otherwise the result comes from
    // testsupport::RequireEnvironment, which is given the cluster's reason. Every caller returns
    // at once when the result is false.
    bool Pg()
    {
        return (fPg && fPg->ok()) || testsupport::RequireEnvironment(u"no PostgreSQL cluster for the data tests: "_s +
                                                                     (fPg ? fPg->why() : QString()));
    }

    // The connection is only configured here, not opened. The password is a parameter so a wrong
    // one can be tried. connect_timeout=5 bounds the wait when nothing answers on the port.
    std::unique_ptr<TSQLConnection> NovaPg(const QString &senha)
    {
        auto c = std::make_unique<TSQLConnection>(u"QPSQL"_s);
        c->HostName = u"127.0.0.1"_s;
        c->Port = fPg->port();
        c->DatabaseName = u"postgres"_s;
        c->UserName = fPg->user();
        c->Password = senha;
        c->ConnectOptions = u"connect_timeout=5"_s;
        return c;
    }

    // Both databases hold the same typed table: a full row and a row of NULLs.
    static QStringList TabelaTipos(bool pg)
    {
        // The table is dropped first so that each run starts from the same two rows. The only
        // difference between the databases is the double type's name. The first row has a value
        // above 32 bits, a numeric(15,4) amount, a leap day and a doubled quote; the second row is
        // all NULL.
        return {u"drop table if exists tipos"_s,
                pg ? u"create table tipos (id integer, grande bigint, valor numeric(15,4), real double precision, "
                     u"ativo boolean, dia date, momento timestamp, nome text)"_s
                   : u"create table tipos (id integer, grande bigint, valor numeric(15,4), real double, "
                     u"ativo boolean, dia date, momento timestamp, nome text)"_s,
                u"insert into tipos values (1, 5000000000, 12345678901.2345, 2.5, true, '2024-02-29', "
                u"'2024-02-29 13:45:10', 'D''Ávila ação')"_s,
                u"insert into tipos values (2, null, null, null, null, null, null, null)"_s};
    }

private Q_SLOTS:
    void initTestCase()
    {
        testsupport::VerifyRegisteredRun();
        QVERIFY(QSqlDatabase::isDriverAvailable(u"QSQLITE"_s));
        // The path is written in Windows form and turned into a native path, the same conversion
        // the data set's own paths go through.
        const QString arquivo = plat::ToNativePath(u"C:\\dados\\base.db"_s);
        QVERIFY(QDir().mkpath(QFileInfo(arquivo).absolutePath()));
        fLite = std::make_unique<TSQLConnection>();
        fLite->DatabaseName = arquivo;
        fLite->Open();
        // The QSQLITE driver's handle is a QVariant that holds a sqlite3 pointer. data() points at
        // that pointer, so one dereference yields the raw connection on which the SQL functions
        // are registered.
        sqlite3 *db = *static_cast<sqlite3 *const *>(fLite->Database().driver()->handle().data());
        QCOMPARE(sqlite3_create_function(db, "avanca", 1, SQLITE_UTF8, nullptr, Avanca, nullptr, nullptr), SQLITE_OK);
        QCOMPARE(sqlite3_create_function(db, "caixa", 0, SQLITE_UTF8, nullptr, Caixa, nullptr, nullptr), SQLITE_OK);
        QCOMPARE(sqlite3_create_function(db, "falha", 1, SQLITE_UTF8, nullptr, Falha, nullptr, nullptr), SQLITE_OK);
        // The first product is stored with blanks on both sides, so the tests can show which
        // readers keep them and which trim them.
        TdbxDataSet ds(nullptr, fLite.get(), true);
        QVERIFY2(ds.ExecuteSQL(QStringList{u"create table produto (codigo integer, descricao text, preco numeric)"_s,
                                           u"insert into produto values (1, '  Arroz  ', 10.5)"_s,
                                           u"insert into produto values (2, 'Feijão', 8.25)"_s,
                                           u"insert into produto values (3, 'Café', 15)"_s}),
                 qPrintable(ds.MensagemErro));

        // If the cluster fails to start, the SQLite tests still run, and fPsql is never created.
        fPg = std::make_unique<testsupport::PgCluster>();
        if (fPg->ok()) {
            QVERIFY(QSqlDatabase::isDriverAvailable(u"QPSQL"_s));
            fPsql = NovaPg(fPg->password());
            fPsql->Open();
        }
    }

    // Both connections are closed before the cluster is stopped.
    void cleanupTestCase()
    {
        fPsql.reset();
        fLite.reset();
        fPg.reset();
    }

    // Runs after every test function. It releases the fixed clock, which gives back the real time,
    // and restores the regional settings a test saved in fRegional, so the next test sees the
    // defaults.
    void cleanup()
    {
        plat::FixaRelogio(std::nullopt);
        if (fRegional) {
            plat::SetRegional(*fRegional);
            fRegional.reset();
        }
    }

    void tipoConsulta_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("enviado");
        QTest::newRow("SELECT keeps two blanks") << u"SELECT codigo from t"_s << u"select  codigo from t"_s;
        QTest::newRow("columns only") << u"codigo, nome from t"_s << u"select codigo, nome from t"_s;
        QTest::newRow("show as it stands") << u"  show tables  "_s << u"show tables"_s;
        QTest::newRow("update as it stands") << u"update t set a = 1"_s << u"update t set a = 1"_s;
        QTest::newRow("insert as it stands") << u"\tINSERT into t values (1)"_s << u"INSERT into t values (1)"_s;
        QTest::newRow("delete is a query too") << u"delete from t"_s << u"select delete from t"_s;
        QTest::newRow("with is a query too")
            << u"with x as (select 1) select * from x"_s << u"select with x as (select 1) select * from x"_s;
        QTest::newRow("a column named selected") << u"selected from t"_s << u"select selected from t"_s;
        QTest::newRow("a column named showroom") << u"showroom from t"_s << u"select showroom from t"_s;
        QTest::newRow("select then a line break") << u"select\ncodigo from t"_s << u"select \ncodigo from t"_s;
    }
    void tipoConsulta()
    {
        QFETCH(QString, texto);
        QFETCH(QString, enviado);
        QCOMPARE(TdbxDataSet::TextoConsulta(texto), enviado);
    }

    void selectSqlite()
    {
        // Campo finds the field whatever the case of the name, and gives the text as stored,
        // blanks included.
        TdbxDataSet ds(nullptr, fLite.get(), true);
        QVERIFY(ds.Select(u"SELECT codigo, descricao from produto order by codigo"_s));
        QCOMPARE(ds.RecordCount(), 3);
        QCOMPARE(ds.Campo(u"DESCRICAO"_s), u"  Arroz  "_s);
        ds.Next();
        QCOMPARE(ds.Campo(u"descricao"_s), u"Feijão"_s);
        QCOMPARE(ds.MensagemErro, QString());

        // An empty result: False, and no error.
        QVERIFY(!ds.Select(u"codigo from produto where codigo < 0"_s));
        QCOMPARE(ds.MensagemErro, QString());
        QVERIFY(!ds.Active() || ds.RecordCount() == 0);

        // An error: False with the database's message; the time it took is measured on the
        // platform's clock, which the query itself moves on by a second and a half.
        const testsupport::RelogioFixo relogio(plat::EncodeDate(2024, 3, 5) + plat::EncodeTime(14, 7, 9, 0));
        // The query itself moves the fixed clock on by 1.5 seconds, so Tempo is exact. The failing
        // query's time is reported with a comma decimal.
        QVERIFY(!ds.Select(u"avanca(1500) from nada"_s));
        QVERIFY2(ds.MensagemErro.contains(u"no such table: nada"_s), qPrintable(ds.MensagemErro));
        QVERIFY(ds.Select(u"avanca(1500)"_s));
        QCOMPARE(ds.Tempo, 1.5);
        QVERIFY(!ds.Select(u"avanca(1500), falha('coluna ruim')"_s));
        // The SQL shown is the text actually sent, with "select " put in front, and the time is
        // written with the regional decimal.
        QCOMPARE(ds.MsgErroDetalhado(),
                 u"Erro: coluna ruim. SQL: \"select avanca(1500), falha('coluna ruim')\". Tempo(Seg): 1,5"_s);
        QVERIFY_THROWS_EXCEPTION(Exception, ds.RaiseException(u"Ao ler"_s));
        try {
            ds.RaiseException(u"Ao ler"_s);
        } catch (const Exception &e) {
            // RaiseException puts its own text first, then a carriage return, then the detailed
            // error.
            QCOMPARE(e.Message(), u"Ao ler\r"_s + ds.MsgErroDetalhado());
        }
        QVERIFY(ds.Select(u"1"_s));
        QCOMPARE(ds.MsgErroDetalhado(), QString());
        // After a successful query the detailed error is empty, and RaiseException does not throw.
        ds.RaiseException(u"nada a dizer"_s);

        // A lost network and an error without words reach the caller.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError,
                                 ds.Select(u"falha('Unable to complete network request to host \"srv\"')"_s));
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, ds.Select(u"falha('   ')"_s));
    }

    void caixaDeEspera()
    {
        TdbxDataSet ds(nullptr, fLite.get(), true);
        // With the box off, caixa() finds no visible box and returns an empty string.
        QVERIFY(ds.Select(u"caixa() as linha"_s));
        QCOMPARE(ds.Campo(u"linha"_s), QString());

        ds.SetMostraJanela(true);
        QCOMPARE(ds.MensagemAguardar(), u"Aguarde um momento..."_s);
        // caixa() runs while the statement executes, so it reads the visible box's line at that
        // moment. Once Select returns, no box is left at all.
        QVERIFY(ds.Select(u"caixa() as linha"_s));
        QCOMPARE(ds.Campo(u"linha"_s), u"Aguarde um momento..."_s);
        QCOMPARE(CaixasAbertas(), 0);
        ds.SetMensagemAguardar(u"Lendo os produtos..."_s);
        QVERIFY(ds.Select(u"caixa() as linha"_s));
        QCOMPARE(ds.Campo(u"linha"_s), u"Lendo os produtos..."_s);
        // Gone also when an error leaves the query.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, ds.Select(u"falha('Unable to complete network request to host')"_s));
        QCOMPARE(CaixasAbertas(), 0);
        QVERIFY(!ds.Select(u"falha('erro comum')"_s));
        QCOMPARE(CaixasAbertas(), 0);
    }

    // The log's file name is set for the whole process with SetArquivoLogSQL, while SetLogSQL
    // switches each data set on or off. Both are needed before anything is written.
    void logSql()
    {
        const QString log = u"C:\\logs\\sql.log"_s;
        const QString nativo = plat::ToNativePath(log);
        QVERIFY(QDir().mkpath(QFileInfo(nativo).absolutePath()));
        const testsupport::RelogioFixo relogio(plat::EncodeDate(2024, 3, 5) + plat::EncodeTime(14, 7, 9, 0));
        TdbxDataSet ds(nullptr, fLite.get(), true);

        // Without the process-wide name, or with the switch off, nothing is written.
        ds.SetLogSQL(true);
        QVERIFY(ds.Select(u"1"_s));
        TdbxDataSet::SetArquivoLogSQL(log);
        ds.SetLogSQL(false);
        QVERIFY(ds.Select(u"1"_s));
        QVERIFY(!QFile::exists(nativo));

        ds.SetLogSQL(true);
        QVERIFY(ds.Select(u"select   codigo   from produto"_s, false, u"Produtos"_s));
        QFile f(nativo);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The entry is a header line with seven dashes, the fixed clock's time, the name given to
        // Select and 80 dashes. It is followed by the SQL with its runs of blanks reduced to one,
        // and each line ends in CR LF.
        QCOMPARE(f.readAll(), QByteArray("------- 05/03/24 14:07:09 Produtos " + QByteArray(80, '-') +
                                         "\r\nselect codigo from produto\r\n"));
        f.close();

        // An old log of 1,005 lines keeps its newest 1,000 and the new entry.
        QByteArray velho;
        for (int i = 1; i <= 1005; ++i)
            velho += "linha " + QByteArray::number(i) + "\r\n";
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(velho);
        f.close();
        QVERIFY(!ds.Select(u"nada from lugar_nenhum"_s, false, u"Falha"_s));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QList<QByteArray> linhas = f.readAll().split('\n');
        f.close();
        QCOMPARE(linhas.size(), 1003); // 1,002 lines and the empty piece after the last end
        QCOMPARE(linhas.first(), QByteArray("linha 6\r"));
        // Indexes 0 to 999 hold the old lines, 1,000 holds the header and 1,001 holds the SQL.
        QCOMPARE(linhas.at(1001), QByteArray("select nada from lugar_nenhum\r"));
        TdbxDataSet::SetArquivoLogSQL(QString());
        // Exactly one file is left in the folder: trimming the log leaves no other file beside it.
        QVERIFY(QDir(QFileInfo(nativo).absolutePath()).entryList(QDir::Files | QDir::Hidden).size() == 1);
    }

    void executeSql()
    {
        TdbxDataSet ds(nullptr, fLite.get(), true);
        // Stops at the first failure: the statement after it never runs.
        QVERIFY(!ds.ExecuteSQL(QStringList{u"create table lote (n integer)"_s, u"insert into lote values (1)"_s,
                                           u"insert into nada values (2)"_s, u"insert into lote values (3)"_s}));
        QVERIFY2(ds.MensagemErro.contains(u"no such table: nada"_s), qPrintable(ds.MensagemErro));
        // The detailed error quotes the statement that failed, not the first one or the last one
        // of the list.
        QCOMPARE(ds.MsgErroDetalhado().section(u"SQL: "_s, 1).section(u". Tempo"_s, 0, 0),
                 u"\"insert into nada values (2)\""_s);
        QCOMPARE(ds.BuscaCampo(u"count(*) from lote"_s), u"1"_s);
        // Every statement of one text runs.
        QVERIFY2(ds.ExecuteSQL(u"insert into lote values (4); insert into lote values (5)"_s),
                 qPrintable(ds.MensagemErro));
        QCOMPARE(ds.BuscaCampo(u"count(*) from lote"_s), u"3"_s);
        QVERIFY(ds.ExecuteSQL(QStringList{}));

        // A data set with no connection fails both calls with a message instead of raising.
        TdbxDataSet semConexao(nullptr);
        QVERIFY(!semConexao.ExecuteSQL(u"select 1"_s));
        QVERIFY(!semConexao.MensagemErro.isEmpty());
        QVERIFY(!semConexao.Select(u"1"_s));
    }

    void buscaCampo()
    {
        TdbxDataSet ds(nullptr, fLite.get(), true);
        // BuscaCampo applies the same query rule as Select. It returns the first field of the
        // first row, or the default when there is no row, and leaves the data set closed.
        QCOMPARE(ds.BuscaCampo(u"   SELECT descricao from produto where codigo = 2"_s), u"Feijão"_s);
        QCOMPARE(ds.BuscaCampo(u"descricao from produto where codigo = 99"_s, u"nenhum"_s), u"nenhum"_s);
        QVERIFY(!ds.Active());
        // A failure names its own statement and time, not the previous one's.
        const testsupport::RelogioFixo relogio(plat::EncodeDate(2024, 3, 5));
        QVERIFY(ds.Select(u"avanca(2000)"_s));
        QCOMPARE(ds.Tempo, 2.0);
        // The failed lookup reports its own SQL with "select " in front, and 0,0 seconds. The
        // clock did not move during it, even though the query just before took 2.0 seconds.
        QCOMPARE(ds.BuscaCampo(u"nada from lugar"_s, u"padrão"_s), u"padrão"_s);
        QCOMPARE(ds.MsgErroDetalhado(),
                 u"Erro: no such table: lugar. SQL: \"select nada from lugar\". Tempo(Seg): 0,0"_s);
    }

    void acessores_data()
    {
        QTest::addColumn<bool>("pg");
        QTest::newRow("SQLite") << false;
        QTest::newRow("PostgreSQL") << true;
    }
    void acessores()
    {
        // The same checks run on SQLite and, when a cluster is up, on PostgreSQL, using the tipos
        // table of each.
        QFETCH(bool, pg);
        if (pg && !Pg())
            return;
        TdbxDataSet ds(nullptr, pg ? fPsql.get() : fLite.get(), true);
        QVERIFY2(ds.ExecuteSQL(TabelaTipos(pg)), qPrintable(ds.MensagemErro));
        QVERIFY2(ds.Select(u"* from tipos order by id"_s), qPrintable(ds.MensagemErro));
        QCOMPARE(ds.RecordCount(), 2);

        // Numbers: 64 bits kept, an exact amount, a double.
        QCOMPARE(ds.Campo(u"grande"_s), u"5000000000"_s);
        // GetInteger keeps the low 32 bits: 5,000,000,000 minus 4,294,967,296 gives 705,032,704.
        QCOMPARE(ds.GetInteger(u"grande"_s), int(5000000000LL - 4294967296LL));
        // The currency is held scaled by 10,000: 12,345,678,901.2345 becomes the raw value
        // 123,456,789,012,345, and its text is shown rounded to two places with thousands
        // separators.
        QCOMPARE(ds.GetCurrency(u"valor"_s).Value, Q_INT64_C(123456789012345));
        QCOMPARE(ds.GetCurrencyStr(u"valor"_s), u"12.345.678.901,23"_s);
        QCOMPARE(ds.GetFloat(u"real"_s), 2.5);
        QCOMPARE(ds.CampoValor(u"real"_s, u"#,##0.00"_s), u"2,50"_s);
        // Formatting 2.5 with "0.0" gives "2,5", three characters. It is padded on the left with
        // '*' to a width of 8, which takes five stars.
        QCOMPARE(ds.CampoValorDir(u"real"_s, 8, u'*', u"0.0"_s), u"*****2,5"_s);
        QCOMPARE(ds.GetFloatAnsi(u"real"_s), u"2.5"_s);
        // Rounding 2.5 to zero places gives 2.0 here.
        QCOMPARE(ds.GetValorArredonda(u"real"_s, 0), 2.0);
        // The 17-character amount is right-aligned in 20 characters, behind three blanks.
        QCOMPARE(ds.FormataPonto(u"valor"_s, 20), u"   12.345.678.901,23"_s);
        // A text that is not a number gives the default currency, raw value 7.
        QCOMPARE(ds.GetCurrencyDef(u"nome"_s, Currency::FromRaw(7)).Value, Q_INT64_C(7));
        // Truth, dates, times.
        QVERIFY(ds.GetBool(u"ativo"_s));
        QCOMPARE(ds.GetDataStr(u"dia"_s, u"dd/mm/yyyy"_s), u"29/02/2024"_s);
        QCOMPARE(ds.GetDataStr(u"momento"_s, u"dd/mm/yyyy hh:nn:ss"_s), u"29/02/2024 13:45:10"_s);
        QCOMPARE(ds.GetDataAnsi(u"dia"_s, u"yyyy-mm-dd"_s, true), u"'2024-02-29'"_s);
        QCOMPARE(ds.GetDate(u"dia"_s), plat::EncodeDate(2024, 2, 29));
        // Text: quotes and accents as stored.
        QCOMPARE(ds.Campo(u"nome"_s), u"D'Ávila ação"_s);
        QCOMPARE(ds.CampoQuoted(u"nome"_s), u"'D''Ávila ação'"_s);
        QCOMPARE(ds.CampoUpper(u"nome"_s), u"D'ÁVILA AÇÃO"_s);
        QCOMPARE(ds.CampoAnsi(u"nome"_s), QByteArray("D'\xc1vila a\xe7\xe3o"));
        // Positions start at 1. From the third character, five characters give "Ávila". A length
        // of 0 takes the rest of the text from the given position.
        QCOMPARE(ds.CampoCopy(u"nome"_s, 3, 5), u"Ávila"_s);
        QCOMPARE(ds.CampoCopy(u"nome"_s, 9, 0), u"ação"_s);
        // The text has 12 characters. Width 14 pads two fill characters on the right, and width 3
        // cuts the text to its first three characters.
        QCOMPARE(ds.CampoEsq(u"nome"_s, 14, u'.'), u"D'Ávila ação.."_s);
        QCOMPARE(ds.CampoEsq(u"nome"_s, 3, u'.'), u"D'Á"_s);
        QCOMPARE(ds.CampoDir(u"nome"_s, 14, u'.'), u"..D'Ávila ação"_s);
        // Three characters are missing to width 15: one goes on the left and two on the right. At
        // width 8, four characters are too many, so two are dropped from each end.
        QCOMPARE(ds.CampoCentro(u"nome"_s, 15, u'-'), u"-D'Ávila ação--"_s);
        QCOMPARE(ds.CampoCentro(u"nome"_s, 8, u'-'), u"Ávila aç"_s);
        QCOMPARE(ds.CampoBarra(u"nome"_s), u"D'Ávila ação\\"_s);
        QVERIFY(!ds.CampoS(u"nome"_s));
        QVERIFY(!ds.CampoVazio(u"nome"_s));
        QVERIFY(ds.IsNotNull(u"nome"_s));
        // Missing fields: the error, except where a default is given.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, ds.Campo(u"naoexiste"_s));
        QCOMPARE(ds.CampoDef(u"naoexiste"_s, u"x"_s), u"x"_s);
        QCOMPARE(ds.GetIntegerDef(u"naoexiste"_s, 9), 9);
        QCOMPARE(ds.GetFloatDef(u"naoexiste"_s, 1.25), 1.25);
        QCOMPARE(ds.GetDateDef(u"naoexiste"_s, 3.0), 3.0);
        QCOMPARE(ds.GetIntegerDef(u"id"_s, 9), 1);

        // The row of NULLs: every type knows it has no value.
        ds.Next();
        for (const QString &campo :
             {u"grande"_s, u"valor"_s, u"real"_s, u"ativo"_s, u"dia"_s, u"momento"_s, u"nome"_s}) {
            QVERIFY2(ds.IsNull(campo), qPrintable(campo));
            QCOMPARE(ds.Campo(campo), QString());
        }
        // On NULL, number and currency readers give zero. A default passed to GetInteger is
        // returned instead.
        QCOMPARE(ds.GetFloat(u"valor"_s), 0.0);
        QCOMPARE(ds.GetCurrency(u"valor"_s).Value, Q_INT64_C(0));
        QCOMPARE(ds.GetInteger(u"grande"_s, -1), -1);
        QVERIFY(ds.CampoVazio(u"nome"_s));

        // Writing: S only for a capital S.
        ds.SetBool(u"nome"_s, u's');
        QCOMPARE(ds.Campo(u"nome"_s), u"N"_s);
        ds.SetBool(u"nome"_s, u'S');
        QVERIFY(ds.CampoS(u"nome"_s));
        ds.SetInteger(u"grande"_s, 7);
        ds.SetFloat(u"real"_s, 0.25);
        ds.SetDate(u"dia"_s, plat::EncodeDate(2025, 1, 2));
        // Setters write into the current row's fields. SetString puts text into a timestamp field,
        // and Campo then reads that text back.
        ds.SetString(u"momento"_s, u"texto"_s);
        QCOMPARE(ds.GetInteger(u"grande"_s), 7);
        QCOMPARE(ds.GetFloat(u"real"_s), 0.25);
        QCOMPARE(ds.GetDataStr(u"dia"_s, u"dd/mm/yyyy"_s), u"02/01/2025"_s);
        QCOMPARE(ds.Campo(u"momento"_s), u"texto"_s);
    }

    void carregaCombo()
    {
        TACombo combo;
        // The arguments, in order: connection, query, text field, value field, value to select,
        // and whether an empty first entry is added. The texts read this way lose their blanks
        // ("Arroz"), and the values run parallel to the items.
        QVERIFY(combo.LoadData(fLite.get(), u"codigo, descricao from produto order by codigo"_s, u"descricao"_s,
                               u"codigo"_s, u"2"_s, true));
        QCOMPARE(combo.Items(), (QStringList{QString(), u"Arroz"_s, u"Feijão"_s, u"Café"_s}));
        QCOMPARE(combo.Values(), (QStringList{QString(), u"1"_s, u"2"_s, u"3"_s}));
        QCOMPARE(combo.Value(), u"2"_s);

        // A failing query: only the empty entry, chosen.
        QVERIFY(combo.LoadData(fLite.get(), u"nada from lugar"_s, u"a"_s, u"b"_s, QString(), true));
        QCOMPARE(combo.Items(), QStringList{QString()});
        QCOMPARE(combo.currentIndex(), 0);
        QVERIFY(!combo.LoadData(fLite.get(), u"nada from lugar"_s, u"a"_s, QString(), QString(), false));
        QCOMPARE(combo.count(), 0);

        // From an open data set: texts as they stand, from its first row.
        TdbxDataSet ds(nullptr, fLite.get(), true);
        QVERIFY(ds.Select(u"codigo, descricao from produto order by codigo"_s));
        ds.Next();
        // Loading from an open data set starts at its first row even after Next has moved it, and
        // keeps texts with their blanks. Without a value field, no values are kept.
        QVERIFY(combo.LoadData(&ds, u"descricao"_s, QString(), QString(), false));
        QCOMPARE(combo.Items(), (QStringList{u"  Arroz  "_s, u"Feijão"_s, u"Café"_s}));
        QCOMPARE(combo.Values(), QStringList());
        QCOMPARE(combo.currentIndex(), 0);
        // A field that is not there reaches the caller.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, combo.LoadData(&ds, u"naoexiste"_s, QString(), QString(), false));
    }

    // --- reading the rows: each value as Qt's driver gives it ---

    void leitura_data()
    {
        // zona sets the process's TZ through Fuso, antes holds session commands sent first, and
        // sql is checked against the driver by ConfereComODriver.
        QTest::addColumn<bool>("pg");
        QTest::addColumn<QByteArray>("zona");
        QTest::addColumn<QStringList>("antes");
        QTest::addColumn<QString>("sql");
        const QStringList utc{u"set timezone = 'UTC'"_s};
        const QStringList saoPaulo{u"set timezone = 'America/Sao_Paulo'"_s};
        // A NULL row comes before any value and another NULL row sits between values. The last row
        // has negative numbers, an empty text, an empty bytea and dates around 1900 and 1970.
        const QString tipos =
            u"select * from (values "
            u"(null::int2, null::int4, null::int8, null::numeric(20,4), null::float8, null::float4, null::bool, "
            u"null::date, null::timestamp, null::timestamptz, null::time, null::text, null::bytea, null::oid, "
            u"null::interval), "
            u"(1::int2, 2::int4, 3::int8, 1.5, 2.5::float8, 0.1::float4, true, date '2024-02-29', "
            u"timestamp '2024-02-29 13:45:10', timestamptz '2024-02-29 13:45:10+00', time '13:45:10.5', "
            u"'D''Ávila ação', '\\x00ff41'::bytea, 4294967295::oid, interval '1 day'), "
            u"(null, null, null, null, null, null, null, null, null, null, null, null, null, null, null), "
            u"(-1, -2, -3, -1.25, -2.5, -0.1, false, date '1900-01-01', timestamp '1899-12-29 23:59:59.5', "
            u"timestamptz '1969-12-31 23:59:59.999+00', time '00:00', '', ''::bytea, 0, interval '-2 hours')) "
            u"t(pequeno, inteiro, grande, valor, duplo, simples, ativo, dia, momento, instante, hora, nome, bytes, "
            u"codigo, intervalo)"_s;
        // Every 10 minutes across the start (2018-11-04) and the end (2019-02-16) of summer
        // time in São Paulo: the hour that does not exist, the hour that happens twice.
        const QString verao =
            u"select d::date as dia, d as momento, d at time zone 'America/Sao_Paulo' as instante_local, "
            u"d at time zone 'UTC' as instante from (select generate_series(timestamp '2018-11-03 20:00', "
            u"timestamp '2018-11-04 04:00', interval '10 minutes') d union all select "
            u"generate_series(timestamp '2019-02-16 20:00', timestamp '2019-02-17 04:00', interval '10 minutes')) t"_s;
        const QString fracoes =
            u"select t::timestamp as momento, t::timestamptz as instante from unnest(array["
            u"'2024-02-29 13:45:10.1', '2024-02-29 13:45:10.12', '2024-02-29 13:45:10.123', "
            u"'2024-02-29 13:45:10.1234', '2024-02-29 13:45:10.1235', '2024-02-29 13:45:10.12345', "
            u"'2024-02-29 13:45:10.123456', '2024-02-29 13:45:10.0005', '2024-02-29 13:45:10.9994', "
            u"'2024-02-29 13:45:10.9995', '2024-02-29 13:45:10.99951', '2024-02-29 13:59:59.99951', "
            u"'2024-02-29 23:59:59.9995', '2024-02-29 23:59:59.9996', '0001-01-01 00:00:00', "
            u"'9999-12-31 23:59:59.999999', 'infinity', '-infinity', '0044-03-15 12:00 BC', "
            u"'1899-12-30 00:00', '1899-12-29 23:59:59.5', '2038-01-19 03:14:08']) t"_s;
        const QString duplos =
            u"select v::float8 as duplo from unnest(array['0', '-0', '1', '0.1', '0.2', '0.30000000000000004', "
            u"'1e15', '1e16', '123456789012345678', '1e-5', '0.0001', '0.0001234', '1e300', "
            u"'1.7976931348623157e308', '-1.7976931348623157e308', '5e-324', '2.2250738585072014e-308', "
            u"'NaN', 'Infinity', '-Infinity', '1.0000000000000005', '0.1234567890123455', "
            u"'9.999999999999995', '999999999999999.5', '0.9999999999999999', '99999999999999.99']) v"_s;
        const QString gerados = u"select sin(g) * 10 ^ (g % 40 - 20) as duplo, (g / 7.0)::float8 as setimos, "
                                u"(1.0 / g)::float4 as simples from generate_series(1, 3000) g"_s;

        // The same query is run with and without a zone that has summer time, and the session's
        // zone and the process's zone are varied separately in the rows that follow.
        QTest::newRow("PostgreSQL: NULL first, every type") << true << QByteArray() << utc << tipos;
        QTest::newRow("PostgreSQL: every type, zone with summer time")
            << true << QByteArray("America/Sao_Paulo") << saoPaulo << tipos;
        QTest::newRow("PostgreSQL: summer time, UTC session, zone unset") << true << QByteArray() << utc << verao;
        QTest::newRow("PostgreSQL: summer time in São Paulo")
            << true << QByteArray("America/Sao_Paulo") << saoPaulo << verao;
        QTest::newRow("PostgreSQL: summer time, UTC session, São Paulo zone")
            << true << QByteArray("America/Sao_Paulo") << utc << verao;
        QTest::newRow("PostgreSQL: half-hour offsets with summer time")
            << true << QByteArray("America/St_Johns") << QStringList{u"set timezone = 'America/St_Johns'"_s} << verao;
        QTest::newRow("PostgreSQL: offsets of 5:30")
            << true << QByteArray("Asia/Kolkata") << QStringList{u"set timezone = 'Asia/Kolkata'"_s} << fracoes;
        QTest::newRow("PostgreSQL: fractions of a second, far dates") << true << QByteArray() << utc << fracoes;
        QTest::newRow("PostgreSQL: fractions of a second in São Paulo")
            << true << QByteArray("America/Sao_Paulo") << saoPaulo << fracoes;
        QTest::newRow("PostgreSQL: numbers of many digits")
            << true << QByteArray() << QStringList()
            << u"select v::numeric as valor, v::numeric(40,10) as fixo from unnest(array["
               u"'123456789012345678901234567890.1234567890', '-0.000', '0', '0.0000000001', '-12.3400', '5', "
               u"'100', '-100.5', '1e20', '99999999999999999999.99']) v union all select 'NaN'::numeric, null"_s;
        QTest::newRow("PostgreSQL: doubles") << true << QByteArray() << QStringList() << duplos;
        // extra_float_digits sets how many digits PostgreSQL writes for a float, so the same
        // doubles arrive as texts of different lengths.
        QTest::newRow("PostgreSQL: doubles of the most digits")
            << true << QByteArray() << QStringList{u"set extra_float_digits = 3"_s} << duplos;
        QTest::newRow("PostgreSQL: doubles of 15 digits")
            << true << QByteArray() << QStringList{u"set extra_float_digits = 0"_s} << duplos;
        QTest::newRow("PostgreSQL: doubles of few digits")
            << true << QByteArray() << QStringList{u"set extra_float_digits = -10"_s} << duplos;
        QTest::newRow("PostgreSQL: doubles made by the server") << true << QByteArray() << QStringList() << gerados;
        QTest::newRow("PostgreSQL: doubles made by the server, 17 digits")
            << true << QByteArray() << QStringList{u"set extra_float_digits = 2"_s} << gerados;
        // Each integer type at both of its limits, plus the unsigned xid and oid.
        QTest::newRow("PostgreSQL: integers at their limits")
            << true << QByteArray() << QStringList()
            << u"select (-32768)::int2 as a, 32767::int2 as b, (-2147483648)::int4 as c, 2147483647::int4 as d, "
               u"(-9223372036854775808)::int8 as e, 9223372036854775807::int8 as f, 0::int8 as g, "
               u"'4294967295'::xid as h, '12'::oid as i"_s;
        QTest::newRow("PostgreSQL: texts")
            << true << QByteArray() << QStringList()
            << u"select v as texto from unnest(array['', 'D''Ávila ação', 'emoji 😀', E'\\ufeffcom marca', "
               u"E'\\ufeff\\ufeffduas marcas', 'x' || E'\\ufeff', 'linha 1' || chr(10) || 'linha 2', "
               u"repeat('longo ', 2000)]) v"_s;
        QTest::newRow("PostgreSQL: bytes and the other types")
            << true << QByteArray() << QStringList()
            << u"select v::bytea as bytes, time '23:59:59.9995' as hora, timetz '13:45:10+02' as hora_fuso, "
               u"interval '1 year 2 days' as intervalo, '{\"a\": 1}'::json as json, array[1, 2] as lista, "
               u"12::money as dinheiro, 'x'::char(3) as letra from unnest(array['\\x', '\\x00ff41', "
               u"'\\x5c5c']) v"_s;
        QTest::newRow("PostgreSQL: many rows, NULLs, mixed signs")
            << true << QByteArray("America/Sao_Paulo") << saoPaulo
            << u"select case when g % 7 = 0 then null else g end as id, "
               u"case when g % 5 = 0 then null else g::bigint * (case when g % 3 = 0 then -1 else 1 end) end "
               u"as grande, case when g % 11 = 0 then null else (g * 1.2345)::numeric(15,4) end as valor, "
               u"case when g % 13 = 0 then null else g / 7.0 end as real, "
               u"case when g % 17 = 0 then null else g % 2 = 0 end as ativo, "
               u"case when g % 19 = 0 then null else date '2018-10-01' + g % 200 end as dia, "
               u"case when g % 23 = 0 then null else timestamp '2018-11-03 12:00' + g * interval '7 minutes' end "
               u"as momento, case when g % 29 = 0 then null else 'Produto número ' || g end as nome "
               u"from generate_series(1, 4000) g"_s;
        // More values than one thread reads alone (two share the columns).
        QTest::newRow("PostgreSQL: a large result")
            << true << QByteArray("America/Sao_Paulo") << saoPaulo
            << u"select g as id, case when g % 5 = 0 then null else -g::bigint * 100000 end as grande, "
               u"(g * 1.2345)::numeric(15,4) as valor, g / 7.0::float8 as real, g % 2 = 0 as ativo, "
               u"date '2018-10-01' + g % 200 as dia, timestamp '2018-11-03 12:00' + g * interval '61 seconds' "
               u"as momento, timestamptz '2019-02-16 00:00+00' + g * interval '13 seconds' as instante, "
               u"'Produto número ' || g as nome from generate_series(1, 30000) g"_s;
        QTest::newRow("PostgreSQL: no rows") << true << QByteArray() << QStringList()
                                             << u"select 1 as um, 'x'::text as texto, now()::timestamp as agora, "
                                                u"1.5::float8 as duplo where false"_s;
        QTest::newRow("PostgreSQL: the first of two statements")
            << true << QByteArray() << QStringList() << u"select 1 as um; select 2 as dois"_s;
        // 1 / (g - 2500) divides by zero at g = 2500, so rows 1 to 2,499 can arrive before the
        // error.
        QTest::newRow("PostgreSQL: an error after 2,499 rows")
            << true << QByteArray() << QStringList() << u"select 1 / (g - 2500) as x from generate_series(1, 4000) g"_s;
        QTest::newRow("PostgreSQL: an error before any row")
            << true << QByteArray() << QStringList() << u"select * from tabela_que_nao_existe"_s;

        // The column solta has no declared type. The fourth row puts texts in the number columns
        // and numbers in the text columns, which SQLite stores as given.
        const QStringList tabela{
            u"drop table if exists leitura"_s,
            u"create table leitura (id integer, grande bigint, valor numeric(15,4), real double, ativo boolean, "
            u"dia date, momento timestamp, nome text, b blob, solta)"_s,
            u"insert into leitura values (null, null, null, null, null, null, null, null, null, null)"_s,
            u"insert into leitura values (1, 5000000000, 10.5, 2.5, 1, '2024-02-29', '2024-02-29 13:45:10', "
            u"'D''Ávila ação', x'00ff41', 7)"_s,
            u"insert into leitura values (2, -3, 15, 0.1, 0, '2018-11-04', '2018-11-04 00:30:00', '', x'', 2.5)"_s,
            u"insert into leitura values ('a', 'b', 'c', 'd', 'e', 5, 6.5, 7, 8, 'texto')"_s,
            u"insert into leitura values (3, 9223372036854775807, -0.0, 1e308, 1, null, null, 'fim', null, x'41')"_s};
        QTest::newRow("SQLite: NULL first, a value of each kind in each column")
            << false << QByteArray("America/Sao_Paulo") << tabela << u"select * from leitura"_s;
        QTest::newRow("SQLite: expressions without declared types")
            << false << QByteArray() << tabela
            << u"select id + 1, null, 1.5, 'x', x'41', -9223372036854775808, 4.9e-324, 1.0 / 3, 0.1 + 0.2, "
               u"-0.0 from leitura"_s;
        // Bytes cast to text, some of them not valid UTF-8, compared after the same UTF-8 round
        // trip on both sides.
        QTest::newRow("SQLite: texts that are not UTF-8, marks, zero bytes")
            << false << QByteArray() << QStringList()
            << u"select column1 as texto from (values ('primeira'), (cast(x'c328' as text)), "
               u"(cast(x'efbbbf616263' as text)), (cast(x'efbbbfefbbbf616263' as text)), (cast(x'610062' as text)), "
               u"(cast(x'eda080' as text)), (cast(x'f4908080' as text)), (cast(x'c0af' as text)), "
               u"(cast(x'78efbbbf' as text)), ('emoji 😀'), (cast(x'efbfbe' as text)), (cast(x'41efbfbf' as text)), "
               u"(cast(x'ff' as text)), (''))"_s;
        QTest::newRow("SQLite: many rows, NULLs")
            << false << QByteArray() << QStringList()
            << u"with recursive s(g) as (select 1 union all select g + 1 from s where g < 4000) "
               u"select case when g % 7 = 0 then null else g end as id, "
               u"case when g % 11 = 0 then null else round(g * 1.2345, 4) end as valor, "
               u"case when g % 13 = 0 then null else g / 7.0 end as real, "
               u"case when g % 19 = 0 then null else date('2018-10-01', '+' || (g % 200) || ' days') end as dia, "
               u"case when g % 29 = 0 then null else 'Produto número ' || g end as nome from s"_s;
        QTest::newRow("SQLite: no rows") << false << QByteArray() << QStringList()
                                         << u"select 1 as a, 'x' as b where 0"_s;
        // falha() raises at g = 2500, after 2,499 rows have been produced.
        QTest::newRow("SQLite: an error after 2,499 rows")
            << false << QByteArray() << QStringList()
            << u"with recursive s(g) as (select 1 union all select g + 1 from s where g < 4000) "
               u"select case when g = 2500 then falha('quebrou na linha 2500') else g end from s"_s;
        QTest::newRow("SQLite: an error in the first row")
            << false << QByteArray() << QStringList() << u"select falha('logo na primeira')"_s;
        QTest::newRow("SQLite: two statements") << false << QByteArray() << QStringList() << u"select 1; select 2"_s;
    }
    void leitura()
    {
        QFETCH(bool, pg);
        QFETCH(QByteArray, zona);
        QFETCH(QStringList, antes);
        QFETCH(QString, sql);
        if (pg && !Pg())
            return;
        // Both connections are shared with the other tests.
        TSQLConnection &conexao = pg ? *fPsql : *fLite;
        // The zone is set before the session commands and is given back when the function ends.
        const Fuso fuso(zona);
        // Declared after fuso, so it runs first. It puts the shared PostgreSQL session's timezone
        // and float digits back even when a check fails, so later rows start from the defaults.
        const auto volta = qScopeGuard([&] {
            if (pg)
                conexao.ExecuteDirect(u"set timezone to default; set extra_float_digits to default"_s);
        });
        for (const QString &comando : antes)
            conexao.ExecuteDirect(comando);
        ConfereComODriver(conexao, sql);
    }

    // Dates, times and numbers under other regional settings: the patterns written by the
    // data set itself and the ones it leaves to the runtime; settings changed while a data
    // set is open show in its next texts.
    void textosEmOutrosAjustes_data()
    {
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("hora");
        QTest::addColumn<QChar>("separadorData");
        QTest::addColumn<QChar>("separadorHora");
        QTest::addColumn<QChar>("decimal");
        QTest::newRow("ISO order, milliseconds")
            << u"yyyy-mm-dd"_s << u"hh:nn:ss.zzz"_s << QChar(u'-') << QChar(u'.') << QChar(u'.');
        QTest::newRow("short numbers") << u"d/m/yy"_s << u"h:n:s"_s << QChar(u'/') << QChar(u':') << QChar(u',');
        QTest::newRow("minutes after the hour")
            << u"mm/dd/yyyy"_s << u"hh:mm"_s << QChar(u'/') << QChar(u'h') << QChar(u',');
        QTest::newRow("names of months (the runtime writes them)")
            << u"dd 'de' mmmm 'de' yyyy"_s << u"hh:nn am/pm"_s << QChar(u'/') << QChar(u':') << QChar(u',');
        QTest::newRow("the runtime's own specifiers")
            << u"ddddd"_s << u"t"_s << QChar(u'.') << QChar(u':') << QChar(u',');
    }
    void textosEmOutrosAjustes()
    {
        QFETCH(QString, data);
        QFETCH(QString, hora);
        QFETCH(QChar, separadorData);
        QFETCH(QChar, separadorHora);
        QFETCH(QChar, decimal);
        // The test starts from the Brazilian settings and replaces only the two patterns and the
        // three separators.
        TFormatSettings ajustes = TFormatSettings::Brazilian();
        ajustes.ShortDateFormat = data;
        ajustes.LongTimeFormat = hora;
        ajustes.DateSeparator = separadorData;
        ajustes.TimeSeparator = separadorHora;
        ajustes.DecimalSeparator = decimal;
        const QString sqlite = u"with recursive s(g) as (select 1 union all select g + 1 from s where g < 300) "
                               u"select g / 7.0 as real, date('1999-12-25', '+' || g || ' days') as dia from s"_s;
        const QString postgres =
            u"select (g / 7.0)::float8 as real, (-12.5 + g)::numeric(10,2) as valor, date '1999-12-25' + g as dia, "
            u"timestamp '1999-12-31 23:59:58.997' + g * interval '1001 milliseconds' as momento, "
            u"timestamp '0001-01-01' + g * interval '33 years' as antigo from generate_series(0, 300) g"_s;

        // Open under the Brazilian settings, read under the others: nothing read before
        // may stand for a text under the new ones.
        fRegional = plat::Regional();
        // The PostgreSQL data set is opened and read once under the settings in force before
        // SetRegional, then read again under the new ones. Each text must match the regional
        // function applied to the stored value, so no text read earlier may stand.
        std::unique_ptr<TdbxDataSet> aberto;
        if (fPg && fPg->ok()) {
            aberto = std::make_unique<TdbxDataSet>(nullptr, fPsql.get(), true);
            QVERIFY(aberto->Select(postgres));
            QVERIFY(!aberto->Campo(u"momento"_s).isEmpty());
        }
        plat::SetRegional(ajustes);
        if (aberto) {
            for (aberto->First(); !aberto->Eof(); aberto->Next()) {
                QCOMPARE(aberto->Campo(u"momento"_s), plat::DateTimeToStr(aberto->GetDate(u"momento"_s)));
                QCOMPARE(aberto->Campo(u"dia"_s), plat::DateToStr(aberto->GetDate(u"dia"_s)));
                QCOMPARE(aberto->Campo(u"real"_s), plat::FloatToStr(aberto->GetFloat(u"real"_s)));
            }
        }
        ConfereComODriver(*fLite, sqlite);
        // QFAIL inside ConfereComODriver returns only from the helper, so the failure is checked
        // here before going on. Pg() may also end the test when no cluster is up.
        if (QTest::currentTestFailed() || !Pg())
            return;
        ConfereComODriver(*fPsql, postgres);
    }

    void camposPeloNome()
    {
        TdbxDataSet ds(nullptr, fLite.get(), true);
        // Two columns have the same name in different case. Every spelling finds the first one.
        QVERIFY(ds.Select(u"1 as Nome, 2 as outro_campo, 3 as \"NOME\""_s));
        // One name whichever way it is written: the same field, and its value.
        TField &nome = ds.FieldByName(u"Nome"_s);
        QCOMPARE(&ds.FieldByName(u"NOME"_s), &nome);
        QCOMPARE(&ds.FieldByName(u"nome"_s), &nome);
        QCOMPARE(ds.FindField(u"nOmE"_s), &nome);
        QCOMPARE(ds.FieldByName(u"OUTRO_campo"_s).AsInteger(), 2);
        QCOMPARE(ds.FieldByName(u"outro_campo"_s).Index(), 1);
        // Only a whole name is found, never a prefix. An empty name finds nothing, and FieldByName
        // raises where FindField returns null.
        QCOMPARE(ds.FindField(u"outro"_s), nullptr);
        QCOMPARE(ds.FindField(QString()), nullptr);
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, ds.FieldByName(u"campo"_s));
        // Closed, nothing is found.
        ds.Close();
        QCOMPARE(ds.FindField(u"Nome"_s), nullptr);
    }

    // --- PostgreSQL ---

    void fatais_data()
    {
        // aviso is the notice text expected in a modal, and is empty when no notice may appear.
        // naMensagem must appear in MensagemErro in every row.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("fecharSistema");
        QTest::addColumn<QString>("aviso");
        QTest::addColumn<QString>("naMensagem");
        // The registro table exists, so the error is only about a column whose name contains a
        // state-like word, and nothing ends.
        QTest::newRow("a column named like a state is an ordinary error")
            << u"shutdown_at from registro"_s << true << QString() << u"shutdown_at"_s;
        QTest::newRow("missing system table ends the program")
            << u"* from sistema.tb_sys_parametro"_s << true
            << u"Faltam tabelas necessárias para o funcionamento do sistema, o sistema será finalizado!"_s
            << u"sistema.tb_sys_parametro"_s;
        QTest::newRow("the other system table")
            << u"* from sistema.tb_sys_login"_s << true
            << u"Faltam tabelas necessárias para o funcionamento do sistema, o sistema será finalizado!"_s
            << u"sistema.tb_sys_login"_s;
        // The function raises an error carrying the word SHUTDOWN. With FecharSistema false, the
        // notice appears and the connection closes, but no end of the program is asked for.
        QTest::newRow("maintenance without FecharSistema: notice only")
            << u"manutencao()"_s << false << u"Base em manutenção, o sistema será finalizado!"_s
            << u"SHUTDOWN programado"_s;
    }
    void fatais()
    {
        QFETCH(QString, sql);
        QFETCH(bool, fecharSistema);
        QFETCH(QString, aviso);
        QFETCH(QString, naMensagem);
        if (!Pg())
            return;
        TdbxDataSet ds(nullptr, fPsql.get(), true);
        // The table is created so that the shutdown_at error is about the missing column. The
        // function is created so that the SHUTDOWN text comes from the server itself.
        QVERIFY(ds.ExecuteSQL(
            QStringList{u"create table if not exists registro (id integer, criado_em date)"_s,
                        u"create or replace function manutencao() returns integer as $$ begin raise exception 'Base em "
                        u"SHUTDOWN programado'; end $$ language plpgsql"_s}));
        // Terminate requests are counted before the query so that only the ones it makes are
        // compared.
        const int fim = TApplication::TerminateRequests();
        testsupport::ModalSeen visto;
        if (aviso.isEmpty())
            testsupport::NoModalExpected();
        else
            testsupport::WhenModal([&visto](QWidget *w) {
                visto.shown = true;
                visto.texts = testsupport::Texts(w);
            });
        QVERIFY(!ds.Select(sql, fecharSistema));
        // The whole text stays for the caller.
        QVERIFY2(ds.MensagemErro.contains(naMensagem), qPrintable(ds.MensagemErro));
        if (aviso.isEmpty()) {
            QVERIFY(fPsql->Connected());
            QCOMPARE(TApplication::TerminateRequests(), fim);
            return;
        }
        QVERIFY(visto.shown);
        QVERIFY2(visto.texts.join(u'|').contains(aviso), qPrintable(visto.texts.join(u'|')));
        // After a fatal notice, the shared connection is found closed. Only FecharSistema adds a
        // terminate request.
        QVERIFY(!fPsql->Connected());
        QCOMPARE(TApplication::TerminateRequests(), fim + (fecharSistema ? 1 : 0));
    }

    void cancelamento()
    {
        if (!Pg())
            return;
        TdbxDataSet ds(nullptr, fPsql.get(), true);
        // The backend's process id is what pg_cancel_backend needs to stop this connection's
        // statement.
        const qint64 pid = fPsql->BackendPid();
        QVERIFY(pid > 0);
        // A second client cancels the statement while it runs.
        QProcess outro;
        // psql reads the password from PGPASSWORD, so it is not put on the command line.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"PGPASSWORD"_s, fPg->password());
        outro.setProcessEnvironment(env);
        const QStringList args = fPg->PsqlArguments(u"select pg_cancel_backend(%1)"_s.arg(pid));
        // sh waits a second, then runs psql with the cluster's arguments. The "sh" after the
        // script becomes $0, so the arguments fill "$@".
        outro.start(u"sh"_s, QStringList{u"-c"_s, u"sleep 1; exec psql \"$@\""_s, u"sh"_s} + args);
        QVERIFY(outro.waitForStarted());
        testsupport::ModalSeen alerta;
        // The handler closes the cancel alert itself, so Select can return inside the test.
        testsupport::WhenModal([&alerta](QWidget *w) {
            alerta.shown = true;
            alerta.texts = testsupport::Texts(w);
            testsupport::CloseModal(w);
        });
        QVERIFY(!ds.Select(u"pg_sleep(30)"_s));
        // The alert's own loop may already have seen the client end.
        QVERIFY(outro.state() == QProcess::NotRunning || outro.waitForFinished());
        QCOMPARE(outro.exitCode(), 0);
        QVERIFY(ds.CanceladoUser);
        QVERIFY(alerta.shown);
        QVERIFY2(alerta.texts.join(u'|').contains(u"Operação cancelada pelo usuário"_s),
                 qPrintable(alerta.texts.join(u'|')));
        // The sleep of 30 seconds was cut after about one second, which shows the statement was
        // cancelled, not finished.
        QVERIFY(ds.Tempo >= 0.9 && ds.Tempo < 29);
        // The next query clears the mark.
        QVERIFY(ds.Select(u"1"_s));
        QVERIFY(!ds.CanceladoUser);
    }

    void loteNoServidor()
    {
        if (!Pg())
            return;
        TdbxDataSet ds(nullptr, fPsql.get(), true);
        // On PostgreSQL, statements sent in one text run in one implicit transaction. The first
        // insert is therefore undone when the second fails, and the count stays 0, unlike the
        // SQLite case in executeSql.
        QVERIFY(ds.ExecuteSQL(u"drop table if exists lote; create table lote (n integer)"_s));
        // One text, several statements: a failure anywhere fails it, and nothing stays.
        QVERIFY(
            !ds.ExecuteSQL(u"insert into lote values (1); insert into nada values (2); insert into lote values (3)"_s));
        QVERIFY2(ds.MensagemErro.contains(u"relation \"nada\" does not exist"_s), qPrintable(ds.MensagemErro));
        QCOMPARE(ds.BuscaCampo(u"count(*) from lote"_s), u"0"_s);
        QVERIFY(ds.ExecuteSQL(u"insert into lote values (1); insert into lote values (2)"_s));
        QCOMPARE(ds.BuscaCampo(u"count(*) from lote"_s), u"2"_s);
    }

    void conexoesRuins()
    {
        if (!Pg())
            return;
        // Wrong password: a clear message that never shows the password tried.
        const QString tentada = u"senha-errada-123"_s;
        // Connecting with a wrong password fails in Select itself. The server's message is kept,
        // and the password tried appears in neither text.
        auto errada = NovaPg(tentada);
        TdbxDataSet ds(nullptr, errada.get(), true);
        QVERIFY(!ds.Select(u"1"_s));
        QVERIFY2(ds.MensagemErro.contains(u"password authentication failed"_s), qPrintable(ds.MensagemErro));
        QVERIFY(!ds.MensagemErro.contains(tentada));
        QVERIFY(!ds.MsgErroDetalhado().contains(tentada));

        // Nobody listening.
        auto longe = NovaPg(fPg->password());
        // Nothing listens on port 1. Both calls fail with a message, and connect_timeout bounds
        // the wait.
        longe->Port = 1;
        TdbxDataSet ds2(nullptr, longe.get(), true);
        QVERIFY(!ds2.Select(u"1"_s));
        QVERIFY(!ds2.MensagemErro.isEmpty());
        QVERIFY(!ds2.ExecuteSQL(u"select 1"_s));
        QCOMPARE(CaixasAbertas(), 0);
    }

    // The server goes away under an open connection: the session ended by the server before
    // the next statement, the server stopped before it, or stopped while it runs. Each is a
    // lost connection, raised to the caller with the driver's words (MensagemErro holds
    // them too), no notice, no end of the program; once the server is back, closing and
    // opening the connection makes the same data set work again. Last of the suite: it
    // stops the shared cluster.
    void conexaoPerdida_data()
    {
        QTest::addColumn<QString>("como");
        QTest::newRow("session ended by the server") << u"encerrada"_s;
        QTest::newRow("server stopped between two queries") << u"parado"_s;
        QTest::newRow("server stopped during the query") << u"durante"_s;
    }
    void conexaoPerdida()
    {
        QFETCH(QString, como);
        if (!Pg())
            return;
        // A connection of its own, so ending its backend does not touch fPsql. Stopping the server
        // still breaks fPsql, which is why fPsql is reopened at the end.
        auto conexao = NovaPg(fPg->password());
        TdbxDataSet ds(nullptr, conexao.get(), true);
        QVERIFY(ds.Select(u"1"_s));
        const int fim = TApplication::TerminateRequests();
        testsupport::NoModalExpected();
        // The server comes back however this ends, for the next rows.
        const auto volta = qScopeGuard([this] {
            if (!fPg->ok())
                fPg->Start();
        });
        std::thread paraDepois;
        if (como == u"encerrada"_s) {
            QString saida;
            QVERIFY2(fPg->Psql(u"select pg_terminate_backend(%1)"_s.arg(conexao->BackendPid()), &saida),
                     qPrintable(saida));
        } else if (como == u"parado"_s) {
            QVERIFY(fPg->Stop());
        } else {
            // The server is stopped with immediate mode from another thread one second into
            // pg_sleep(30), while Select is blocked in it.
            paraDepois = std::thread([this] {
                std::this_thread::sleep_for(std::chrono::seconds(1));
                fPg->Stop(u"immediate"_s);
            });
        }
        QString erro;
        // Only EDatabaseConnectionLost is caught. Any other exception, or none at all, leaves erro
        // empty, and the check below fails.
        try {
            ds.Select(como == u"durante"_s ? u"pg_sleep(30)"_s : u"1"_s);
        } catch (const EDatabaseConnectionLost &e) {
            erro = e.Message();
        }
        // The thread is joined before the checks, so the server has surely been stopped before its
        // state is read.
        if (paraDepois.joinable())
            paraDepois.join();
        QVERIFY2(!erro.isEmpty(), qPrintable(u"no lost connection raised; MensagemErro: "_s + ds.MensagemErro));
        QCOMPARE(ds.MensagemErro, erro);
        QCOMPARE(TApplication::TerminateRequests(), fim);
        QCOMPARE(CaixasAbertas(), 0);
        // Less than 29 seconds shows that the lost connection ended the query early, not that the
        // query ran its full 30 seconds.
        QVERIFY(ds.Tempo < 29);

        // On failure the last 2,000 characters of the server log are shown.
        if (!fPg->ok())
            QVERIFY2(fPg->Start(), qPrintable(fPg->ServerLog().right(2000)));
        // The lost session is closed and opened again, and the same data set then reads a new
        // value through it.
        conexao->Close();
        conexao->Open();
        QVERIFY2(ds.Select(u"2"_s), qPrintable(ds.MensagemErro));
        QCOMPARE(ds.Fields(0).AsString(), u"2"_s);
        // The suite's own connection is back too.
        fPsql->Close();
        fPsql->Open();
    }
};

BRUNDAL_TEST_MAIN(TestDataSet, Widgets)

#include "test_dataset.moc"
