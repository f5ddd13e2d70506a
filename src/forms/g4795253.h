// The operator login dialog G4795253: an operator code and a password checked against the
// operator master; an accepted operator becomes the session's OPERATOR with LOGIN_STATUS
// "00", a cancel gives "01" and an empty OPERATOR. F5 opens the password change. Nothing in
// the program opens it; an opener sets LOGIN_FORM and PASSWORD_FORM, styles them with
// OPERATOR_FORMS_STYLE_SET, shows the login and reads the result when unloaded() arrives.
#pragma once

#include <QLabel>
#include <cstdint>

#include "forms/field_edit.h"
#include "forms/login_dialog.h"

namespace forms {

class G4795253 : public OperatorDialog {
    Q_OBJECT
  public:
    explicit G4795253(QWidget* parent = nullptr);

    // The check of the box with that tab index (OPCD 0, PSWD 3); any other index checks
    // nothing. `err` becomes 9 when invalid and is left as it was when valid.
    void LOGIN_FIELD_CHECK(std::int16_t tab_index, std::int16_t& err);
    void LOGIN_OPCD_CHECK(std::int16_t& err);
    // Checks the code again first: a code that fails leaves `err` 9 and the focus on OPCD.
    void LOGIN_PSWD_CHECK(std::int16_t& err);
    void LOGIN_ACCEPT();
    void LOGIN_CANCEL();
    void LOGIN_KEYDOWN(int key_code, int shift);
    void LOGIN_AUTO_TAB(int key_code);

    FieldEdit* OPCD;
    FieldEdit* PSWD;
    QLabel* lbl_OPNM;
    QLabel* lbl_DATE;
    QLabel* lbl_PGID;

  protected:
    void key_down(int key_code, int shift) override { LOGIN_KEYDOWN(key_code, shift); }
    void auto_tab(int key_code) override { LOGIN_AUTO_TAB(key_code); }
    // Closed in any other way than accept or cancel (the window's close button), the login
    // counts as cancelled: the opener never reads an earlier status as this login's. With the
    // password change unloaded too, the password of the last check is forgotten.
    void on_unload() override;

  private:
    void open_password_change();
    bool settled_ = false;  // accept or cancel has set LOGIN_STATUS for this unload
};

}  // namespace forms
