// The operator master behind the two dialogs: one lookup by the trimmed code (bound as a
// parameter), the numbers of the row as leading numbers of their text, and the password
// update that counts as done only when exactly one row changed and the commit went through.
#include "forms/login_session.h"

#include <cmath>
#include <exception>
#include <optional>

#include "core/database.h"
#include "core/startup.h"
#include "forms/g4795253.h"
#include "forms/g4795254.h"
#include "forms/screen_style.h"
#include "platform/operator_port.h"
#include "platform/text.h"

namespace forms {

G4795253* LOGIN_FORM = nullptr;
G4795254* PASSWORD_FORM = nullptr;
core::OPERATOR_REC LOGIN_WORK;
std::string LOGIN_PASSWORD;

namespace {

constexpr int kStyleFailureExit = 1;

void show_message(const char* text) { platform::message_box(text); }

// "項目設定エラー", OK, and the end of the program.
void style_failure() {
    show_message(kStyleFailure);
    platform::port().end_program(kStyleFailureExit);
}

// The leading number of a column's text rounded to the nearest (even) whole number; none
// when it lies outside the 16-bit range.
std::optional<std::int16_t> leading_int16(const std::string& text) {
    const double v = std::nearbyint(core::ini_leading_number(text));
    if (!(v >= -32768.0 && v <= 32767.0)) return std::nullopt;
    return static_cast<std::int16_t>(v);
}

struct OperatorRow {
    core::OPERATOR_REC rec;
    std::string shown_name;  // the name as the table holds it, for the name label
    std::string password;
    bool numbers_fit = true;
};

// The row of the operator master whose code equals `code`; none when there is no such row
// or the database fails.
std::optional<OperatorRow> operator_lookup(const std::string& code) {
    try {
        core::ResultSet rs = core::RS_OPEN(
            R"(SELECT "担当者コード", "担当者氏名", "IME起動モード", "権限レベル", "パスワード"
    FROM "FL0003担当者マスタ" WHERE "担当者コード" = ?)",
            {code});
        if (rs.eof()) return std::nullopt;
        OperatorRow row;
        row.rec.担当者コード = core::NVL_TRIM(rs["担当者コード"], "");
        const platform::odbc::Value& name = rs["担当者氏名"];
        row.rec.担当者氏名 = core::NVL_TRIM(name, "");
        row.shown_name = platform::odbc::to_text(name);  // Null: the empty text
        auto ime = leading_int16(core::NVL_TRIM(rs["IME起動モード"], ""));
        auto level = leading_int16(core::NVL_TRIM(rs["権限レベル"], ""));
        row.numbers_fit = ime && level;
        row.rec.IME起動モード = ime.value_or(0);
        row.rec.権限レベル = level.value_or(0);
        row.password = core::NVL_TRIM(rs["パスワード"], "");
        rs.close();
        return row;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

void login_work_clear() {
    LOGIN_WORK = core::OPERATOR_REC{};
    LOGIN_PASSWORD.clear();
}

void operator_code_check(const QLineEdit& code_box, QLabel& name_label, std::int16_t& err,
                         CodeUse use) {
    const std::string code(platform::trim_blanks(code_box.text().toStdString()));
    if (code.empty()) {
        login_work_clear();
        show_message(kNoOperatorCode);
        err = 9;
        return;
    }
    std::optional<OperatorRow> row = operator_lookup(code);
    if (!row) {
        login_work_clear();
        show_message(kUnknownCode);
        err = 9;
        return;
    }
    if (use == CodeUse::Login && !core::is_safe_operator_code(row->rec.担当者コード)) {
        login_work_clear();
        show_message(kOperatorCodeRefused);
        err = 9;
        return;
    }
    if (!row->numbers_fit) {
        login_work_clear();
        style_failure();
        err = 9;
        return;
    }
    name_label.setText(QString::fromStdString(row->shown_name));
    LOGIN_WORK = row->rec;
    LOGIN_PASSWORD = row->password;
}

bool operator_password_write(const std::string& code, const std::string& password) {
    try {
        core::RDO_CONN.begin();
    } catch (const std::exception&) {
        return false;
    }
    try {
        if (core::DB_EXECUTE(
                R"(UPDATE "FL0003担当者マスタ" SET "パスワード" = ? WHERE "担当者コード" = ?)",
                {password, code}) == 1) {
            core::RDO_CONN.commit();
            return true;
        }
    } catch (const std::exception&) {
        // rolled back below
    }
    try {
        core::RDO_CONN.rollback();
    } catch (const std::exception&) {
        // a failed commit has ended the transaction already
    }
    return false;
}

bool OPERATOR_FORMS_STYLE_SET() {
    bool styled = true;
    try {
        if (LOGIN_FORM) styled = LOGIN_FORM->restyle(FormBack::Set);
        if (styled && PASSWORD_FORM) styled = PASSWORD_FORM->restyle(FormBack::Keep);
    } catch (const std::exception&) {
        styled = false;
    }
    if (!styled) style_failure();
    return styled;
}

}  // namespace forms
