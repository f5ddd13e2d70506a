// The focus frame of a window's grids and buttons (see focus_frame.h).
#include "screens/focus_frame.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QPainter>

namespace screens {
namespace {

// Keeps a transparent child widget laid around whichever grid or button has the focus. Each focus
// change of the application goes to follow, which picks the control and stores it in target_;
// place then fits the frame to it, and the event filter on that control calls place again when it
// moves, resizes, shows or hides. paintEvent draws only the border.
constexpr int kWidth = 2;  // pixels of the frame, drawn just outside the control

bool shows_frame(const QWidget* w) {
    return qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QAbstractButton*>(w);
}

}  // namespace

FocusFrame::FocusFrame(QWidget* window) : QWidget(window) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { follow(now); });
}

void FocusFrame::follow(QWidget* focused) {
    QWidget* window = parentWidget();
    // A grid's cell editor or viewport counts as the grid.
    while (focused && focused != window && !shows_frame(focused)) focused = focused->parentWidget();
    // The window itself and controls of other windows, such as a dialog's button, give nullptr,
    // which hides the frame.
    QWidget* next =
        focused && focused != window && window->isAncestorOf(focused) ? focused : nullptr;
    if (next == target_) return;
    if (target_) target_->removeEventFilter(this);
    target_ = next;
    if (!target_) {
        hide();
        return;
    }
    target_->installEventFilter(this);
    place();
}

void FocusFrame::place() {
    if (!target_ || !target_->isVisible()) {
        hide();
        return;
    }
    const QPoint origin = target_->mapTo(parentWidget(), QPoint(0, 0));
    // A 100 by 30 control at (10, 20) gets a frame at (8, 18) of 104 by 34.
    setGeometry(QRect(origin, target_->size()).adjusted(-kWidth, -kWidth, kWidth, kWidth));
    raise();
    show();
    update();
}

bool FocusFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == target_) {
        switch (event->type()) {
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::Show:
            case QEvent::Hide:
                place();
                break;
            default:
                break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FocusFrame::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QPen pen(palette().color(QPalette::Active, QPalette::Highlight));
    pen.setWidth(kWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // The pen is centred on its path, so moving the path in by half the pen's width, 1 pixel,
    // keeps the full 2 pixels inside the widget.
    p.drawRect(QRectF(rect()).adjusted(kWidth / 2.0, kWidth / 2.0, -kWidth / 2.0, -kWidth / 2.0));
}

}  // namespace screens
