// Shell-word splitting and real child processes started without a shell.
#include "platform/process.h"

#include <gtest/gtest.h>

#include "support/scripted_operator_port.h"
#include "support/test_db.h"

namespace {

using platform::process::run_and_wait;
using platform::process::split_command_line;
using Words = std::vector<std::string>;

// Checks the two halves of starting a program: split_command_line turns a line into words, and
// run_and_wait takes such words with a working folder and reports whether the child started and
// how it ended. The children are real programs, mostly /bin/sh writing a file that the test reads
// back. No shell is added by run_and_wait itself, so shell syntax in an argument must arrive as
// plain text.
TEST(SplitCommandLine, SplitsByShellWordRules) {
    struct Case {
        const char* name;
        const char* line;
        Words expected;
    } cases[] = {
        {"blanks separate", "  prog  a\tb ", {"prog", "a", "b"}},
        {"double quotes keep blanks", "prog \"a b\" c", {"prog", "a b", "c"}},
        {"single quotes keep everything", "prog 'a \\\" $x'", {"prog", "a \\\" $x"}},
        {"backslash escapes outside quotes", "prog a\\ b \\'", {"prog", "a b", "'"}},
        {"backslash in double quotes only before specials", "p \"a\\\"b\\c\"", {"p", "a\"b\\c"}},
        {"quoted parts join a word", "p a\"b c\"d", {"p", "ab cd"}},
        {"empty quotes are an empty word", "p \"\"", {"p", ""}},
        {"no shell expansion", "p $HOME *;ls", {"p", "$HOME", "*;ls"}},
        {"empty line", "", {}},
    };
    for (const Case& c : cases) {
        auto words = split_command_line(c.line);
        // Stops before the dereference below. An empty line still gives a value, a list without
        // words, unlike the malformed lines at the end.
        ASSERT_TRUE(words.has_value()) << c.name;
        EXPECT_EQ(*words, c.expected) << c.name;
    }
    // An open quote or a backslash with nothing after it gives no value at all, not a partial
    // list.
    EXPECT_FALSE(split_command_line("p \"open"));
    EXPECT_FALSE(split_command_line("p 'open"));
    EXPECT_FALSE(split_command_line("p trailing\\"));
}

TEST(RunAndWait, RunsInTheWorkingFolderAndKeepsTheExitStatus) {
    testsupport::TempDir dir;
    // The file name is relative, so finding here.txt in the folder already shows where the child
    // ran.
    auto out = run_and_wait({"/bin/sh", "-c", "pwd > here.txt; exit 7"}, dir.path().string());
    ASSERT_TRUE(out.started) << out.error;
    EXPECT_EQ(out.exit_status, 7);
    std::string here = testsupport::read_file(dir / "here.txt");
    EXPECT_EQ(here, dir.path().string() + "\n");
}

TEST(RunAndWait, PassesArgumentsUnchangedWithoutAShell) {
    testsupport::TempDir dir;
    // The word after the script becomes $0, so "$@" holds only the last two. printf repeats its
    // format for each, which shows where one argument ends: "a b|$X;rm|".
    auto out =
        run_and_wait({"/bin/sh", "-c", "printf '%s|' \"$@\" > args.txt", "sh", "a b", "$X;rm"},
                     dir.path().string());
    ASSERT_TRUE(out.started);
    EXPECT_EQ(testsupport::read_file(dir / "args.txt"), "a b|$X;rm|");
}

TEST(RunAndWait, ReportsAFailureToStart) {
    testsupport::TempDir dir;
    EXPECT_FALSE(run_and_wait({"/no/such/program"}, dir.path().string()).started);
    EXPECT_FALSE(run_and_wait({"no-such-program-on-path"}, dir.path().string()).started);
    // The program is good here and the working folder is not; that too counts as not started, as
    // does an empty word list.
    EXPECT_FALSE(run_and_wait({"/bin/true"}, (dir / "missing").string()).started);
    EXPECT_FALSE(run_and_wait({}, dir.path().string()).started);
}

TEST(RunAndWait, ASignalGivesItsNumberAbove128) {
    // $$ is the shell's own number, so it ends itself by SIGTERM, signal 15, and the status is
    // 143. The child did start.
    auto out = run_and_wait({"/bin/sh", "-c", "kill -TERM $$"}, "/");
    ASSERT_TRUE(out.started);
    EXPECT_EQ(out.exit_status, 128 + 15);
}

TEST(RunAndWait, TheWindowsRepaintWhileTheChildRuns) {
    platform::ScriptedOperatorPort port;
    platform::set_port(&port);
    auto out = run_and_wait({"sleep", "0.3"}, "/");
    // Taken back before the assertions, since a failed ASSERT returns at once and would leave the
    // global pointer on a destroyed local.
    platform::set_port(nullptr);
    ASSERT_TRUE(out.started);
    EXPECT_EQ(out.exit_status, 0);
    // 300 ms hold about 15 looks; asking for 3 leaves room for a busy machine.
    EXPECT_GE(port.repaints, 3);          // looked at every 20 ms
    EXPECT_EQ(port.events_processed, 0);  // no input is handled meanwhile
}

}  // namespace
