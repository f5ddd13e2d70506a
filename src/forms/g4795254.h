// The password-change dialog G4795254, opened with F5 from the login dialog: the operator
// confirms code and old password, types the new one twice, and it is written to the operator
// master inside a transaction. Unloading it hands its operator code back to the login form.
#pragma once

#include <QLabel>
#include <cstdint>

#include "forms/field_edit.h"
#include "forms/login_dialog.h"

namespace forms {

class G4795254 : public OperatorDialog {
    Q_OBJECT
  public:
    explicit G4795254(QWidget* parent = nullptr);

    // lbl_PGID "G4795254", lbl_DATE today as yyyy/mm/dd.
    void PASSWORD_HEADER_SET();
    // The check of the box with that tab index (OPCD 0, PSWD 3, NPSWD 7, KAKUNIN 9); any
    // other index checks nothing. `err` becomes 9 when invalid, left as it was when valid;
    // a failing check puts the focus on the box it names.
    void PASSWORD_FIELD_CHECK(std::int16_t tab_index, std::int16_t& err);
    // Looks the code up as the login does; a code that the login refuses as the program's
    // operator (an apostrophe, a control character) may still have its password changed.
    void PASSWORD_OPCD_CHECK(std::int16_t& err);
    // Compares with the password of the last code check; an empty old password is refused
    // as the login refuses it.
    void PASSWORD_OLD_CHECK(std::int16_t& err);
    void PASSWORD_NEW_CHECK(std::int16_t& err);
    void PASSWORD_CONFIRM_CHECK(std::int16_t& err);
    // Checks the four boxes again and writes the new password for the code they looked up;
    // when the write does not go through the operator is told and the form stays open.
    void PASSWORD_UPDATE();
    void PASSWORD_KEYDOWN(int key_code, int shift);
    void PASSWORD_AUTO_TAB(int key_code);

    FieldEdit* OPCD;
    FieldEdit* PSWD;
    FieldEdit* NPSWD;
    FieldEdit* KAKUNIN;
    QLabel* lbl_OPNM;
    QLabel* lbl_PGID;
    QLabel* lbl_DATE;

  protected:
    void key_down(int key_code, int shift) override { PASSWORD_KEYDOWN(key_code, shift); }
    void auto_tab(int key_code) override { PASSWORD_AUTO_TAB(key_code); }
    // The login form's OPCD takes this form's code; with the login unloaded too, the
    // password of the last check is forgotten.
    void on_unload() override;

  private:
    // The box after `box` in the order OPCD, PSWD, NPSWD, KAKUNIN (`step` 1) or before it
    // (`step` -1), from the last to the first and back.
    FieldEdit* neighbour(const QWidget* box, int step) const;
};

}  // namespace forms
