// Opens COMn through the serial component and prints the outcome: lets a test try the
// port as another user, in a process of its own. With "segura" it keeps the port open
// until its standard input ends (or it is killed), as a program holding the port would.
#include "ComPort.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const bool segura = argc == 3 && std::strcmp(argv[2], "segura") == 0;
    if (argc != 2 && !segura)
        return 2;
    TApdComPort port;
    port.PromptForPort = false;
    port.SetComNumber(std::atoi(argv[1]));
    try {
        port.InitPort();
        std::fputs("aberta", stdout);
    } catch (const Exception &e) {
        std::fputs(e.Message().toUtf8().constData(), stdout);
        return 1;
    }
    if (segura) {
        std::fputs("\n", stdout);
        std::fflush(stdout);
        char c;
        while (::read(STDIN_FILENO, &c, 1) > 0) {
        }
    }
    return 0;
}
