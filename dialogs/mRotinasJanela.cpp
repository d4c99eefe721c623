// TmRot's members that take a widget: the first library with windows defines them, so
// the utility library itself needs no Qt Widgets.

#include "mRotinas.h"

#include <QFrame>
#include <QGroupBox>
#include <QStackedWidget>
#include <QWidget>
#include <algorithm>

namespace {
// A control's own Enabled and Visible flags, not those inherited from its parents.
bool OwnEnabled(const QWidget *w)
{
    return !w->testAttribute(Qt::WA_ForceDisabled);
}
bool OwnVisible(const QWidget *w)
{
    return !w->isHidden();
}

bool IsContainer(const QWidget *w)
{
    // Group boxes and plain panels hand the focus on; other frames are controls.
    return qobject_cast<const QGroupBox *>(w) || w->metaObject() == &QFrame::staticMetaObject;
}

// Position of each widget in its window's tab chain.
int TabIndex(QWidget *w)
{
    QWidget *start = w->window();
    int i = 0;
    for (QWidget *p = start->nextInFocusChain(); p && p != start; p = p->nextInFocusChain(), ++i)
        if (p == w)
            return i;
    return i + 1;
}
} // namespace

bool TmRot::CanFocus(QWidget *pControle)
{
    for (const QWidget *w = pControle; w; w = w->parentWidget())
        if (!OwnEnabled(w) || !OwnVisible(w))
            return false;
    return true;
}

bool TmRot::SetFocus(QWidget *pControle)
{
    if (!pControle)
        return false;
    if (IsContainer(pControle)) {
        QList<QWidget *> children = pControle->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        std::stable_sort(children.begin(), children.end(),
                         [](QWidget *a, QWidget *b) { return TabIndex(a) < TabIndex(b); });
        for (QWidget *child : children)
            if (SetFocus(child))
                return true;
    }
    if (!CanFocus(pControle))
        return false;
    // Bring forward every page that holds the control, outermost first.
    QList<QWidget *> chain;
    for (QWidget *w = pControle; w; w = w->parentWidget())
        chain.prepend(w);
    for (qsizetype i = 0; i + 1 < chain.size(); ++i)
        if (auto *stack = qobject_cast<QStackedWidget *>(chain[i]))
            stack->setCurrentWidget(chain[i + 1]);
    if (pControle->focusPolicy() != Qt::NoFocus && pControle->isEnabled() && pControle->isVisible())
        pControle->setFocus(Qt::OtherFocusReason);
    return true;
}
