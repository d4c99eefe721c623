// TZip packing 2,000 small files and one large one (200 MB unless told), and unpacking the
// archive it made, each side as a whole process on the same files and the same disk:
//   pack     beside `zip -q -j -6`
//   unpack   beside Python's zipfile (`ZipFile(a).extractall(d)`) and `unzip -q -o`
// This program runs itself again with --compactar or --descompactar for our side, so
// process start counts on both. Rounds alternate which side goes first; before every
// timed run the last run's output goes and the disk is synced (untimed), so no side pays
// for the other's write-back. Into a new folder neither side syncs (TZip syncs no new
// file: there is no old content to protect); over existing files TZip replaces each one
// synced, and zipfile is then made to sync as much, and apart to replace each file the
// same safe way. The archive is warm for all.
// Goals: pack within 1.5 times zip, unpack within 1.2 times zipfile (each way) and 1.5
// times unzip, memory that does not grow with the files.
//   bench_zip [rounds] [MB of the large file]

#include "BenchReport.h"
#include "Paths.h"
#include "ProcessoMedido.h"
#include "ZipUnit.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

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

// Our side as its own process: the call, then its peak memory on standard output.
int Filho(const char *acao, const char *de, const char *para)
{
    const QString origem = plat::ToWindowsPath(QString::fromLocal8Bit(de));
    const QString destino = plat::ToWindowsPath(QString::fromLocal8Bit(para));
    const bool ok = std::strcmp(acao, "--compactar") == 0 ? TZip::Compactar(origem + u"\\*"_s, destino)
                                                          : TZip::Descompactar(origem, destino + u'\\');
    if (!ok)
        std::fprintf(stderr, "%s\n", qPrintable(TZip::MsgErro()));
    std::printf("%ld\n", MaxRssKib());
    return ok ? 0 : 1;
}

// What the last run left goes, and everything written so far reaches the disk, untimed.
void Limpa(const QString &caminho)
{
    if (QFileInfo(caminho).isDir())
        QDir(caminho).removeRecursively();
    else
        QFile::remove(caminho);
    ::sync();
}

bool Iguais(const QString &a, const QString &b)
{
    QFile x(a), y(b);
    if (!x.open(QIODevice::ReadOnly) || !y.open(QIODevice::ReadOnly) || x.size() != y.size())
        return false;
    while (!x.atEnd())
        if (x.read(1 << 20) != y.read(1 << 20))
            return false;
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 4 && (std::strcmp(argv[1], "--compactar") == 0 || std::strcmp(argv[1], "--descompactar") == 0))
        return Filho(argv[1], argv[2], argv[3]);
    QCoreApplication app(argc, argv);
    const int rodadas = argc > 1 ? std::max(5, std::atoi(argv[1])) : 5;
    const int mb = argc > 2 ? std::max(1, std::atoi(argv[2])) : 200;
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
        for (int i = 0; i < mb; ++i)
            f.write(Texto(rng, 1 << 20));
    }
    const QStringList nomes = QDir(origem).entryList(QDir::Files, QDir::Name);
    const QString eu = QCoreApplication::applicationFilePath();
    const QString nosso = dir.filePath(u"nosso.zip"_s);
    const QString deles = dir.filePath(u"deles.zip"_s);
    const QString saida = dir.filePath(u"saida"_s);
    bool ok = true;
    long pico = 0;
    const auto nossoProcesso = [&](const char *acao, const QString &de, const QString &para,
                                   std::vector<double> *cpu = nullptr) {
        QByteArray out;
        const double t = bench::Processo(eu, {QString::fromLatin1(acao), de, para}, ok, &out, dir.path(), cpu);
        pico = std::max(pico, out.trimmed().toLong());
        return t;
    };

    std::printf("2,000 files of 1 to 4 KB and one of %d MB; %d rounds, alternated, whole processes\n", mb, rodadas);
    const bench::Par pack = bench::Alternado(
        rodadas,
        [&] {
            Limpa(nosso);
            return nossoProcesso("--compactar", origem, nosso);
        },
        [&] {
            Limpa(deles);
            return bench::Processo(u"zip"_s, QStringList{u"-q"_s, u"-j"_s, u"-6"_s, deles} + nomes, ok, nullptr,
                                   origem);
        });
    bench::Resultado("zip: pack, TZip.Compactar vs zip -q -j -6", pack, 1.5);

    // Both unpack our archive, into a folder that does not exist yet. The processor time
    // beside the wall time: it shows the work itself when neighbours hold the processors.
    bench::Par cpu;
    const auto nossoUnpack = [&](std::vector<double> *cpuNosso) {
        return [&, cpuNosso] {
            Limpa(saida);
            return nossoProcesso("--descompactar", nosso, saida, cpuNosso);
        };
    };
    const QString python = u"import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])"_s;
    const bench::Par zipfile = bench::Alternado(rodadas, nossoUnpack(&cpu.nosso), [&] {
        Limpa(saida);
        return bench::Processo(u"/usr/bin/python3"_s, {u"-c"_s, python, nosso, saida}, ok, nullptr, dir.path(),
                               &cpu.base);
    });
    bench::Resultado("zip: unpack, TZip.Descompactar vs Python zipfile extractall", zipfile, 1.2);
    cpu.cargaMax = zipfile.cargaMax;
    bench::Resultado("zip: unpack, processor time (user+system), TZip vs zipfile", cpu, 1.2);
    const bench::Par unzip = bench::Alternado(rodadas, nossoUnpack(nullptr), [&] {
        Limpa(saida);
        return bench::Processo(u"unzip"_s, {u"-q"_s, u"-o"_s, nosso, u"-d"_s, saida}, ok, nullptr, dir.path());
    });
    bench::Resultado("zip: unpack, TZip.Descompactar vs unzip -q -o", unzip, 1.5);

    // Over the files of the last run: TZip replaces each existing file beside it, synced,
    // and syncs the folder after the rename; zipfile overwrites in place, so it syncs each
    // file and its folder after writing it, to do the same syncs.
    const QString pythonSync = u"import os, sys, zipfile\n"
                               u"z = zipfile.ZipFile(sys.argv[1])\n"
                               u"for i in z.infolist():\n"
                               u"    p = z.extract(i, sys.argv[2])\n"
                               u"    if not i.is_dir():\n"
                               u"        for s in (p, os.path.dirname(p)):\n"
                               u"            fd = os.open(s, os.O_RDONLY)\n"
                               u"            os.fsync(fd)\n"
                               u"            os.close(fd)\n"_s;
    const bench::Par sobre = bench::Alternado(
        rodadas,
        [&] {
            ::sync();
            return nossoProcesso("--descompactar", nosso, saida);
        },
        [&] {
            ::sync();
            return bench::Processo(u"/usr/bin/python3"_s, {u"-c"_s, pythonSync, nosso, saida}, ok, nullptr, dir.path());
        });
    bench::Resultado("zip: unpack over existing files, synced, TZip vs zipfile + the same syncs", sobre, 1.2);
    // And beside zipfile doing the same safe replace: beside the file, synced, renamed over
    // it, the folder synced. What is left over is our own way of doing it.
    const QString pythonSeguro = u"import os, shutil, sys, zipfile\n"
                                 u"z = zipfile.ZipFile(sys.argv[1])\n"
                                 u"for i in z.infolist():\n"
                                 u"    alvo = os.path.join(sys.argv[2], i.filename)\n"
                                 u"    pasta = os.path.dirname(alvo)\n"
                                 u"    os.makedirs(pasta, exist_ok=True)\n"
                                 u"    novo = os.path.join(pasta, '.' + os.path.basename(alvo) + '.novo')\n"
                                 u"    with z.open(i) as de, open(novo, 'wb') as para:\n"
                                 u"        shutil.copyfileobj(de, para)\n"
                                 u"        para.flush()\n"
                                 u"        os.fsync(para.fileno())\n"
                                 u"    os.rename(novo, alvo)\n"
                                 u"    fd = os.open(pasta, os.O_RDONLY)\n"
                                 u"    os.fsync(fd)\n"
                                 u"    os.close(fd)\n"_s;
    const bench::Par seguro = bench::Alternado(
        rodadas,
        [&] {
            ::sync();
            return nossoProcesso("--descompactar", nosso, saida);
        },
        [&] {
            ::sync();
            return bench::Processo(u"/usr/bin/python3"_s, {u"-c"_s, pythonSeguro, nosso, saida}, ok, nullptr,
                                   dir.path());
        });
    bench::Resultado("zip: unpack over existing files, TZip vs zipfile + the same safe replace", seguro, 1.2);

    // What came out is what went in, and memory stayed small.
    nossoUnpack(nullptr)();
    bool iguais = QDir(saida).entryList(QDir::Files).size() == nomes.size();
    for (const QString &n : nomes)
        iguais = iguais && Iguais(origem + u'/' + n, saida + u'/' + n);
    char memoria[64];
    std::snprintf(memoria, sizeof memoria, "%ld KiB", pico);
    bench::Resultado("zip: peak memory of our pack and unpack processes", memoria, "-", -1, "< 64 MiB",
                     pico < 64 * 1024);
    std::printf("archive sizes: ours %lld bytes, zip's %lld bytes\n", static_cast<long long>(QFileInfo(nosso).size()),
                static_cast<long long>(QFileInfo(deles).size()));
    std::printf("unpacked files equal to the originals: %s; every run succeeded: %s\n", iguais ? "yes" : "NO",
                ok ? "yes" : "NO");
    Limpa(saida);
    return ok && iguais ? 0 : 1;
}
