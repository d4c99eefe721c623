// TdbxDataSet on 100,000 rows of 8 typed columns (integer, bigint, numeric, double, truth,
// date, timestamp, text), on SQLite and on PostgreSQL (a cluster made for the run), each
// measure against a named baseline in the same run, rounds alternated, medians and spreads
// with the machine's load:
//   fetch      Select beside a plain forward-only QSqlQuery loop that keeps what it read
//              (goal <= 1.3x);
//   by name    FieldByName(name).IsNull() over every row and column beside a plain lookup
//              of the name in the query's record and a read of the value kept by the plain
//              loop: both sides over rows already fetched (goal <= 2x);
//   client     a whole process that opens the connection, runs Select and reads every field
//              of every row with AsString, beside the command-line client running the same
//              query with its output to /dev/null: sqlite3 <file> '<query>', psql -A -t -c
//              '<query>' (goal <= 1x);
//   memory     what the data set holds beside the raw values, each at its natural size:
//              8 bytes for a number or an instant, 4 for a date, 1 for a truth value, the
//              UTF-8 bytes of a text (goal <= 2x).
// Run with "--leitura" the program is the client side's process itself.

#include "BenchReport.h"
#include "dbxDataSet.h"
#include "support/PgCluster.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <cstdio>
#include <malloc.h>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kRows = 100000;
constexpr int kRodadas = 5;
constexpr int kRodadasProcesso = 7;
const QString kSql = u"select * from bench order by id"_s;
const QStringList kColumns{u"id"_s, u"grande"_s, u"valor"_s, u"real"_s, u"ativo"_s, u"dia"_s, u"momento"_s, u"nome"_s};
// The client side's password travels in the environment, never on a command line.
constexpr const char *kSenha = "BRUNDAL_BENCH_SENHA";

std::size_t HeapInUse()
{
    return mallinfo2().uordblks;
}

// Every field of every row as text; the total of characters, so nothing is skipped.
qint64 LeTudo(TdbxDataSet &ds)
{
    qint64 chars = 0;
    const int campos = ds.FieldCount();
    for (ds.First(); !ds.Eof(); ds.Next())
        for (int i = 0; i < campos; ++i)
            chars += ds.Fields(i).AsString().size();
    return chars;
}

// The client side as a process of its own: connect, Select, read everything as text.
int Leitura(const QStringList &args)
{
    if (args.size() < 3)
        return 2;
    const bool pg = args[0] == u"pg"_s;
    TSQLConnection conexao(pg ? u"QPSQL"_s : u"QSQLITE"_s);
    if (pg) {
        conexao.HostName = u"127.0.0.1"_s;
        conexao.Port = args[1].toInt();
        conexao.DatabaseName = u"postgres"_s;
        conexao.UserName = args[2];
        conexao.Password = qEnvironmentVariable(kSenha);
    } else {
        conexao.DatabaseName = args[1];
    }
    TdbxDataSet ds(nullptr, &conexao, true);
    if (!ds.Select(kSql)) {
        std::fprintf(stderr, "Select failed: %s\n", qPrintable(ds.MensagemErro));
        return 1;
    }
    std::printf("%lld\n", static_cast<long long>(LeTudo(ds)));
    return 0;
}

struct Processo {
    QString programa;
    QStringList args;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    bool saidaNula = true; // the command-line clients write their rows to /dev/null
};

// Seconds from start to end of the process; its standard output when asked for.
double Roda(const Processo &p, QByteArray *saida = nullptr)
{
    QProcess proc;
    proc.setProcessEnvironment(p.env);
    if (p.saidaNula)
        proc.setStandardOutputFile(QProcess::nullDevice());
    proc.setStandardErrorFile(QProcess::nullDevice());
    const double t0 = bench::Agora();
    proc.start(p.programa, p.args);
    proc.waitForFinished(-1);
    const double t = bench::Agora() - t0;
    if (saida)
        *saida = proc.readAllStandardOutput();
    if (proc.exitStatus() != QProcess::NormalExit || proc.exitCode() != 0)
        std::printf("  %s failed (exit %d)\n", qPrintable(p.programa), proc.exitCode());
    return t;
}

QString Ms(const bench::Stats &s)
{
    return QString::fromStdString(bench::Texto(s, 1e3, "ms"));
}

void Measure(const char *banco, TSQLConnection &conexao, const Processo &nosso, const Processo &cliente)
{
    std::printf("%s, %d rows x %lld columns\n", banco, kRows, static_cast<long long>(kColumns.size()));
    const std::string nome(banco);

    // Fetch: both keep every value.
    const bench::Par fetch = bench::Alternado(
        kRodadas,
        [&] {
            return bench::Segundos([&] {
                TdbxDataSet ds(nullptr, &conexao, true);
                if (!ds.Select(kSql))
                    std::printf("  Select failed: %s\n", qPrintable(ds.MensagemErro));
            });
        },
        [&] {
            return bench::Segundos([&] {
                QSqlQuery q(conexao.Database());
                q.setForwardOnly(true);
                q.setNumericalPrecisionPolicy(QSql::HighPrecision);
                q.exec(kSql);
                std::vector<QVariant> keep;
                keep.reserve(static_cast<std::size_t>(kRows) * kColumns.size());
                const int n = q.record().count();
                while (q.next())
                    for (int i = 0; i < n; ++i)
                        keep.push_back(q.value(i));
            });
        });
    bench::Resultado(nome + " fetch: TdbxDataSet.Select / plain QSqlQuery loop keeping the values", fetch, 1.3);

    // By name, over rows already fetched on both sides.
    TdbxDataSet ds(nullptr, &conexao, true);
    const std::size_t antes = HeapInUse();
    if (!ds.Select(kSql))
        std::printf("  Select failed: %s\n", qPrintable(ds.MensagemErro));
    const double heldMb = static_cast<double>(HeapInUse() - antes) / 1e6;
    QSqlRecord registro;
    std::vector<QVariant> linhas;
    {
        QSqlQuery q(conexao.Database());
        q.setForwardOnly(true);
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        q.exec(kSql);
        registro = q.record();
        linhas.reserve(static_cast<std::size_t>(kRows) * kColumns.size());
        while (q.next())
            for (int i = 0; i < registro.count(); ++i)
                linhas.push_back(q.value(i));
    }
    qint64 nosNulos = 0, baseNulos = 0;
    const bench::Par porNome = bench::Alternado(
        kRodadas,
        [&] {
            return bench::Segundos([&] {
                for (ds.First(); !ds.Eof(); ds.Next())
                    for (const QString &c : kColumns)
                        nosNulos += ds.FieldByName(c).IsNull() ? 1 : 0;
            });
        },
        [&] {
            return bench::Segundos([&] {
                const std::size_t largura = static_cast<std::size_t>(registro.count());
                for (std::size_t linha = 0; linha + largura <= linhas.size(); linha += largura)
                    for (const QString &c : kColumns)
                        baseNulos += linhas[linha + static_cast<std::size_t>(registro.indexOf(c))].isNull() ? 1 : 0;
            });
        });
    if (nosNulos != baseNulos)
        std::printf("  by name: the two sides disagree (%lld / %lld NULLs)\n", static_cast<long long>(nosNulos),
                    static_cast<long long>(baseNulos));
    bench::Resultado(nome + " by name: FieldByName().IsNull() / QSqlRecord::indexOf + kept value", porNome, 2.0);

    // The same work in this process, for where the time goes (no baseline of its own).
    std::vector<double> selects, textos;
    qint64 chars = 0;
    for (int r = 0; r < kRodadas; ++r) {
        TdbxDataSet d(nullptr, &conexao, true);
        selects.push_back(bench::Segundos([&] { d.Select(kSql); }));
        textos.push_back(bench::Segundos([&] { chars = LeTudo(d); }));
    }
    std::printf("  in this process: Select %s, every field as text %s, load %.2f\n",
                qPrintable(Ms(bench::Resume(selects))), qPrintable(Ms(bench::Resume(textos))), bench::Carga());

    // Whole processes: ours beside the command-line client. The first run of ours checks
    // that it read the same text.
    QByteArray saida;
    Roda(nosso, &saida);
    if (saida.trimmed().toLongLong() != chars)
        std::printf("  the client process read %s characters, this process %lld\n", saida.trimmed().constData(),
                    static_cast<long long>(chars));
    Roda(cliente);
    const bench::Par processo = bench::Alternado(
        kRodadasProcesso, [&] { return Roda(nosso); }, [&] { return Roda(cliente); });
    bench::Resultado(nome + " client: process Select + AsString of every field / " + cliente.programa.toStdString() +
                         " process, output to /dev/null",
                     processo, 1.0);

    // Memory: 8 (id) + 8 (bigint) + 8 (amount) + 8 (double) + 1 (truth) + the text; dates
    // and instants as the database keeps them: 4 and 8 bytes, or their text on SQLite.
    const bool lite = conexao.DriverName == u"QSQLITE"_s;
    TdbxDataSet soma(nullptr, &conexao, true);
    const double texto = soma.BuscaCampo(lite ? u"sum(length(cast(nome as blob))) from bench"_s
                                              : u"sum(octet_length(nome)) from bench"_s)
                             .toDouble();
    const double datas =
        lite ? soma.BuscaCampo(u"sum(length(dia)) + sum(length(momento)) from bench"_s).toDouble() : kRows * 12.0;
    const double rawMb = (kRows * 33.0 + texto + datas) / 1e6;
    char a[48], b[48];
    std::snprintf(a, sizeof a, "%.1f MB", heldMb);
    std::snprintf(b, sizeof b, "%.1f MB raw", rawMb);
    bench::Resultado(nome + " memory: held by the data set / raw values", a, b, heldMb / rawMb, "<= 2x",
                     heldMb / rawMb <= 2.0);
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

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (!args.isEmpty() && args.front() == u"--leitura"_s)
        return Leitura(args.mid(1));

    QTemporaryDir dir;
    const QString file = dir.filePath(u"bench.db"_s);
    {
        TSQLConnection lite;
        lite.DatabaseName = file;
        lite.ExecuteDirect(QString::fromLatin1(kCreate));
        lite.ExecuteDirect(Insert(false));
        Processo nosso{app.applicationFilePath(), {u"--leitura"_s, u"sqlite"_s, file, QString()}};
        nosso.saidaNula = false;
        const Processo cliente{u"sqlite3"_s, {file, kSql}};
        Measure("SQLite", lite, nosso, cliente);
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
    Processo nosso{app.applicationFilePath(), {u"--leitura"_s, u"pg"_s, QString::number(pg.port()), pg.user()}};
    nosso.saidaNula = false;
    nosso.env.insert(QString::fromLatin1(kSenha), pg.password());
    Processo cliente{u"psql"_s, QStringList{u"-A"_s, u"-t"_s} + pg.PsqlArguments(kSql)};
    cliente.env.insert(u"PGPASSWORD"_s, pg.password());
    Measure("PostgreSQL", conexao, nosso, cliente);
    return 0;
}
