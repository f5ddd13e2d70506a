// The append-only file: appending to what is there, the sticky failure, and the roll-back to
// the file as it was when opened.
#include "platform/append_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/test_db.h"

namespace {

using platform::AppendFile;
using testsupport::read_file;
using testsupport::write_file;

class AppendFileTest : public ::testing::Test {
  protected:
    testsupport::TempDir dir_;
};

TEST_F(AppendFileTest, AppendsToWhatIsThereAndCreatesAMissingFile) {
    write_file(dir_ / "old.dat", "kept|");
    AppendFile old;
    ASSERT_TRUE(old.open(dir_ / "old.dat"));
    EXPECT_TRUE(old.write("new"));
    EXPECT_TRUE(old.close());
    EXPECT_EQ(read_file(dir_ / "old.dat"), "kept|new");

    AppendFile fresh;
    ASSERT_TRUE(fresh.open(dir_ / "fresh.dat"));
    EXPECT_TRUE(std::filesystem::exists(dir_ / "fresh.dat"));
    EXPECT_TRUE(fresh.close());
    EXPECT_EQ(read_file(dir_ / "fresh.dat"), "");
    EXPECT_TRUE(fresh.close()) << "closing twice is harmless";
}

TEST_F(AppendFileTest, KeepsTheOrderAcrossTheBufferWhateverTheSizes) {
    AppendFile f;
    ASSERT_TRUE(f.open(dir_ / "a.dat", 4));
    std::string expected;
    for (const std::string piece : {"ab", "cde", "", "0123456789", "f", "ghij", "k"}) {
        EXPECT_TRUE(f.write(piece));
        expected += piece;
    }
    EXPECT_TRUE(f.flush());
    EXPECT_EQ(read_file(dir_ / "a.dat"), expected) << "flush writes out what is buffered";
    EXPECT_TRUE(f.write("z"));
    EXPECT_TRUE(f.close());
    EXPECT_EQ(read_file(dir_ / "a.dat"), expected + "z");
}

TEST_F(AppendFileTest, RollBackPutsTheFileBackAsItWasWhenOpened) {
    struct Case {
        const char* name;
        bool existed;
        bool close_first;  // a writer may close before it decides to roll back
    } cases[] = {
        {"existing, open", true, false},
        {"existing, closed", true, true},
        {"created, open", false, false},
        {"created, closed", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = dir_ / "r.dat";
        std::filesystem::remove(path);
        if (c.existed) write_file(path, "before");
        AppendFile f;
        ASSERT_TRUE(f.open(path, 8));
        f.write("appended and flushed, longer than the buffer");
        f.write("buffered");
        if (c.close_first) f.close();
        f.roll_back();
        EXPECT_FALSE(f.is_open());
        if (c.existed) {
            EXPECT_EQ(read_file(path), "before");
        } else {
            EXPECT_FALSE(std::filesystem::exists(path));
        }
        // A second roll-back touches nothing: the file may belong to someone else by now.
        write_file(path, "someone else's");
        f.roll_back();
        EXPECT_EQ(read_file(path), "someone else's");
    }
}

TEST_F(AppendFileTest, AFailureSticksUntilTheNextOpen) {
    // /dev/full opens, but no byte reaches it.
    AppendFile full;
    ASSERT_TRUE(full.open("/dev/full", 16));
    EXPECT_TRUE(full.write("buffered"));
    EXPECT_FALSE(full.flush());
    EXPECT_TRUE(full.failed());
    EXPECT_FALSE(full.write("x")) << "later writes do nothing";
    EXPECT_FALSE(full.close());
    EXPECT_TRUE(full.failed());

    // A folder in the file's place cannot be opened.
    std::filesystem::create_directories(dir_ / "folder.dat");
    AppendFile folder;
    EXPECT_FALSE(folder.open(dir_ / "folder.dat"));
    EXPECT_TRUE(folder.failed());
    folder.roll_back();
    EXPECT_TRUE(std::filesystem::is_directory(dir_ / "folder.dat"));

    // Writing without a file fails too, and the next open starts clear.
    AppendFile none;
    EXPECT_FALSE(none.write("x"));
    EXPECT_TRUE(none.failed());
    ASSERT_TRUE(none.open(dir_ / "n.dat"));
    EXPECT_FALSE(none.failed());
    EXPECT_TRUE(none.write("x"));
    EXPECT_TRUE(none.close());
    EXPECT_EQ(read_file(dir_ / "n.dat"), "x");
}

}  // namespace
