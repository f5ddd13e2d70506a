// The operator dialogs' test site: the test site with a few operators in FL0003担当者マスタ,
// its clock at 2024-06-01 12:00:00 and its port recording the end of the program, the
// [Setting0] style values, and the login form shown (with the password form behind F5) as an
// opener shows them.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "core/database.h"
#include "core/settings.h"
#include "forms/g4795253.h"
#include "forms/g4795254.h"
#include "forms/login_session.h"
#include "forms/qt_test_application.h"
#include "forms/widget_test_site.h"
#include "platform/clock.h"
#include "platform/operator_port.h"
#include "support/site.h"
#include "support/test_db.h"

namespace login_test {

using forms_test::RecordingPort;
inline const QColor kFormBack(192, 192, 192);

// Operators: a plain one, one with a seven-character code and a ten-character password, one
// whose code holds an apostrophe, one whose input-method mode is out of range, one without a
// password, and one whose numbers and password carry blanks and fractions.
inline void seed_operators(platform::odbc::Connection& c) {
    c.execute(
        "INSERT INTO \"FL0003担当者マスタ\" (\"担当者コード\", \"担当者氏名\", \"IME起動モード\", "
        "\"権限レベル\", \"パスワード\") VALUES "
        "('OP001', '山田 太郎', '0', '1', 'demo1'), "
        "('OPR0007', ' 七桁 次郎 ', '1', '2', 'pass7pass7'), "
        "('O''P01', '引用 三郎', '0', '0', 'quote'), "
        "('OPNUM', '範囲 四郎', '70000', '1', 'num1'), "
        "('OPNONE', '未設定 五郎', NULL, NULL, NULL), "
        "('OPBLK', '空白 六郎', ' 3x', '-2.5', ' spaced ')");
}

class OperatorDialogs : public testsupport::Site {
  protected:
    OperatorDialogs() : Site(testsupport::reset_forms, forms_test::widget_site_options()) {}

    void SetUp() override {
        Site::SetUp();
        forms_test::set_style_values();
        // As the start-up leaves them for an operator code from the command line.
        core::LOGIN_STATUS = "00";
        core::OPERATOR = core::OPERATOR_REC{};
        core::OPERATOR.担当者コード = "CMD";

        login = std::make_unique<forms::G4795253>();
        password = std::make_unique<forms::G4795254>();
        forms::LOGIN_FORM = login.get();
        forms::PASSWORD_FORM = password.get();
        ASSERT_TRUE(forms::OPERATOR_FORMS_STYLE_SET());
        show_login();
    }

    void TearDown() override {
        password.reset();
        login.reset();
        Site::TearDown();
    }

    void arrange_site(platform::odbc::Connection& c) override { seed_operators(c); }

    void show_login() {
        login->show();
        login->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(login.get()));
    }

    // F5 on the login form with the code and password typed there.
    void open_password_change(const QString& code, const QString& old_password) {
        login->OPCD->setText(code);
        login->PSWD->setText(old_password);
        key(Qt::Key_F5);
        ASSERT_TRUE(QTest::qWaitForWindowActive(password.get()));
    }

    // A key pressed and released where the focus is, as the operator's keyboard sends it.
    static void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), k, m);
    }
    static void type(const QString& text) { QTest::keyClicks(QApplication::focusWidget(), text); }
    static QWidget* focused() { return QApplication::focusWidget(); }

    std::vector<std::string> texts() const {
        std::vector<std::string> t;
        for (const auto& m : port.messages) t.push_back(m.text);
        return t;
    }
    // The stored password as another workstation reads it ("<null>" for Null).
    std::string stored_password(const std::string& code) const {
        auto c = db->connect();
        auto rs = c.query(
            "SELECT \"パスワード\" FROM \"FL0003担当者マスタ\" WHERE \"担当者コード\" = ?", {code});
        if (rs.eof()) return "<no row>";
        const auto& v = rs["パスワード"];
        return platform::odbc::is_null(v) ? "<null>" : std::get<std::string>(v);
    }

    // The site's scripted port and database under the names these tests know.
    testsupport::ScriptedOperatorPort& port = port_;
    std::unique_ptr<testsupport::TestDatabase>& db = db_;
    std::unique_ptr<forms::G4795253> login;
    std::unique_ptr<forms::G4795254> password;
};

inline std::string engine_test_name(const ::testing::TestParamInfo<testsupport::Engine>& info) {
    return testsupport::engine_name(info.param);
}

}  // namespace login_test
