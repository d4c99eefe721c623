// The widget form of TCanvas lives with the widget services, so that text measurement
// alone needs no Qt Widgets.
#include "Canvas.h"

#include <QWidget>

TCanvas::TCanvas(const QWidget *widget) : Font(widget ? widget->font() : QFont()) {}
