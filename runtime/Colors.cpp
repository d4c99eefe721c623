#include "Colors.h"

#include <QGuiApplication>
#include <QPalette>

namespace plat {

TColor ColorToRGB(TColor color)
{
    if ((color & clSystemColor) == 0)
        return color;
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
