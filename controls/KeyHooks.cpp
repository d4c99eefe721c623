/*
 * Runs one key event through the hooks in order: KeyDown on the virtual key, then KeyPress on the
 * typed characters, then Base or Insere so the control acts. ProcessaTexto does the character step
 * alone for text with no key, one code point at a time. PostaTab queues a Tab or Backtab for the
 * focus to move later.
 */
#include "KeyHooks.h"

#include "Application.h"
#include "Exceptions.h"
#include "Keys.h"

#include <QCoreApplication>
#include <QWidget>

namespace {

bool Controle(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7F;
}

// Runs one step; any error is reported through the application, and false tells the caller to drop
// the key.
template <class F> bool Executa(F &&f)
{
    try {
        f();
        return true;
    } catch (...) {
        TApplication::HandleCurrentException();
        return false;
    }
}

} // namespace

void ProcessaTecla(QKeyEvent *Event, const TKeyHooks &Hooks)
{
    // Accepted before any step, so a key a step drops does not go on to the parent widget.
    Event->accept();
    std::uint16_t key = plat::TeclaVirtual(*Event);
    // Kept to tell whether KeyDown changed the key.
    const std::uint16_t original = key;
    if (!Executa([&] { Hooks.KeyDown(key, Event->modifiers()); }) || key == 0)
        return;

    const QString caracteres = plat::CaracteresDaTecla(*Event);
    if (caracteres.isEmpty()) {
        if (key == original) {
            Hooks.Base(Event);
            return;
        }
        // The key-down step turned the key into another (a combo's Left into Up).
        const Qt::Key novo = plat::QtKey(key);
        if (novo == Qt::Key_unknown)
            return;
        QKeyEvent outro(Event->type(), novo, Event->modifiers() & ~Qt::KeypadModifier);
        Hooks.Base(&outro);
        // The rebuilt event's verdict is copied back, so the original goes on only if the control
        // left the rebuilt one unaccepted.
        Event->setAccepted(outro.isAccepted());
        return;
    }
    // A single control character (Backspace is 8) meets KeyPress alone; printable text goes the
    // per-character way.
    if (caracteres.size() == 1 && Controle(caracteres.front())) {
        QChar c = caracteres.front();
        if (!Executa([&] { Hooks.KeyPress(c); }) || c.isNull())
            return;
        if (c == caracteres.front())
            Hooks.Base(Event); // Backspace, the clipboard keys: the control's own work
        else if (!Controle(c))
            Hooks.Insere(QString(c));
        return;
    }
    ProcessaTexto(caracteres, Hooks);
}

void ProcessaTexto(const QString &Texto, const TKeyHooks &Hooks)
{
    for (qsizetype i = 0; i < Texto.size();) {
        // A surrogate pair is taken as one unit; a lone surrogate is a unit by itself.
        const qsizetype n =
            Texto.at(i).isHighSurrogate() && i + 1 < Texto.size() && Texto.at(i + 1).isLowSurrogate() ? 2 : 1;
        const QString unidade = Texto.mid(i, n);
        i += n;
        // A code point beyond 16 bits meets the steps as its first half, as the classic
        // desktop hands it over; the verdict holds for the whole character.
        QChar c = unidade.front();
        bool abortado = false;
        try {
            Hooks.KeyPress(c);
        } catch (const EAbort &) {
            abortado = true;
        } catch (...) {
            TApplication::HandleCurrentException();
            return;
        }
        if (abortado || c.isNull() || Controle(c))
            continue;
        // An unchanged first half lands with its pair; a changed one lands alone, in place of the
        // whole character.
        Hooks.Insere(c == unidade.front() ? unidade : QString(c));
    }
}

void PostaTab(QWidget *Control, bool Proximo)
{
    if (!Control)
        return;
    // Posted, not sent, so the Tab arrives after the current event is done.
    QCoreApplication::postEvent(Control, Proximo ? new QKeyEvent(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier)
                                                 : new QKeyEvent(QEvent::KeyPress, Qt::Key_Backtab, Qt::ShiftModifier));
}
