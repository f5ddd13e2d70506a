// While another window is active the window system tells the focused box only that its window
// lost the focus, so the box that had the focus last is remembered: it keeps its colour until
// another box of the window, or another control, takes the focus.
#include "forms/focus_colour.h"

#include <QFocusEvent>

#include "forms/input_fields.h"

namespace forms {

void FocusColour::box_focus_event(QLineEdit* box, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        if (box == focused_box_) return;
        leave_focused_box();
        focused_box_ = box;
        TXT_GOTFOCUS(box);
        return;
    }
    const auto reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return;
    focused_box_ = nullptr;
    TXT_LOSTFOCUS(box);
}

void FocusColour::leave_focused_box() {
    if (!focused_box_) return;
    TXT_LOSTFOCUS(focused_box_);
    focused_box_ = nullptr;
}

void FocusColour::restyled() {
    if (focused_box_) TXT_COLOR_SET(focused_box_, "1");
}

}  // namespace forms
