// The hooks through which the main window and the processing-information screen open other
// screens, searches and the re-processing, on real widgets: while the operator port's
// job-running state is set each does nothing; once it ends each acts again.
#include <QDialog>
#include <QTimer>

#include "core/settings.h"
#include "history_site_fixture.h"
#include "screens/main_window_hooks.h"

namespace {

class HooksWhileAJobRuns : public screens_test::HistorySiteFixture {
  protected:
    void SetUp() override {
        HistorySiteFixture::SetUp();
        core::CONN_STR = db->connection_string();
        set_class_table();
        list_runs("R");
        click_row(window->GRID, 1);  // run 1, with steps
        // Closes any dialog that comes up, so that a failure here never waits for a person.
        QObject::connect(&close_dialogs, &QTimer::timeout, [this] {
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                ++dialogs;
                d->reject();
            }
        });
        close_dialogs.start(10);
    }
    void TearDown() override {
        close_dialogs.stop();
        port.set_job_running(false);
        core::CONN_STR.clear();
        HistorySiteFixture::TearDown();
    }

    // Runs the main window's three hooks: what they opened (the center search of this site
    // finds no center and says so).
    struct Opened {
        bool procinfo, restore;
        std::vector<std::string> messages;
    };
    Opened main_window_hooks_run() {
        procinfo().hide();
        restore().hide();
        port.messages.clear();
        screens::main_window_hooks().PROCINFO_SHOW();
        screens::main_window_hooks().HIST_RESTORE_CLICK();
        focus(window->CNTCD);
        screens::main_window_hooks().CENTER_CODE_SEARCH();
        QApplication::processEvents();
        EXPECT_EQ(dialogs, 0);
        return {procinfo().isVisible(), restore().isVisible(), texts()};
    }

    QTimer close_dialogs;
    int dialogs = 0;
};

TEST_P(HooksWhileAJobRuns, TheMainWindowsHooksDoNothingUntilTheJobEnds) {
    port.set_job_running(true);
    Opened during = main_window_hooks_run();
    EXPECT_FALSE(during.procinfo);
    EXPECT_FALSE(during.restore);
    EXPECT_TRUE(during.messages.empty());

    port.set_job_running(false);
    Opened after = main_window_hooks_run();
    EXPECT_TRUE(after.procinfo);
    EXPECT_TRUE(after.restore);
    EXPECT_EQ(after.messages, std::vector<std::string>{"検索データが有りません"});
}

TEST_P(HooksWhileAJobRuns, TheProcessingInformationHooksDoNothingUntilTheJobEnds) {
    screens::main_window_hooks().PROCINFO_SHOW();
    ASSERT_TRUE(procinfo().isVisible());
    port.messages.clear();
    port.answers = {platform::Button::Cancel, platform::Button::Cancel};

    port.set_job_running(true);
    screens::procinfo_hooks().DETAILINFO_SHOW();
    screens::procinfo_hooks().PROCINFO_REPROC_CLICK(0);
    EXPECT_FALSE(detail().isVisible());
    EXPECT_TRUE(port.messages.empty());  // not even the question

    port.set_job_running(false);
    screens::procinfo_hooks().DETAILINFO_SHOW();
    screens::procinfo_hooks().PROCINFO_REPROC_CLICK(0);
    EXPECT_TRUE(detail().isVisible());
    EXPECT_EQ(texts(), std::vector<std::string>{"組立メーカデータ受信処理を実行しますか"});
}

INSTANTIATE_TEST_SUITE_P(Engines, HooksWhileAJobRuns, ::testing::ValuesIn(testsupport::engines()),
                         screens_test::engine_test_name);

}  // namespace
