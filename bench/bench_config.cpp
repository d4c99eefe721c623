// TmConfig on a settings file just under the 20,000,000-byte limit: whole load, 1,000
// key reads and 1,000 writes spread over the file, and the save, each beside a baseline
// measured in the same run (the same bytes read or written raw, QSettings on the same
// file); then every key of files of 1, 5, 10 and 20 MB read once, and the memory a loaded
// and searched document holds. Goals: load within 1.5x raw and faster than QSettings,
// save within 3x raw, 1,000 reads within 2x QSettings, reading every key linear in the
// file's size, memory within 1.5x the file. The save syncs the new file to disk before it
// replaces the old one, so its raw baseline is a write with the same sync; the raw write
// without it is shown as well. BENCH_CONFIG_MB="1,5" picks other sizes for the sweep.

#include "mConfigUnit.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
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

double Segundos(const std::function<void()> &f)
{
    QElapsedTimer t;
    t.start();
    f();
    return static_cast<double>(t.nsecsElapsed()) / 1e9;
}

// Best of a few runs, so a cold cache or a stray process does not decide the figure.
double Melhor(int vezes, const std::function<void()> &f)
{
    double melhor = 1e9;
    for (int i = 0; i < vezes; ++i)
        melhor = std::min(melhor, Segundos(f));
    return melhor;
}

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
    if (!f.open(QIODevice::WriteOnly) || f.write(dados) != dados.size())
        return false;
    f.flush();
    if (sincroniza) {
#ifdef Q_OS_WIN
        ::_commit(f.handle());
#else
        ::fsync(f.handle());
#endif
    }
    return true;
}

void Linha(const char *nome, double t, const char *base, double tb)
{
    std::printf("%-34s %9.2f ms   %-30s %9.2f ms   ratio %6.2f\n", nome, t * 1e3, base, tb * 1e3, tb > 0 ? t / tb : 0);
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

// Run in a process of its own, so that nothing freed earlier is reused: the memory that
// loading the file and one lookup (which builds the index) add.
int MedeMemoria(const QString &arquivo)
{
    const qint64 antes = Residente();
    TmConfig doc(arquivo, true, true);
    doc.ReadString(u"Terminal00000"_s, u"Porta0"_s, QString());
    std::printf("%lld\n", static_cast<long long>(Residente() - antes));
    return 0;
}

// Every key of every section once, in file order; the time of TmConfig and of QSettings.
void LeTudo(const QString &driveC, const QString &arquivo, qint64 bytes)
{
    int secoes = 0;
    const QByteArray dados = GeraArquivo(secoes, bytes);
    Grava(driveC + u"/varre.ini"_s, dados, false);
    const int chaves = secoes * ChavesPorSecao;
    TmConfig doc(arquivo.left(arquivo.lastIndexOf(u'\\') + 1) + u"varre.ini"_s, true, true);
    int achadas = 0;
    const double t = Segundos([&] {
        for (int s = 0; s < secoes; ++s)
            for (int k = 0; k < ChavesPorSecao; ++k)
                achadas += !doc.ReadString(Secao(s), Chave(k), QString()).isEmpty();
    });
    QSettings qs(driveC + u"/varre.ini"_s, QSettings::IniFormat);
    int achadasQs = 0;
    const double tq = Segundos([&] {
        for (int s = 0; s < secoes; ++s)
            for (int k = 0; k < ChavesPorSecao; ++k)
                achadasQs += qs.value(Secao(s) + u'/' + Chave(k)).isValid();
    });
    std::printf("%5.1f MB %8d keys   TmConfig %9.2f ms (%6.3f us/key)   QSettings %9.2f ms (%6.3f us/key)%s\n",
                static_cast<double>(dados.size()) / 1e6, chaves, t * 1e3, t * 1e6 / chaves, tq * 1e3, tq * 1e6 / chaves,
                achadas == chaves && achadasQs == chaves ? "" : "   (keys missed!)");
    static double primeiroPorChave = 0;
    if (primeiroPorChave == 0)
        primeiroPorChave = t / chaves;
    else
        std::printf("         time per key %.2fx that of the smallest file\n", t / chaves / primeiroPorChave);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "--memoria") == 0)
        return MedeMemoria(QString::fromLocal8Bit(argv[2]));
    QTemporaryDir prefixo;
    if (!prefixo.isValid())
        return 1;
    qputenv("KESTROVA_PREFIX", prefixo.path().toUtf8());
    const QString driveC = prefixo.path() + u"/drive_c"_s;
    QDir().mkpath(driveC);
    const QString nativo = driveC + u"/bench.ini"_s;
    const QString arquivo = u"C:\\bench.ini"_s;

    int secoes = 0;
    const QByteArray dados = GeraArquivo(secoes);
    if (!Grava(nativo, dados, true))
        return 1;
    std::printf("file: %lld bytes, %d sections of %d keys\n\n", static_cast<long long>(dados.size()), secoes,
                ChavesPorSecao);

    const double brutoLeitura = Melhor(5, [&] {
        QFile f(nativo);
        f.open(QIODevice::ReadOnly);
        if (f.readAll().size() != dados.size())
            std::printf("short read\n");
    });
    const double brutoGravacao = Melhor(3, [&] { Grava(driveC + u"/raw.ini"_s, dados, false); });
    const double brutoGravacaoSync = Melhor(3, [&] { Grava(driveC + u"/raw.ini"_s, dados, true); });

    // Construction only: freeing the lines afterwards is not part of loading.
    double carga = 1e9;
    for (int i = 0; i < 3; ++i) {
        std::optional<TmConfig> c;
        carga = std::min(carga, Segundos([&] { c.emplace(arquivo, true, true); }));
    }

    // QSettings caches a parsed file per path: each run reads its own copy.
    double qsettings = 1e9;
    for (int i = 0; i < 3; ++i) {
        const QString copia = driveC + u"/qs%1.ini"_s.arg(i);
        QFile::copy(nativo, copia);
        qsettings = std::min(qsettings, Segundos([&] {
                                 QSettings s(copia, QSettings::IniFormat);
                                 if (s.childGroups().size() != secoes)
                                     std::printf("QSettings saw another number of sections\n");
                             }));
    }

    TmConfig doc(arquivo, true, true);
    std::vector<std::pair<QString, QString>> alvos;
    for (int i = 0; i < Operacoes; ++i)
        alvos.emplace_back(Secao(static_cast<int>(static_cast<qint64>(i) * secoes / Operacoes)),
                           Chave((i * 7) % ChavesPorSecao));

    const double primeira = Segundos([&] { doc.ReadString(alvos[0].first, alvos[0].second, QString()); });
    int achadas = 0;
    const double leituras = Melhor(3, [&] {
        achadas = 0;
        for (const auto &[s, k] : alvos)
            achadas += doc.ReadString(s, k, u"<ausente>"_s) != u"<ausente>"_s;
    });

    QSettings qs(driveC + u"/qs0.ini"_s, QSettings::IniFormat);
    int achadasQs = 0;
    const double leiturasQs = Melhor(3, [&] {
        achadasQs = 0;
        for (const auto &[s, k] : alvos)
            achadasQs += qs.value(s + u'/' + k).isValid();
    });

    // Half replace a value, half add a key to its section.
    const double escritas = Segundos([&] {
        for (int i = 0; i < Operacoes; ++i)
            doc.WriteString(alvos[static_cast<std::size_t>(i)].first,
                            i % 2 ? alvos[static_cast<std::size_t>(i)].second : u"Nova%1"_s.arg(i), u"novo valor"_s);
    });
    const double escritasQs = Segundos([&] {
        for (int i = 0; i < Operacoes; ++i)
            qs.setValue(alvos[static_cast<std::size_t>(i)].first + u'/' +
                            (i % 2 ? alvos[static_cast<std::size_t>(i)].second : u"Nova%1"_s.arg(i)),
                        u"novo valor"_s);
    });

    const double gravacao = Melhor(3, [&] {
        doc.SetModificado(true);
        doc.Flush();
    });

    std::printf("%-34s %12s   %-30s %12s\n", "operation", "time", "baseline", "time");
    Linha("load (whole file)", carga, "raw QFile::readAll", brutoLeitura);
    Linha("load (whole file)", carga, "QSettings load (childGroups)", qsettings);
    Linha("first lookup (builds the index)", primeira, "raw QFile::readAll", brutoLeitura);
    Linha("1000 key reads", leituras, "1000 QSettings::value", leiturasQs);
    Linha("1000 writes (500 new keys)", escritas, "1000 QSettings::setValue", escritasQs);
    Linha("save (write beside, fsync, rename)", gravacao, "raw QFile::write", brutoGravacao);
    Linha("save (write beside, fsync, rename)", gravacao, "raw QFile::write + fsync", brutoGravacaoSync);
    std::printf("\nkeys found: %d of %d (QSettings %d)\n", achadas, Operacoes, achadasQs);
    // What the save costs beyond the sync, taking the sync of the same bytes from the
    // raw pair above.
    const double sincronia = std::max(0.0, brutoGravacaoSync - brutoGravacao);
    std::printf("save less the sync of the same bytes: %.2f ms (%.2fx raw write)\n", (gravacao - sincronia) * 1e3,
                brutoGravacao > 0 ? (gravacao - sincronia) / brutoGravacao : 0);
    // In a process of its own, with the same prefix.
    QProcess filho;
    filho.start(QCoreApplication::applicationFilePath(), {u"--memoria"_s, arquivo});
    filho.waitForFinished(-1);
    const double memoria = filho.readAllStandardOutput().trimmed().toDouble();
    std::printf("memory after load and first lookup: %.1f MB for a %.1f MB file (%.2fx)\n", memoria / 1e6,
                static_cast<double>(dados.size()) / 1e6, memoria / static_cast<double>(dados.size()));
    std::printf("goal load <= 1.5x raw read:            %s\n", carga <= 1.5 * brutoLeitura ? "met" : "NOT met");
    std::printf("goal 1000 reads <= 2x QSettings:       %s\n", leituras <= 2 * leiturasQs ? "met" : "NOT met");
    std::printf("goal memory <= 1.5x the file:          %s\n",
                memoria <= 1.5 * static_cast<double>(dados.size()) ? "met" : "NOT met");
    std::printf("goal save <= 3x raw write + fsync:     %s\n", gravacao <= 3 * brutoGravacaoSync ? "met" : "NOT met");
    std::printf("save <= 3x raw write without sync:     %s\n", gravacao <= 3 * brutoGravacao ? "yes" : "no");
    std::printf("goal load faster than QSettings:       %s\n", carga < qsettings ? "met" : "NOT met");

    std::printf("\nevery key read once (goal: time per key of the largest file within 1.5x the smallest's)\n");
    const QStringList tamanhos =
        qEnvironmentVariable("BENCH_CONFIG_MB", u"1,5,10,20"_s).split(u',', Qt::SkipEmptyParts);
    for (const QString &mb : tamanhos)
        LeTudo(driveC, arquivo, std::min<qint64>(Limite, static_cast<qint64>(mb.toDouble() * 1e6)));
    return 0;
}
