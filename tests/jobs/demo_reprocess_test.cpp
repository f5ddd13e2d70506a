// The demo site's two prepared runs re-run from their conversion step through the real
// codec: the demo's own data generation on a SQLite file as scripts/demo builds it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "conversion/conversion_context.h"
#include "core/database.h"
#include "core/history_queries.h"
#include "core/settings.h"
#include "jobs/chain_table.h"
#include "jobs/dispatcher.h"
#include "platform/process.h"
#include "support/scripted_operator_port.h"
#include "support/test_db.h"

namespace {

namespace fs = std::filesystem;

class DemoReprocess : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* d : {"EDI/RCV", "EDI/SND"}) fs::create_directories(dir_ / d);
        const fs::path src = testsupport::source_dir();
        const std::string db = (dir_ / "edi.sqlite").string();
        for (const char* sql : {"db/schema.sql", "db/masters.sql", "db/demo_seed.sql",
                                "db/fixtures/format_masters.sql"}) {
            ASSERT_EQ(run({"sh", "-c", "sqlite3 \"$0\" < \"$1\"", db, (src / sql).string()}), 0);
        }
        ASSERT_EQ(run({"python3", (src / "db/demo_reprocess.py").string(), db,
                       (dir_ / "EDI").string(), (src / "tests/conversion/golden").string()}),
                  0);
        core::RDO_CONN = platform::odbc::Connection::open("DRIVER={SQLite3};Database=" + db +
                                                          ";Timeout=100000;");
        core::SETTING = {};
        core::SETTING.EDIINFIL = (dir_ / "EDI/RCV").string() + "/";
        core::SETTING.EDIOUTFIL = (dir_ / "EDI/SND").string() + "/";
        conversion::CONVERSION.log_folder = dir_.path();
        platform::set_port(&port_);
        jobs::CHAIN_JOBS_RESET();
    }
    void TearDown() override {
        platform::set_port(nullptr);
        conversion::CONVERSION.log_folder.clear();
        core::SETTING = {};
        core::RDO_CONN.close();
    }
    static int run(const std::vector<std::string>& args) {
        auto out = platform::process::run_and_wait(args, "/");
        return out.started ? out.exit_status : -1;
    }
    // Re-runs the step of `run` with processing type `kind`; the new run's steps.
    std::vector<core::HistoryStep> rerun(std::int64_t run, const std::string& kind) {
        for (const core::HistoryStep& s : core::run_steps(run)) {
            if (s.処理種別 != kind) continue;
            jobs::REPROC_PARAM_REC r{s.送受信種別, s.相手先種別,     s.処理種別,
                                     s.通番,       s.センターコード, ""};
            ::testing::internal::CaptureStderr();
            jobs::REPROC_EXEC(r, s.ファイル名);
            ::testing::internal::GetCapturedStderr();
            return core::run_steps(jobs::REPROC_SEQ);
        }
        ADD_FAILURE() << "no step " << kind << " in run " << run;
        return {};
    }
    std::int64_t last_run() {
        auto rs = core::RS_OPEN("SELECT MAX(\"通番\") AS \"最大\" FROM \"FL1102処理履歴ファイル\"");
        return platform::odbc::to_int64(rs["最大"]);
    }

    testsupport::TempDir dir_;
    platform::ScriptedOperatorPort port_;
};

TEST_F(DemoReprocess, TheReceiveAndTheSendRunConvertWhenReRun) {
    const std::int64_t send = last_run(), receive = send - 1;
    std::vector<core::HistoryStep> received = rerun(receive, "31");
    ASSERT_GE(received.size(), 1u);
    EXPECT_EQ(received[0].処理種別, "31");
    EXPECT_EQ(received[0].終了コード, "0000");
    EXPECT_EQ(received[0].取引情報区分, "1001");

    std::vector<core::HistoryStep> sent = rerun(send, "32");
    ASSERT_GE(sent.size(), 1u);
    EXPECT_EQ(sent[0].処理種別, "32");
    EXPECT_EQ(sent[0].終了コード, "0000");
    EXPECT_EQ(sent[0].取引情報区分, "2001");
    EXPECT_TRUE(port_.messages.empty());
}

}  // namespace
