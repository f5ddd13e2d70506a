// Key codes and shift states as the screens' key handlers know them (13 Enter, 27 Esc,
// 38 Up, 40 Down, 116 F5 ...; shift state 1 Shift, 2 Ctrl, 4 Alt) from Qt key events.
#pragma once

#include <Qt>

namespace forms {

enum KeyCode : int {
    kKeyBack = 8,
    kKeyTab = 9,
    kKeyReturn = 13,
    kKeyShift = 16,
    kKeyControl = 17,
    kKeyMenu = 18,
    kKeyEscape = 27,
    kKeyUp = 38,
    kKeyDown = 40,
    kKeyF5 = 116,
};

// The key code of a Qt key (Return and the keypad's Enter both give 13); 0 for a key
// without a code.
int vb_key_code(int qt_key);

// Shift 1, Ctrl 2, Alt 4; the keypad flag and other modifiers are not part of it.
int vb_shift_state(Qt::KeyboardModifiers modifiers);

}  // namespace forms
