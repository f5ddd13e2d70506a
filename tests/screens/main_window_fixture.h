// The main window's test site: a Qt application on the offscreen platform, the test site with
// the category master and a few centers, its clock at 2024-06-01 12:00:00 and its port
// recording the end of the program, the [Setting0] style values, and the program's windows
// wired as the entry wires them, the main window started as Main would start it.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <memory>

#include "core/database.h"
#include "core/settings.h"
#include "forms/input_fields.h"
#include "forms/qt_test_application.h"
#include "forms/screen_style.h"
#include "forms/widget_test_site.h"
#include "platform/clock.h"
#include "screens/g4785253.h"
#include "screens/main_window_hooks.h"
#include "screens/program_windows.h"
#include "support/site.h"
#include "support/test_db.h"

namespace screens_test {

using forms_test::kBack;
using forms_test::kFocus;
using forms_test::RecordingPort;
using forms_test::set_style_values;

inline void seed_masters(platform::odbc::Connection& c) {
    const char* rows[] = {
        "INSERT INTO \"区分マスタ\" VALUES ('相手先種別', '1', '組立メーカ')",
        "INSERT INTO \"区分マスタ\" VALUES ('相手先種別', '2', '材料メーカ')",
        "INSERT INTO \"区分マスタ\" VALUES ('送受信種別', 'R', '受信')",
        "INSERT INTO \"区分マスタ\" VALUES ('送受信種別', 'S', '送信')",
        "INSERT INTO \"FL1903EDI制御マスタ\" (\"センターコード\", \"センター名\") VALUES ('C001', "
        "'東京センター')",
        "INSERT INTO \"FL1903EDI制御マスタ\" (\"センターコード\", \"センター名\") VALUES ('C002', "
        "' 大阪センター ')",
        "INSERT INTO \"FL1903EDI制御マスタ\" (\"センターコード\", \"センター名\") VALUES ('C003', "
        "NULL)",
    };
    for (const char* sql : rows) c.execute(sql);
}

class MainWindowFixture : public testsupport::Site {
  protected:
    MainWindowFixture() : Site(testsupport::reset_screens, forms_test::widget_site_options()) {}

    void SetUp() override {
        Site::SetUp();
        core::set_executable_path((site.path() / "EDI/BIN/edi_history").string());
        set_style_values();
        windows = std::make_unique<screens::ProgramWindows>();
        window = &windows->main_window();
        ASSERT_TRUE(forms::FORM_STYLE_SET(window));
        window->HIST_SCREEN_START("OP001");
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }

    void TearDown() override {
        window = nullptr;
        windows.reset();
        Site::TearDown();
    }

    // The category master and the centers, then the rows of the test.
    void arrange_site(platform::odbc::Connection& c) override {
        seed_masters(c);
        arrange(c);
    }

    // Rows a test wants before the window starts.
    virtual void arrange(platform::odbc::Connection&) {}

    // Puts the focus into a control as the operator's click would, and lets events run.
    void focus(QWidget* w) {
        w->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
    }
    QWidget* focused() const { return QApplication::focusWidget(); }
    QColor back_of(QLineEdit* w) const { return w->palette().color(QPalette::Base); }
    std::vector<std::string> texts() const {
        std::vector<std::string> t;
        for (const auto& m : port.messages) t.push_back(m.text);
        return t;
    }

    // The site's folder, scripted port and database under the names these tests know.
    testsupport::TempDir& site = dir_;
    testsupport::ScriptedOperatorPort& port = port_;
    std::unique_ptr<testsupport::TestDatabase>& db = db_;
    std::unique_ptr<screens::ProgramWindows> windows;
    screens::G4785253* window = nullptr;
};

inline std::string engine_test_name(const ::testing::TestParamInfo<testsupport::Engine>& info) {
    return testsupport::engine_name(info.param);
}

}  // namespace screens_test
