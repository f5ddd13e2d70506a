// File, process and string helpers on real files and real child processes.
#include "core/helpers.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <regex>

#include "core/settings.h"
#include "support/scripted_operator_port.h"
#include "support/test_db.h"

namespace {
namespace fs = std::filesystem;
using testsupport::read_file;
using testsupport::write_file;

// SHELL_WAIT takes its working folder from the global SETTING, so each test points VMX300_PATH at
// a folder of its own, with a closing slash, and the teardown resets the settings and the port.
class ShellWaitTest : public ::testing::Test {
  protected:
    void SetUp() override {
        platform::set_port(&port);
        core::SETTING = {};
        core::SETTING.VMX300_PATH = (dir / "vmx").string() + "/";
        fs::create_directories(dir / "vmx");
    }
    void TearDown() override {
        platform::set_port(nullptr);
        core::SETTING = {};
    }
    platform::ScriptedOperatorPort port;
    testsupport::TempDir dir;
};

TEST_F(ShellWaitTest, RunsInThePackageFolderWaitsAndLetsEventsRunOnce) {
    int status = -1;
    fs::path before = fs::current_path();
    // The sleep makes a call that returned too early fail, because done.txt would not exist yet.
    // The result is 0 although the child exits with 3: it tells that the command ran, and the exit
    // code comes back only through the pointer.
    EXPECT_EQ(core::SHELL_WAIT("/bin/sh -c 'sleep 0.2; pwd > done.txt; exit 3'", 1, &status), 0);
    // The relative name done.txt and the output of pwd both show that the child ran in the package
    // folder.
    EXPECT_EQ(read_file(dir / "vmx/done.txt"), (dir / "vmx").string() + "\n");
    EXPECT_EQ(status, 3) << "kept, though not part of the result";
    EXPECT_EQ(port.events_processed, 1);
    // Only the child changes folder; this process stays where it was.
    EXPECT_EQ(fs::current_path(), before);
}

// A program that cannot be started, an empty command, an unclosed quote and a missing package
// folder all give 9. No events are processed and no message is shown, so the caller has only the
// result to act on.
TEST_F(ShellWaitTest, FailuresGiveNine) {
    EXPECT_EQ(core::SHELL_WAIT("/no/such/program", 1), 9);
    EXPECT_EQ(core::SHELL_WAIT("", 1), 9);
    EXPECT_EQ(core::SHELL_WAIT("/bin/true 'unclosed", 1), 9);
    // Changed last, since the three calls above need an existing folder to fail for their own
    // reasons.
    core::SETTING.VMX300_PATH = (dir / "missing").string() + "/";
    EXPECT_EQ(core::SHELL_WAIT("/bin/true", 1), 9);
    EXPECT_EQ(port.events_processed, 0);
    EXPECT_TRUE(port.messages.empty());
}

TEST_F(ShellWaitTest, AValueInTheCommandLineNeverReachesAShell) {
    // The line is split into words and the program started directly, so echo receives "x;",
    // "touch" and "injected" as plain arguments. A shell would have run touch as a second command.
    EXPECT_EQ(core::SHELL_WAIT("/bin/echo x; touch injected", 1), 0);
    // Looked for in vmx because that is where the command runs.
    EXPECT_FALSE(fs::exists(dir / "vmx/injected"));
}

TEST(FileDelete, DeletesEveryMatchOrReportsNone) {
    testsupport::TempDir dir;
    for (const char* name : {"Sts001.TXT", "sts002.txt", "Other.TXT"}) write_file(dir / name, "x");
    // Takes away the write permission, so the delete below has to cope with a read-only file.
    chmod((dir / "sts002.txt").c_str(), 0444);
    EXPECT_EQ(core::FILE_DELETE((dir / "Sts*.TXT").string()), 0);
    EXPECT_FALSE(fs::exists(dir / "Sts001.TXT"));
    EXPECT_FALSE(fs::exists(dir / "sts002.txt")) << "read-only files go too";
    EXPECT_TRUE(fs::exists(dir / "Other.TXT"));
    // Both matches are gone by now, so the same call reports 1.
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
    // An old time that the moved file can only show if it was carried over from the source.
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
    // A wildcard without a match is treated like a plain name that does not exist.
    EXPECT_EQ(core::FILE_MOVE((dir / "no*").string(), (dir / "dst").string()), 1);
    EXPECT_EQ(read_file(dir / "dst"), "keep");
}

TEST(FileMove, NeverLosesTheOnlyCopy) {
    testsupport::TempDir dir;
    write_file(dir / "a.CII", "only copy");
    // Gives the same content a second name, so a move onto it must be recognized by the file
    // itself and not by its path.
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
    // Fails while reading, after the source has been found and opened, hence 9 and not the 1 of a
    // missing source.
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
    // Run 7 is still under its old name because the refused rename above left it there.
    EXPECT_TRUE(core::FILE_RENAME_NO_REPLACE((dir / "00000007_RCV_C001________.CII").string(),
                                             (dir / "00000010_RCV_C001________.CII").string()));
    EXPECT_EQ(read_file(dir / "00000010_RCV_C001________.CII"), "run 7");
    EXPECT_FALSE(fs::exists(dir / "00000007_RCV_C001________.CII"));
    EXPECT_FALSE(core::FILE_RENAME_NO_REPLACE((dir / "none").string(), (dir / "x").string()));
}

TEST(SjisLengths, CountShiftJisBytes) {
    // Three letters at one byte and two kanji at two bytes: 3 + 4 = 7.
    EXPECT_EQ(core::SJIS_LENB("ABC漢字"), 7);
    // 2 for "ab" plus 4 for the emoji, which takes two UTF-16 units. LENB_ANSI counts the same
    // text as 3, so the two functions are not interchangeable for such characters.
    EXPECT_EQ(core::SJIS_LENB("ab😀"), 6) << "a character outside Shift_JIS: two bytes each";
    EXPECT_EQ(core::LENB_ANSI(std::string("ab😀")), 3) << "the unmappable character is one \"?\"";
    EXPECT_EQ(core::LENB_ANSI(platform::odbc::Value{}), 0);
    // A number is measured by its decimal text, here "1234".
    EXPECT_EQ(core::LENB_ANSI(platform::odbc::Value{std::int64_t{1234}}), 4);
    EXPECT_EQ(core::SJIS_LENB(""), 0);
    EXPECT_EQ(core::SJIS_LENB("ｱｲｳ"), 3) << "half-width katakana are single bytes";
}

TEST(SjisConversions, RoundTripAndSubstitute) {
    EXPECT_EQ(core::STR_TO_ANSI("漢"), "\x8A\xBF");
    EXPECT_EQ(core::STR_TO_UNICODE("\x8A\xBF"), "漢");
    // The substitution cannot be undone, and that loss is what SJIS_ROUNDTRIP_CHECK reports below.
    EXPECT_EQ(core::STR_TO_ANSI("a😀"), "a?");
    EXPECT_TRUE(core::SJIS_ROUNDTRIP_CHECK("漢字ｶﾅ\\"));
    EXPECT_FALSE(core::SJIS_ROUNDTRIP_CHECK("😀"));
}

// The pattern may match any part of the text, so "RCV" is found in the middle of a name while
// "^RCV" is not; a caller that wants the whole name has to anchor both ends. The dot stands for a
// whole character, not a byte: "^.{3}$" fits the three characters of 受信ア, which take nine bytes in
// UTF-8.
TEST(RegexMatch, MatchesAnywhereIgnoringCase) {
    struct Case {
        const char* pattern;
        const char* text;
        bool expected;
    } cases[] = {
        {"00000001_RCV_C001________.*\\.XML", "00000001_rcv_c001________0001.xml", true},
        {"RCV", "00000001_RCV_C001.CII", true},
        {"^RCV", "00000001_RCV_C001.CII", false},
        {"\\.CII$", "a.cii", true},
        {"\\.CII$", "a.cii.bak", false},
        {"受信.\\.TXT", "受信ア.txt", true},
        {"^.{3}$", "受信ア", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(core::REGEX_MATCH(c.pattern, c.text), c.expected) << c.pattern << " / " << c.text;
    }
    // A malformed pattern reaches the caller as an exception and is not reported as "no match".
    EXPECT_THROW(core::REGEX_MATCH("(unclosed", "x"), std::regex_error);
}

// Blanks become underscores and the text is filled up to 12: "AB CD" has 5 characters and gets 7
// more. A text of 12 only has its blanks replaced, and a longer one is not cut, so the result can
// exceed 12 characters.
TEST(Pad12Underscore, FillsTwelveCharacters) {
    EXPECT_EQ(core::PAD12_UNDERSCORE("C001"), "C001________");
    EXPECT_EQ(core::PAD12_UNDERSCORE("AB CD"), "AB_CD_______");
    EXPECT_EQ(core::PAD12_UNDERSCORE(""), "____________");
    EXPECT_EQ(core::PAD12_UNDERSCORE("ABCDEFGHIJ K"), "ABCDEFGHIJ_K");
    EXPECT_EQ(core::PAD12_UNDERSCORE("ABCDEFGHIJKLMN"), "ABCDEFGHIJKLMN");
}

}  // namespace
