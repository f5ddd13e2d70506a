// Mapping of Qt keys to the window system's virtual key codes used by the key handlers.
#include "forms/key_codes.h"

namespace forms {

// Translates Qt keys and modifiers into the numbers that the key handlers compare with. Digits,
// letters and function keys are runs of consecutive codes, so their offset within the run is added
// to its first number: F5 is 112 + 4 = 116, the value of kKeyF5. The remaining keys are listed one
// by one, Backtab sharing the code of Tab, and an unlisted key gives 0.
int vb_key_code(int k) {
    if (k >= Qt::Key_0 && k <= Qt::Key_9) return 48 + (k - Qt::Key_0);
    if (k >= Qt::Key_A && k <= Qt::Key_Z) return 65 + (k - Qt::Key_A);
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return 112 + (k - Qt::Key_F1);
    switch (k) {
        case Qt::Key_Backspace:
            return kKeyBack;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return kKeyTab;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return kKeyReturn;
        case Qt::Key_Shift:
            return kKeyShift;
        case Qt::Key_Control:
            return kKeyControl;
        case Qt::Key_Alt:
            return kKeyMenu;
        case Qt::Key_Pause:
            return 19;
        case Qt::Key_CapsLock:
            return 20;
        case Qt::Key_Escape:
            return kKeyEscape;
        case Qt::Key_Space:
            return 32;
        case Qt::Key_PageUp:
            return 33;
        case Qt::Key_PageDown:
            return 34;
        case Qt::Key_End:
            return 35;
        case Qt::Key_Home:
            return 36;
        case Qt::Key_Left:
            return 37;
        case Qt::Key_Up:
            return kKeyUp;
        case Qt::Key_Right:
            return 39;
        case Qt::Key_Down:
            return kKeyDown;
        case Qt::Key_Insert:
            return 45;
        case Qt::Key_Delete:
            return 46;
        default:
            return 0;
    }
}

int vb_shift_state(Qt::KeyboardModifiers m) {
    // Each modifier has its own bit, so combinations stay distinct: Shift with Ctrl gives 1 | 2 =
    // 3.
    int s = 0;
    if (m & Qt::ShiftModifier) s |= 1;
    if (m & Qt::ControlModifier) s |= 2;
    if (m & Qt::AltModifier) s |= 4;
    return s;
}

}  // namespace forms
