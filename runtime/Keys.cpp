/*
 * Turns Qt key events into classic virtual-key codes and typed characters, and codes back into Qt
 * keys. The mapping uses three small tables of Qt key and code pairs, searched in order.
 * TeclaVirtual tries the keypad first, then digits and letters, function keys, the shared table
 * and finally shifted digits. QtKey reverses only digits, letters, function keys and the shared
 * table, taking the first matching pair. CaracteresDaTecla does not use the tables; it works from
 * the key and modifiers and falls back on the event's own text.
 */
#include "Keys.h"

#include <QKeyEvent>

namespace plat {
namespace {

struct TPar {
    int qt;
    std::uint16_t vk;
};

// Keys that are the same wherever they are typed.
constexpr TPar kTeclas[] = {
    {Qt::Key_Backspace, VK_BACK},
    {Qt::Key_Tab, VK_TAB},
    {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Return, VK_RETURN},
    {Qt::Key_Enter, VK_RETURN},
    {Qt::Key_Shift, VK_SHIFT},
    {Qt::Key_Control, VK_CONTROL},
    {Qt::Key_Alt, VK_MENU},
    {Qt::Key_Pause, 0x13},
    {Qt::Key_CapsLock, 0x14},
    {Qt::Key_Escape, VK_ESCAPE},
    {Qt::Key_Space, VK_SPACE},
    {Qt::Key_PageUp, VK_PRIOR},
    {Qt::Key_PageDown, VK_NEXT},
    {Qt::Key_End, VK_END},
    {Qt::Key_Home, VK_HOME},
    {Qt::Key_Left, VK_LEFT},
    {Qt::Key_Up, VK_UP},
    {Qt::Key_Right, VK_RIGHT},
    {Qt::Key_Down, VK_DOWN},
    {Qt::Key_Print, 0x2C},
    {Qt::Key_Insert, VK_INSERT},
    {Qt::Key_Delete, VK_DELETE},
    {Qt::Key_Meta, 0x5B},
    {Qt::Key_Menu, 0x5D},
    {Qt::Key_NumLock, 0x90},
    {Qt::Key_ScrollLock, 0x91},
    {Qt::Key_Semicolon, 0xBA},
    {Qt::Key_Colon, 0xBA},
    {Qt::Key_Ccedilla, 0xBA},
    {Qt::Key_Equal, VK_OEM_PLUS},
    {Qt::Key_Plus, VK_OEM_PLUS},
    {Qt::Key_Comma, VK_OEM_COMMA},
    {Qt::Key_Less, VK_OEM_COMMA},
    {Qt::Key_Minus, VK_OEM_MINUS},
    {Qt::Key_Underscore, VK_OEM_MINUS},
    {Qt::Key_Period, VK_OEM_PERIOD},
    {Qt::Key_Greater, VK_OEM_PERIOD},
    {Qt::Key_Slash, 0xBF},
    {Qt::Key_Question, 0xBF},
    {Qt::Key_QuoteLeft, 0xC0},
    {Qt::Key_AsciiTilde, 0xC0},
    {Qt::Key_BracketLeft, 0xDB},
    {Qt::Key_BraceLeft, 0xDB},
    {Qt::Key_Backslash, 0xDC},
    {Qt::Key_Bar, 0xDC},
    {Qt::Key_BracketRight, 0xDD},
    {Qt::Key_BraceRight, 0xDD},
    {Qt::Key_Apostrophe, 0xDE},
    {Qt::Key_QuoteDbl, 0xDE},
};

// The keypad has codes of its own.
constexpr TPar kTeclado[] = {
    {Qt::Key_Asterisk, VK_MULTIPLY}, {Qt::Key_Plus, VK_ADD},      {Qt::Key_Minus, VK_SUBTRACT},
    {Qt::Key_Period, VK_DECIMAL},    {Qt::Key_Comma, VK_DECIMAL}, {Qt::Key_Slash, VK_DIVIDE},
};

// Shifted digits on the main row carry the digit's key.
constexpr TPar kDigitosComShift[] = {
    {Qt::Key_Exclam, '1'},    {Qt::Key_At, '2'},          {Qt::Key_NumberSign, '3'}, {Qt::Key_Dollar, '4'},
    {Qt::Key_Percent, '5'},   {Qt::Key_AsciiCircum, '6'}, {Qt::Key_Ampersand, '7'},  {Qt::Key_Asterisk, '8'},
    {Qt::Key_ParenLeft, '9'}, {Qt::Key_ParenRight, '0'},
};

} // namespace

std::uint16_t TeclaVirtual(const QKeyEvent &Event)
{
    const int k = Event.key();
    // Qt reports keypad digits and operators with the same keys as the main row and sets only
    // KeypadModifier, so they are checked first: keypad 5 gives VK_NUMPAD0 + 5. Keypad keys not in
    // kTeclado, such as Enter, fall through to the shared tables.
    const bool teclado = Event.modifiers().testFlag(Qt::KeypadModifier);
    if (teclado) {
        if (k >= Qt::Key_0 && k <= Qt::Key_9)
            return static_cast<std::uint16_t>(VK_NUMPAD0 + (k - Qt::Key_0));
        for (const TPar &p : kTeclado)
            if (p.qt == k)
                return p.vk;
    }
    // Qt's codes for '0'-'9' and 'A'-'Z' match the virtual-key codes, and Qt reports a letter as
    // its capital whether or not Shift is held.
    if ((k >= Qt::Key_0 && k <= Qt::Key_9) || (k >= Qt::Key_A && k <= Qt::Key_Z))
        return static_cast<std::uint16_t>(k);
    // F1 to F24 are consecutive in both numberings, so F5 gives VK_F1 + 4.
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24)
        return static_cast<std::uint16_t>(VK_F1 + (k - Qt::Key_F1));
    for (const TPar &p : kTeclas)
        if (p.qt == k)
            return p.vk;
    // Searched after kTeclas, so a Qt key found in both would take the kTeclas code. Key_Asterisk
    // is only here, so outside the keypad it gives '8'.
    for (const TPar &p : kDigitosComShift)
        if (p.qt == k)
            return p.vk;
    // Latin-1 letters (Qt's key is the capital's code) have no key of their own here.
    return VK_DESCONHECIDA;
}

Qt::Key QtKey(std::uint16_t Key)
{
    // Only the first pair with a code is returned, so VK_TAB gives Key_Tab and VK_RETURN gives
    // Key_Return. Keypad and shifted-digit codes are not searched and give Qt::Key_unknown.
    if ((Key >= '0' && Key <= '9') || (Key >= 'A' && Key <= 'Z'))
        return static_cast<Qt::Key>(Key);
    if (Key >= VK_F1 && Key < VK_F1 + 24)
        return static_cast<Qt::Key>(Qt::Key_F1 + (Key - VK_F1));
    for (const TPar &p : kTeclas)
        if (p.vk == Key)
            return static_cast<Qt::Key>(p.qt);
    return Qt::Key_unknown;
}

QString CaracteresDaTecla(const QKeyEvent &Event)
{
    const int k = Event.key();
    // KeypadModifier is dropped so that keypad keys are judged only by Ctrl and Alt.
    const Qt::KeyboardModifiers m = Event.modifiers() & ~Qt::KeypadModifier;
    const bool ctrl = m.testFlag(Qt::ControlModifier);
    const bool alt = m.testFlag(Qt::AltModifier);
    // Ctrl changes Enter from CR to LF and Backspace from BS to DEL.
    if (k == Qt::Key_Return || k == Qt::Key_Enter)
        return QString(QChar(ctrl ? u'\n' : u'\r'));
    if (k == Qt::Key_Backspace)
        return QString(QChar(ctrl ? char16_t(0x7F) : u'\b'));
    if (k == Qt::Key_Escape)
        return QString(QChar(char16_t(0x1B)));
    if (k == Qt::Key_Tab || k == Qt::Key_Backtab)
        return QString(QChar(u'\t'));
    // Ctrl+Alt is the desktop's AltGr: it types what the text says.
    if (ctrl && !alt) {
        if (k >= Qt::Key_A && k <= Qt::Key_Z)
            return QString(QChar(char16_t(k - Qt::Key_A + 1)));
        if (k == Qt::Key_BracketLeft)
            return QString(QChar(char16_t(0x1B)));
        if (k == Qt::Key_Backslash)
            return QString(QChar(char16_t(0x1C)));
        if (k == Qt::Key_BracketRight)
            return QString(QChar(char16_t(0x1D)));
        return {};
    }
    // Alt with a key is a menu or button accelerator, never typed text.
    if (alt)
        return {};
    // Qt fills the text of keys that type nothing with control characters of its own
    // (Delete gives DEL): only printable text counts.
    const QString texto = Event.text();
    // A single control character anywhere in the text makes the whole result empty.
    for (QChar c : texto)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return {};
    return texto;
}

} // namespace plat
