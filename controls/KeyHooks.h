#pragma once
// The key pipeline both labelled controls share: the key-down hook, the character hook
// and the character case run before the control's own handling of a key.

#include "CaptionLabel.h"

#include <QKeyEvent>
#include <functional>

struct TKeyHooks {
    std::function<bool(int &Key, Qt::KeyboardModifiers Shift)> KeyDown;
    std::function<bool(QChar &Key)> KeyPress;
    bool AplicaCase = true;
    TEditCharCase CharCase = ecNormal;
    std::function<void(QKeyEvent *)> Base; // the control's own keyPressEvent
};

// Runs the hooks; a hook that refuses (or zeroes the key) drops the key, and an error a
// hook raises (EAbort included) is reported and drops it too: nothing leaves the handler.
void ProcessaTecla(QKeyEvent *Event, const TKeyHooks &Hooks);
