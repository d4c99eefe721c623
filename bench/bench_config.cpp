// TmConfig on a settings file just under the 20,000,000-byte limit (sections of 20 keys),
// each measure beside a baseline taken in the same run: rounds alternated, median and
// spread, the machine's load beside each figure (bench/BenchReport.h).
//  - Load and first lookup (which builds the index) beside a raw read of the same file,
//    and beside QSettings' load: each side in a fresh process of its own, the file's pages
//    dropped from the page cache just before, so both are cold in the cache and the heap.
//  - The memory a loaded and searched document holds, in a process of its own.
//  - Lookups on a loaded document whose index is built, beside QSettings::value on the
//    same file loaded: 100,000 spread over the file at random, and 1,000 keys read 100
//    times. Each side gets its names ready-made and hands back the value's text.
//  - 1,000 new keys written into sections spread over the file, and 1,000 values
//    replaced, beside QSettings::setValue doing the same; loading and saving left out of
//    both. Each round writes names of its own, so every new key is new on both sides.
//  - The save (written beside, synced, renamed) beside a raw write of the same bytes with
//    the same sync, and without it.
//  - Every key of files of 1, 5, 10 and 20 MB read once on a freshly loaded document
//    (building the index is part of it), beside QSettings, and the time per key beside
//    that of the smallest file; each round goes through every size, so the sizes are
//    compared under the same load.
// Goals: load and first lookup within 1.5x the raw read and faster than QSettings, memory
// within 1.5x the file, lookups (the sweep's too) within 1x QSettings, writes within 2x
// QSettings, the save within 3x the raw write with sync, the time per key of every size
// within 1.5x the smallest's.
//   bench_config [rounds]      BENCH_CONFIG_MB="1,5" picks other sizes for the sweep.

#include "BenchReport.h"
#include "mConfigUnit.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>
#include <vector>
#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr qint64 Limite = 20'000'000;
constexpr int ChavesPorSecao = 20;
constexpr int Operacoes = 1000;
constexpr int Espalhadas = 100'000;
constexpr int Repeticoes = 100;

QString Secao(int s)
{
    return u"Terminal%1"_s.arg(s, 5, 10, QLatin1Char('0'));
}

QString Chave(int k)
{
    static const char *const nomes[] = {"Porta",  "Velocidade", "Paridade", "BitsDados",  "BitsParada",
                                        "Atraso", "Modelo",     "Caminho",  "Impressora", "Gaveta"};
    return QString::fromLatin1(nomes[k % 10]) + QString::number(k / 10);
}

// Sections of keys with realistic values, a comment and a blank line between sections.
QByteArray GeraArquivo(int &secoes, qint64 limite = Limite)
{
    QByteArray dados;
    dados.reserve(limite);
    secoes = 0;
    for (;;) {
        QByteArray bloco = "; configura\xE7\xE3o do terminal " + QByteArray::number(secoes) + "\r\n";
        bloco += "[" + Secao(secoes).toLatin1() + "]\r\n";
        for (int k = 0; k < ChavesPorSecao; ++k)
            bloco += Chave(k).toLatin1() + "=" + QByteArray::number((secoes * 7919 + k * 104729) % 1000003) +
                     ";C:\\Pelmora\\dados\\arquivo" + QByteArray::number(k) + ".dat\r\n";
        bloco += "\r\n";
        if (dados.size() + bloco.size() > limite - 1)
            break;
        dados += bloco;
        ++secoes;
    }
    return dados;
}

bool Grava(const QString &caminho, const QByteArray &dados, bool sincroniza)
{
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly) || f.write(dados) != dados.size() || !f.flush())
        return false;
    if (sincroniza) {
#ifdef Q_OS_WIN
        ::_commit(f.handle());
#else
        ::fsync(f.handle());
#endif
    }
    return true;
}

// Resident memory of this process, in bytes.
qint64 Residente()
{
    QFile f(u"/proc/self/statm"_s);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> campos = f.readAll().split(' ');
    return campos.size() > 1 ? campos[1].toLongLong() * 4096 : -1;
}

// --- the sides that run in a process of their own ---

// The memory that loading the file and one lookup (which builds the index) add.
int MedeMemoria(const QString &arquivo)
{
    const qint64 antes = Residente();
    TmConfig doc(arquivo, true, true);
    doc.ReadString(u"Terminal00000"_s, u"Porta0"_s, QString());
    std::printf("%lld\n", static_cast<long long>(Residente() - antes));
    return 0;
}

int MedeCarga(const QString &arquivo, const QString &secao, const QString &chave)
{
    std::optional<TmConfig> doc;
    QString valor;
    const double t = bench::Segundos([&] {
        doc.emplace(arquivo, true, true);
        valor = doc->ReadString(secao, chave, QString());
    });
    std::printf("%.9f\n", t);
    return valor.isEmpty() ? 1 : 0;
}

int MedeBruto(const QString &nativo)
{
    QByteArray dados;
    const double t = bench::Segundos([&] {
        QFile f(nativo);
        if (f.open(QIODevice::ReadOnly))
            dados = f.readAll();
    });
    std::printf("%.9f\n", t);
    return dados.isEmpty() ? 1 : 0;
}

int MedeCargaQSettings(const QString &nativo, int secoes)
{
    qsizetype grupos = 0;
    const double t = bench::Segundos([&] {
        QSettings s(nativo, QSettings::IniFormat);
        grupos = s.childGroups().size();
    });
    std::printf("%.9f\n", t);
    return grupos == secoes ? 0 : 1;
}

bool filhoFalhou = false;

// Runs this program again with args; the number it prints.
double Filho(const QStringList &args)
{
    QProcess p;
    p.start(QCoreApplication::applicationFilePath(), args);
    p.waitForFinished(-1);
    bool ok = false;
    const double v = p.readAllStandardOutput().trimmed().toDouble(&ok);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0 || !ok) {
        std::printf("%s failed: %s\n", qPrintable(args.value(0)), p.readAllStandardError().constData());
        filhoFalhou = true;
        return 0;
    }
    return v;
}

// --- in this process ---

struct Alvo {
    QString secao, chave, caminho; // caminho: QSettings' "secao/chave"
};

Alvo FazAlvo(const QString &secao, const QString &chave)
{
    return {secao, chave, secao + u'/' + chave};
}

// 1,000 keys, one in each of sections spread evenly over the file, in shuffled order.
std::vector<Alvo> AlvosEspalhados(int secoes, int quantos, std::mt19937 &sorteio)
{
    std::vector<Alvo> alvos;
    for (int i = 0; i < quantos; ++i)
        alvos.push_back(FazAlvo(Secao(static_cast<int>(static_cast<qint64>(i) * secoes / quantos)),
                                Chave((i * 7) % ChavesPorSecao)));
    std::shuffle(alvos.begin(), alvos.end(), sorteio);
    return alvos;
}

// The reads of both sides over the same names; found counts what each found.
struct Leituras {
    const std::vector<Alvo> &alvos;
    int vezes;
    qint64 achadasNosso = 0, achadasBase = 0;

    double Nosso(TmConfig &doc)
    {
        const QString ausente = u"<ausente>"_s;
        qint64 achadas = 0;
        const double t = bench::Segundos([&] {
            for (int v = 0; v < vezes; ++v)
                for (const Alvo &a : alvos)
                    achadas += doc.ReadString(a.secao, a.chave, ausente).size() != ausente.size();
        });
        achadasNosso = achadas;
        return t;
    }
    double Base(QSettings &qs)
    {
        qint64 achadas = 0;
        const double t = bench::Segundos([&] {
            for (int v = 0; v < vezes; ++v)
                for (const Alvo &a : alvos)
                    achadas += !qs.value(a.caminho).toString().isNull();
        });
        achadasBase = achadas;
        return t;
    }
    qint64 Esperadas() const { return static_cast<qint64>(alvos.size()) * vezes; }
};

// Every key of files of each size once, on a freshly loaded document each time (building
// the index is part of it), beside QSettings. Each round goes through every size, so the
// time per key of each size is measured under the same load as the others.
bool Varre(const QString &driveC, int rodadas, const QList<qint64> &tamanhos)
{
    struct Arquivo {
        QString nativo, windows;
        double mb = 0;
        int chaves = 0;
        std::vector<Alvo> alvos;
        bench::Par par;
    };
    std::vector<Arquivo> arquivos;
    for (qint64 bytes : tamanhos) {
        int secoes = 0;
        const QByteArray dados = GeraArquivo(secoes, bytes);
        Arquivo a;
        a.nativo = driveC + u"/varre%1.ini"_s.arg(arquivos.size());
        a.windows = u"C:\\varre%1.ini"_s.arg(arquivos.size());
        if (!Grava(a.nativo, dados, true))
            return false;
        a.mb = static_cast<double>(dados.size()) / 1e6;
        a.chaves = secoes * ChavesPorSecao;
        for (int k = 0; k < secoes; ++k)
            for (int c = 0; c < ChavesPorSecao; ++c)
                a.alvos.push_back(FazAlvo(Secao(k), Chave(c)));
        {
            // Parsed once here: QSettings keeps the parsed file per path for later objects.
            QSettings qs(a.nativo, QSettings::IniFormat);
            qs.value(a.alvos.front().caminho);
        }
        arquivos.push_back(std::move(a));
    }
    bool certo = true;
    for (int r = 0; r < rodadas; ++r) {
        for (Arquivo &a : arquivos) {
            Leituras l{a.alvos, 1};
            a.par.cargaMax = std::max(a.par.cargaMax, bench::Carga());
            const auto nosso = [&] {
                TmConfig doc(a.windows, true, true);
                a.par.nosso.push_back(l.Nosso(doc));
                certo = certo && l.achadasNosso == a.chaves;
            };
            const auto base = [&] {
                QSettings qs(a.nativo, QSettings::IniFormat);
                a.par.base.push_back(l.Base(qs));
                certo = certo && l.achadasBase == a.chaves;
            };
            if (r % 2 == 0) {
                nosso();
                base();
            } else {
                base();
                nosso();
            }
        }
    }
    const auto porChave = [](const Arquivo &a) {
        const bench::Stats s = a.par.Nosso();
        const double k = a.chaves;
        return bench::Stats{s.mediana / k, s.minimo / k, s.maximo / k, s.n};
    };
    for (const Arquivo &a : arquivos) {
        bench::Resultado(u"config: every key read once, %1 MB (%2 keys), vs QSettings::value"_s.arg(a.mb, 0, 'f', 1)
                             .arg(a.chaves)
                             .toStdString(),
                         a.par, 1.0);
        if (&a == &arquivos.front())
            continue;
        const bench::Stats este = porChave(a);
        const bench::Stats menor = porChave(arquivos.front());
        const double razao = este.mediana / menor.mediana;
        bench::Resultado(u"config: time per key, %1 MB vs %2 MB"_s.arg(a.mb, 0, 'f', 1)
                             .arg(arquivos.front().mb, 0, 'f', 1)
                             .toStdString(),
                         bench::Texto(este, 1e6, "us/key"), bench::Texto(menor, 1e6, "us/key"), razao, "<= 1.5x",
                         razao <= 1.5, std::max(a.par.cargaMax, arquivos.front().par.cargaMax));
    }
    for (const Arquivo &a : arquivos)
        QFile::remove(a.nativo);
    if (!certo)
        std::printf("the sweep missed keys\n");
    return certo;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "--memoria") == 0)
        return MedeMemoria(QString::fromLocal8Bit(argv[2]));
    if (argc == 5 && std::strcmp(argv[1], "--carga") == 0)
        return MedeCarga(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                         QString::fromLocal8Bit(argv[4]));
    if (argc == 3 && std::strcmp(argv[1], "--bruto") == 0)
        return MedeBruto(QString::fromLocal8Bit(argv[2]));
    if (argc == 4 && std::strcmp(argv[1], "--qsettings") == 0)
        return MedeCargaQSettings(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]));

    const int rodadas = argc > 1 ? std::max(5, std::atoi(argv[1])) : 7;
    QTemporaryDir prefixo;
    if (!prefixo.isValid())
        return 1;
    // Inherited by the processes started below.
    qputenv("KESTROVA_PREFIX", prefixo.path().toUtf8());
    const QString driveC = prefixo.path() + u"/drive_c"_s;
    QDir().mkpath(driveC);
    const QString nativo = driveC + u"/bench.ini"_s;
    const QByteArray nativoLocal = QFile::encodeName(nativo);
    const QString arquivo = u"C:\\bench.ini"_s;

    int secoes = 0;
    const QByteArray dados = GeraArquivo(secoes);
    if (!Grava(nativo, dados, true))
        return 1;
    std::printf("file: %lld bytes, %d sections of %d keys; %d rounds, alternated\n",
                static_cast<long long>(dados.size()), secoes, ChavesPorSecao, rodadas);
    bool certo = true;

    // --- load and first lookup, cold, each side in a fresh process ---
    const QStringList carga{u"--carga"_s, arquivo, Secao(secoes / 2), Chave(7)};
    const auto fria = [&](const QStringList &args) {
        return [&, args] {
            if (!bench::Esfria(nativoLocal.constData()))
                std::printf("could not drop the file from the page cache\n");
            return Filho(args);
        };
    };
    const bench::Par cargaBruta = bench::Alternado(rodadas, fria(carga), fria({u"--bruto"_s, nativo}));
    bench::Resultado("config: load + first lookup vs raw read of the file, both cold, fresh processes", cargaBruta,
                     1.5);
    const bench::Par cargaQs =
        bench::Alternado(rodadas, fria(carga), fria({u"--qsettings"_s, nativo, QString::number(secoes)}));
    bench::Resultado("config: load + first lookup vs QSettings load, both cold, fresh processes", cargaQs, 1.0,
                     "faster (<= 1x)");

    std::vector<double> memorias;
    for (int r = 0; r < rodadas; ++r)
        memorias.push_back(Filho({u"--memoria"_s, arquivo}));
    const bench::Stats memoria = bench::Resume(memorias);
    const double razaoMemoria = memoria.mediana / static_cast<double>(dados.size());
    char tamanho[32];
    std::snprintf(tamanho, sizeof tamanho, "%.1f MB", static_cast<double>(dados.size()) / 1e6);
    bench::Resultado("config: memory after load + first lookup vs the file's size", bench::Texto(memoria, 1e-6, "MB"),
                     tamanho, razaoMemoria, "<= 1.5x", razaoMemoria <= 1.5);

    // --- lookups, steady state: our index built, QSettings' file parsed ---
    TmConfig doc(arquivo, true, true);
    const QString copiaQs = driveC + u"/qs.ini"_s;
    QFile::copy(nativo, copiaQs);
    std::optional<QSettings> qs(std::in_place, copiaQs, QSettings::IniFormat);

    std::mt19937 sorteio(20240615);
    std::vector<Alvo> espalhadas;
    espalhadas.reserve(Espalhadas);
    for (int i = 0; i < Espalhadas; ++i) {
        const auto s = static_cast<int>(sorteio() % static_cast<unsigned>(secoes));
        espalhadas.push_back(FazAlvo(Secao(s), Chave(static_cast<int>(sorteio() % ChavesPorSecao))));
    }
    const std::vector<Alvo> mil = AlvosEspalhados(secoes, Operacoes, sorteio);

    const auto mede = [&](const char *medida, Leituras &l, double limite) {
        l.Nosso(doc); // once untimed: every section the reads touch indexed
        l.Base(*qs);
        const bench::Par p = bench::Alternado(
            rodadas, [&] { return l.Nosso(doc); }, [&] { return l.Base(*qs); });
        bench::Resultado(medida, p, limite);
        if (l.achadasNosso != l.Esperadas() || l.achadasBase != l.Esperadas()) {
            certo = false;
            std::printf("keys found: ours %lld, QSettings %lld, of %lld\n", static_cast<long long>(l.achadasNosso),
                        static_cast<long long>(l.achadasBase), static_cast<long long>(l.Esperadas()));
        }
    };
    Leituras leEspalhadas{espalhadas, 1};
    mede("config: 100,000 lookups spread over the file vs QSettings::value", leEspalhadas, 1.0);
    Leituras leMil{mil, Repeticoes};
    mede("config: 1,000 keys read 100 times vs QSettings::value", leMil, 1.0);

    // --- writes: loading and saving outside the timing ---
    const QString valor = u"novo valor"_s;
    std::vector<std::vector<Alvo>> novas(static_cast<std::size_t>(rodadas));
    for (int r = 0; r < rodadas; ++r)
        for (int i = 0; i < Operacoes; ++i)
            novas[static_cast<std::size_t>(r)].push_back(
                FazAlvo(mil[static_cast<std::size_t>(i)].secao, u"Nova%1_%2"_s.arg(r).arg(i)));
    std::size_t rodadaNosso = 0, rodadaBase = 0;
    const bench::Par novasChaves = bench::Alternado(
        rodadas,
        [&] {
            const std::vector<Alvo> &lista = novas[rodadaNosso++];
            return bench::Segundos([&] {
                for (const Alvo &a : lista)
                    doc.WriteString(a.secao, a.chave, valor);
            });
        },
        [&] {
            const std::vector<Alvo> &lista = novas[rodadaBase++];
            return bench::Segundos([&] {
                for (const Alvo &a : lista)
                    qs->setValue(a.caminho, valor);
            });
        });
    bench::Resultado("config: 1,000 new keys written into the 20 MB document vs QSettings::setValue", novasChaves, 2.0);
    const bench::Par trocas = bench::Alternado(
        rodadas,
        [&] {
            return bench::Segundos([&] {
                for (const Alvo &a : mil)
                    doc.WriteString(a.secao, a.chave, valor);
            });
        },
        [&] {
            return bench::Segundos([&] {
                for (const Alvo &a : mil)
                    qs->setValue(a.caminho, valor);
            });
        });
    bench::Resultado("config: 1,000 values replaced vs QSettings::setValue", trocas, 2.0);
    for (const std::vector<Alvo> &lista : novas)
        for (const Alvo &a : lista)
            if (doc.ReadString(a.secao, a.chave, QString()) != valor || qs->value(a.caminho).toString() != valor) {
                certo = false;
                std::printf("a written key did not read back: [%s] %s\n", qPrintable(a.secao), qPrintable(a.chave));
                break;
            }
    // Its destructor writes the file back; nobody times that.
    qs.reset();

    // --- the save, beside a raw write of the bytes it writes ---
    doc.SetModificado(true);
    doc.Flush();
    QFile salvo(nativo);
    const QByteArray bytesSalvos = salvo.open(QIODevice::ReadOnly) ? salvo.readAll() : QByteArray();
    salvo.close();
    const QString bruto = driveC + u"/raw.ini"_s;
    Grava(bruto, bytesSalvos, true);
    const auto salva = [&] {
        return bench::Segundos([&] {
            doc.SetModificado(true);
            doc.Flush();
        });
    };
    const bench::Par gravacaoSync =
        bench::Alternado(rodadas, salva, [&] { return bench::Segundos([&] { Grava(bruto, bytesSalvos, true); }); });
    bench::Resultado("config: save (write beside, fsync, rename) vs raw write + fsync", gravacaoSync, 3.0);
    const bench::Par gravacao =
        bench::Alternado(rodadas, salva, [&] { return bench::Segundos([&] { Grava(bruto, bytesSalvos, false); }); });
    bench::Resultado("config: save (write beside, fsync, rename) vs raw write without fsync", gravacao, 3.0,
                     "<= 3x (shown only: this baseline does not sync)");
    // What the save costs beyond the sync, the sync taken from the raw pair above.
    const double sincronia = std::max(0.0, gravacaoSync.Base().mediana - gravacao.Base().mediana);
    const double alemDaSincronia = std::max(0.0, gravacaoSync.Nosso().mediana - sincronia);
    char a[64], b[64];
    std::snprintf(a, sizeof a, "%.4g ms", alemDaSincronia * 1e3);
    std::snprintf(b, sizeof b, "%.4g ms", gravacao.Base().mediana * 1e3);
    const double razaoAlem = gravacao.Base().mediana > 0 ? alemDaSincronia / gravacao.Base().mediana : -1;
    bench::Resultado("config: save less the sync of the same bytes vs raw write without fsync", a, b, razaoAlem,
                     "<= 3x (shown only: medians subtracted)", razaoAlem <= 3.0,
                     std::max(gravacao.cargaMax, gravacaoSync.cargaMax));
    if (QFile(nativo).size() != bytesSalvos.size()) {
        certo = false;
        std::printf("the saved file changed size between saves\n");
    }

    // --- every key once, across sizes ---
    QList<qint64> tamanhos;
    for (const QString &mb : qEnvironmentVariable("BENCH_CONFIG_MB", u"1,5,10,20"_s).split(u',', Qt::SkipEmptyParts))
        tamanhos << std::min<qint64>(Limite, static_cast<qint64>(mb.toDouble() * 1e6));
    certo = Varre(driveC, std::max(5, rodadas - 2), tamanhos) && certo;
    certo = certo && !filhoFalhou;
    std::printf("every side found every key it was asked for: %s\n", certo ? "yes" : "NO");
    return certo ? 0 : 1;
}
