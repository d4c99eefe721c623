#pragma once
// Keys as the classic desktop numbers them. A Qt key event stands for the classic pair of
// a key-down (a virtual-key code) and the characters the key types; both are derived here
// so every control sees them the same way.

#include <QString>
#include <Qt>
#include <cstdint>

class QKeyEvent;

// The virtual-key codes the system's rules name.
enum : std::uint16_t {
    VK_BACK = 0x08,
    VK_TAB = 0x09,
    VK_RETURN = 0x0D,
    VK_SHIFT = 0x10,
    VK_CONTROL = 0x11,
    VK_MENU = 0x12,
    VK_ESCAPE = 0x1B,
    VK_SPACE = 0x20,
    VK_PRIOR = 0x21,
    VK_NEXT = 0x22,
    VK_END = 0x23,
    VK_HOME = 0x24,
    VK_LEFT = 0x25,
    VK_UP = 0x26,
    VK_RIGHT = 0x27,
    VK_DOWN = 0x28,
    VK_INSERT = 0x2D,
    VK_DELETE = 0x2E,
    VK_NUMPAD0 = 0x60,
    VK_MULTIPLY = 0x6A,
    VK_ADD = 0x6B,
    VK_SUBTRACT = 0x6D,
    VK_DECIMAL = 0x6E,
    VK_DIVIDE = 0x6F,
    VK_F1 = 0x70,
    VK_OEM_PLUS = 0xBB,
    VK_OEM_COMMA = 0xBC,
    VK_OEM_MINUS = 0xBD,
    VK_OEM_PERIOD = 0xBE,
    // A key with no code of its own (a dead key, a key only an input method knows).
    VK_DESCONHECIDA = 0xFF,
};

namespace plat {

// The virtual-key code of the key; never 0 (a key with no code is VK_DESCONHECIDA).
std::uint16_t TeclaVirtual(const QKeyEvent &Event);

// The Qt key for a virtual-key code, for a key a rule turned into another; Qt::Key_unknown
// when there is none.
Qt::Key QtKey(std::uint16_t Key);

// What the key types, as the classic desktop derives it: Ctrl with a letter is the control
// code (Ctrl+V is 22), Enter is CR, Backspace BS, Esc ESC; a key that types nothing (an
// arrow, a function key, Ctrl with a digit) gives an empty text.
QString CaracteresDaTecla(const QKeyEvent &Event);

} // namespace plat
