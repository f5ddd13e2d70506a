// Regular files named from outside on real files, FIFOs and folders; the lock between two
// holders and two processes.
#include "platform/regular_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "platform/fd.h"
#include "platform/file_lock.h"
#include "platform/process.h"
#include "support/test_db.h"

namespace {
namespace fs = std::filesystem;
using testsupport::read_file;
using testsupport::write_file;

TEST(RegularFile, OpensOnlyRegularFilesAndNeverWaitsOnAFifo) {
    testsupport::TempDir dir;
    write_file(dir / "log.dat", "0123456789");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
    fs::create_directories(dir / "folder");

    platform::UniqueFd fd(platform::open_regular_file(dir / "log.dat"));
    ASSERT_GE(fd.get(), 0);
    EXPECT_EQ(platform::file_length(fd.get()), 10u);
    EXPECT_EQ(platform::read_at(fd.get(), 3, 4), "3456");
    EXPECT_EQ(platform::read_at(fd.get(), 8, 4), "89") << "fewer at the end";
    EXPECT_EQ(platform::read_at(fd.get(), 20, 4), "");

    EXPECT_EQ(platform::open_regular_file(dir / "fifo"), -1) << "no writer: would block";
    EXPECT_EQ(platform::open_regular_file(dir / "folder"), -1);
    EXPECT_EQ(platform::open_regular_file(dir / "missing"), -1);
}

TEST(RegularFile, AReplacementAppearsWholeAndLeavesNoTemporaryFile) {
    testsupport::TempDir dir;
    write_file(dir / "Zkeyin.dat", "old request");
    EXPECT_TRUE(platform::write_file_replace(dir / "Zkeyin.dat", "new request\r\n"));
    EXPECT_EQ(read_file(dir / "Zkeyin.dat"), "new request\r\n");
    EXPECT_FALSE(platform::write_file_replace(dir / "none/Zkeyin.dat", "x"));
    fs::create_directories(dir / "a folder");
    EXPECT_FALSE(platform::write_file_replace(dir / "a folder", "x")) << "a folder stays";
    EXPECT_TRUE(fs::is_directory(dir / "a folder"));
    std::size_t entries = 0;
    for (const auto& e : fs::directory_iterator(dir.path())) entries += !e.path().empty();
    EXPECT_EQ(entries, 2u) << "Zkeyin.dat, the folder and nothing temporary";
}

TEST(FileLock, OneHolderAtATimeInThisProcessAndAnother) {
    testsupport::TempDir dir;
    const fs::path lock_file = dir / "Zkeyin.lck";
    platform::FileLock first, second;
    ASSERT_TRUE(first.try_lock(lock_file));
    EXPECT_FALSE(second.try_lock(lock_file)) << "a second holder in the same process";
    platform::process::Outcome other =
        platform::process::run_and_wait({"flock", "-n", lock_file.string(), "true"}, "");
    EXPECT_TRUE(other.started);
    EXPECT_NE(other.exit_status, 0) << "another process cannot take it";
    first.release();
    EXPECT_TRUE(second.try_lock(lock_file));
    second.release();
    other = platform::process::run_and_wait({"flock", "-n", lock_file.string(), "true"}, "");
    EXPECT_EQ(other.exit_status, 0);
    EXPECT_TRUE(first.try_lock(lock_file)) << "a holder that ended left it free";
    EXPECT_FALSE(second.try_lock(dir / "none/Zkeyin.lck"));
}

}  // namespace
