// The focus colour of a window's text boxes, kept through the window's focus events: the box
// that takes the focus gets the focus colour and its whole text selected (TXT_GOTFOCUS), the
// box that gives it up the normal colour (TXT_LOSTFOCUS).
#pragma once

#include <QEvent>
#include <QLineEdit>

namespace forms {

class FocusColour {
  public:
    // A focus-in or focus-out of one of the window's boxes. A message box or another window
    // taking the focus for a while is no change of box: the box neither loses nor regains its
    // focus colour and selection.
    void box_focus_event(QLineEdit* box, QEvent* event);
    // The focus went to a control of the window that is none of its boxes, or the window is
    // unloaded: the box that had the focus takes its normal colour.
    void leave_focused_box();
    // The window's boxes were restyled, which gives each the normal colour: the box that has
    // the focus takes the focus colour again.
    void restyled();

  private:
    QLineEdit* focused_box_ = nullptr;  // the box that had its got-focus last
};

}  // namespace forms
