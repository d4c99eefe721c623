#pragma once
// The small pictures of the dialog window, drawn as simple vector glyphs.

#include <QPixmap>

namespace glyphs {
QPixmap Pushpin(int size = 16);
QPixmap ChevronDown(int width = 17, int height = 16);
QPixmap ChevronUp(int width = 17, int height = 16);
} // namespace glyphs
