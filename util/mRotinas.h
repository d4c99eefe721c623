#pragma once
// TmRot: miscellaneous routines of the GUI thread.

#include <QString>
#include <QVariant>
#include <cstdint>

class QWidget;

class TmRot {
public:
    TmRot() = delete;

    static QString IfThen(bool Condicao, const QString &RTrue, const QString &RFalse);
    static int IfThen(bool Condicao, int RTrue, int RFalse);
    static QWidget *IfThen(bool Condicao, QWidget *RTrue, QWidget *RFalse);
    static bool IfThen(bool Condicao, bool RTrue, bool RFalse);
    static QChar IfThen(bool Condicao, QChar RTrue, QChar RFalse);
    static QVariant IfThen(bool Condicao, const QVariant &RTrue, const QVariant &RFalse);
    // A narrow literal would silently pick the Boolean overload.
    static void IfThen(bool, const char *, const char *) = delete;

    // Waits at least MSecs milliseconds while timers, clicks and paints keep running.
    // Pending messages run at least once, also for 0. The wait sleeps in the event loop
    // rather than spinning, so no core is kept busy.
    static void Delay(std::uint32_t MSecs);

    // The two below work on windows: they are defined by brundal::dialogs.
    // True when the control and every parent up the chain are enabled and visible.
    static bool CanFocus(QWidget *pControle);
    // Gives the control the focus; a group box or panel passes it to its first child
    // (in tab order) that takes it.
    static bool SetFocus(QWidget *pControle);
};

class mRot : public TmRot {};
