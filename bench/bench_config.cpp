// TmConfig on a settings file just under the 20,000,000-byte limit: whole load, 1,000
// key reads and 1,000 writes spread over the file, and the save, each beside a baseline
// measured in the same run (the same bytes read or written raw, QSettings on the same
// file). Goals: load and save within 3x raw; load faster than QSettings. The save syncs
// the new file to disk before it replaces the old one, so its raw baseline is a write
// with the same sync; the raw write without it is shown as well.

#include "mConfigUnit.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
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
QByteArray GeraArquivo(int &secoes)
{
    QByteArray dados;
    dados.reserve(Limite);
    secoes = 0;
    for (;;) {
        QByteArray bloco = "; configura\xE7\xE3o do terminal " + QByteArray::number(secoes) + "\r\n";
        bloco += "[" + Secao(secoes).toLatin1() + "]\r\n";
        for (int k = 0; k < ChavesPorSecao; ++k)
            bloco += Chave(k).toLatin1() + "=" + QByteArray::number((secoes * 7919 + k * 104729) % 1000003) +
                     ";C:\\Pelmora\\dados\\arquivo" + QByteArray::number(k) + ".dat\r\n";
        bloco += "\r\n";
        if (dados.size() + bloco.size() > Limite - 1)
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

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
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
    std::printf("goal load <= 3x raw read:              %s\n", carga <= 3 * brutoLeitura ? "met" : "NOT met");
    std::printf("goal save <= 3x raw write + fsync:     %s\n", gravacao <= 3 * brutoGravacaoSync ? "met" : "NOT met");
    std::printf("save <= 3x raw write without sync:     %s\n", gravacao <= 3 * brutoGravacao ? "yes" : "no");
    std::printf("goal load faster than QSettings:       %s\n", carga < qsettings ? "met" : "NOT met");
    return 0;
}
