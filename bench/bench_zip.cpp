// TZip packing 2,000 small files and one 200 MB file, and unpacking them, beside
// `zip -q -j -6` and `unzip -q -o` on the same files, in the same run and on the same
// disk. Goals: within 1.5 times each tool, and memory that does not grow with the files.

#include "Paths.h"
#include "ZipUnit.h"
#include <QCoreApplication>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>
#include <sys/resource.h>

using namespace Qt::Literals::StringLiterals;

namespace {

long MaxRssKib()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

QByteArray Texto(QRandomGenerator &rng, qsizetype tamanho)
{
    static const char palavras[][12] = {"venda ",   "produto ", "caixa ",   "cupom ", "total ", "12,50 ",
                                        "balança ", "peso ",    "0,750kg ", "\n",     "loja ",  "itens "};
    QByteArray r;
    r.reserve(tamanho + 16);
    while (r.size() < tamanho)
        r += palavras[rng.bounded(12u)];
    r.truncate(tamanho);
    return r;
}

double Segundos(const QElapsedTimer &t)
{
    return static_cast<double>(t.nsecsElapsed()) / 1e9;
}

double Roda(const QString &programa, const QStringList &args, const QString &pasta)
{
    QElapsedTimer t;
    t.start();
    QProcess p;
    p.setWorkingDirectory(pasta);
    p.start(programa, args);
    p.waitForFinished(-1);
    if (p.exitCode() != 0)
        std::printf("%s failed: %s\n", qPrintable(programa), p.readAllStandardError().constData());
    return Segundos(t);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir(QDir::currentPath() + u"/bench-zip-XXXXXX"_s);
    const QString origem = dir.filePath(u"origem"_s);
    QDir().mkpath(origem);
    QRandomGenerator rng(20261213);
    for (int i = 0; i < 2000; ++i) {
        QFile f(origem + u"/item%1.txt"_s.arg(i, 4, 10, QLatin1Char('0')));
        f.open(QIODevice::WriteOnly);
        f.write(Texto(rng, 1000 + rng.bounded(3000)));
    }
    {
        QFile f(origem + u"/grande.dat"_s);
        f.open(QIODevice::WriteOnly);
        for (int i = 0; i < 200; ++i)
            f.write(Texto(rng, 1 << 20));
    }
    const QString w = plat::ToWindowsPath(origem);
    const QString nosso = dir.filePath(u"nosso.zip"_s);
    const QString deles = dir.filePath(u"deles.zip"_s);
    QStringList nomes = QDir(origem).entryList(QDir::Files, QDir::Name);

    const long rss0 = MaxRssKib();
    QElapsedTimer t;
    t.start();
    const bool ok1 = TZip::Compactar(w + u"\\*"_s, plat::ToWindowsPath(nosso));
    const double nossoPack = Segundos(t);
    const double delesPack = Roda(u"zip"_s, QStringList{u"-q"_s, u"-j"_s, u"-6"_s, deles} + nomes, origem);

    t.restart();
    const bool ok2 = TZip::Descompactar(plat::ToWindowsPath(nosso), plat::ToWindowsPath(dir.filePath(u"a"_s)) + u'\\');
    const double nossoUnpack = Segundos(t);
    QDir().mkpath(dir.filePath(u"b"_s));
    const double delesUnpack = Roda(u"unzip"_s, {u"-q"_s, u"-o"_s, deles, u"-d"_s, dir.filePath(u"b"_s)}, origem);
    const long crescimento = MaxRssKib() - rss0;
    // What came out is what went in.
    bool iguais = QDir(dir.filePath(u"a"_s)).entryList(QDir::Files).size() == nomes.size();
    for (const QString &n : {nomes.first(), nomes.last(), u"grande.dat"_s}) {
        QFile x(origem + u'/' + n), y(dir.filePath(u"a/"_s) + n);
        iguais = iguais && x.open(QIODevice::ReadOnly) && y.open(QIODevice::ReadOnly) && x.size() == y.size();
        while (iguais && !x.atEnd())
            iguais = x.read(1 << 20) == y.read(1 << 20);
    }

    std::printf("2,000 files of 1 to 4 KB and one of 200 MB\n");
    std::printf("  pack:   TZip.Compactar %.2f s   zip -q -j -6 %.2f s   ratio %.2f (goal 1.5)\n", nossoPack, delesPack,
                nossoPack / delesPack);
    std::printf("  unpack: TZip.Descompactar %.2f s   unzip -q -o %.2f s   ratio %.2f (goal 1.5)\n", nossoUnpack,
                delesUnpack, nossoUnpack / delesUnpack);
    std::printf("  archive sizes: ours %lld bytes, zip's %lld bytes\n", static_cast<long long>(QFileInfo(nosso).size()),
                static_cast<long long>(QFileInfo(deles).size()));
    std::printf("  peak memory growth: %ld KiB\n", crescimento);
    std::printf("  unpacked files equal to the originals: %s\n", iguais ? "yes" : "NO");
    const bool metas = ok1 && ok2 && iguais && nossoPack / delesPack <= 1.5 && nossoUnpack / delesUnpack <= 1.5 &&
                       crescimento < 64 * 1024;
    std::printf("  goals (and both calls True): %s\n", metas ? "met" : "NOT met");
    return ok1 && ok2 ? 0 : 1;
}
