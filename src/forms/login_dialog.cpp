// The dialogs' boxes are no fields of CUR_FORM: each carries the form's key filter of its own
// (typed keys, paste, drop and input-method text alike), and the form's event filter plays
// the key preview, the key-up handlers and the got-focus and lost-focus handlers.
#include "forms/login_dialog.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <algorithm>
#include <utility>

#include "forms/input_fields.h"
#include "forms/key_codes.h"
#include "forms/screen_style.h"

namespace forms {

OperatorDialog::OperatorDialog(const char* form_id, std::u32string swallowed, QWidget* parent)
    : QWidget(parent, Qt::Dialog), swallowed_(std::move(swallowed)) {
    setObjectName(form_id);
    setWindowTitle(QString::fromUtf8("オペレータ入力 "));
    if (auto family = font_family_from_text("ＭＳ ゴシック")) {
        QFont f(*family);
        f.setPointSize(9);
        setFont(f);
    }
}

FieldEdit* OperatorDialog::add_box(const char* name, std::int16_t tab_index, int max_length,
                                   bool password, bool auto_tab, const QRect& geometry) {
    auto* box = new FieldEdit(this);
    box->setObjectName(name);
    box->setGeometry(geometry);
    box->setMaxLength(max_length);
    if (password) {
        box->setEchoMode(QLineEdit::Password);
        box->setStyleSheet("QLineEdit { lineedit-password-character: 42; }");  // "*"
    }
    box->set_key_filter([this](int code, const std::string&) {
        return swallowed_.find(static_cast<char32_t>(code)) == std::u32string::npos ? code : 0;
    });
    box->installEventFilter(this);
    if (!boxes_.empty()) setTabOrder(boxes_.back().box, box);
    boxes_.push_back({box, tab_index, auto_tab});
    return box;
}

QLabel* OperatorDialog::add_label(const char* name, const QString& caption, const QRect& geometry) {
    auto* label = new QLabel(caption, this);
    label->setObjectName(name);
    label->setGeometry(geometry);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setTextFormat(Qt::PlainText);  // an operator name shows as it is stored
    return label;
}

const OperatorDialog::Box* OperatorDialog::box_entry(const QWidget* control) const {
    auto it = std::find_if(boxes_.begin(), boxes_.end(),
                           [control](const Box& b) { return b.box == control; });
    return it == boxes_.end() ? nullptr : &*it;
}

std::int16_t OperatorDialog::tab_index_of(const QWidget* control) const {
    const Box* entry = box_entry(control);
    return entry ? entry->tab_index : std::int16_t{-1};
}

FieldEdit* OperatorDialog::active_box() const {
    const Box* entry = box_entry(focusWidget());
    return entry ? entry->box : nullptr;
}

void OperatorDialog::unload() { close(); }

bool OperatorDialog::restyle(FormBack back) {
    if (!FORM_STYLE_SET(this, back)) return false;
    focus_colour_.restyled();
    return true;
}

FieldEdit* OperatorDialog::typed_full_box(int key) const {
    // Tab's release reaches the box that Tab has just moved to, which was not typed full.
    if (key == kKeyUp || key == kKeyDown || key == kKeyReturn || key == kKeyEscape ||
        key == kKeyShift || key == kKeyControl || key == kKeyTab || !isVisible()) {
        return nullptr;
    }
    FieldEdit* box = active_box();
    if (!box || !is_text_box(box)) return nullptr;
    const int max = box->maxLength();
    const bool selected = box->hasSelectedText();
    const int start = selected ? box->selectionStart() : box->cursorPosition();
    const int length = selected ? static_cast<int>(box->selectedText().size()) : 0;
    const bool full = box->text().size() == max &&
                      (start == max || length == max || (start + length == max && length == 1));
    return full ? box : nullptr;
}

void OperatorDialog::select_active_text() {
    if (FieldEdit* box = active_box()) TXT_SELECT_ALL(box);
}

void OperatorDialog::move_to(QWidget* box) { box->setFocus(Qt::TabFocusReason); }

bool OperatorDialog::eventFilter(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    const Box* entry = box_entry(widget);
    if (!entry) return false;
    switch (event->type()) {
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            key_down(vb_key_code(key->key()), vb_shift_state(key->modifiers()));
            return false;  // the box's key press then filters the character
        }
        case QEvent::KeyRelease: {
            auto* key = static_cast<QKeyEvent*>(event);
            // Auto-repeat sends a release with every repeated press; only the last one counts.
            if (key->isAutoRepeat() || !entry->auto_tab || !entry->box->isEnabled()) return false;
            auto_tab(vb_key_code(key->key()));
            return false;
        }
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            focus_colour_.box_focus_event(entry->box, event);
            return false;
        default:
            return false;
    }
}

// Load: the form is centred and its first box takes the focus.
void OperatorDialog::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (loaded_) return;
    loaded_ = true;
    FORM_CENTER(this);
    if (!boxes_.empty()) boxes_.front().box->setFocus(Qt::OtherFocusReason);
}

void OperatorDialog::closeEvent(QCloseEvent* event) {
    event->accept();
    if (!loaded_) return;
    loaded_ = false;
    on_unload();
    forget_contents();
    emit unloaded();
}

// An unloaded form keeps nothing of its last use: a login shown anew never offers the code and
// the password typed before, nor a password change the name of the operator checked before.
void OperatorDialog::forget_contents() {
    focus_colour_.leave_focused_box();
    for (const Box& b : boxes_) b.box->clear();
    for (QLabel* label : findChildren<QLabel*>()) {
        if (label->objectName().startsWith("lbl_")) label->clear();
    }
}

}  // namespace forms
