// A conversion killed on the way: each direction of the codec and of the XML converter runs
// in a child process that is killed (SIGKILL) while its output grows, at several points of a
// large file. After each kill no file under an output's name holds a part of the output (a
// file appended to holds what it held before), the temporary file the child left is removed
// as a leftover of a writer that is gone, and the conversion run again gives the same bytes
// as a run that was never killed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "conversion/fixture_groups.h"
#include "core/database.h"
#include "platform/output_file.h"
#include "support/test_db.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using testsupport::read_file;
using testsupport::write_file;

constexpr std::uintmax_t kLocalBytes = 5u << 18;  // 1.25 MiB

class ConversionCrash : public ::testing::TestWithParam<testsupport::Engine> {
  protected:
    void SetUp() override {
        db_ = std::make_unique<testsupport::TestDatabase>(
            GetParam(), std::vector<std::string>{"db/fixtures/format_masters.sql"});
        core::RDO_CONN = platform::odbc::Connection::open(db_->connection_string());
        fs::create_directories(log_);
        fs::create_directories(work_);
    }
    void TearDown() override { core::RDO_CONN.close(); }

    // Starts the child on the work folder's files.
    pid_t start(const std::string& mode, const std::string& in, const std::string& out) {
        std::string conn = db_->connection_string(), log = log_.string();
        std::string in_path = (work_ / in).string(), out_path = (work_ / out).string();
        std::string result_path = (dir_ / "result.txt").string();
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 1, result_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        char* argv[] = {const_cast<char*>(CONVERSION_CHILD),
                        conn.data(),
                        log.data(),
                        const_cast<char*>(mode.c_str()),
                        in_path.data(),
                        out_path.data(),
                        nullptr};
        pid_t pid = 0;
        EXPECT_EQ(posix_spawn(&pid, CONVERSION_CHILD, &fa, nullptr, argv, environ), 0);
        posix_spawn_file_actions_destroy(&fa);
        return pid;
    }
    // Runs the child to its end; its result code.
    std::string run(const std::string& mode, const std::string& in, const std::string& out) {
        const pid_t pid = start(mode, in, out);
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        std::string result = read_file(dir_ / "result.txt");
        while (!result.empty() && result.back() == '\n') result.pop_back();
        return result;
    }
    // The temporary files in the work folder (hidden names ending in ".tmp").
    std::vector<fs::path> temporaries() {
        std::vector<fs::path> found;
        for (const auto& e : fs::directory_iterator(work_)) {
            const std::string name = e.path().filename();
            if (name.front() == '.' && name.size() > 4 && name.substr(name.size() - 4) == ".tmp")
                found.push_back(e.path());
        }
        return found;
    }
    // Starts the child and kills it once its output (under a temporary name or its own)
    // holds `bytes`; false when the conversion ended first.
    bool kill_when_written(const std::string& mode, const std::string& in, const std::string& out,
                           const std::string& output, std::uintmax_t bytes) {
        const pid_t pid = start(mode, in, out);
        for (;;) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) return false;
            std::vector<fs::path> growing = temporaries();
            growing.push_back(work_ / output);
            for (const fs::path& t : growing) {
                std::error_code ec;
                if (fs::file_size(t, ec) >= bytes && !ec) {
                    ::kill(pid, SIGKILL);
                    waitpid(pid, &status, 0);
                    return true;
                }
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }

    // One direction: `before` is what the output file holds before the conversion (absent
    // when empty), `output` the file whose bytes are compared.
    void check_direction(const char* name, const std::string& mode, const std::string& in,
                         const std::string& out, const std::string& output,
                         const std::string& before) {
        SCOPED_TRACE(name);
        auto lay_out = [&] {
            fs::remove(work_ / output);
            if (!before.empty()) write_file(work_ / output, before);
        };
        lay_out();
        ASSERT_EQ(run(mode, in, out), "0000");
        const std::string clean = read_file(work_ / output);
        ASSERT_GT(clean.size(), before.size() + (1u << 18));
        for (const double point : {0.15, 0.5, 0.85}) {
            SCOPED_TRACE(point);
            lay_out();
            const auto at = static_cast<std::uintmax_t>(
                static_cast<double>(before.size()) +
                point * static_cast<double>(clean.size() - before.size()));
            // A busy machine may let the child finish before the poll sees the point: again.
            bool killed = false;
            for (int attempt = 0; attempt < 3 && !killed; ++attempt) {
                lay_out();
                killed = kill_when_written(mode, in, out, output, at);
                // A kill that lands after the output was put in place finds the conversion
                // done, which is no crash in the middle: again.
                if (killed && temporaries().empty() && fs::exists(work_ / output) &&
                    read_file(work_ / output) == clean) {
                    killed = false;
                }
            }
            if (!killed) {
                ADD_FAILURE() << "the conversion ended before it was killed";
                continue;
            }
            if (before.empty()) {
                EXPECT_FALSE(fs::exists(work_ / output)) << "a part under the output's name";
            } else {
                EXPECT_EQ(read_file(work_ / output), before) << "the file appended to changed";
            }
            EXPECT_EQ(temporaries().size(), 1u);
            EXPECT_EQ(platform::remove_leftover_files(work_), 1u);
            EXPECT_TRUE(temporaries().empty());
            ASSERT_EQ(run(mode, in, out), "0000");
            EXPECT_TRUE(read_file(work_ / output) == clean) << "the re-run differs";
            EXPECT_TRUE(temporaries().empty());
        }
    }

    std::unique_ptr<testsupport::TestDatabase> db_;
    testsupport::TempDir dir_;
    fs::path log_ = dir_ / "log", work_ = dir_ / "work";
};

TEST_P(ConversionCrash, AKilledConversionLeavesNoPartAndARunAgainGivesTheCleanBytes) {
    // A large local record file of the order layout, and a first group already in the CII
    // file that the encoder appends to.
    const auto group = generated::fixture_group_load("PARTNER00004", "5001", "ORDER001");
    std::mt19937_64 rng(17);
    {
        std::ofstream local(work_ / "SND.LOC", std::ios::binary);
        std::uintmax_t written = 0;
        while (written < kLocalBytes) {
            const std::string line = group->lines->line(rng, 0.85, 0.2) + "\r\n";
            local << line;
            written += line.size();
        }
        std::ofstream first(work_ / "FIRST.LOC", std::ios::binary);
        first << group->lines->line(rng, 0.85, 0.2) << "\r\n";
    }
    ASSERT_EQ(run("1", "FIRST.LOC", "FIRST.CII"), "0000");
    const std::string first_group = read_file(work_ / "FIRST.CII");

    check_direction("local to CII", "1", "SND.LOC", "OUT.CII", "OUT.CII", first_group);
    check_direction("CII to local", "2", "OUT.CII", "RCV.LOC", "RCV5001.LOC",
                    "     5001      kept line\r\n");
    check_direction("CII to XML", "X", "OUT.CII", "OUT.XML", "OUT.XML", "");
    check_direction("XML to CII", "X", "OUT.XML", "BACK.CII", "BACK.CII", first_group);
}

INSTANTIATE_TEST_SUITE_P(Engines, ConversionCrash, ::testing::ValuesIn(testsupport::engines()),
                         [](const auto& info) { return testsupport::engine_name(info.param); });

}  // namespace
