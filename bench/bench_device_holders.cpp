// Time of the look for other programs holding a port, which runs before every opening of
// the port (each reading), on a machine with as many processes as a busy desktop. Goal:
// the median stays far below the shortest reading delay (50 ms).
//   bench_device_holders [processes=300] [rounds=200]

#include "DeviceAccess.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <stdlib.h>
#include <unistd.h>
#include <vector>

using namespace Qt::Literals::StringLiterals;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int processes = argc > 1 ? std::atoi(argv[1]) : 300;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 200;
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        std::fprintf(stderr, "no pseudo-terminal\n");
        return 1;
    }
    const QString device = QString::fromLocal8Bit(::ptsname(master));
    // Idle processes, each with a few descriptors, stand for the desktop's programs.
    std::vector<std::unique_ptr<QProcess>> idle;
    for (int i = 0; i < processes; ++i) {
        auto p = std::make_unique<QProcess>();
        p->start(u"sleep"_s, {u"600"_s});
        idle.push_back(std::move(p));
    }
    for (auto &p : idle)
        p->waitForStarted();
    QProcess holder;
    holder.start(u"cat"_s, {device});
    holder.waitForStarted();
    ::usleep(200000);

    std::vector<double> ms;
    qsizetype found = 0;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer t;
        t.start();
        found = plat::DeviceHolders(device).size();
        ms.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    std::printf("processes: %d (+ this one and the holder), rounds: %d, holders found: %lld\n", processes, rounds,
                static_cast<long long>(found));
    std::printf("look for holders: median %.2f ms, p90 %.2f ms, max %.2f ms\n", ms[ms.size() / 2],
                ms[ms.size() * 9 / 10], ms.back());
    holder.kill();
    holder.waitForFinished();
    for (auto &p : idle) {
        p->kill();
        p->waitForFinished();
    }
    ::close(master);
    return found == 1 ? 0 : 1;
}
