// The scripted operator of the job tests: the busy window, the progress list and the file
// dialogs are recorded in order, the dialogs answer from a queue, and a dialog shown again
// until it gets an answer ends at a job's boundary once the queue is empty.
#include <gtest/gtest.h>

#include "jobs/job.h"
#include "support/scripted_operator_port.h"

namespace {

using platform::FileDialogRequest;

TEST(ScriptedOperator, RecordsTheJobsWindowsAndDialogsInOrder) {
    platform::ScriptedOperatorPort port;
    port.dialog_answers = {std::string("/in/RECV.DAT"), std::nullopt};
    port.show_busy_window();
    port.progress_open();
    port.progress_add("old");
    port.progress_clear();
    port.progress_add("パラメータチェック");
    EXPECT_EQ(port.open_file_dialog({"/in", "RECV.DAT"}),
              std::optional<std::string>("/in/RECV.DAT"));
    EXPECT_EQ(port.save_file_dialog({"/out", ""}), std::nullopt);  // cancel is an answer
    port.progress_close();
    port.hide_busy_window();
    EXPECT_EQ(port.calls, (std::vector<std::string>{
                              "busy show", "progress open", "progress add old", "progress clear",
                              "progress add パラメータチェック", "open /in|RECV.DAT", "save /out|",
                              "progress close", "busy hide"}));
    EXPECT_EQ(port.progress_lines, std::vector<std::string>{"パラメータチェック"});
    EXPECT_FALSE(port.busy_shown);
    EXPECT_FALSE(port.progress_shown);
}

TEST(ScriptedOperator, ADialogShownUntilItGetsAnAnswerEndsTheJobWith9999) {
    platform::ScriptedOperatorPort port;
    platform::set_port(&port);
    port.dialog_answers = {std::nullopt, std::nullopt};
    std::string code = "0000";
    ::testing::internal::CaptureStderr();
    jobs::run_guarded("HANDOVER", code, [] {
        while (!platform::port().save_file_dialog({"/out", "A.CII"})) {
        }
    });
    ::testing::internal::GetCapturedStderr();
    platform::set_port(nullptr);
    EXPECT_EQ(code, "9999");
    EXPECT_EQ(port.calls.size(), 3u);  // two cancels, then no answer left
}

TEST(ScriptedOperator, TheConsolePortCancelsDialogsAndHasNoJobRunning) {
    platform::OperatorPort& console = platform::port();
    EXPECT_EQ(console.open_file_dialog(FileDialogRequest{}), std::nullopt);
    EXPECT_FALSE(console.job_running());
    {
        platform::JobRunningScope scope;
        EXPECT_TRUE(console.job_running());
    }
    EXPECT_FALSE(console.job_running());
}

}  // namespace
