// What belongs to the open box or dialog: its own widgets, and the windows it opens for
// them, which are windows of their own: a drop-down list, a context menu (both children of
// the widget they serve) and a completer's list (a window without parent, found through the
// completer of a box of the dialog). Everything else is another window and gets nothing.
#include "screens/job_input_guard.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QEvent>
#include <QLineEdit>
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
        case QEvent::InputMethod:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::Close:
            return true;
        default:
            return false;
    }
}

bool within(const QWidget* widget, const QWidget* ancestor) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (w == ancestor) return true;
    }
    return false;
}

// True when `window` is the list of a completer that serves a box of `modal`.
bool is_completer_list_of(const QWidget* window, const QWidget* modal) {
    const auto* list = qobject_cast<const QAbstractItemView*>(window);
    if (!list || !list->model()) return false;
    auto serves = [list](const QCompleter* c) {
        return c && c->completionModel() == list->model();
    };
    for (const QCompleter* c : modal->findChildren<QCompleter*>()) {
        if (serves(c)) return true;
    }
    for (const QLineEdit* box : modal->findChildren<QLineEdit*>()) {
        if (serves(box->completer())) return true;
    }
    return false;
}

bool belongs_to(const QWidget* widget, const QWidget* modal) {
    const QWidget* window = widget->window();
    if (within(window, modal)) return true;
    return window->windowType() == Qt::Popup && is_completer_list_of(window, modal);
}

}  // namespace

bool JobInputGuard::eventFilter(QObject* watched, QEvent* event) {
    if (!is_input(event->type())) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget) return false;  // the widget gets its own turn
    const QWidget* modal = QApplication::activeModalWidget();
    if (modal && belongs_to(widget, modal)) return false;  // the port's own box or dialog
    event->ignore();  // a close request stays unanswered: the window stays open
    return true;
}

}  // namespace screens
