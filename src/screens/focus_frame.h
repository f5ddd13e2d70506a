// A frame in the desktop's highlight colour around the grid or button of a window that has
// the keyboard focus, so that its focus shows as clearly as a text box's focus colour. It
// draws over the control and takes no input; the controls keep the colours EDI.ini sets.
#pragma once

#include <QPointer>
#include <QWidget>

namespace screens {

class FocusFrame : public QWidget {
    Q_OBJECT
  public:
    // Follows the focus among the grids and buttons of `window` (which owns the frame).
    explicit FocusFrame(QWidget* window);

    // The control the frame is drawn around; nullptr while none of them has the focus.
    QWidget* target() const { return target_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void follow(QWidget* focused);
    void place();

    QPointer<QWidget> target_;
};

}  // namespace screens
