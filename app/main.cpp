#include "Application.h"
#include "MainBrundal.h"

#include <QScreen>

using namespace Qt::Literals::StringLiterals;

int main(int argc, char *argv[])
{
    TApplication app(argc, argv);
    QApplication::setApplicationName(u"Brundal"_s);
    // Lets the desktop match the window to the menu entry the package installs.
    QGuiApplication::setDesktopFileName(u"brundal"_s);
    TConfiguradorForm form;
    TApplication::SetMainForm(&form);
    // Centred on the screen at start.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        form.move(screen->availableGeometry().center() - form.rect().center());
    form.show();
    return TApplication::exec();
}
