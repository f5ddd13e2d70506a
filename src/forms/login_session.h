// The operator session of the login and password-change dialogs: the two form references,
// the operator found by the last code check with its password, the code check both dialogs
// run against the operator master FL0003担当者マスタ, the password write, and their style.
// Passwords are compared and stored as plain text (the table is shared with other programs
// that read them so); they are never logged or shown.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <cstdint>
#include <string>

#include "core/settings.h"

namespace forms {

class G4795253;
class G4795254;

// Set by the opener to the login and the password-change form before it shows the login.
extern G4795253* LOGIN_FORM;
extern G4795254* PASSWORD_FORM;
// The operator found by the last code check (code and name without surrounding blanks),
// empty when that check found none.
extern core::OPERATOR_REC LOGIN_WORK;
// That operator's password without surrounding blanks; emptied when the check finds none
// and when the second of the two dialogs is unloaded (the password change compares its old
// password with it while either is open).
extern std::string LOGIN_PASSWORD;

inline constexpr const char* kNoOperatorCode = "ｵﾍﾟﾚｰﾀｺｰﾄﾞが入力されていません";
inline constexpr const char* kUnknownCode = "該当コードがありません";
inline constexpr const char* kBadPassword = "パスワードが不正です";
inline constexpr const char* kNoNewPassword = "新パスワードが入力されていません";
inline constexpr const char* kPasswordNotChanged = "パスワードは変更されていません";
inline constexpr const char* kOperatorCodeRefused = "オペレータ入力エラー";
inline constexpr const char* kStyleFailure = "項目設定エラー";

// What a checked code is for: the login makes it the program's operator, the password
// change only finds the row whose password it writes.
enum class CodeUse { Login, PasswordChange };

// The operator-code check of both dialogs on a form's code box and name label: an empty
// code, an unknown one, or, for the login, one that the program cannot take as its operator
// (an apostrophe or a control character: the code goes between apostrophes into the
// translator's parameter file) shows its message and sets `err` to 9; a code found fills
// LOGIN_WORK, LOGIN_PASSWORD and the label, and leaves `err` as it was. An input-method mode
// or authority level outside the 16-bit range shows "項目設定エラー" and ends the program.
// A database failure counts as a code not found.
void operator_code_check(const QLineEdit& code_box, QLabel& name_label, std::int16_t& err,
                         CodeUse use);

// Forgets the operator of the last check and its password.
void login_work_clear();

// Sets the password of the operator `code` (without surrounding blanks) to `password`, the
// text as typed, inside a transaction on RDO_CONN. True when exactly one row changed and the
// change was committed; anything else is rolled back and gives false.
bool operator_password_write(const std::string& code, const std::string& password);

// Styles both dialogs from [Setting0] as the main window is styled; only the login form takes
// FormBackColor. A failure shows "項目設定エラー" and ends the program (false is returned when
// the port lets the program go on).
bool OPERATOR_FORMS_STYLE_SET();

}  // namespace forms
