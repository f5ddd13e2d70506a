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

// The file is read back only after close() has returned true, so the comparison covers what
// reached the file. The two failures at the end must come back as false, not as an exception.
TEST(WriteAll, WritesEveryByteOrSaysItFailed) {
    testsupport::TempDir dir;
    const std::string data(3 << 20, 'x');  // far more than one write of a pipe or a socket
    {
        UniqueFd out(::open((dir / "big.dat").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
        ASSERT_GE(out.get(), 0);
        EXPECT_TRUE(platform::write_all(out.get(), data));
        // An empty text counts as success although there is nothing to write.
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
    // F_GETFD gives -1 for a number that is not open. This holds only while nothing opens a
    // descriptor in between, because the kernel hands out the lowest free number again.
    EXPECT_EQ(::fcntl(fd, F_GETFD), -1) << "closed when it went";

    UniqueFd owned(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    EXPECT_TRUE(owned.close());
    // close() leaves -1 behind, which is why the second close() reports false.
    EXPECT_EQ(owned.get(), -1);
    EXPECT_FALSE(owned.close()) << "nothing left to close";
    EXPECT_FALSE(UniqueFd(-1).close());
}

}  // namespace
