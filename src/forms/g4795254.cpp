// The password-change dialog: its controls, the four box checks, the form's keys, the
// advance of a box typed full and the update of the stored password.
#include "forms/g4795254.h"

#include <array>

#include "forms/g4795253.h"
#include "forms/input_fields.h"
#include "forms/key_codes.h"
#include "forms/login_session.h"
#include "platform/clock.h"
#include "platform/operator_port.h"
#include "platform/text.h"

namespace forms {

namespace {

// Changes an operator's password through four boxes, each with its own check that shows a message
// or moves the focus when it fails. Enter checks the active box and goes on to the next; on
// KAKUNIN it starts PASSWORD_UPDATE, which repeats the checks in box order, writes the new
// password and unloads the form. The code check has to come before the old-password check, since
// that one compares with the shared LOGIN_PASSWORD, and the write takes its code from LOGIN_WORK.
// Unloading passes the code back to the login form.
constexpr std::int16_t kTabOPCD = 0;
constexpr std::int16_t kTabPSWD = 3;
constexpr std::int16_t kTabNPSWD = 7;
constexpr std::int16_t kTabKAKUNIN = 9;

// The checks compare this trimmed form, so a box holding nothing but blanks counts as empty.
std::string trimmed(const QLineEdit* box) {
    return std::string(platform::trim_blanks(box->text().toStdString()));
}

}  // namespace

// The form's key press swallows Enter and Esc; every other character reaches the boxes.
G4795254::G4795254(QWidget* parent) : OperatorDialog("G4795254", U"\r\x1b", parent) {
    setFixedSize(400, 230);
    lbl_PGID = add_label("lbl_PGID", "", QRect(8, 8, 100, 20));
    lbl_DATE = add_label("lbl_DATE", "", QRect(292, 8, 100, 20));
    const auto title = [this](const char* caption, int top) {
        add_label("tit_KOUMOKU", QString::fromUtf8(caption), QRect(16, top, 120, 24));
    };
    title("オペレータコード", 48);
    OPCD = add_box("OPCD", kTabOPCD, 7, false, true, QRect(140, 48, 80, 24));
    lbl_OPNM = add_label("lbl_OPNM", "", QRect(228, 48, 156, 24));
    title("旧パスワード", 88);
    PSWD = add_box("PSWD", kTabPSWD, 10, true, true, QRect(140, 88, 110, 24));
    title("新パスワード", 128);
    NPSWD = add_box("NPSWD", kTabNPSWD, 10, true, true, QRect(140, 128, 110, 24));
    title("確認入力", 168);
    KAKUNIN = add_box("KAKUNIN", kTabKAKUNIN, 10, true, false, QRect(140, 168, 110, 24));
}

// Called at each opening with F5, so the date shown is that of the opening and not of the form's
// construction.
void G4795254::PASSWORD_HEADER_SET() {
    lbl_PGID->setText("G4795254");
    lbl_DATE->setText(QString::fromStdString(platform::odbc::to_text(platform::now().date)));
}

void G4795254::PASSWORD_FIELD_CHECK(std::int16_t tab_index, std::int16_t& err) {
    switch (tab_index) {
        case kTabOPCD:
            PASSWORD_OPCD_CHECK(err);
            return;
        case kTabPSWD:
            PASSWORD_OLD_CHECK(err);
            return;
        case kTabNPSWD:
            PASSWORD_NEW_CHECK(err);
            return;
        case kTabKAKUNIN:
            PASSWORD_CONFIRM_CHECK(err);
            return;
        default:
            return;
    }
}

void G4795254::PASSWORD_OPCD_CHECK(std::int16_t& err) {
    std::int16_t code_err = 0;
    operator_code_check(*OPCD, *lbl_OPNM, code_err, CodeUse::PasswordChange);
    if (code_err == 9) {
        err = 9;
        // The check also runs from PASSWORD_UPDATE while the focus is on KAKUNIN, so the focus has
        // to be brought back to the box at fault.
        move_to(OPCD);
    }
}

void G4795254::PASSWORD_OLD_CHECK(std::int16_t& err) {
    if (trimmed(OPCD).empty()) {
        platform::message_box(kNoOperatorCode);
        err = 9;
        move_to(OPCD);
        return;
    }
    // The code is not looked up again here: the comparison relies on the LOGIN_PASSWORD of an
    // earlier code check.
    const std::string old_password = trimmed(PSWD);
    if (old_password.empty() || old_password != LOGIN_PASSWORD) {
        platform::message_box(kBadPassword);
        err = 9;
        move_to(PSWD);
    }
}

void G4795254::PASSWORD_NEW_CHECK(std::int16_t& err) {
    if (trimmed(NPSWD).empty()) {
        platform::message_box(kNoNewPassword);
        err = 9;
        move_to(NPSWD);
    }
}

void G4795254::PASSWORD_CONFIRM_CHECK(std::int16_t& err) {
    // Two empty boxes count as equal here. After a mismatch has emptied both, Enter on KAKUNIN
    // therefore passes this check, and PASSWORD_UPDATE then stops at the empty NPSWD and moves
    // there.
    if (trimmed(KAKUNIN) != trimmed(NPSWD)) {
        platform::message_box(kBadPassword);
        err = 9;
        NPSWD->clear();
        KAKUNIN->clear();
        move_to(KAKUNIN);
    }
}

void G4795254::PASSWORD_UPDATE() {
    // The order matters: OPCD first, so that the old password is compared for the code now in the
    // box, even if it was edited after its last check. The first failure ends the update with
    // nothing written.
    for (std::int16_t tab : {kTabOPCD, kTabPSWD, kTabNPSWD, kTabKAKUNIN}) {
        std::int16_t err = 0;
        PASSWORD_FIELD_CHECK(tab, err);
        if (err == 9) return;
    }
    // The code that the checks have just looked up, and the new password as typed.
    if (!operator_password_write(LOGIN_WORK.担当者コード, NPSWD->text().toStdString())) {
        platform::message_box(kPasswordNotChanged);
        return;
    }
    // Kept trimmed, the form in which both dialogs compare what is typed.
    LOGIN_PASSWORD = trimmed(NPSWD);
    // The login box may still hold the old password carried over at F5; the operator has to type
    // the new one there.
    if (LOGIN_FORM) LOGIN_FORM->PSWD->clear();
    unload();
}

FieldEdit* G4795254::neighbour(const QWidget* box, int step) const {
    const std::array<FieldEdit*, 4> order = {OPCD, PSWD, NPSWD, KAKUNIN};
    for (std::size_t i = 0; i < order.size(); ++i) {
        // Adding the size keeps the index in range at both ends: from OPCD with step -1, (0 + 4 -
        // 1) % 4 = 3 is KAKUNIN; from KAKUNIN with step 1, (3 + 4 + 1) % 4 = 0 is OPCD.
        if (order[i] == box) return order[(i + order.size() + step) % order.size()];
    }
    return nullptr;
}

void G4795254::PASSWORD_KEYDOWN(int key, int /*shift*/) {
    FieldEdit* active = active_box();
    switch (key) {
        case kKeyReturn: {
            std::int16_t err = 0;
            PASSWORD_FIELD_CHECK(tab_index_of(active), err);
            if (err == 9) {
                select_active_text();
            } else if (active == KAKUNIN) {
                PASSWORD_UPDATE();
            } else if (active) {
                move_to(neighbour(active, 1));
            }
            return;
        }
        case kKeyUp:
            // The arrow keys move without a check, so boxes can be left invalid; PASSWORD_UPDATE
            // catches that later.
            if (active) move_to(neighbour(active, -1));
            return;
        case kKeyDown:
            if (active) move_to(neighbour(active, 1));
            return;
        case kKeyEscape:
            unload();
            return;
        default:
            return;  // the other function and navigation keys do nothing
    }
}

void G4795254::PASSWORD_AUTO_TAB(int key) {
    FieldEdit* box = typed_full_box(key);
    if (!box) return;
    std::int16_t err = 0;
    PASSWORD_FIELD_CHECK(tab_index_of(box), err);
    if (err == 9) {
        select_active_text();
    } else if (box != KAKUNIN) {
        move_to(neighbour(box, 1));
    }
}

void G4795254::on_unload() {
    // Runs after Esc as well as after an update, so the login form takes over an edited code even
    // when no password was written.
    if (LOGIN_FORM) LOGIN_FORM->OPCD->setText(OPCD->text());
    if (!LOGIN_FORM || !LOGIN_FORM->is_loaded()) LOGIN_PASSWORD.clear();
}

}  // namespace forms
