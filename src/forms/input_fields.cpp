// Field table, focus moves and the other operations of the input-field framework. The
// searches look at the field that has the focus on CUR_FORM; when the focus is on any other
// control they do nothing.
#include "forms/input_fields.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

#include "core/database.h"
#include "core/settings.h"
#include "forms/field_format.h"
#include "forms/key_codes.h"
#include "forms/key_filter.h"
#include "forms/screen_style.h"
#include "platform/cp932.h"
#include "platform/operator_port.h"

namespace forms {

// Keeps the field table of the current form and moves the focus through it. Index i means the same
// field in CTRL, FMT and INPUT_MODE, and the operations on the active field first turn the focused
// control into such an index, giving up at -1. A key release goes through AUTO_TAB, which cuts an
// overlong text, decides whether the field is full, runs the registered check and leaves through
// FOCUS_NEXT. The table is global state shared by the screens, so CUR_FORM, CTRL and FIELD_COUNT
// have to describe the same form.
QWidget* CUR_FORM = nullptr;
std::int16_t FIELD_COUNT = 0;
std::vector<QWidget*> CTRL;
std::vector<std::string> FMT;
std::vector<std::string> INPUT_MODE;
// The field last looked at by FOCUS_NEXT or FOCUS_PREV; it changes even when the focus then stays
// where it is.
std::int16_t FIELD_IDX = 0;

namespace {

FieldCheck& field_check_hook() {
    // A local static is built on first use, so a screen may register its check during static
    // initialisation.
    static FieldCheck hook;
    return hook;
}

QLineEdit* text_box_at(int i) {
    if (i < 0 || i >= static_cast<int>(CTRL.size())) return nullptr;
    return qobject_cast<QLineEdit*>(CTRL[i]);
}

// The smaller of the two counts: FIELD_COUNT comes from counting boxes on the form and may exceed
// the entries in CTRL, which the loops must not run past.
int field_count() { return std::min<int>(FIELD_COUNT, static_cast<int>(CTRL.size())); }

// The active field's text is empty or wholly selected.
bool empty_or_wholly_selected(const QWidget* field) {
    auto* box = qobject_cast<const QLineEdit*>(field);
    // A control without a text, such as a combo box, has nothing to edit and may be left by any
    // key.
    if (!box) return true;
    return box->selectedText().size() == box->text().size();
}

// With the tab reason a QLineEdit selects its whole text on entry, so typing replaces it.
void give_focus(QWidget* field) { field->setFocus(Qt::TabFocusReason); }

}  // namespace

void set_field_check_hook(FieldCheck check) { field_check_hook() = std::move(check); }

void FIELD_CHECK(std::int16_t index, std::int16_t& err) {
    if (field_check_hook()) field_check_hook()(index, err);
}

int field_index_of(const QWidget* control) {
    if (!control) return -1;
    for (int i = 0; i < field_count(); ++i) {
        if (CTRL[i] == control) return i;
    }
    return -1;
}

int active_field_index() {
    if (!CUR_FORM) return -1;
    // focusWidget() still names the form's focused child while another window is active.
    return field_index_of(CUR_FORM->focusWidget());
}

bool is_text_box(const QWidget* w) {
    if (!qobject_cast<const QLineEdit*>(w)) return false;
    const QWidget* parent = w->parentWidget();
    return !parent || (!qobject_cast<const QComboBox*>(parent) &&
                       !qobject_cast<const QAbstractSpinBox*>(parent));
}

bool is_usable_field(const QWidget* control) {
    // isHidden() looks at the control's own flag; isVisible() would refuse every field until the
    // form is shown.
    if (!control || !control->isEnabled() || control->isHidden()) return false;
    auto* box = qobject_cast<const QLineEdit*>(control);
    return !(box && box->isReadOnly());
}

void TXT_GOTFOCUS(QLineEdit* control) {
    TXT_COLOR_SET(control, "1");
    TXT_SELECT_ALL(control);
}

void TXT_LOSTFOCUS(QLineEdit* control) { TXT_COLOR_SET(control, "2"); }

void TXT_COLOR_SET(QLineEdit* control, const std::string& mode) {
    auto color =
        color_from_value(mode == "2" ? core::SETTING.TextBackColor : core::SETTING.TextFocusColor);
    if (!color) return;  // a colour the window system cannot take leaves the box as it is
    QPalette p = control->palette();
    p.setColor(QPalette::Base, *color);
    control->setPalette(p);
}

void TXT_SELECT_ALL(QLineEdit* control) {
    if (!control->text().isEmpty()) control->setSelection(0, control->text().size());
}

void FORM_CENTER(QWidget* form) {
    QScreen* screen = form->screen() ? form->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QSize s = screen->geometry().size();
    const QSize f = form->frameGeometry().size();
    form->move((s.width() - f.width()) / 2, (s.height() - f.height()) / 2);
}

void FOCUS_NEXT(int key_code) {
    const int a = active_field_index();
    const int n = field_count();
    if (a < 0) return;
    // Wraps past the last field and stops short of the start: with 4 fields and field 2 active it
    // tries 3, 0, 1.
    for (int k = 1; k < n; ++k) {
        FIELD_IDX = static_cast<std::int16_t>((a + k) % n);
        if (!is_usable_field(CTRL[FIELD_IDX])) continue;
        // Enter and Down leave the field in any state; other keys leave it only when there is no
        // partial edit to disturb. Either way the search ends at the first usable field.
        if (key_code == kKeyReturn || key_code == kKeyDown || empty_or_wholly_selected(CTRL[a])) {
            give_focus(CTRL[FIELD_IDX]);
        }
        return;
    }
}

void FOCUS_PREV(int /*key_code*/) {
    const int a = active_field_index();
    const int n = field_count();
    if (a < 0) return;
    // Only field 0 wraps, to the last field. From field 2 the search tries 1 and 0 and then ends
    // without a move.
    for (int i = a == 0 ? n - 1 : a - 1; i >= 0; --i) {
        FIELD_IDX = static_cast<std::int16_t>(i);
        if (!is_usable_field(CTRL[i])) continue;
        if (empty_or_wholly_selected(CTRL[a])) give_focus(CTRL[i]);
        return;
    }
}

void FORM_CLEAR() { FIELD_COUNT = CUR_FORM ? FORM_CLEAR(CUR_FORM) : std::int16_t{0}; }

std::int16_t FORM_CLEAR(QWidget* form) {
    std::int16_t fields = 0;
    for (QWidget* w : form->findChildren<QWidget*>()) {
        // The line edit inside an editable combo box fails this test, so the combo box is counted
        // once, and its selection is kept.
        if (is_text_box(w)) {
            qobject_cast<QLineEdit*>(w)->setText(QString());
            ++fields;
        } else if (qobject_cast<QComboBox*>(w)) {
            ++fields;
        } else if (auto* label = qobject_cast<QLabel*>(w)) {
            if (label->objectName().trimmed().startsWith("lbl_")) label->setText(QString());
        }
    }
    return fields;
}

bool EXIT_CONFIRM() {
    using namespace platform;
    if (port().job_running()) return true;  // a close request while a job runs is ignored
    Button b = message_box("終了してもよろしいですか", Icon::Exclamation, Buttons::YesNo, 1);
    if (b == Button::Yes) {
        core::DB_CLOSE();
        port().end_program(0);
        return false;
    }
    // The operator stays: the boxes from index 1 on go back to the normal colour, and field 0
    // keeps the one it has.
    for (int i = 1; i < field_count(); ++i) {
        if (QLineEdit* box = text_box_at(i)) TXT_COLOR_SET(box, "2");
    }
    return true;
}

void AUTO_TAB(int key, int shift) {
    // Tab's release reaches the field that Tab has just moved to: that field was not typed
    // full, and advancing it again would make Tab skip a field.
    if (shift != 0 || key == kKeyUp || key == kKeyDown || key == kKeyReturn || key == kKeyEscape ||
        key == kKeyShift || key == kKeyControl || key == kKeyTab) {
        return;
    }
    const int a = active_field_index();
    if (a < 0 || a == field_count() - 1 || !CUR_FORM->isVisible()) return;
    QLineEdit* box = text_box_at(a);
    if (!box) return;

    const int max = box->maxLength();
    const bool selected = box->hasSelectedText();
    const int sel_start = selected ? box->selectionStart() : box->cursorPosition();
    const int sel_length = selected ? static_cast<int>(box->selectedText().size()) : 0;
    // Counted in characters and before the cut below, while the cut goes by bytes. With a maximum
    // of 7, four kanji are 8 bytes and get cut, but 4 is not 7, so the field does not count as
    // full.
    const int count = static_cast<int>(box->text().size());

    const std::string text = box->text().toStdString();
    if (platform::cp932::byte_length(text) > static_cast<std::size_t>(max)) {
        box->setText(QString::fromStdString(platform::cp932::cut_utf8(text, max)));
        box->end(false);
    }
    // Full needs the caret at the end, the whole text selected, or just the last character
    // selected; for a maximum of 5 that is start 5, length 5, or start 4 with length 1. A caret
    // further left means a correction, and the focus stays.
    const bool full = count == max && (sel_start == max || sel_length == max ||
                                       (sel_start + sel_length == max && sel_length == 1));
    if (!full) return;
    std::int16_t err = 0;
    FIELD_CHECK(static_cast<std::int16_t>(a), err);
    if (err == 9) {
        TXT_SELECT_ALL(box);
    } else {
        // Passed as Enter so that the move happens whatever is selected.
        FOCUS_NEXT(kKeyReturn);
    }
}

void FIELD_FORMAT(int index) {
    QLineEdit* box = text_box_at(index);
    if (!box) return;
    // A field past the end of FMT has an empty format. The conditional yields a copy, which the
    // reference keeps alive to the end of the function.
    const std::string& format = index < static_cast<int>(FMT.size()) ? FMT[index] : std::string();
    const std::string before = box->text().toStdString();
    const std::string after = FIELD_FORMAT(before, format, box->maxLength());
    // Set only on a change, because setText would drop the selection and move the cursor.
    if (after != before) box->setText(QString::fromStdString(after));
}

int filter_field_key(const QWidget* field, int code, const std::string& text) {
    const int i = field_index_of(field);
    if (i < 0) return code;
    // Missing modes are filled with empty ones, so INPUT_MODE[i] exists for any index found in
    // CTRL.
    if (INPUT_MODE.size() < CTRL.size()) INPUT_MODE.resize(CTRL.size());
    return KEY_CHK(code, INPUT_MODE[i], text);
}

}  // namespace forms
