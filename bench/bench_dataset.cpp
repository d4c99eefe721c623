// TdbxDataSet.Select of 100,000 rows of 8 typed columns, then every field read by name,
// on SQLite and on PostgreSQL (a cluster made for the run), beside a plain forward-only
// QSqlQuery loop over the same rows and the command-line clients, in the same run.
// Goals: fetch within 1.3 times the plain loop, by-name reads within 2 times, memory
// within 2 times the raw values (each value at its natural size: 8 bytes for a number or
// an instant, 4 for a date, 1 for a truth value, the UTF-8 bytes of a text).

#include "dbxDataSet.h"
#include "support/PgCluster.h"
#include <QCoreApplication>

#include <QElapsedTimer>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <malloc.h>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kRows = 100000;
const QStringList kColumns{u"id"_s, u"grande"_s, u"valor"_s, u"real"_s, u"ativo"_s, u"dia"_s, u"momento"_s, u"nome"_s};

double Ms(const QElapsedTimer &t)
{
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

std::size_t HeapInUse()
{
    return mallinfo2().uordblks;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Result {
    double plainFetch = 0, ourFetch = 0, plainByName = 0, ourByName = 0, ourText = 0, client = 0;
    double rawMb = 0, ourMb = 0;
};

Result Measure(TSQLConnection &conexao, const std::function<double()> &client)
{
    Result r;
    const QString sql = u"select * from bench order by id"_s;
    std::vector<double> pf, of, pb, ob, ot;
    // Alternating which goes first, so neither always finds the server's caches warm.
    const auto plain = [&] {
        {
            // The plain loop keeps what it read, as a program would.
            QElapsedTimer t;
            t.start();
            QSqlQuery q(conexao.Database());
            q.setForwardOnly(true);
            q.setNumericalPrecisionPolicy(QSql::HighPrecision);
            q.exec(sql);
            std::vector<QVariant> keep;
            keep.reserve(static_cast<std::size_t>(kRows) * 8);
            while (q.next())
                for (int i = 0; i < 8; ++i)
                    keep.push_back(q.value(i));
            pf.push_back(Ms(t));
        }
        {
            QElapsedTimer t;
            t.start();
            QSqlQuery q(conexao.Database());
            q.setForwardOnly(true);
            q.setNumericalPrecisionPolicy(QSql::HighPrecision);
            q.exec(sql);
            q.next();
            const double fetchStart = Ms(t);
            t.restart();
            qint64 n = 0;
            do {
                for (const QString &c : kColumns)
                    n += q.value(c).isNull() ? 0 : 1;
            } while (q.next());
            pb.push_back(Ms(t));
            Q_UNUSED(fetchStart);
            if (n == 0)
                std::puts("no values?");
        }
    };
    const auto ours = [&] {
        {
            const std::size_t antes = HeapInUse();
            QElapsedTimer t;
            t.start();
            TdbxDataSet ds(nullptr, &conexao, true);
            if (!ds.Select(sql))
                std::printf("Select failed: %s\n", qPrintable(ds.MensagemErro));
            of.push_back(Ms(t));
            r.ourMb = static_cast<double>(HeapInUse() - antes) / 1e6;
            t.restart();
            qint64 n = 0;
            for (ds.First(); !ds.Eof(); ds.Next())
                for (const QString &c : kColumns)
                    n += ds.FieldByName(c).IsNull() ? 0 : 1;
            ob.push_back(Ms(t));
            t.restart();
            qint64 chars = 0;
            for (ds.First(); !ds.Eof(); ds.Next())
                for (const QString &c : kColumns)
                    chars += ds.Campo(c).size();
            ot.push_back(Ms(t));
            if (n == 0 || chars == 0)
                std::puts("no values?");
        }
    };
    for (int round = 0; round < 5; ++round) {
        if (round % 2 == 0) {
            plain();
            ours();
        } else {
            ours();
            plain();
        }
    }
    r.plainFetch = Median(pf);
    r.ourFetch = Median(of);
    r.plainByName = Median(pb);
    r.ourByName = Median(ob);
    r.ourText = Median(ot);
    r.client = client();
    // 8 (id) + 8 (bigint) + 8 (amount) + 8 (double) + 1 (truth) + the text; dates and
    // instants as the database keeps them: 4 and 8 bytes, or their text on SQLite.
    TdbxDataSet ds(nullptr, &conexao, true);
    const bool lite = conexao.DriverName == u"QSQLITE"_s;
    const double texto =
        ds.BuscaCampo(lite ? u"sum(length(cast(nome as blob))) from bench"_s : u"sum(octet_length(nome)) from bench"_s)
            .toDouble();
    const double datas =
        lite ? ds.BuscaCampo(u"sum(length(dia)) + sum(length(momento)) from bench"_s).toDouble() : kRows * 12.0;
    r.rawMb = (kRows * 33.0 + texto + datas) / 1e6;
    return r;
}

void Print(const char *name, const Result &r)
{
    const double fetch = r.ourFetch / r.plainFetch;
    const double byName = r.ourByName / r.plainByName;
    const double memory = r.ourMb / r.rawMb;
    std::printf("%s, %d rows x 8 columns (medians of 5)\n", name, kRows);
    std::printf("  fetch:   plain QSqlQuery loop %8.1f ms   TdbxDataSet.Select %8.1f ms   ratio %.2f (goal 1.3)\n",
                r.plainFetch, r.ourFetch, fetch);
    std::printf("  by name: plain query.value(name) %6.1f ms   FieldByName %8.1f ms   ratio %.2f (goal 2)\n",
                r.plainByName, r.ourByName, byName);
    std::printf("  as text: Campo(name) for every field %.1f ms\n", r.ourText);
    std::printf("  command-line client, whole result to /dev/null: %.1f ms\n", r.client);
    std::printf("  memory: raw values %.1f MB, held by the data set %.1f MB, ratio %.2f (goal 2)\n", r.rawMb, r.ourMb,
                memory);
    std::printf("  goals: %s\n", fetch <= 1.3 && byName <= 2.0 && memory <= 2.0 ? "met" : "NOT met");
}

const char *kCreate = "create table bench (id integer, grande bigint, valor numeric(15,4), real double precision, "
                      "ativo boolean, dia date, momento timestamp, nome text)";

QString Insert(bool pg)
{
    // Generated on the server side, the same values in both.
    return pg ? u"insert into bench select g, g::bigint * 100000, (g * 1.2345)::numeric(15,4), g / 7.0, g % 2 = 0, "
                u"date '2024-01-01' + (g % 365), timestamp '2024-01-01 08:00' + g * interval '1 second', "
                u"'Produto número ' || g from generate_series(1, 100000) g"_s
              : u"with recursive s(g) as (select 1 union all select g + 1 from s where g < 100000) "
                u"insert into bench select g, g * 100000, round(g * 1.2345, 4), g / 7.0, g % 2 = 0, "
                u"date('2024-01-01', '+' || (g % 365) || ' days'), "
                u"datetime('2024-01-01 08:00:00', '+' || g || ' seconds'), 'Produto número ' || g from s"_s;
}

double Time(const QString &program, const QStringList &args, const QProcessEnvironment &env = {})
{
    QElapsedTimer t;
    t.start();
    QProcess p;
    if (!env.isEmpty())
        p.setProcessEnvironment(env);
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(program, args);
    p.waitForFinished(-1);
    return Ms(t);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString file = dir.filePath(u"bench.db"_s);
    {
        TSQLConnection lite;
        lite.DatabaseName = file;
        lite.ExecuteDirect(QString::fromLatin1(kCreate));
        lite.ExecuteDirect(Insert(false));
        Print("SQLite", Measure(lite, [&] {
                  return Time(u"sqlite3"_s, {file, u"select * from bench order by id"_s});
              }));
    }

    testsupport::PgCluster pg;
    if (!pg.ok()) {
        std::printf("PostgreSQL: not measured (%s)\n", qPrintable(pg.why()));
        return 0;
    }
    TSQLConnection conexao(u"QPSQL"_s);
    conexao.HostName = u"127.0.0.1"_s;
    conexao.Port = pg.port();
    conexao.DatabaseName = u"postgres"_s;
    conexao.UserName = pg.user();
    conexao.Password = pg.password();
    conexao.ExecuteDirect(QString::fromLatin1(kCreate));
    conexao.ExecuteDirect(Insert(true));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"PGPASSWORD"_s, pg.password());
    Print("PostgreSQL", Measure(conexao, [&] {
              return Time(u"psql"_s, pg.PsqlArguments(u"select * from bench order by id"_s), env);
          }));
    return 0;
}
