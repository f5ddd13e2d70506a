// Owned descriptors and complete writes on real files.
#include "platform/fd.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "support/test_db.h"

namespace {

using platform::UniqueFd;
using testsupport::read_file;

TEST(WriteAll, WritesEveryByteOrSaysItFailed) {
    testsupport::TempDir dir;
    const std::string data(3 << 20, 'x');  // far more than one write of a pipe or a socket
    {
        UniqueFd out(::open((dir / "big.dat").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
        ASSERT_GE(out.get(), 0);
        EXPECT_TRUE(platform::write_all(out.get(), data));
        EXPECT_TRUE(platform::write_all(out.get(), ""));
        EXPECT_TRUE(out.close());
    }
    EXPECT_EQ(read_file(dir / "big.dat"), data);

    UniqueFd in(::open((dir / "big.dat").c_str(), O_RDONLY | O_CLOEXEC));
    EXPECT_FALSE(platform::write_all(in.get(), "y")) << "a descriptor open for reading";
    EXPECT_FALSE(platform::write_all(-1, "y"));
}

TEST(UniqueFd, ClosesOnceWhenItGoesOrWhenAsked) {
    int fd = -1;
    {
        UniqueFd owned(::open("/dev/null", O_RDONLY | O_CLOEXEC));
        fd = owned.get();
        ASSERT_GE(fd, 0);
    }
    EXPECT_EQ(::fcntl(fd, F_GETFD), -1) << "closed when it went";

    UniqueFd owned(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    EXPECT_TRUE(owned.close());
    EXPECT_EQ(owned.get(), -1);
    EXPECT_FALSE(owned.close()) << "nothing left to close";
    EXPECT_FALSE(UniqueFd(-1).close());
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
        std::strncpy(addr.sun_path, (dir / "sock.dat").c_str(), sizeof addr.sun_path - 1);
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
        {"a folder", dir.path(), EISDIR},
        {"nothing", dir / "missing.dat", ENOENT},
    };
    for (const Case& c : cases) {
        // On a thread of its own, so that a blocking open fails the test instead of hanging it.
        auto promise = std::make_shared<std::promise<std::pair<bool, int>>>();
        auto opened = promise->get_future();
        std::thread([promise, path = c.path] {
            UniqueFd fd = platform::open_regular_file(path);
            promise->set_value({fd.get() >= 0, fd.get() >= 0 ? 0 : errno});
        }).detach();
        ASSERT_EQ(opened.wait_for(std::chrono::seconds(5)), std::future_status::ready)
            << c.name << ": the open blocks";
        const auto [ok, error] = opened.get();
        EXPECT_EQ(ok, c.error == 0) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
    }

    std::FILE* f = platform::open_regular_stream(dir / "link.dat");
    ASSERT_NE(f, nullptr);
    char buf[8] = {};
    EXPECT_EQ(std::fread(buf, 1, sizeof buf, f), 5u);
    EXPECT_STREQ(buf, "bytes");
    std::fclose(f);
    EXPECT_EQ(platform::open_regular_stream(dir / "fifo.dat"), nullptr);
    EXPECT_EQ(errno, platform::NOT_A_REGULAR_FILE);
}

}  // namespace
