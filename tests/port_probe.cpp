// Opens COMn through the serial component and prints the outcome: lets a test try the
// port as another user, in a process of its own.
#include "ComPort.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    TApdComPort port;
    port.PromptForPort = false;
    port.SetComNumber(std::atoi(argv[1]));
    try {
        port.InitPort();
        std::fputs("aberta", stdout);
        return 0;
    } catch (const Exception &e) {
        std::fputs(e.Message().toUtf8().constData(), stdout);
        return 1;
    }
}
