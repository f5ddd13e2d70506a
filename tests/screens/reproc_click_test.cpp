// The button "再 処 理(&R)" of the processing-information screen on real widgets: the step of
// the current row re-run through the dispatcher with recording jobs, the question and the
// outcome, the failed row in COLOR_ERROR, cancel, an empty grid, and a click queued while a
// job's outside program runs.
#include <QMessageBox>
#include <QTimer>

#include "history_site_fixture.h"
#include "jobs/chain_table.h"
#include "platform/process.h"
#include "screens/qt_operator_port.h"

namespace {

class ReprocClick : public screens_test::HistorySiteFixture {
  protected:
    void SetUp() override {
        HistorySiteFixture::SetUp();
        screens::COLOR_ERROR = 255;  // red
        jobs::CHAIN_JOBS_RESET();
        auto done = [](const std::string&, std::int32_t, std::string& code) { code = "0000"; };
        jobs::CHAIN_JOBS.ASSEMBLY_RECEIVE_JOB = [this](const std::string&, std::int32_t,
                                                       std::string& code) {
            ++receives;
            if (during_receive) during_receive();
            code = receive_code;
        };
        jobs::CHAIN_JOBS.RECEIVE_CONVERT_JOB = done;
        jobs::CHAIN_JOBS.ASSEMBLY_REGISTER_JOB = done;
        set_class_table();
        list_runs("R");
        double_click_row(window->GRID, 1);  // run 1: steps "10", "31" and one without kinds
        ASSERT_TRUE(procinfo().isVisible());
        port.messages.clear();
    }
    void TearDown() override {
        jobs::CHAIN_JOBS_RESET();
        screens::COLOR_ERROR = 0;
        HistorySiteFixture::TearDown();
    }
    void click_reprocess(int row) {
        procinfo().select_step_row(row);
        QTest::mouseClick(procinfo().CMD_0, Qt::LeftButton);
        QApplication::processEvents();
    }
    bool painted(int row) {
        for (int c = 0; c < screens::kStepColumns; ++c) {
            QVariant v = procinfo().GRID_ROWS->index(row, c).data(Qt::ForegroundRole);
            if (!v.isValid() || v.value<QColor>() != QColor(255, 0, 0)) return false;
        }
        return true;
    }
    int receives = 0;
    std::string receive_code = "0000";
    std::function<void()> during_receive;
};

TEST_P(ReprocClick, AFailedStepIsPaintedAndReported) {
    receive_code = "6101";
    click_reprocess(0);
    EXPECT_EQ(texts(), (std::vector<std::string>{"組立メーカデータ受信処理を実行しますか",
                                                 "組立メーカデータ受信処理は失敗しました"}));
    EXPECT_EQ(receives, 1);
    EXPECT_TRUE(painted(0));
    EXPECT_FALSE(painted(1));
    EXPECT_EQ(procinfo().current_step_row(), 0);
}

TEST_P(ReprocClick, ASucceededStepIsReportedAndNotPainted) {
    click_reprocess(0);
    EXPECT_EQ(texts(), (std::vector<std::string>{"組立メーカデータ受信処理を実行しますか",
                                                 "組立メーカデータ受信処理は成功しました"}));
    EXPECT_FALSE(painted(0));
}

TEST_P(ReprocClick, CancelAtTheQuestionRunsNothing) {
    port.answers = {platform::Button::Cancel};
    click_reprocess(0);
    EXPECT_EQ(texts(), std::vector<std::string>{"組立メーカデータ受信処理を実行しますか"});
    EXPECT_EQ(receives, 0);
    EXPECT_FALSE(painted(0));
}

TEST_P(ReprocClick, AStepWithoutKindsIsAskedWithoutAJobNameAndFails) {
    click_reprocess(2);
    EXPECT_EQ(texts(), (std::vector<std::string>{"処理を実行しますか", "処理は失敗しました"}));
    EXPECT_TRUE(painted(2));
}

TEST_P(ReprocClick, AnEmptyStepGridDoesNothing) {
    procinfo().PROCINFO_SHOW("3", "", "");  // a run without steps over the open screen
    port.messages.clear();
    QTest::mouseClick(procinfo().CMD_0, Qt::LeftButton);
    EXPECT_TRUE(port.messages.empty());
    EXPECT_EQ(receives, 0);
}

TEST_P(ReprocClick, AClickQueuedWhileAnOutsideProgramRunsDoesNothing) {
    screens::QtOperatorPort qt_port;
    platform::set_port(&qt_port);
    int boxes = 0;
    QTimer answer_boxes;  // answers any box, so that a failure here never waits for a person
    QObject::connect(&answer_boxes, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            ++boxes;
            box->button(box->standardButtons() & QMessageBox::Ok ? QMessageBox::Ok
                                                                 : QMessageBox::Yes)
                ->click();
        }
    });
    answer_boxes.start(20);
    QPushButton* button = procinfo().CMD_0;
    during_receive = [&] {
        const QPoint at = button->rect().center();
        for (auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QCoreApplication::postEvent(
                button,
                new QMouseEvent(type, at, button->mapToGlobal(at), Qt::LeftButton,
                                type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                Qt::NoModifier));
        }
        platform::process::run_and_wait({"sleep", "0.3"}, "/");
        platform::port().process_events();
    };
    click_reprocess(0);
    answer_boxes.stop();
    platform::set_port(&port);
    EXPECT_EQ(receives, 1);  // the queued click started no second request
    EXPECT_EQ(boxes, 2);     // the question and the outcome of the one request
}

INSTANTIATE_TEST_SUITE_P(Engines, ReprocClick, ::testing::ValuesIn(testsupport::engines()),
                         [](const auto& info) { return testsupport::engine_name(info.param); });

}  // namespace
