#pragma once
// The paths by which text reaches a line edit without a key: the context menu's paste,
// the desktop's selection (middle button) and a drop. Each control sends them through its
// own cleaning rules.

#include <QPoint>
#include <functional>

class QLineEdit;
class QMouseEvent;

// Opens the edit's standard context menu with its paste action sent to Colar instead.
void AbreMenuDeContexto(QLineEdit *Edit, const QPoint &Global, const std::function<void()> &Colar);

// Whether this button release pastes the desktop's selection (the middle button, where the
// desktop has a selection).
bool ColaSelecao(const QMouseEvent *Event);
