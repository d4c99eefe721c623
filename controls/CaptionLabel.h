#pragma once
// What the labelled combo and edit share: their setting enumerations, the caption label
// and the anchor that keeps the label beside its control.
//
// The label is a sibling of its control (same parent), so it can sit outside the
// control's own rectangle; the control owns it and deletes it.

#include <QLabel>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <functional>

class QEvent;

enum TLabelPosition { lpAbove, lpBelow, lpLeft, lpRight };

// The key filter of a control (the filters themselves come with the keyboard rules).
enum TInputType { itNumeros, itDinheiro, itNormal, itLetras };

enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };

// Text as a control with this character case shows it.
QString AplicaCharCase(const QString &Texto, TEditCharCase CharCase);

// Top-left corner of a label of size `Label` placed beside a control whose geometry in
// the common parent is `Control`.
QPoint CaptionLabelPos(const QRect &Control, const QSize &Label, TLabelPosition Position, int Spacing);

class TCaptionLabel : public QLabel {
    Q_OBJECT
public:
    QString Caption() const { return text(); }
    // Sets the text, sizes the label to it and has the owner place it again.
    void SetCaption(const QString &Value);
    // QLabel::setText is not virtual: through this type a new text still sizes the label.
    void setText(const QString &Value) { SetCaption(Value); }

    // Position is read-only: only the owning control moves the label.
    int Left() const { return x(); }
    int Top() const { return y(); }
    int Width() const { return width(); }
    int Height() const { return height(); }
    // Size setters keep the label's left and top.
    void SetWidth(int Value) { resize(Value, height()); }
    void SetHeight(int Value) { resize(width(), Value); }

protected:
    TCaptionLabel(QWidget *Control, const QString &Name);
    void changeEvent(QEvent *Event) override;

private:
    friend class TCaptionAnchor;
    void AutoSize();

    std::function<void()> fPlace; // set by the anchor
};

// Keeps a control's caption label glued to it. The control forwards each of its events
// here after handling them itself.
class TCaptionAnchor {
public:
    explicit TCaptionAnchor(QWidget *Control);
    ~TCaptionAnchor();
    TCaptionAnchor(const TCaptionAnchor &) = delete;
    TCaptionAnchor &operator=(const TCaptionAnchor &) = delete;

    // Takes ownership of the label; does nothing when a label is already attached.
    void Attach(TCaptionLabel *Label);
    TCaptionLabel *Label() const { return fLabel.data(); }

    TLabelPosition Position() const { return fPosition; }
    void SetPosition(TLabelPosition Value);
    int Spacing() const { return fSpacing; }
    void SetSpacing(int Value);

    void Place();
    void ControlEvent(const QEvent *Event);

private:
    void ControlRenamed(const QString &NewName);

    QWidget *fControl;
    QPointer<TCaptionLabel> fLabel;
    TLabelPosition fPosition = lpAbove;
    int fSpacing = 3;
    QString fOldName;
};
