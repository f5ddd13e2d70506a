// Workstations numbering at the same moment: 96 processes each open 10 runs of two
// steps against one database. Every run must get its own 通番, every run's steps must be
// 1 and 2, no request may fail and no row may be missing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <set>
#include <sstream>

#include "support/test_db.h"

// Numbers runs from separate processes, so the requests collide across database connections and
// not just threads. Each worker's standard output goes to a file of its own in a temporary folder.
// Only after every process has been waited for does the parent read those files, since they are
// complete by then. It then compares the printed numbers with the table's rows grouped by 通番, so a
// duplicate number and a lost row both show. environ hands the parent's environment on to the
// workers.
extern char** environ;

namespace {

using testsupport::Engine;
constexpr int kWorkers = 96, kRuns = 10, kSteps = 2;

class HistoryConcurrencyTest : public ::testing::TestWithParam<Engine> {};

TEST_P(HistoryConcurrencyTest, EveryRunGetsItsOwnNumberAndNoRowIsLost) {
    testsupport::TestDatabase db(GetParam());
    testsupport::TempDir tmp;
    std::vector<pid_t> pids;
    for (int w = 0; w < kWorkers; ++w) {
        std::string out = (tmp / ("worker" + std::to_string(w) + ".txt")).string();
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        // Descriptor 1 is the child's standard output, where the worker prints one run number per
        // line.
        posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::string runs = std::to_string(kRuns), steps = std::to_string(kSteps);
        std::string conn = db.connection_string();
        // argv takes writable char pointers, so the values sit in named strings that outlive the
        // spawn call.
        char* argv[] = {const_cast<char*>(HISTORY_WORKER), conn.data(), runs.data(), steps.data(),
                        nullptr};
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, HISTORY_WORKER, &fa, nullptr, argv, environ), 0);
        posix_spawn_file_actions_destroy(&fa);
        pids.push_back(pid);
    }
    for (pid_t pid : pids) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a worker reported failures";
    }

    std::set<long> numbers;
    long reported = 0;
    for (int w = 0; w < kWorkers; ++w) {
        std::ifstream in(tmp / ("worker" + std::to_string(w) + ".txt"));
        // reported counts every printed number, numbers only the distinct ones: one number given
        // twice leaves 960 reported but 959 in the set.
        for (long n; in >> n; ++reported) numbers.insert(n);
    }
    EXPECT_EQ(reported, kWorkers * kRuns);
    EXPECT_EQ(numbers.size(), static_cast<std::size_t>(kWorkers * kRuns))
        << "a 通番 was given twice";

    auto c = db.connect();
    auto rs = c.query(
        "SELECT \"通番\", COUNT(*) AS \"行数\", MAX(\"枝番\") AS \"最大枝番\", "
        "SUM(CASE WHEN \"処理終了日付\" IS NULL THEN 1 ELSE 0 END) AS \"未終了\" "
        "FROM \"FL1102処理履歴ファイル\" GROUP BY \"通番\"");
    long runs_in_table = 0;
    for (; !rs.eof(); rs.move_next(), ++runs_in_table) {
        long run = static_cast<long>(platform::odbc::to_int64(rs["通番"]));
        EXPECT_EQ(numbers.count(run), 1u) << "run " << run << " belongs to no worker";
        // The run's own row, stored with 枝番 0, counts beside steps 1 and 2: three rows, highest 枝番
        // 2.
        EXPECT_EQ(platform::odbc::to_int64(rs["行数"]), kSteps + 1) << "run " << run;
        EXPECT_EQ(platform::odbc::to_int64(rs["最大枝番"]), kSteps) << "run " << run;
        EXPECT_EQ(platform::odbc::to_int64(rs["未終了"]), 0) << "run " << run;
    }
    // Catches a run that a worker printed but the table lacks; the loop above only sees runs that
    // have rows.
    EXPECT_EQ(runs_in_table, kWorkers * kRuns);
}

INSTANTIATE_TEST_SUITE_P(Engines, HistoryConcurrencyTest,
                         ::testing::ValuesIn(testsupport::engines()),
                         [](const auto& info) { return testsupport::engine_name(info.param); });

}  // namespace
