// The login dialog: its controls, the checks of the two boxes, the form's keys and the
// advance of a box typed full.
#include "forms/g4795253.h"

#include "core/settings.h"
#include "forms/g4795254.h"
#include "forms/input_fields.h"
#include "forms/key_codes.h"
#include "forms/login_session.h"
#include "platform/operator_port.h"
#include "platform/text.h"

namespace forms {

namespace {
// Runs a login over two boxes. Enter, or typing a box full, sends that box's tab index through
// LOGIN_FIELD_CHECK; a valid code leads on to the password, and Enter on a valid password accepts.
// The password is compared with LOGIN_PASSWORD and the accepted operator is taken from LOGIN_WORK,
// so the code check has to run first, and the password check repeats it. Accept and cancel both
// store their result before unload(), and on_unload supplies a cancel when neither has run.
constexpr std::int16_t kTabOPCD = 0;
constexpr std::int16_t kTabPSWD = 3;
}  // namespace

// The form's key press swallows Enter, Esc, the comma, the apostrophe and the double quote.
G4795253::G4795253(QWidget* parent) : OperatorDialog("G4795253", U"\r\x1b,'\"", parent) {
    setFixedSize(400, 150);
    lbl_PGID = add_label("lbl_PGID", "", QRect(8, 8, 100, 20));
    lbl_DATE = add_label("lbl_DATE", "", QRect(292, 8, 100, 20));
    add_label("tit_KOUMOKU", QString::fromUtf8("オペレータコード"), QRect(16, 48, 120, 24));
    OPCD = add_box("OPCD", kTabOPCD, 7, false, true, QRect(140, 48, 80, 24));
    lbl_OPNM = add_label("lbl_OPNM", "", QRect(228, 48, 156, 24));
    add_label("tit_KOUMOKU", QString::fromUtf8("パスワード"), QRect(16, 88, 120, 24));
    PSWD = add_box("PSWD", kTabPSWD, 10, true, true, QRect(140, 88, 110, 24));
}

void G4795253::LOGIN_FIELD_CHECK(std::int16_t tab_index, std::int16_t& err) {
    if (tab_index == kTabOPCD) {
        LOGIN_OPCD_CHECK(err);
    } else if (tab_index == kTabPSWD) {
        LOGIN_PSWD_CHECK(err);
    }
}

void G4795253::LOGIN_OPCD_CHECK(std::int16_t& err) {
    operator_code_check(*OPCD, *lbl_OPNM, err, CodeUse::Login);
}

void G4795253::LOGIN_PSWD_CHECK(std::int16_t& err) {
    // A flag of its own, starting at 0, so that a 9 already in the caller's err is not taken for a
    // failed code.
    std::int16_t code_err = 0;
    LOGIN_OPCD_CHECK(code_err);
    if (code_err == 9) {
        err = 9;
        move_to(OPCD);
        return;
    }
    const std::string typed(platform::trim_blanks(PSWD->text().toStdString()));
    // Empty input is refused before the comparison, so an operator with no password on record
    // cannot be matched by an empty box.
    if (typed.empty() || typed != LOGIN_PASSWORD) {
        platform::message_box(kBadPassword);
        err = 9;
    }
}

void G4795253::LOGIN_ACCEPT() {
    core::LOGIN_STATUS = "00";
    core::OPERATOR = LOGIN_WORK;
    // Set before unload(), because on_unload would otherwise overwrite the accepted operator with
    // a cancel.
    settled_ = true;
    unload();
}

void G4795253::LOGIN_CANCEL() {
    core::LOGIN_STATUS = "01";
    core::OPERATOR = core::OPERATOR_REC{};
    settled_ = true;
    unload();
}

void G4795253::on_unload() {
    if (!settled_) {
        core::LOGIN_STATUS = "01";
        core::OPERATOR = core::OPERATOR_REC{};
    }
    // Cleared for the next showing of the same dialog object, which must again count as cancelled
    // until it is settled.
    settled_ = false;
    if (!PASSWORD_FORM || !PASSWORD_FORM->is_loaded()) LOGIN_PASSWORD.clear();
}

void G4795253::LOGIN_KEYDOWN(int key, int /*shift*/) {
    FieldEdit* active = active_box();
    switch (key) {
        case kKeyReturn: {
            std::int16_t err = 0;
            LOGIN_FIELD_CHECK(tab_index_of(active), err);
            if (err == 9) {
                select_active_text();
            } else if (active == OPCD) {
                move_to(PSWD);
            } else if (active == PSWD) {
                LOGIN_ACCEPT();
            }
            return;
        }
        case kKeyF5:
            open_password_change();
            return;
        case kKeyEscape:
            LOGIN_CANCEL();
            return;
        case kKeyUp:
        case kKeyDown:
            // With two boxes Up and Down both mean the other box; no check runs on the way.
            if (active == OPCD) {
                move_to(PSWD);
            } else if (active == PSWD) {
                move_to(OPCD);
            }
            return;
        default:
            return;  // the other function and navigation keys do nothing
    }
}

void G4795253::open_password_change() {
    if (!PASSWORD_FORM || !OPERATOR_FORMS_STYLE_SET()) return;
    PASSWORD_FORM->PASSWORD_HEADER_SET();
    // The code and password typed so far are carried over unchecked; the other form looks the code
    // up itself before it writes anything.
    PASSWORD_FORM->OPCD->setText(OPCD->text());
    PASSWORD_FORM->PSWD->setText(PSWD->text());
    PASSWORD_FORM->NPSWD->clear();
    PASSWORD_FORM->KAKUNIN->clear();
    PASSWORD_FORM->show();
    PASSWORD_FORM->raise();
    PASSWORD_FORM->activateWindow();
}

void G4795253::LOGIN_AUTO_TAB(int key) {
    FieldEdit* box = typed_full_box(key);
    if (!box) return;
    std::int16_t err = 0;
    LOGIN_FIELD_CHECK(tab_index_of(box), err);
    if (err == 9) {
        select_active_text();
    } else if (box == OPCD) {
        move_to(PSWD);
    }
}

}  // namespace forms
