// Saves a file of N MiB through the platform's safe write, in a process of its own, and says
// "gravando" once the first MiB is written: lets a test kill a save in the middle.
//   save_probe <file> <MiB> <letter>
#include "FileIO.h"

#include <QByteArray>
#include <QString>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

int main(int argc, char **argv)
{
    if (argc != 4)
        return 2;
    const QString arquivo = QString::fromLocal8Bit(argv[1]);
    const int mib = std::atoi(argv[2]);
    const QByteArray bloco(1 << 20, argv[3][0]);
    try {
        plat::WriteFileSafely(arquivo, arquivo, [&](const plat::ByteSink &grava) {
            for (int i = 0; i < mib; ++i) {
                grava(bloco);
                if (i == 0) {
                    std::fputs("gravando\n", stdout);
                    std::fflush(stdout);
                }
                // Slow enough to be caught in the middle.
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
    } catch (const std::exception &) {
        return 1;
    }
    return 0;
}
