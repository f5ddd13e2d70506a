#include "screens/job_input_guard.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace screens {
namespace {

bool is_input(QEvent::Type type) {
    switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
        case QEvent::ShortcutOverride:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::Close:
            return true;
        default:
            return false;
    }
}

}  // namespace

bool JobInputGuard::eventFilter(QObject* watched, QEvent* event) {
    if (!is_input(event->type())) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget) return false;  // the widget gets its own turn
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && widget->window() == modal) return false;  // the port's own box or dialog
    event->ignore();  // a close request stays unanswered: the window stays open
    return true;
}

}  // namespace screens
