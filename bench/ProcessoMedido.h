// A whole program run and timed, for the benchmarks that set our program beside a
// command-line tool, each as a process of its own.
#pragma once

#include "BenchReport.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <sys/resource.h>
#include <vector>

namespace bench {

// The processor time (user and system) of the children waited for so far.
inline double CpuDosFilhos()
{
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    const auto s = [](const timeval &t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return s(u.ru_utime) + s(u.ru_stime);
}

// Wall time of a whole program; its standard output in `saida`, its processor time added
// to `cpu`. A failure clears `ok`.
inline double Processo(const QString &programa, const QStringList &args, bool &ok, QByteArray *saida = nullptr,
                       const QString &pasta = {}, std::vector<double> *cpu = nullptr)
{
    QProcess p;
    if (!pasta.isEmpty())
        p.setWorkingDirectory(pasta);
    const double c0 = CpuDosFilhos();
    const double t0 = Agora();
    p.start(programa, args);
    p.waitForFinished(-1);
    const double t = Agora() - t0;
    if (cpu)
        cpu->push_back(CpuDosFilhos() - c0);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ok = false;
        std::printf("%s failed: %s\n", qPrintable(programa), p.readAllStandardError().constData());
    }
    if (saida)
        *saida = p.readAllStandardOutput();
    return t;
}

} // namespace bench
