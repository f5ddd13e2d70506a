// Delete, move and rename on real files in a temporary folder.
#include "core/file_helpers.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "support/test_db.h"

namespace {
namespace fs = std::filesystem;
using testsupport::read_file;
using testsupport::write_file;

TEST(FileDelete, DeletesEveryMatchOrReportsNone) {
    testsupport::TempDir dir;
    for (const char* name : {"Sts001.TXT", "sts002.txt", "Other.TXT"}) write_file(dir / name, "x");
    chmod((dir / "sts002.txt").c_str(), 0444);
    EXPECT_EQ(core::FILE_DELETE((dir / "Sts*.TXT").string()), 0);
    EXPECT_FALSE(fs::exists(dir / "Sts001.TXT"));
    EXPECT_FALSE(fs::exists(dir / "sts002.txt")) << "read-only files go too";
    EXPECT_TRUE(fs::exists(dir / "Other.TXT"));
    EXPECT_EQ(core::FILE_DELETE((dir / "Sts*.TXT").string()), 1);
    EXPECT_EQ(core::FILE_DELETE((dir / "Other.TXT").string()), 0);
    EXPECT_EQ(core::FILE_DELETE((dir / "missing/x.txt").string()), 1);

    write_file(dir / ".hidden.LOG", "x");
    write_file(dir / "shown.LOG", "x");
    fs::create_directory(dir / "folder.LOG");
    EXPECT_EQ(core::FILE_DELETE((dir / "*.LOG").string()), 0);
    EXPECT_FALSE(fs::exists(dir / ".hidden.LOG")) << "hidden files are searched too";
    EXPECT_FALSE(fs::exists(dir / "shown.LOG"));
    EXPECT_TRUE(fs::is_directory(dir / "folder.LOG")) << "only files are deleted";
}

TEST(FileMove, MovesAndReplacesAnExistingDestination) {
    testsupport::TempDir dir;
    write_file(dir / "src.CII", "new data");
    write_file(dir / "out/dst.CII", "old");
    const auto written = fs::file_time_type::clock::now() - std::chrono::hours(30);
    fs::last_write_time(dir / "src.CII", written);
    EXPECT_EQ(core::FILE_MOVE((dir / "src.CII").string(), (dir / "out/dst.CII").string()), 0);
    EXPECT_FALSE(fs::exists(dir / "src.CII"));
    EXPECT_EQ(read_file(dir / "out/dst.CII"), "new data");
    EXPECT_EQ(fs::last_write_time(dir / "out/dst.CII"), written) << "the copy keeps the time";
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "out"), fs::directory_iterator()), 1)
        << "no temporary file left behind";
}

TEST(FileMove, AMissingSourceTouchesNothing) {
    testsupport::TempDir dir;
    write_file(dir / "dst", "keep");
    EXPECT_EQ(core::FILE_MOVE((dir / "none").string(), (dir / "dst").string()), 1);
    EXPECT_EQ(core::FILE_MOVE((dir / "no*").string(), (dir / "dst").string()), 1);
    EXPECT_EQ(read_file(dir / "dst"), "keep");
}

TEST(FileMove, NeverLosesTheOnlyCopy) {
    testsupport::TempDir dir;
    write_file(dir / "a.CII", "only copy");
    fs::create_hard_link(dir / "a.CII", dir / "b.CII");
    fs::create_directory(dir / "sub");
    struct Case {
        const char* name;
        fs::path destination;
    } cases[] = {
        {"onto itself", dir / "a.CII"},
        {"onto itself by another spelling", dir / "sub/../a.CII"},
        {"onto a hard link of itself", dir / "b.CII"},
        {"onto a folder", dir / "sub"},
        {"into a missing folder", dir / "missing/a.CII"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(core::FILE_MOVE((dir / "a.CII").string(), c.destination.string()), 9) << c.name;
        EXPECT_EQ(read_file(dir / "a.CII"), "only copy") << c.name;
    }
}

TEST(FileMove, AFailedCopyLeavesTheDestinationAndTheSourceAsTheyWere) {
    // /proc/self/mem is a regular file whose first byte cannot be read, even by root.
    testsupport::TempDir dir;
    write_file(dir / "dst", "old");
    EXPECT_EQ(core::FILE_MOVE("/proc/self/mem", (dir / "dst").string()), 9);
    EXPECT_EQ(read_file(dir / "dst"), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1)
        << "no temporary file left behind";
    EXPECT_TRUE(fs::exists("/proc/self/mem"));
}

TEST(FileRenameNoReplace, NeverReplacesAnExistingFile) {
    testsupport::TempDir dir;
    write_file(dir / "00000007_RCV_C001________.CII", "run 7");
    write_file(dir / "00000009_RCV_C001________.CII", "run 9");
    EXPECT_FALSE(core::FILE_RENAME_NO_REPLACE((dir / "00000007_RCV_C001________.CII").string(),
                                              (dir / "00000009_RCV_C001________.CII").string()));
    EXPECT_EQ(read_file(dir / "00000009_RCV_C001________.CII"), "run 9");
    EXPECT_TRUE(core::FILE_RENAME_NO_REPLACE((dir / "00000007_RCV_C001________.CII").string(),
                                             (dir / "00000010_RCV_C001________.CII").string()));
    EXPECT_EQ(read_file(dir / "00000010_RCV_C001________.CII"), "run 7");
    EXPECT_FALSE(fs::exists(dir / "00000007_RCV_C001________.CII"));
    EXPECT_FALSE(core::FILE_RENAME_NO_REPLACE((dir / "none").string(), (dir / "x").string()));
}

}  // namespace
