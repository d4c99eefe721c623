// TmFile.LimparArquivoTexto on a 100 MB text file beside `tr -cd` keeping the same bytes,
// in the same run, on the same disk. Goals: within 2 times tr's time, and memory that
// does not grow with the file (the file is streamed, never held whole).

#include "BenchReport.h"
#include "Paths.h"
#include "mFileUtil.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

long MaxRssKib()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// Lines of Portuguese-like text in the code page, with tabs, CR LF and a few control and
// high bytes that the cleaning drops.
bool MakeInput(const QString &path, qint64 size)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    static const char alphabet[] =
        "abcdefghijklmnopqrstuvwxyz ABCDEFGHIJ 0123456789 .,;:-\xe1\xe7\xe3\xf5\xe9\xea\xed\xf3\xfa";
    QRandomGenerator rng(20261213);
    QByteArray block(1 << 20, Qt::Uninitialized);
    for (qint64 written = 0; written < size; written += block.size()) {
        for (qsizetype i = 0; i < block.size(); ++i) {
            const quint32 r = rng.bounded(1000u);
            if (r < 8)
                block[i] = '\r';
            else if (r < 16)
                block[i] = '\n';
            else if (r < 20)
                block[i] = '\t';
            else if (r < 23)
                block[i] = static_cast<char>(rng.bounded(32u));
            else if (r < 26)
                block[i] = static_cast<char>(0x80 + rng.bounded(0x40u));
            else
                block[i] = alphabet[rng.bounded(static_cast<quint32>(sizeof alphabet - 1))];
        }
        if (f.write(block) != block.size())
            return false;
    }
    return f.flush();
}

bool SameContent(const QString &a, const QString &b)
{
    QFile fa(a), fb(b);
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly) || fa.size() != fb.size())
        return false;
    while (!fa.atEnd())
        if (fa.read(1 << 20) != fb.read(1 << 20))
            return false;
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir(QDir::currentPath() + u"/bench-limpa-XXXXXX"_s);
    if (!dir.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    qputenv("KESTROVA_PREFIX", dir.path().toUtf8());
    const qint64 size = qint64(100) << 20;
    const QString input = dir.filePath(u"entrada.txt"_s);
    const QString trOut = dir.filePath(u"tr.txt"_s);
    if (!MakeInput(input, size)) {
        std::fprintf(stderr, "could not write the input\n");
        return 1;
    }
    const QString windows = plat::ToWindowsPath(input);
    const QString keep = u"'\\040-\\176\\300-\\315\\331-\\357\\363-\\374'"_s;
    const auto runTr = [&](bool sync) {
        QElapsedTimer t;
        t.start();
        QProcess sh;
        sh.setProcessEnvironment([] {
            auto e = QProcessEnvironment::systemEnvironment();
            e.insert(u"LC_ALL"_s, u"C"_s);
            return e;
        }());
        QString cmd = u"tr -cd %1 < '%2' > '%3'"_s.arg(keep, input, trOut);
        if (sync)
            cmd += u" && sync '%1'"_s.arg(trOut);
        sh.start(u"/bin/sh"_s, {u"-c"_s, cmd});
        sh.waitForFinished(-1);
        return t.nsecsElapsed() / 1e9;
    };

    runTr(false); // the input into the page cache for both
    const long rssBefore = MaxRssKib();
    std::vector<double> tr, trSync, ours;
    bool same = true;
    double load = 0;
    const auto oursRound = [&] {
        QElapsedTimer t;
        t.start();
        const bool ok = TmFile::LimparArquivoTexto(windows);
        ours.push_back(t.nsecsElapsed() / 1e9);
        same = same && ok && SameContent(input, trOut);
        // The original back for the next round.
        QFile::remove(input);
        QFile::rename(input + u".bak"_s, input);
    };
    // Ours syncs its output before it replaces the input: the baseline syncs too.
    for (int round = 0; round < 5; ++round) {
        load = std::max(load, bench::Carga());
        if (round % 2 == 0) {
            trSync.push_back(runTr(true));
            oursRound();
        } else {
            oursRound();
            trSync.push_back(runTr(true));
        }
        tr.push_back(runTr(false));
    }
    const long rssGrowth = MaxRssKib() - rssBefore;

    const bench::Stats o = bench::Resume(ours), ts = bench::Resume(trSync);
    const double ratio = o.mediana / ts.mediana;
    std::printf("file: %lld bytes; tr -cd without the sync: %s\n", static_cast<long long>(size),
                bench::Texto(bench::Resume(tr), 1e3, "ms").c_str());
    std::printf("same bytes as tr: %s; peak memory growth while cleaning: %ld KiB (goal under 16 MiB)\n",
                same ? "yes" : "NO", rssGrowth);
    bench::Resultado("LimparArquivoTexto 100 MB, synced (baseline: tr -cd + sync)", bench::Texto(o, 1e3, "ms"),
                     bench::Texto(ts, 1e3, "ms"), ratio, "<= 2x, same bytes, memory < 16 MiB",
                     same && ratio <= 2.0 && rssGrowth < 16 * 1024, load);
    return same ? 0 : 1;
}
