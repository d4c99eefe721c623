/*
 * Gives a control a caption label that lives beside it in the same parent and follows its size,
 * position, visibility, enabled state and layout direction. TCaptionAnchor owns the label once
 * Attach is called. It recomputes the label's spot with CaptionLabelPos from the control's events,
 * which the control must feed to ControlEvent. The label calls back into the anchor through fPlace
 * whenever its own size changes. Renaming the control retitles a label that still shows the old
 * name.
 */
#include "CaptionLabel.h"

#include <QEvent>
#include <QWidget>

QString AplicaCharCase(const QString &Texto, TEditCharCase CharCase)
{
    switch (CharCase) {
    case ecUpperCase:
        return Texto.toUpper();
    case ecLowerCase:
        return Texto.toLower();
    case ecNormal:
        break;
    }
    return Texto;
}

// Example: a control at (10,20) sized 100x24 with a 40x16 label and spacing 3 puts lpLeft at
// (10-40-3, 20+(24-16)/2) = (-33, 24).
QPoint CaptionLabelPos(const QRect &Control, const QSize &Label, TLabelPosition Position, int Spacing)
{
    const int L = Control.x();
    const int T = Control.y();
    switch (Position) {
    case lpAbove:
        return {L, T - Label.height() - Spacing};
    case lpBelow:
        return {L, T + Control.height() + Spacing};
    case lpLeft:
        // Integer division truncates toward zero, also for a label taller than the control.
        return {L - Label.width() - Spacing, T + (Control.height() - Label.height()) / 2};
    case lpRight:
        return {L + Control.width() + Spacing, T + (Control.height() - Label.height()) / 2};
    }
    return {L, T};
}

// The label is a sibling of the control, not a child, so it can sit outside the control's
// rectangle; its first caption is the control's object name.
TCaptionLabel::TCaptionLabel(QWidget *Control, const QString &Name)
    : QLabel(Control ? Control->parentWidget() : nullptr)
{
    setObjectName(Name);
    QLabel::setText(Control ? Control->objectName() : QString());
    setBuddy(Control);
    AutoSize();
}

void TCaptionLabel::SetCaption(const QString &Value)
{
    QLabel::setText(Value);
    AutoSize();
}

void TCaptionLabel::changeEvent(QEvent *Event)
{
    QLabel::changeEvent(Event);
    if (Event->type() == QEvent::FontChange)
        AutoSize();
}

void TCaptionLabel::AutoSize()
{
    // fPlace stays empty until Attach, so sizing during construction does not move the label.
    adjustSize();
    if (fPlace)
        fPlace();
}

TCaptionAnchor::TCaptionAnchor(QWidget *Control) : fControl(Control), fOldName(Control->objectName())
{
    QObject::connect(Control, &QObject::objectNameChanged, Control,
                     [this](const QString &NewName) { ControlRenamed(NewName); });
}

TCaptionAnchor::~TCaptionAnchor()
{
    delete fLabel.data();
}

void TCaptionAnchor::Attach(TCaptionLabel *Label)
{
    Q_ASSERT(!fLabel);
    fLabel = Label;
    // The callback holds the anchor by pointer; the anchor's destructor deletes the label, so the
    // label never outlives it.
    Label->fPlace = [this] { Place(); };
    Label->setEnabled(fControl->isEnabled());
    Label->setLayoutDirection(fControl->layoutDirection());
    Place();
}

void TCaptionAnchor::SetPosition(TLabelPosition Value)
{
    // Before Attach the position is dropped, while SetSpacing stores its value anyway.
    if (!fLabel)
        return;
    fPosition = Value;
    Place();
}

void TCaptionAnchor::SetSpacing(int Value)
{
    fSpacing = Value;
    Place();
}

void TCaptionAnchor::Place()
{
    if (fLabel)
        fLabel->move(CaptionLabelPos(fControl->geometry(), fLabel->size(), fPosition, fSpacing));
}

void TCaptionAnchor::ControlEvent(const QEvent *Event)
{
    if (!fLabel)
        return;
    switch (Event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
        Place();
        break;
    case QEvent::ParentChange:
        fLabel->setParent(fControl->parentWidget());
        if (fLabel->parentWidget())
            fLabel->show();
        Place();
        break;
    case QEvent::Show:
    case QEvent::Hide:
        // A label without a parent would become a window of its own.
        if (fLabel->parentWidget())
            fLabel->setVisible(!fControl->isHidden());
        break;
    case QEvent::EnabledChange:
        fLabel->setEnabled(fControl->isEnabled());
        break;
    case QEvent::LayoutDirectionChange:
        fLabel->setLayoutDirection(fControl->layoutDirection());
        break;
    default:
        break;
    }
}

void TCaptionAnchor::ControlRenamed(const QString &NewName)
{
    if (fLabel) {
        const QString caption = fLabel->Caption();
        // A caption set to other text survives a rename; an empty one, or one equal to the old
        // name ignoring case, takes the new name.
        if (caption.isEmpty() || caption.compare(fOldName, Qt::CaseInsensitive) == 0)
            fLabel->SetCaption(NewName);
    }
    fOldName = NewName;
}
