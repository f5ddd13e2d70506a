// Delete, move, copy and rename on real files in a temporary folder.
#include "core/file_helpers.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <thread>
#include <tuple>

#include "support/test_db.h"

namespace {
namespace fs = std::filesystem;
using testsupport::read_file;
using testsupport::write_file;

// FILE_DELETE gives 0 when it deleted something and 1 when nothing matched, so the same pattern
// gives 0 first and 1 on the second call.
TEST(FileDelete, DeletesEveryMatchOrReportsNone) {
    testsupport::TempDir dir;
    for (const char* name : {"Sts001.TXT", "sts002.txt", "Other.TXT"}) write_file(dir / name, "x");
    chmod((dir / "sts002.txt").c_str(), 0444);
    // Matching ignores case: "Sts*.TXT" takes sts002.txt as well as Sts001.TXT.
    EXPECT_EQ(core::FILE_DELETE((dir / "Sts*.TXT").string()), 0);
    EXPECT_FALSE(fs::exists(dir / "Sts001.TXT"));
    EXPECT_FALSE(fs::exists(dir / "sts002.txt")) << "read-only files go too";
    EXPECT_TRUE(fs::exists(dir / "Other.TXT"));
    EXPECT_EQ(core::FILE_DELETE((dir / "Sts*.TXT").string()), 1);
    EXPECT_EQ(core::FILE_DELETE((dir / "Other.TXT").string()), 0);
    // A missing folder counts as no match, not as a separate error.
    EXPECT_EQ(core::FILE_DELETE((dir / "missing/x.txt").string()), 1);

    write_file(dir / ".hidden.LOG", "x");
    write_file(dir / "shown.LOG", "x");
    fs::create_directory(dir / "folder.LOG");
    // folder.LOG fits the pattern too, but the folder that stays behind does not turn the result
    // into a failure.
    EXPECT_EQ(core::FILE_DELETE((dir / "*.LOG").string()), 0);
    EXPECT_FALSE(fs::exists(dir / ".hidden.LOG")) << "hidden files are searched too";
    EXPECT_FALSE(fs::exists(dir / "shown.LOG"));
    EXPECT_TRUE(fs::is_directory(dir / "folder.LOG")) << "only files are deleted";
}

TEST(FileMove, MovesAndReplacesAnExistingDestination) {
    testsupport::TempDir dir;
    write_file(dir / "src.CII", "new data");
    write_file(dir / "out/dst.CII", "old");
    // Thirty hours back, so a time stamped during the move could not pass for the source's own
    // time.
    const auto written = fs::file_time_type::clock::now() - std::chrono::hours(30);
    fs::last_write_time(dir / "src.CII", written);
    EXPECT_EQ(core::FILE_MOVE((dir / "src.CII").string(), (dir / "out/dst.CII").string()), 0);
    EXPECT_FALSE(fs::exists(dir / "src.CII"));
    EXPECT_EQ(read_file(dir / "out/dst.CII"), "new data");
    EXPECT_EQ(fs::last_write_time(dir / "out/dst.CII"), written) << "the copy keeps the time";
    // Only dst.CII may remain in the folder; a leftover work file would make the count 2.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "out"), fs::directory_iterator()), 1)
        << "no temporary file left behind";
}

// Result 1 means there was nothing to move, and a pattern without a match gives the same. The
// destination must survive, so it cannot be cleared before the source is known to exist.
TEST(FileMove, AMissingSourceTouchesNothing) {
    testsupport::TempDir dir;
    write_file(dir / "dst", "keep");
    EXPECT_EQ(core::FILE_MOVE((dir / "none").string(), (dir / "dst").string()), 1);
    EXPECT_EQ(core::FILE_MOVE((dir / "no*").string(), (dir / "dst").string()), 1);
    EXPECT_EQ(read_file(dir / "dst"), "keep");
}

// Every case gives 9 and leaves a.CII intact, which is also what lets all cases share one folder:
// each starts from the state the one before must have preserved.
TEST(FileMove, NeverLosesTheOnlyCopy) {
    testsupport::TempDir dir;
    write_file(dir / "a.CII", "only copy");
    // Both names lead to the same file, so comparing paths would not reveal it. A POSIX rename
    // between two such names reports success and does nothing.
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
    // The source opens but fails on reading, so this reaches the failure in the middle of a copy.
    // The old content can survive only if the destination is not overwritten before the data has
    // been read.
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
    // The target name is taken, so the call returns false and changes neither file. Run 7
    // therefore still has its old name and can be renamed to the free number 10 below.
    EXPECT_FALSE(core::FILE_RENAME_NO_REPLACE((dir / "00000007_RCV_C001________.CII").string(),
                                              (dir / "00000009_RCV_C001________.CII").string()));
    EXPECT_EQ(read_file(dir / "00000009_RCV_C001________.CII"), "run 9");
    EXPECT_TRUE(core::FILE_RENAME_NO_REPLACE((dir / "00000007_RCV_C001________.CII").string(),
                                             (dir / "00000010_RCV_C001________.CII").string()));
    EXPECT_EQ(read_file(dir / "00000010_RCV_C001________.CII"), "run 7");
    EXPECT_FALSE(fs::exists(dir / "00000007_RCV_C001________.CII"));
    // A missing source gives false as well, so false alone does not tell a taken name from a lost
    // file.
    EXPECT_FALSE(core::FILE_RENAME_NO_REPLACE((dir / "none").string(), (dir / "x").string()));
}

struct CopyCase {
    const char* name;
    // Selects the function under test: FILE_COPY_REPLACE when true, FILE_COPY_NO_REPLACE when
    // false.
    bool replace;
    const char* destination;  // relative to the folder; "missing/x" lies in a missing folder
    const char* existing;     // content already at the destination, nullptr for none
    // 0 for a finished copy, 9 for a refused or failed one. Result 1, for a missing source, has
    // its own test below.
    std::int16_t result;
    const char* after;  // content at the destination afterwards, nullptr for none
};

TEST(FileCopy, CopiesIntoPlaceAndNeverLeavesAPartialFile) {
    const CopyCase cases[] = {
        {"NoReplaceToAFreeName", false, "dst", nullptr, 0, "archived"},
        {"NoReplaceKeepsAnExistingFile", false, "dst", "work", 9, "work"},
        {"ReplacePutsTheCopyOverAnExistingFile", true, "dst", "work", 0, "archived"},
        {"NoReplaceIntoAMissingFolder", false, "missing/dst", nullptr, 9, nullptr},
        {"ReplaceIntoAMissingFolder", true, "missing/dst", nullptr, 9, nullptr},
        {"AFileInTheFoldersPlace", false, "blocker/dst", nullptr, 9, nullptr},
    };
    for (const auto& c : cases) {
        testsupport::TempDir dir;
        write_file(dir / "src", "archived");
        // A plain file where "blocker/dst" needs a folder. It is made in every case, so the count
        // below starts at 2 with src.
        write_file(dir / "blocker", "a file where the folder should be");
        if (c.existing) write_file(dir / c.destination, c.existing);
        // Counted after the setup, so an existing dst is already included.
        const auto before = std::distance(fs::directory_iterator(dir.path()), {});
        std::string reason;
        const std::string src = (dir / "src").string(), dst = (dir / c.destination).string();
        const auto result = c.replace ? core::FILE_COPY_REPLACE(src, dst, &reason)
                                      : core::FILE_COPY_NO_REPLACE(src, dst, &reason);
        EXPECT_EQ(result, c.result) << c.name;
        // The reason is filled exactly when the copy did not succeed.
        EXPECT_EQ(reason.empty(), c.result == 0) << c.name << ": " << reason;
        if (c.after) {
            EXPECT_EQ(read_file(dir / c.destination), c.after) << c.name;
        } else {
            EXPECT_FALSE(fs::exists(dir / c.destination)) << c.name;
        }
        // Only a copy to a free name adds an entry: 2 becomes 3. With dst already there the count
        // stays 3, and a failed copy stays at 2, which also shows that the missing folder is not
        // created.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), {}),
                  before + (c.existing || !c.after ? 0 : 1))
            << c.name << ": no temporary file left behind";
        EXPECT_EQ(read_file(dir / "src"), "archived") << c.name;
    }
}

TEST(FileCopy, AMissingSourceOrAFailedReadTouchesNothing) {
    testsupport::TempDir dir;
    std::string reason;
    // A missing source is 1 rather than 9, yet it still fills the reason.
    EXPECT_EQ(core::FILE_COPY_NO_REPLACE((dir / "none").string(), (dir / "dst").string(), &reason),
              1);
    EXPECT_FALSE(reason.empty());
    // /proc/self/mem is a regular file whose first byte cannot be read, even by root.
    write_file(dir / "dst", "old");
    EXPECT_EQ(core::FILE_COPY_REPLACE("/proc/self/mem", (dir / "dst").string(), &reason), 9);
    EXPECT_EQ(read_file(dir / "dst"), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), {}), 1);
    EXPECT_EQ(core::FILE_COPY_NO_REPLACE(dir.path().string(), (dir / "x").string(), &reason), 9)
        << "a folder is no file to copy";
}

// A FIFO or a device under an archived or transferred file's name: the copy and the move
// come back at once with 9 (a plain open of a FIFO without a writer waits for ever), the
// destination and the source stay, and the restore's reason says what is wrong.
TEST(FileCopy, AFifoOrADeviceIsRefusedAtOnce) {
    testsupport::TempDir dir;
    // Nothing ever opens this FIFO for writing, which is the situation where a plain open for
    // reading would block.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
    write_file(dir / "dst", "old");
    // On a thread of its own, so that a copy that waits fails the test instead of hanging it.
    auto done = std::make_shared<std::promise<std::tuple<int, int, int, std::string>>>();
    auto copied = done->get_future();
    // The folder's path is captured by value, since dir is destroyed when the test ends while the
    // detached thread may still be running. Joining it would bring back the hang.
    std::thread([done, folder = dir.path()] {
        std::string reason;
        const int copy = core::FILE_COPY_NO_REPLACE((folder / "fifo").string(),
                                                    (folder / "new").string(), &reason);
        // Reading /dev/zero never reaches an end, so a copy that did not check the file type would
        // run on without stopping. The reason argument is left out here, as it is optional.
        const int replace = core::FILE_COPY_REPLACE("/dev/zero", (folder / "dst").string());
        const int move = core::FILE_MOVE((folder / "fifo").string(), (folder / "moved").string());
        done->set_value({copy, replace, move, reason});
    }).detach();
    // Must be an ASSERT: after a timeout, get() below would wait for the stuck thread.
    ASSERT_EQ(copied.wait_for(std::chrono::seconds(10)), std::future_status::ready)
        << "the copy waits on the FIFO";
    const auto [copy, replace, move, reason] = copied.get();
    EXPECT_EQ(copy, 9);
    EXPECT_EQ(reason, "通常のファイルではありません");
    EXPECT_EQ(replace, 9);
    EXPECT_EQ(move, 9);
    EXPECT_EQ(read_file(dir / "dst"), "old");
    EXPECT_TRUE(fs::exists(dir / "fifo"));
    // The two entries are the FIFO and dst, so neither "new" nor "moved" was created.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), {}), 2) << "no temporary file";
}

}  // namespace
