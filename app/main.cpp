#include "Application.h"
#include "MainBrundal.h"

#include <QScreen>

int main(int argc, char *argv[])
{
    TApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brundal"));
    // Lets the desktop match the window to the menu entry the package installs.
    QGuiApplication::setDesktopFileName(QStringLiteral("brundal"));
    TConfiguradorForm form;
    TApplication::SetMainForm(&form);
    // Centred on the screen at start.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        form.move(screen->availableGeometry().center() - form.rect().center());
    form.show();
    return TApplication::exec();
}
