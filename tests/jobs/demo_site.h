// The demo site as scripts/demo builds it, for the tests that re-run its prepared steps: a
// SQLite file with the schema, the masters, the demo seed and the sample format masters, the
// demo's own data scripts run on it, the receive and send folders, and a re-run of a step
// through the dispatcher as the processing-information screen starts it. Its tear-down puts
// back every program-wide variable of the jobs and the libraries below.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "conversion/conversion_context.h"
#include "core/database.h"
#include "core/history_queries.h"
#include "core/settings.h"
#include "jobs/chain_table.h"
#include "jobs/dispatcher.h"
#include "platform/process.h"
#include "support/program_state.h"
#include "support/scripted_operator_port.h"
#include "support/test_db.h"

namespace jobs::testing_support {

class DemoSite : public ::testing::Test {
  protected:
    // Builds the database and runs the data scripts of db/ (called with the database, the
    // site's EDI folder and the sample files' folder, as scripts/demo calls them).
    void lay_out(const std::vector<std::string>& scripts) {
        for (const char* d : {"EDI/RCV", "EDI/SND", "EDI/BIN"}) {
            std::filesystem::create_directories(dir_ / d);
        }
        const std::filesystem::path src = testsupport::source_dir();
        const std::string db = (dir_ / "edi.sqlite").string();
        for (const char* sql : {"db/schema.sql", "db/masters.sql", "db/demo_seed.sql",
                                "db/fixtures/format_masters.sql"}) {
            ASSERT_EQ(run({"sh", "-c", "sqlite3 \"$0\" < \"$1\"", db, (src / sql).string()}), 0);
        }
        for (const std::string& script : scripts) {
            ASSERT_EQ(run({"python3", (src / script).string(), db, site(),
                           (src / "tests/conversion/golden").string()}),
                      0);
        }
        core::RDO_CONN = platform::odbc::Connection::open("DRIVER={SQLite3};Database=" + db +
                                                          ";Timeout=100000;");
        core::SETTING = {};
        core::SETTING.EDIINFIL = site() + "/RCV/";
        core::SETTING.EDIOUTFIL = site() + "/SND/";
        conversion::CONVERSION.log_folder = dir_.path();
        platform::set_port(&port_);
        CHAIN_JOBS_RESET();
    }
    void TearDown() override { testsupport::reset_jobs(); }
    std::string site() const { return (dir_ / "EDI").string(); }
    static int run(const std::vector<std::string>& args) {
        auto out = platform::process::run_and_wait(args, "/");
        return out.started ? out.exit_status : -1;
    }
    // Re-runs the step of `run` with processing type `kind`; the new run's steps.
    std::vector<core::HistoryStep> rerun(std::int64_t run, const std::string& kind) {
        for (const core::HistoryStep& s : core::run_steps(run)) {
            if (s.処理種別 != kind) continue;
            REPROC_PARAM_REC r{s.送受信種別, s.相手先種別,     s.処理種別,
                               s.通番,       s.センターコード, ""};
            ::testing::internal::CaptureStderr();
            REPROC_EXEC(r, s.ファイル名);
            log = ::testing::internal::GetCapturedStderr();
            return core::run_steps(REPROC_SEQ);
        }
        ADD_FAILURE() << "no step " << kind << " in run " << run;
        return {};
    }
    std::int64_t last_run() {
        auto rs = core::RS_OPEN("SELECT MAX(\"通番\") AS \"最大\" FROM \"FL1102処理履歴ファイル\"");
        return platform::odbc::to_int64(rs["最大"]);
    }

    testsupport::TempDir dir_;
    testsupport::ScriptedOperatorPort port_;
    std::string log;  // standard error of the last re-run
};

}  // namespace jobs::testing_support
