// The query data set on a real SQLite file and a real PostgreSQL cluster made for the run:
// the query-kind rule, Select, the wait box, the SQL log, the fatal rules, the cancel
// path, ExecuteSQL, BuscaCampo, the detailed error text, the accessors and the combo's
// LoadData.

#include "ACombo.h"
#include "Application.h"
#include "DateFormat.h"
#include "DateTime.h"
#include "Paths.h"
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
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QTest>

#include <chrono>
#include <thread>

#include <memory>
#include <sqlite3.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// SQL functions that let a query look at the program while it runs, in the same thread:
// avanca(ms) moves the fixed clock on, caixa() is the wait box's line (or ''), falha(t)
// fails the statement with the text t.
void Avanca(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    plat::FixaRelogio(plat::Now() + sqlite3_value_double(argv[0]) / 86400000.0);
    sqlite3_result_int(ctx, 1);
}

void Caixa(sqlite3_context *ctx, int, sqlite3_value **)
{
    QString texto;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *c = qobject_cast<TdbxDatasetAguardeForm *>(w); c && c->isVisible())
            texto = c->InfoLabel->text();
    sqlite3_result_text(ctx, texto.toUtf8().constData(), -1, SQLITE_TRANSIENT);
}

void Falha(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    sqlite3_result_error(ctx, reinterpret_cast<const char *>(sqlite3_value_text(argv[0])), -1);
}

int CaixasAbertas()
{
    int n = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<TdbxDatasetAguardeForm *>(w))
            ++n;
    return n;
}

} // namespace

class TestDataSet : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<testsupport::PgCluster> fPg;
    std::unique_ptr<TSQLConnection> fLite;
    std::unique_ptr<TSQLConnection> fPsql;

    bool Pg()
    {
        return (fPg && fPg->ok()) || testsupport::RequireEnvironment(u"no PostgreSQL cluster for the data tests: "_s +
                                                                     (fPg ? fPg->why() : QString()));
    }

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
        const QString arquivo = plat::ToNativePath(u"C:\\dados\\base.db"_s);
        QVERIFY(QDir().mkpath(QFileInfo(arquivo).absolutePath()));
        fLite = std::make_unique<TSQLConnection>();
        fLite->DatabaseName = arquivo;
        fLite->Open();
        sqlite3 *db = *static_cast<sqlite3 *const *>(fLite->Database().driver()->handle().data());
        QCOMPARE(sqlite3_create_function(db, "avanca", 1, SQLITE_UTF8, nullptr, Avanca, nullptr, nullptr), SQLITE_OK);
        QCOMPARE(sqlite3_create_function(db, "caixa", 0, SQLITE_UTF8, nullptr, Caixa, nullptr, nullptr), SQLITE_OK);
        QCOMPARE(sqlite3_create_function(db, "falha", 1, SQLITE_UTF8, nullptr, Falha, nullptr, nullptr), SQLITE_OK);
        TdbxDataSet ds(nullptr, fLite.get(), true);
        QVERIFY2(ds.ExecuteSQL(QStringList{u"create table produto (codigo integer, descricao text, preco numeric)"_s,
                                           u"insert into produto values (1, '  Arroz  ', 10.5)"_s,
                                           u"insert into produto values (2, 'Feijão', 8.25)"_s,
                                           u"insert into produto values (3, 'Café', 15)"_s}),
                 qPrintable(ds.MensagemErro));

        fPg = std::make_unique<testsupport::PgCluster>();
        if (fPg->ok()) {
            QVERIFY(QSqlDatabase::isDriverAvailable(u"QPSQL"_s));
            fPsql = NovaPg(fPg->password());
            fPsql->Open();
        }
    }

    void cleanupTestCase()
    {
        fPsql.reset();
        fLite.reset();
        fPg.reset();
    }

    void cleanup() { plat::FixaRelogio(std::nullopt); }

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
        QVERIFY(!ds.Select(u"avanca(1500) from nada"_s));
        QVERIFY2(ds.MensagemErro.contains(u"no such table: nada"_s), qPrintable(ds.MensagemErro));
        QVERIFY(ds.Select(u"avanca(1500)"_s));
        QCOMPARE(ds.Tempo, 1.5);
        QVERIFY(!ds.Select(u"avanca(1500), falha('coluna ruim')"_s));
        QCOMPARE(ds.MsgErroDetalhado(),
                 u"Erro: coluna ruim. SQL: \"select avanca(1500), falha('coluna ruim')\". Tempo(Seg): 1,5"_s);
        QVERIFY_THROWS_EXCEPTION(Exception, ds.RaiseException(u"Ao ler"_s));
        try {
            ds.RaiseException(u"Ao ler"_s);
        } catch (const Exception &e) {
            QCOMPARE(e.Message(), u"Ao ler\r"_s + ds.MsgErroDetalhado());
        }
        QVERIFY(ds.Select(u"1"_s));
        QCOMPARE(ds.MsgErroDetalhado(), QString());
        ds.RaiseException(u"nada a dizer"_s);

        // A lost network and an error without words reach the caller.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError,
                                 ds.Select(u"falha('Unable to complete network request to host \"srv\"')"_s));
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, ds.Select(u"falha('   ')"_s));
    }

    void caixaDeEspera()
    {
        TdbxDataSet ds(nullptr, fLite.get(), true);
        QVERIFY(ds.Select(u"caixa() as linha"_s));
        QCOMPARE(ds.Campo(u"linha"_s), QString());

        ds.SetMostraJanela(true);
        QCOMPARE(ds.MensagemAguardar(), u"Aguarde um momento..."_s);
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
        QCOMPARE(linhas.at(1001), QByteArray("select nada from lugar_nenhum\r"));
        TdbxDataSet::SetArquivoLogSQL(QString());
        QVERIFY(QDir(QFileInfo(nativo).absolutePath()).entryList(QDir::Files | QDir::Hidden).size() == 1);
    }

    void executeSql()
    {
        TdbxDataSet ds(nullptr, fLite.get(), true);
        // Stops at the first failure: the statement after it never runs.
        QVERIFY(!ds.ExecuteSQL(QStringList{u"create table lote (n integer)"_s, u"insert into lote values (1)"_s,
                                           u"insert into nada values (2)"_s, u"insert into lote values (3)"_s}));
        QVERIFY2(ds.MensagemErro.contains(u"no such table: nada"_s), qPrintable(ds.MensagemErro));
        QCOMPARE(ds.MsgErroDetalhado().section(u"SQL: "_s, 1).section(u". Tempo"_s, 0, 0),
                 u"\"insert into nada values (2)\""_s);
        QCOMPARE(ds.BuscaCampo(u"count(*) from lote"_s), u"1"_s);
        // Every statement of one text runs.
        QVERIFY2(ds.ExecuteSQL(u"insert into lote values (4); insert into lote values (5)"_s),
                 qPrintable(ds.MensagemErro));
        QCOMPARE(ds.BuscaCampo(u"count(*) from lote"_s), u"3"_s);
        QVERIFY(ds.ExecuteSQL(QStringList{}));

        TdbxDataSet semConexao(nullptr);
        QVERIFY(!semConexao.ExecuteSQL(u"select 1"_s));
        QVERIFY(!semConexao.MensagemErro.isEmpty());
        QVERIFY(!semConexao.Select(u"1"_s));
    }

    void buscaCampo()
    {
        TdbxDataSet ds(nullptr, fLite.get(), true);
        QCOMPARE(ds.BuscaCampo(u"   SELECT descricao from produto where codigo = 2"_s), u"Feijão"_s);
        QCOMPARE(ds.BuscaCampo(u"descricao from produto where codigo = 99"_s, u"nenhum"_s), u"nenhum"_s);
        QVERIFY(!ds.Active());
        // A failure names its own statement and time, not the previous one's.
        const testsupport::RelogioFixo relogio(plat::EncodeDate(2024, 3, 5));
        QVERIFY(ds.Select(u"avanca(2000)"_s));
        QCOMPARE(ds.Tempo, 2.0);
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
        QFETCH(bool, pg);
        if (pg && !Pg())
            return;
        TdbxDataSet ds(nullptr, pg ? fPsql.get() : fLite.get(), true);
        QVERIFY2(ds.ExecuteSQL(TabelaTipos(pg)), qPrintable(ds.MensagemErro));
        QVERIFY2(ds.Select(u"* from tipos order by id"_s), qPrintable(ds.MensagemErro));
        QCOMPARE(ds.RecordCount(), 2);

        // Numbers: 64 bits kept, an exact amount, a double.
        QCOMPARE(ds.Campo(u"grande"_s), u"5000000000"_s);
        QCOMPARE(ds.GetInteger(u"grande"_s), int(5000000000LL - 4294967296LL));
        QCOMPARE(ds.GetCurrency(u"valor"_s).Value, Q_INT64_C(123456789012345));
        QCOMPARE(ds.GetCurrencyStr(u"valor"_s), u"12.345.678.901,23"_s);
        QCOMPARE(ds.GetFloat(u"real"_s), 2.5);
        QCOMPARE(ds.CampoValor(u"real"_s, u"#,##0.00"_s), u"2,50"_s);
        QCOMPARE(ds.CampoValorDir(u"real"_s, 8, u'*', u"0.0"_s), u"*****2,5"_s);
        QCOMPARE(ds.GetFloatAnsi(u"real"_s), u"2.5"_s);
        QCOMPARE(ds.GetValorArredonda(u"real"_s, 0), 2.0);
        QCOMPARE(ds.FormataPonto(u"valor"_s, 20), u"   12.345.678.901,23"_s);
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
        QCOMPARE(ds.CampoCopy(u"nome"_s, 3, 5), u"Ávila"_s);
        QCOMPARE(ds.CampoCopy(u"nome"_s, 9, 0), u"ação"_s);
        QCOMPARE(ds.CampoEsq(u"nome"_s, 14, u'.'), u"D'Ávila ação.."_s);
        QCOMPARE(ds.CampoEsq(u"nome"_s, 3, u'.'), u"D'Á"_s);
        QCOMPARE(ds.CampoDir(u"nome"_s, 14, u'.'), u"..D'Ávila ação"_s);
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
        ds.SetString(u"momento"_s, u"texto"_s);
        QCOMPARE(ds.GetInteger(u"grande"_s), 7);
        QCOMPARE(ds.GetFloat(u"real"_s), 0.25);
        QCOMPARE(ds.GetDataStr(u"dia"_s, u"dd/mm/yyyy"_s), u"02/01/2025"_s);
        QCOMPARE(ds.Campo(u"momento"_s), u"texto"_s);
    }

    void carregaCombo()
    {
        TACombo combo;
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
        QVERIFY(combo.LoadData(&ds, u"descricao"_s, QString(), QString(), false));
        QCOMPARE(combo.Items(), (QStringList{u"  Arroz  "_s, u"Feijão"_s, u"Café"_s}));
        QCOMPARE(combo.Values(), QStringList());
        QCOMPARE(combo.currentIndex(), 0);
        // A field that is not there reaches the caller.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, combo.LoadData(&ds, u"naoexiste"_s, QString(), QString(), false));
    }

    // --- PostgreSQL ---

    void fatais_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("fecharSistema");
        QTest::addColumn<QString>("aviso");
        QTest::addColumn<QString>("naMensagem");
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
        QVERIFY(ds.ExecuteSQL(
            QStringList{u"create table if not exists registro (id integer, criado_em date)"_s,
                        u"create or replace function manutencao() returns integer as $$ begin raise exception 'Base em "
                        u"SHUTDOWN programado'; end $$ language plpgsql"_s}));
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
        QVERIFY(!fPsql->Connected());
        QCOMPARE(TApplication::TerminateRequests(), fim + (fecharSistema ? 1 : 0));
    }

    void cancelamento()
    {
        if (!Pg())
            return;
        TdbxDataSet ds(nullptr, fPsql.get(), true);
        const qint64 pid = fPsql->BackendPid();
        QVERIFY(pid > 0);
        // A second client cancels the statement while it runs.
        QProcess outro;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"PGPASSWORD"_s, fPg->password());
        outro.setProcessEnvironment(env);
        const QStringList args = fPg->PsqlArguments(u"select pg_cancel_backend(%1)"_s.arg(pid));
        outro.start(u"sh"_s, QStringList{u"-c"_s, u"sleep 1; exec psql \"$@\""_s, u"sh"_s} + args);
        QVERIFY(outro.waitForStarted());
        testsupport::ModalSeen alerta;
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
        auto errada = NovaPg(tentada);
        TdbxDataSet ds(nullptr, errada.get(), true);
        QVERIFY(!ds.Select(u"1"_s));
        QVERIFY2(ds.MensagemErro.contains(u"password authentication failed"_s), qPrintable(ds.MensagemErro));
        QVERIFY(!ds.MensagemErro.contains(tentada));
        QVERIFY(!ds.MsgErroDetalhado().contains(tentada));

        // Nobody listening.
        auto longe = NovaPg(fPg->password());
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
            paraDepois = std::thread([this] {
                std::this_thread::sleep_for(std::chrono::seconds(1));
                fPg->Stop(u"immediate"_s);
            });
        }
        QString erro;
        try {
            ds.Select(como == u"durante"_s ? u"pg_sleep(30)"_s : u"1"_s);
        } catch (const EDatabaseConnectionLost &e) {
            erro = e.Message();
        }
        if (paraDepois.joinable())
            paraDepois.join();
        QVERIFY2(!erro.isEmpty(), qPrintable(u"no lost connection raised; MensagemErro: "_s + ds.MensagemErro));
        QCOMPARE(ds.MensagemErro, erro);
        QCOMPARE(TApplication::TerminateRequests(), fim);
        QCOMPARE(CaixasAbertas(), 0);
        QVERIFY(ds.Tempo < 29);

        if (!fPg->ok())
            QVERIFY2(fPg->Start(), qPrintable(fPg->ServerLog().right(2000)));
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
