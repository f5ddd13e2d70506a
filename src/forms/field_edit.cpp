// Typed keys go through the filter one by one (a swallowed key never reaches the box, a
// changed one is inserted in its changed form); paste, drop and input-method text are
// inserted through the same filter instead of the box's own insertion.
#include "forms/field_edit.h"

#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <memory>
#include <utility>

#include "forms/input_fields.h"

namespace forms {
namespace {

QString from_code(int code) {
    const char32_t c = static_cast<char32_t>(code);
    return QString::fromUcs4(&c, 1);
}

// The paste entry of the box's standard menu: by its name where the toolkit names it, else by
// its caption (the shortcut follows a tab).
QAction* paste_action(const QMenu& menu) {
    const QString caption = QLineEdit::tr("&Paste");
    for (QAction* action : menu.actions()) {
        if (action->objectName() == "edit-paste" || action->text().section('\t', 0, 0) == caption) {
            return action;
        }
    }
    return nullptr;
}

}  // namespace

FieldEdit::FieldEdit(QWidget* parent) : QLineEdit(parent) {}

void FieldEdit::set_key_filter(KeyFilter key_filter) { own_filter_ = std::move(key_filter); }

int FieldEdit::filter(int code, const std::string& text) const {
    return own_filter_ ? own_filter_(code, text) : filter_field_key(this, code, text);
}

void FieldEdit::insert_filtered(const QString& text) {
    // Room for what the box can still take: the rest of a long text would be cut anyway.
    const qsizetype room = maxLength() - (this->text().size() - selectedText().size());
    QString accepted;
    for (char32_t c : text.toUcs4()) {
        if (accepted.size() >= room) break;
        if (c < 0x20 || c == 0x7F) continue;
        const std::string before = (this->text() + accepted).toStdString();
        int r = filter(static_cast<int>(c), before);
        if (r > 0) accepted += from_code(r);
    }
    if (!accepted.isEmpty()) insert(accepted);
}

void FieldEdit::paste_filtered(QClipboard::Mode mode) {
    if (isReadOnly()) return;
    insert_filtered(QGuiApplication::clipboard()->text(mode));
}

void FieldEdit::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Paste)) {
        paste_filtered(QClipboard::Clipboard);
        event->accept();
        return;
    }
    // Delete is a key, not a character: it never reaches the filter.
    const QString typed = event->text();
    if (typed.isEmpty() || typed == QChar(0x7F) || event->key() == Qt::Key_Delete) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    QString out;
    bool changed = false;
    const std::string before = text().toStdString();
    for (char32_t c : typed.toUcs4()) {
        int r = filter(static_cast<int>(c), before);
        if (r <= 0) {
            event->accept();  // swallowed
            return;
        }
        changed = changed || r != static_cast<int>(c);
        out += from_code(r);
    }
    if (!changed) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    insert(out);
    event->accept();
}

void FieldEdit::inputMethodEvent(QInputMethodEvent* event) {
    if (event->commitString().isEmpty()) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    insert_filtered(event->commitString());
    event->accept();
}

void FieldEdit::dropEvent(QDropEvent* event) {
    if (isReadOnly() || !event->mimeData()->hasText()) {
        event->ignore();
        return;
    }
    setCursorPosition(cursorPositionAt(event->position().toPoint()));
    insert_filtered(event->mimeData()->text());
    event->acceptProposedAction();
    setFocus(Qt::MouseFocusReason);
}

void FieldEdit::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
        paste_filtered(QClipboard::Selection);
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void FieldEdit::contextMenuEvent(QContextMenuEvent* event) {
    std::unique_ptr<QMenu> menu(createStandardContextMenu());
    if (QAction* paste = paste_action(*menu)) {
        paste->disconnect();
        connect(paste, &QAction::triggered, this,
                [this] { paste_filtered(QClipboard::Clipboard); });
    }
    menu->exec(event->globalPos());
}

}  // namespace forms
