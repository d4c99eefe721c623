/*
 * Measures text in pixels with the canvas's font, which comes from the constructor: a given font,
 * a widget's font, or the default.
 */
#include "Canvas.h"

#include <QFontMetrics>
#include <QWidget>

TCanvas::TCanvas() = default;
TCanvas::TCanvas(const QFont &font) : Font(font) {}
TCanvas::TCanvas(const QWidget *widget) : Font(widget ? widget->font() : QFont()) {}

int TCanvas::TextWidth(const QString &text) const
{
    return QFontMetrics(Font).horizontalAdvance(text);
}

// The height is the font's line height; the text is ignored.
int TCanvas::TextHeight(const QString &) const
{
    return QFontMetrics(Font).height();
}
