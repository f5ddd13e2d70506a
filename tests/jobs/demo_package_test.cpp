// The demo site's communication package as scripts/demo lays it out: the "Z" centers'
// package-side files, the stand-in's settings and partners, the stand-in in the package
// folder; a receive and a send through it with the values of the centers' control rows.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/database.h"
#include "core/settings.h"
#include "jobs/job_run.h"
#include "jobs/transfer_comm.h"
#include "jobs/transfer_file_copy.h"
#include "jobs/work_files.h"
#include "platform/process.h"
#include "support/scripted_operator_port.h"
#include "support/test_db.h"

namespace {
namespace fs = std::filesystem;
using testsupport::read_file;

// Builds a small site in a temporary folder and runs the communication and file-copy jobs against
// it, judging them by their result codes and by the files they leave. SetUp fills a SQLite file
// with outside commands, then opens core::RDO_CONN on it and points core::SETTING at the site's
// folders, because the jobs get no path to either as an argument. Each test reads a center's
// control row, builds a request from it under run number 900 and compares file contents. TearDown
// clears the program-wide values again.
class DemoPackage : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* d : {"EDI/RCV", "EDI/SND", "EDI/VMX"}) fs::create_directories(dir_ / d);
        const fs::path src = testsupport::source_dir();
        const std::string db = (dir_ / "edi.sqlite").string();
        for (const char* sql : {"db/schema.sql", "db/masters.sql", "db/demo_seed.sql",
                                "db/fixtures/format_masters.sql"}) {
            // The shell receives the database as $0 and the script as $1, so a path with blanks
            // stays one word. A failed ASSERT ends SetUp; the test body is then skipped but
            // TearDown still runs.
            ASSERT_EQ(run({"sh", "-c", "sqlite3 \"$0\" < \"$1\"", db, (src / sql).string()}), 0);
        }
        for (const char* script : {"db/demo_reprocess.py", "db/demo_package.py"}) {
            ASSERT_EQ(run({"python3", (src / script).string(), db, (dir_ / "EDI").string(),
                           (src / "tests/conversion/golden").string()}),
                      0);
        }
        fs::create_symlink(PACKAGE_STANDIN, dir_ / "EDI/VMX/z_tcp");
        core::RDO_CONN = platform::odbc::Connection::open("DRIVER={SQLite3};Database=" + db +
                                                          ";Timeout=100000;");
        core::SETTING = {};
        core::SETTING.VMX300_PATH = (dir_ / "EDI/VMX").string() + "/";
        // The closing slash is needed: the tests append a file stem directly to these folder
        // settings.
        core::SETTING.EDIINFIL = (dir_ / "EDI/RCV").string() + "/";
        core::SETTING.EDIOUTFIL = (dir_ / "EDI/SND").string() + "/";
        platform::set_port(&port_);
    }
    void TearDown() override {
        // The port is a member of the fixture, so it is deregistered before it is destroyed.
        platform::set_port(nullptr);
        core::SETTING = {};
        core::RDO_CONN.close();
    }
    static int run(const std::vector<std::string>& args) {
        auto out = platform::process::run_and_wait(args, "/");
        // A command that could not start gives -1, which the checks against 0 also report as a
        // failure.
        return out.started ? out.exit_status : -1;
    }
    // The request an assembly maker's communication job builds from the control row.
    static jobs::COMM_REQ_REC request(const jobs::EDI_CONTROL_REC& row, const char* kind) {
        // Comparing through std::string compares the text, not the pointers. Every kind but
        // Receive takes the send columns.
        const bool receive = std::string(kind) == jobs::comm_kind::Receive;
        jobs::COMM_REQ_REC r;
        r.センターコード = row.センターコード;
        r.通番 = 900;
        r.処理区分 = kind;
        // The row must hold a partner number and a file number for the chosen direction, as both
        // are dereferenced here.
        r.相手先番号 =
            static_cast<double>(*(receive ? row.VMX受信相手先番号 : row.VMX送信相手先番号));
        r.ファイル番号 =
            static_cast<double>(*(receive ? row.VMX受信ファイル番号 : row.VMX送信ファイル番号));
        return r;
    }

    testsupport::TempDir dir_;
    platform::ScriptedOperatorPort port_;
};

TEST_F(DemoPackage, TheAssemblyMakersReceiveAndSendThroughThePackage) {
    for (const char* code : {"C001", "C 04"}) {
        SCOPED_TRACE(code);
        std::optional<jobs::EDI_CONTROL_REC> row = jobs::EDI_CONTROL_READ(code);
        ASSERT_TRUE(row);
        jobs::COMM_REQ_REC r = request(*row, jobs::comm_kind::Receive);
        EXPECT_EQ(jobs::COMM_PKG_RUN(r, jobs::text_of(row->VMX受信ファイルパス)), 0);
        EXPECT_EQ(r.状態, "0000");
        EXPECT_EQ(read_file(core::SETTING.EDIINFIL + jobs::received_stem(900, code) + ".CII"),
                  read_file(testsupport::source_dir() / "tests/conversion/golden/loadex01.cii"));

        // The stem uses the same 900 that request() puts in 通番, so the job finds this file as its
        // input.
        const std::string send_file = core::SETTING.EDIOUTFIL + jobs::send_stem(900, code) + ".CII";
        // The text names the center, so one center's result cannot pass for the other's.
        testsupport::write_file(send_file, "CII message of " + std::string(code));
        jobs::COMM_REQ_REC s = request(*row, jobs::comm_kind::Send);
        EXPECT_EQ(jobs::COMM_PKG_RUN(s, jobs::text_of(row->VMX送信ファイルパス)), 0);
        EXPECT_EQ(s.状態, "0000");
        EXPECT_EQ(read_file(jobs::text_of(row->VMX送信ファイルパス)),
                  "CII message of " + std::string(code));
    }
}

TEST_F(DemoPackage, TheMaterialMakersFileCopyNamesFiles) {
    std::optional<jobs::EDI_CONTROL_REC> row = jobs::EDI_CONTROL_READ("M001");
    ASSERT_TRUE(row);
    testsupport::write_file(core::SETTING.EDIOUTFIL + jobs::send_stem(900, "M001") + ".CII",
                            "material send");
    jobs::XFER_REC x;
    x.センターコード = "M001";
    x.通番 = 900;
    x.送受信種別 = "S";
    x.送受信データ形式 = jobs::text_of(row->送受信データ形式);
    // This field carries the path of the target file here, and the copy is read back from it
    // below.
    x.Pi_相手先メールアドレス = jobs::text_of(row->VMX送信ファイルパス);
    jobs::FILE_COPY_TRANSFER(x);
    EXPECT_EQ(x.RESULT, "0000");
    EXPECT_EQ(read_file(x.Pi_相手先メールアドレス), "material send");
}

}  // namespace
