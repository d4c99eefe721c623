#include "Colors.h"

#include <QGuiApplication>
#include <QPalette>

namespace plat {

TColor ColorToRGB(TColor color)
{
    if ((color & clSystemColor) == 0)
        return color;
    // A program without a desktop (a command line, a service) has no palette: the
    // classic desktop's own colours stand in.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        switch (color & 0xFF) {
        case 5:
        case 14:
            return clWhite;
        case 8:
            return clBlack;
        case 13:
            return RGBColor(0, 120, 215);
        default:
            return RGBColor(240, 240, 240);
        }
    }
    const QPalette pal = QGuiApplication::palette();
    QColor c;
    switch (color & 0xFF) {
    case 5: // window background
        c = pal.color(QPalette::Active, QPalette::Base);
        break;
    case 8: // window text
        c = pal.color(QPalette::Active, QPalette::Text);
        break;
    case 13: // selection
        c = pal.color(QPalette::Active, QPalette::Highlight);
        break;
    case 14: // selected text
        c = pal.color(QPalette::Active, QPalette::HighlightedText);
        break;
    case 15: // button face
    default:
        c = pal.color(QPalette::Active, QPalette::Button);
        break;
    }
    return FromQColor(c);
}

QColor ToQColor(TColor color)
{
    const TColor rgb = ColorToRGB(color);
    return QColor(static_cast<int>(rgb & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                  static_cast<int>((rgb >> 16) & 0xFF));
}

TColor FromQColor(const QColor &color)
{
    return RGBColor(color.red(), color.green(), color.blue());
}

} // namespace plat
