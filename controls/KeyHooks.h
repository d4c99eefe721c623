#pragma once
// The key pipeline both labelled controls share. One Qt key event stands for the classic
// pair of a key-down and the characters the key types: the key-down step sees the
// virtual-key code, then the character step sees each typed character, then what is left
// reaches the control. Text without a key (an input method's commit) meets the character
// step too.

#include <QChar>
#include <QKeyEvent>
#include <QString>
#include <cstdint>
#include <functional>

class QWidget;

struct TKeyHooks {
    // May change or zero the key, or raise; EAbort drops the key silently.
    std::function<void(std::uint16_t &Key, Qt::KeyboardModifiers Shift)> KeyDown;
    // Once per typed character; may change or zero it, or raise.
    std::function<void(QChar &Key)> KeyPress;
    // The control's own handling of a key: editing keys, the caret, the clipboard.
    std::function<void(QKeyEvent *)> Base;
    // Lands typed text in the control.
    std::function<void(const QString &)> Insere;
};

// An error a step raises is reported (EAbort silently) and drops the key; nothing leaves
// the handler.
void ProcessaTecla(QKeyEvent *Event, const TKeyHooks &Hooks);

// Each code point of Texto through the character step, landing those that survive one by
// one, so each sees the text its predecessors left. A character a step refuses (EAbort) is
// dropped and the next one goes on.
void ProcessaTexto(const QString &Texto, const TKeyHooks &Hooks);

// Moves the focus from Control to the next (or previous) control of its window once the
// current event has been handled, as a Tab posted to it does.
void PostaTab(QWidget *Control, bool Proximo = true);
