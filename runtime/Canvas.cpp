/*
 * Measures text with the stored font's metrics; the height is the font's line height, whatever the
 * text.
 */
#include "Canvas.h"

#include <QFontMetrics>

TCanvas::TCanvas() = default;
TCanvas::TCanvas(const QFont &font) : Font(font) {}

int TCanvas::TextWidth(const QString &text) const
{
    return QFontMetrics(Font).horizontalAdvance(text);
}

int TCanvas::TextHeight(const QString &) const
{
    return QFontMetrics(Font).height();
}
