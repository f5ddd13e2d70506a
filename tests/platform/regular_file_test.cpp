// Regular files named from outside on real files, FIFOs and folders; the lock between two
// holders and two processes.
#include "platform/regular_file.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "platform/fd.h"
#include "platform/file_lock.h"
#include "platform/process.h"
#include "support/test_db.h"

namespace {
namespace fs = std::filesystem;
using testsupport::read_file;
using testsupport::write_file;

// Checks the opening, reading, replacing and locking of files whose names come from outside, on
// real entries of each kind in a temporary folder. The opening functions must give a descriptor or
// stream only for a regular file or a link to one, and must fail without waiting for anything
// else. write_file_replace is judged by the content and by what is left in the folder. FileLock is
// tried from two objects in this process and from the flock program as a second process.
TEST(RegularFile, OpensOnlyRegularFilesAndNeverWaitsOnAFifo) {
    testsupport::TempDir dir;
    write_file(dir / "log.dat", "0123456789");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
    fs::create_directories(dir / "folder");

    platform::UniqueFd fd(platform::open_regular_file(dir / "log.dat"));
    ASSERT_GE(fd.get(), 0);
    EXPECT_EQ(platform::file_length(fd.get()), 10u);
    // The arguments are the offset and then the length: four bytes from offset 3.
    EXPECT_EQ(platform::read_at(fd.get(), 3, 4), "3456");
    EXPECT_EQ(platform::read_at(fd.get(), 8, 4), "89") << "fewer at the end";
    // An offset beyond the ten bytes gives an empty text.
    EXPECT_EQ(platform::read_at(fd.get(), 20, 4), "");

    EXPECT_EQ(platform::open_regular_file(dir / "fifo"), -1) << "no writer: would block";
    EXPECT_EQ(platform::open_regular_file(dir / "folder"), -1);
    EXPECT_EQ(platform::open_regular_file(dir / "missing"), -1);
}

// A name from the database or a listing may stand for a FIFO, a device, a folder or a
// socket: the open must come back at once (a FIFO without a writer would block a plain open
// for ever) and refuse all of them; a regular file and a link to one open.
TEST(OpenRegularFile, OpensRegularFilesAndRefusesEveryOtherKindAtOnce) {
    testsupport::TempDir dir;
    testsupport::write_file(dir / "plain.dat", "bytes");
    ASSERT_EQ(::symlink((dir / "plain.dat").c_str(), (dir / "link.dat").c_str()), 0);
    ASSERT_EQ(::mkfifo((dir / "fifo.dat").c_str(), 0644), 0);
    {
        const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        // One byte less than the field is copied, so the zero from the initialisation above stays
        // as terminator.
        std::strncpy(addr.sun_path, (dir / "sock.dat").c_str(), sizeof addr.sun_path - 1);
        // Binding creates the entry in the folder, and it remains after the socket is closed, so
        // the table below can name it.
        ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        ::close(s);
    }
    struct Case {
        const char* name;
        std::filesystem::path path;
        int error;  // 0: opens
    } cases[] = {
        {"a regular file", dir / "plain.dat", 0},
        {"a link to one", dir / "link.dat", 0},
        {"a FIFO", dir / "fifo.dat", platform::NOT_A_REGULAR_FILE},
        {"a device", "/dev/zero", platform::NOT_A_REGULAR_FILE},
        {"a socket", dir / "sock.dat", platform::NOT_A_REGULAR_FILE},
        {"a folder", dir.path(), platform::NOT_A_REGULAR_FILE},
        {"nothing", dir / "missing.dat", ENOENT},
    };
    for (const Case& c : cases) {
        // On a thread of its own, so that a blocking open fails the test instead of hanging it.
        auto promise = std::make_shared<std::promise<std::pair<bool, int>>>();
        auto opened = promise->get_future();
        // The path is copied into the thread because the table is a local that may be gone while a
        // blocked open still runs.
        std::thread([promise, path = c.path] {
            platform::UniqueFd fd(platform::open_regular_file(path));
            // errno belongs to the thread that made the call, so it is read here and handed over
            // with the result.
            promise->set_value({fd.get() >= 0, fd.get() >= 0 ? 0 : errno});
        }).detach();
        // Five seconds is only the limit for a hang; an open that returns at once ends the wait at
        // once.
        ASSERT_EQ(opened.wait_for(std::chrono::seconds(5)), std::future_status::ready)
            << c.name << ": the open blocks";
        const auto [ok, error] = opened.get();
        EXPECT_EQ(ok, c.error == 0) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
    }

    std::FILE* f = platform::open_regular_stream(dir / "link.dat");
    ASSERT_NE(f, nullptr);
    char buf[8] = {};
    // Eight bytes are asked for and the file has five; the zeros left in the buffer end the text
    // for the comparison below.
    EXPECT_EQ(std::fread(buf, 1, sizeof buf, f), 5u);
    EXPECT_STREQ(buf, "bytes");
    std::fclose(f);
    EXPECT_EQ(platform::open_regular_stream(dir / "fifo.dat"), nullptr);
    // A refused stream gives its reason through errno, so nothing may run between the two checks
    // that could change it.
    EXPECT_EQ(errno, platform::NOT_A_REGULAR_FILE);
}

TEST(RegularFile, AReplacementAppearsWholeAndLeavesNoTemporaryFile) {
    testsupport::TempDir dir;
    write_file(dir / "Zkeyin.dat", "old request");
    EXPECT_TRUE(platform::write_file_replace(dir / "Zkeyin.dat", "new request\r\n"));
    EXPECT_EQ(read_file(dir / "Zkeyin.dat"), "new request\r\n");
    EXPECT_FALSE(platform::write_file_replace(dir / "none/Zkeyin.dat", "x"));
    fs::create_directories(dir / "a folder");
    // The target's folder exists here, so a temporary file could well have been made before the
    // failure; the count below shows that none is left.
    EXPECT_FALSE(platform::write_file_replace(dir / "a folder", "x")) << "a folder stays";
    EXPECT_TRUE(fs::is_directory(dir / "a folder"));
    std::size_t entries = 0;
    // Each entry adds one, since its path is not empty.
    for (const auto& e : fs::directory_iterator(dir.path())) entries += !e.path().empty();
    EXPECT_EQ(entries, 2u) << "Zkeyin.dat, the folder and nothing temporary";
}

TEST(FileLock, OneHolderAtATimeInThisProcessAndAnother) {
    testsupport::TempDir dir;
    const fs::path lock_file = dir / "Zkeyin.lck";
    platform::FileLock first, second;
    ASSERT_TRUE(first.try_lock(lock_file));
    // Refusing a second object in the same process takes a lock tied to the open file and not to
    // the process.
    EXPECT_FALSE(second.try_lock(lock_file)) << "a second holder in the same process";
    // With -n, flock gives up at once with a nonzero status if the lock is held, and otherwise
    // runs true, which ends with 0.
    platform::process::Outcome other =
        platform::process::run_and_wait({"flock", "-n", lock_file.string(), "true"}, "");
    // Without this, a machine lacking the flock program could pass for a held lock.
    EXPECT_TRUE(other.started);
    EXPECT_NE(other.exit_status, 0) << "another process cannot take it";
    first.release();
    EXPECT_TRUE(second.try_lock(lock_file));
    second.release();
    // The same command now succeeds, so both releases really freed the lock and did not merely
    // reset the objects.
    other = platform::process::run_and_wait({"flock", "-n", lock_file.string(), "true"}, "");
    EXPECT_EQ(other.exit_status, 0);
    EXPECT_TRUE(first.try_lock(lock_file)) << "a holder that ended left it free";
    EXPECT_FALSE(second.try_lock(dir / "none/Zkeyin.lck"));
}

}  // namespace
