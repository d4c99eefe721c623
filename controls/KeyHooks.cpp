#include "KeyHooks.h"

#include "Application.h"

void ProcessaTecla(QKeyEvent *Event, const TKeyHooks &Hooks)
{
    try {
        int key = Event->key();
        if (!Hooks.KeyDown(key, Event->modifiers()) || key == 0) {
            Event->accept();
            return;
        }
        QString texto = Event->text();
        if (texto.size() == 1) {
            QChar caractere = texto.front();
            if (!Hooks.KeyPress(caractere) || caractere.isNull()) {
                Event->accept();
                return;
            }
            texto = QString(caractere);
        }
        if (Hooks.AplicaCase)
            texto = AplicaCharCase(texto, Hooks.CharCase);
        if (key == Event->key() && texto == Event->text()) {
            Hooks.Base(Event);
            return;
        }
        QKeyEvent repassado(Event->type(), key, Event->modifiers(), Event->nativeScanCode(), Event->nativeVirtualKey(),
                            Event->nativeModifiers(), texto, Event->isAutoRepeat(),
                            static_cast<quint16>(Event->count()), Event->device());
        Hooks.Base(&repassado);
        Event->setAccepted(repassado.isAccepted());
    } catch (...) {
        Event->accept();
        TApplication::HandleCurrentException();
    }
}
