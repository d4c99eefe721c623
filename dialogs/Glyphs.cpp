/*
 * Draws the small glyphs on transparent pixmaps with an antialiased painter: a down or up chevron
 * from one shared routine, and a red pushpin with a tilted head laid out on a 16-unit grid.
 */
#include "Glyphs.h"

#include <QPainter>
#include <QPainterPath>

namespace glyphs {
namespace {
QPixmap Blank(int w, int h)
{
    QPixmap p(w, h);
    p.fill(Qt::transparent);
    return p;
}

QPixmap Chevron(int w, int h, bool down)
{
    QPixmap pix = Blank(w, h);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x30, 0x30, 0x30), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // For the default 17x16: cx 8.5, half about 4.8, top 5.6 and bottom 10.4, so the stroke spans
    // 28% of the width on each side.
    const qreal cx = w / 2.0, top = h * 0.35, bottom = h * 0.65, half = w * 0.28;
    QPainterPath path;
    if (down) {
        path.moveTo(cx - half, top);
        path.lineTo(cx, bottom);
        path.lineTo(cx + half, top);
    } else {
        path.moveTo(cx - half, bottom);
        path.lineTo(cx, top);
        path.lineTo(cx + half, bottom);
    }
    p.drawPath(path);
    return pix;
}
} // namespace

QPixmap Pushpin(int size)
{
    QPixmap pix = Blank(size, size);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    // One grid unit per pixel at size 16; size 32 doubles every coordinate and pen width.
    const qreal s = size / 16.0;
    // Needle.
    p.setPen(QPen(QColor(0x55, 0x55, 0x55), 1.4 * s, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(5 * s, 11 * s), QPointF(1.5 * s, 14.5 * s));
    // Head, tilted.
    p.translate(9 * s, 7 * s);
    p.rotate(45);
    p.setPen(QPen(QColor(0x8B, 0x10, 0x10), 1 * s));
    p.setBrush(QColor(0xD0, 0x20, 0x20));
    p.drawRoundedRect(QRectF(-2.5 * s, -6 * s, 5 * s, 8 * s), 1.5 * s, 1.5 * s);
    p.drawRect(QRectF(-4.5 * s, 2 * s, 9 * s, 1.8 * s));
    return pix;
}

QPixmap ChevronDown(int width, int height)
{
    return Chevron(width, height, true);
}
QPixmap ChevronUp(int width, int height)
{
    return Chevron(width, height, false);
}

} // namespace glyphs
