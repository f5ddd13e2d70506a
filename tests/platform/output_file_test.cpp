// The output written beside its target: nothing under the target's name until the commit,
// a copy of the target to append to, the cut back to the last whole unit after a full disk,
// the same for an output large enough to be written back while it grows, the no-replace
// commit, and the removal of the temporary files of writers that are gone.
#include "platform/output_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/regular_file.h"
#include "support/file_size_limit.h"
#include "support/test_db.h"

namespace {

namespace fs = std::filesystem;
using platform::OutputFile;
using testsupport::read_file;
using testsupport::write_file;

// Drives OutputFile against real files in a temporary folder and checks, after the different ways
// an output can end, both the bytes under the target's name and the listing of the folder. An
// output is opened, written and perhaps flushed, then ends by commit, commit_whole, discard or
// destruction; mark_whole between writes sets the points where a cut may fall. names_in supplies
// the listing, sorted because a directory iterator promises no order, so a temporary file left
// behind shows up as an extra name. The last test works on temp_name and remove_leftover_files
// directly, with forked processes as the writers.
std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// GoogleTest builds a new fixture for each test, so every test starts with its own folder and may
// compare the complete listing.
class OutputFileTest : public ::testing::Test {
  protected:
    testsupport::TempDir dir_;
};

TEST_F(OutputFileTest, TheTargetChangesOnlyAtTheCommitAndTheTemporaryNameNamesTheWriter) {
    write_file(dir_ / "out.dat", "old");
    OutputFile out;
    ASSERT_TRUE(out.open(dir_ / "out.dat"));
    EXPECT_TRUE(out.write("new bytes"));
    EXPECT_TRUE(out.flush());
    // The flush has already pushed the bytes out, yet the old content must still be there: they
    // went to the temporary file.
    EXPECT_EQ(read_file(dir_ / "out.dat"), "old") << "nothing under the target's name yet";
    // Spelled out by hand, so a change of the name's layout fails here: a dot, the target's name,
    // the host, the process number and .tmp, joined by ~.
    const std::string temp =
        ".out.dat~" + platform::temp_name_host() + "~" + std::to_string(::getpid()) + ".tmp";
    EXPECT_EQ(out.temp_path().filename(), temp);
    // The temporary file lies in the target's own folder; its leading dot sorts it before out.dat.
    EXPECT_EQ(names_in(dir_.path()), (std::vector<std::string>{temp, "out.dat"}));
    ASSERT_TRUE(out.commit());
    EXPECT_EQ(read_file(dir_ / "out.dat"), "new bytes");
    EXPECT_EQ(names_in(dir_.path()), std::vector<std::string>{"out.dat"});

    OutputFile dropped;
    ASSERT_TRUE(dropped.open(dir_ / "out.dat"));
    dropped.write("never");
    dropped.discard();
    {
        // Neither committed nor discarded: leaving the block destroys the object, which has to
        // remove the temporary file and must not create other.dat.
        OutputFile forgotten;
        ASSERT_TRUE(forgotten.open(dir_ / "other.dat"));
        forgotten.write("never");
    }
    EXPECT_EQ(read_file(dir_ / "out.dat"), "new bytes");
    EXPECT_EQ(names_in(dir_.path()), std::vector<std::string>{"out.dat"});
}

TEST_F(OutputFileTest, ACopyOfTheTargetIsAppendedToAndAMissingTargetStartsEmpty) {
    write_file(dir_ / "cii", std::string(300000, 'c'));
    ::chmod((dir_ / "cii").c_str(), 0640);
    OutputFile out;
    // The last argument is the buffer size. With 16 bytes the 300000 byte copy is far larger than
    // the buffer, while the six appended bytes fit into it.
    ASSERT_TRUE(out.open(dir_ / "cii", OutputFile::Start::CopyOfTarget, 16));
    // The copied bytes count towards the size before anything is written.
    EXPECT_EQ(out.size(), 300000u);
    out.write("+group");
    ASSERT_TRUE(out.commit());
    EXPECT_EQ(read_file(dir_ / "cii"), std::string(300000, 'c') + "+group");
    // The 0640 set above must survive the commit: the content arrives in a newly made file, which
    // would not have the target's mode by itself.
    EXPECT_EQ(fs::status(dir_ / "cii").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    OutputFile fresh;
    ASSERT_TRUE(fresh.open(dir_ / "new", OutputFile::Start::CopyOfTarget));
    // A commit without a single write still creates the target; the listing at the end of the
    // test, which holds "new", proves that the empty file exists.
    ASSERT_TRUE(fresh.commit());
    EXPECT_EQ(read_file(dir_ / "new"), "");

    ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0644), 0);
    OutputFile fifo;
    // Copying needs the target opened for reading, and a plain open of a FIFO without a writer
    // would block. It has to be refused with its own error code instead.
    EXPECT_FALSE(fifo.open(dir_ / "fifo", OutputFile::Start::CopyOfTarget));
    EXPECT_EQ(fifo.error(), platform::NOT_A_REGULAR_FILE);
    // The same object is opened again after a failure; this time the folder for the temporary file
    // does not exist.
    EXPECT_FALSE(fifo.open(dir_ / "no-folder" / "x"));
    EXPECT_EQ(names_in(dir_.path()), (std::vector<std::string>{"cii", "fifo", "new"}));
}

TEST_F(OutputFileTest, AfterAFullDiskOnlyTheWholeUnitsThatReachedTheDiskAreKept) {
    struct Case {
        const char* name;
        // With 64 KiB all 905 bytes wait in memory until the flush, so the limit is met there;
        // with 1 the writes meet it as they happen. Both must give the same result.
        std::size_t buffer;
    } cases[] = {{"buffered", 1u << 16}, {"written at once", 1}};
    for (const Case& c : cases) {
        write_file(dir_ / "lines", "head\n");
        {
            // A limit of 500 bytes plays the full disk, which is why the error expected below is
            // EFBIG. It is confined to this block, and the results are read after it.
            testsupport::FileSizeLimit limit(500);
            OutputFile out;
            ASSERT_TRUE(out.open(dir_ / "lines", OutputFile::Start::CopyOfTarget, c.buffer));
            for (int i = 0; i < 100; ++i) {
                // Each unit is written in two pieces and marked only after the second, so a
                // failure between them leaves the mark at the end of the previous line.
                out.write("line ");
                out.write(std::to_string(100 + i) + "\n");
                out.mark_whole();
            }
            EXPECT_FALSE(out.flush()) << c.name;
            EXPECT_EQ(out.error(), EFBIG) << c.name;
            EXPECT_FALSE(out.commit()) << c.name << ": a failed file is never put in place whole";
            // Opening again starts over from the untouched target, "head\n", and clears the
            // failure; the lines of the first attempt must not show up in the result.
            ASSERT_TRUE(out.open(dir_ / "lines", OutputFile::Start::CopyOfTarget, c.buffer));
            for (int i = 0; i < 100; ++i) {
                out.write("line " + std::to_string(100 + i) + "\n");
                out.mark_whole();
            }
            // The result is ignored because this flush is bound to fail; commit_whole then keeps
            // what reached the disk up to the last mark.
            out.flush();
            EXPECT_TRUE(out.commit_whole()) << c.name;
        }
        std::string expected = "head\n";
        // Each line takes 9 bytes, since 100 to 199 all have three digits. After the 5 bytes of
        // the head, 55 lines fit: 5 + 55 * 9 = 500, so the last whole unit ends exactly at the
        // limit.
        for (int i = 0; expected.size() + 9 <= 500; ++i)
            expected += "line " + std::to_string(100 + i) + "\n";
        EXPECT_EQ(read_file(dir_ / "lines"), expected) << c.name;
        EXPECT_EQ(names_in(dir_.path()), std::vector<std::string>{"lines"}) << c.name;
    }
}

// Outputs of many MiB are written back to the disk by a thread of their own while they grow:
// the commit, the discard and the cut after a full disk must each find it stopped and the file
// as written.
TEST_F(OutputFileTest, ALargeOutputWrittenBackWhileItGrowsIsCommittedDiscardedAndCutWhole) {
    std::string line(3999, 'x');
    line += '\n';
    // A line is 4000 bytes with its line end, so 20 MiB hold 5242 of them, 20968000 bytes.
    const std::size_t lines = (20u << 20) / line.size();
    write_file(dir_ / "big", "old\n");

    OutputFile dropped;
    ASSERT_TRUE(dropped.open(dir_ / "big", OutputFile::Start::CopyOfTarget, 1u << 20));
    for (std::size_t i = 0; i < lines; ++i) ASSERT_TRUE(dropped.write(line));
    // Dropped after some 20 MB have been written, so the removal has to cope with write-back that
    // may still be under way.
    dropped.discard();
    EXPECT_EQ(read_file(dir_ / "big"), "old\n");
    EXPECT_EQ(names_in(dir_.path()), std::vector<std::string>{"big"});

    OutputFile out;
    ASSERT_TRUE(out.open(dir_ / "big", OutputFile::Start::CopyOfTarget, 1u << 20));
    for (std::size_t i = 0; i < lines; ++i) {
        // The first byte changes from line to line, so a block lost, repeated or put in the wrong
        // place can be noticed by the samples below.
        line[0] = static_cast<char>('a' + i % 26);
        ASSERT_TRUE(out.write(line));
    }
    ASSERT_TRUE(out.commit());
    const std::string written = read_file(dir_ / "big");
    // The 4 is the length of "old\n", the copied start that the lines follow.
    ASSERT_EQ(written.size(), 4 + lines * line.size());
    for (std::size_t i = 0; i < lines; i += 997)
        EXPECT_EQ(written[4 + i * line.size()], static_cast<char>('a' + i % 26)) << i;
    EXPECT_EQ(names_in(dir_.path()), std::vector<std::string>{"big"});

    {
        testsupport::FileSizeLimit limit(9u << 20);
        OutputFile full;
        ASSERT_TRUE(full.open(dir_ / "cut", OutputFile::Start::Empty, 1u << 20));
        // The loop ends at the first write that fails, before its mark. Lines already marked may
        // still have been in the 1 MiB buffer, so the last mark alone does not tell what reached
        // the disk.
        for (std::size_t i = 0; i < lines && full.write(line); ++i) full.mark_whole();
        EXPECT_EQ(full.error(), EFBIG);
        EXPECT_TRUE(full.commit_whole());
    }
    // 9 MiB are 9437184 bytes, which hold 2359 whole lines: the file must end at 9436000, without
    // the 1184 bytes of a started line.
    EXPECT_EQ(fs::file_size(dir_ / "cut"), (9u << 20) / line.size() * line.size());
    EXPECT_EQ(names_in(dir_.path()), (std::vector<std::string>{"big", "cut"}));
}

TEST_F(OutputFileTest, TheNoReplaceCommitLeavesAnExistingTargetAlone) {
    write_file(dir_ / "kept", "kept");
    OutputFile out;
    // Opening succeeds although the target exists; the refusal comes only at the commit.
    ASSERT_TRUE(out.open(dir_ / "kept"));
    out.write("other");
    EXPECT_FALSE(out.commit(OutputFile::Replace::No));
    EXPECT_EQ(out.error(), EEXIST);
    EXPECT_EQ(read_file(dir_ / "kept"), "kept");
    // The refused output is over, so the object can be used for another target, and "other" must
    // not leak into it.
    ASSERT_TRUE(out.open(dir_ / "fresh"));
    out.write("fresh");
    EXPECT_TRUE(out.commit(OutputFile::Replace::No));
    EXPECT_EQ(read_file(dir_ / "fresh"), "fresh");
    EXPECT_EQ(names_in(dir_.path()), (std::vector<std::string>{"fresh", "kept"}));
}

// Leftovers: the temporary files of a killed writer of this machine go; those of a running
// process (this one, a live child), of another machine, and files that merely look alike stay.
TEST_F(OutputFileTest, OnlyTheTemporaryFilesOfWritersThatAreGoneAreRemoved) {
    const std::string host = platform::temp_name_host();
    // The child only sleeps, so its process number stays in use until it is killed at the end of
    // the test.
    const pid_t child = ::fork();
    if (child == 0) {
        ::pause();
        ::_exit(0);
    }
    pid_t dead = ::fork();
    // _exit skips destructors and exit handlers, which in the child would otherwise run on its
    // copy of the test's state. The parent then waits for it, because a child not waited for still
    // occupies its process number.
    if (dead == 0) ::_exit(0);
    ::waitpid(dead, nullptr, 0);
    // The second target name contains a ~ itself, so the host and the process number must be
    // recognised although the separator occurs earlier in the name.
    const std::vector<std::string> gone = {
        platform::temp_name("00000001_RCV_C001________.CII", host, dead),
        platform::temp_name("a~b.LOC", host, dead),
    };
    // The file of other-host carries the number of a dead process, but a number says nothing about
    // another machine. ".looks~like~it.tmp" has the right shape with no number in the last part.
    const std::vector<std::string> stay = {
        platform::temp_name("running.CII", host, child),
        platform::temp_name("mine.CII", host, ::getpid()),
        platform::temp_name("elsewhere.CII", "other-host", dead),
        ".looks~like~it.tmp",
        "00000001_RCV_C001________.CII",
        ".plain.tmp",
    };
    for (const auto& n : gone) write_file(dir_ / n, "x");
    for (const auto& n : stay) write_file(dir_ / n, "x");
    // A folder with a leftover's name must neither be removed nor be counted.
    fs::create_directory(dir_ / platform::temp_name("folder", host, dead));

    EXPECT_EQ(platform::remove_leftover_files(dir_.path()), gone.size());
    for (const auto& n : gone) EXPECT_FALSE(fs::exists(dir_ / n)) << n;
    for (const auto& n : stay) EXPECT_TRUE(fs::exists(dir_ / n)) << n;
    EXPECT_TRUE(fs::is_directory(dir_ / platform::temp_name("folder", host, dead)));
    // A folder that does not exist counts as having no leftovers.
    EXPECT_EQ(platform::remove_leftover_files(dir_ / "missing"), 0u);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);

    const std::string long_name(300, 'n');
    // A target name of 300 characters would exceed the 255 bytes common file systems allow for a
    // name. The cut must spare the end: "~12345.tmp" is the 10 characters compared below.
    const std::string cut = platform::temp_name(long_name, host, 12345);
    EXPECT_LE(cut.size(), 255u);
    EXPECT_EQ(cut.substr(cut.size() - 10), "~12345.tmp");
}

}  // namespace
