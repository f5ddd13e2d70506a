// Windows wildcards on file names and the sorted listing of regular files.
#include "platform/file_list.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/test_db.h"

namespace {

using platform::file_list::list_files;
using platform::file_list::split_pattern_path;
using platform::file_list::wildcard_match;

// The pattern must cover the whole name, so "Sts*.TXT" refuses "XSts1.TXT". A final ".*" may stand
// for nothing: "abc.*" takes "abc" but not "abcd". "?" takes exactly one character, not one byte:
// in "受信?.TXT" it covers ア, which is three bytes in UTF-8.
TEST(WildcardMatch, FollowsTheWindowsRules) {
    struct Case {
        const char* pattern;
        const char* name;
        bool expected;
    } cases[] = {
        {"Sts*.TXT", "Sts001.txt", true},
        {"Sts*.TXT", "sts.TXT", true},
        {"Sts*.TXT", "XSts1.TXT", false},
        {"*.*", "README", true},
        {"*.*", "a.b.c", true},
        {"*", "anything.x", true},
        {"abc.*", "abc", true},
        {"abc.*", "abcd", false},
        {"?.CII", "1.cii", true},
        {"?.CII", "12.CII", false},
        {"????????_RCV_*.CII", "00000001_RCV_C001________.CII", true},
        {"*_SND_*9001.LOC", "SND_C001________9001.LOC", false},
        {"SND_*9001.LOC", "SND_C001________9001.LOC", true},
        {"受信?.TXT", "受信ア.txt", true},
        {"*ａ*", "ＡＡ", false},  // only ASCII letters fold
        {"a*b*c", "aXbYbZc", true},
        {"a*b*c", "aXbYbZ", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(wildcard_match(c.pattern, c.name), c.expected) << c.pattern << " / " << c.name;
    }
}

TEST(ListFiles, ListsMatchingRegularFilesSortedByName) {
    testsupport::TempDir dir;
    for (const char* name : {"b.TXT", "a.txt", ".hidden.txt", "c.dat", "noext"}) {
        testsupport::write_file(dir / name, "x");
    }
    std::filesystem::create_directory(dir / "folder.txt");
    // The link points to a regular file, so it is listed under its own name; the folder is left
    // out although its name matches.
    std::filesystem::create_symlink(dir / "a.txt", dir / "link.txt");
    EXPECT_EQ(list_files(dir.path().string(), "*.txt"),
              (std::vector<std::string>{".hidden.txt", "a.txt", "b.TXT", "link.txt"}));
    // Six are the five files and the link: "*.*" also takes "noext", which has no dot.
    EXPECT_EQ(list_files(dir.path().string(), "*.*").size(), 6u);
    // A missing folder gives an empty list, not an exception.
    EXPECT_TRUE(list_files((dir / "missing").string(), "*").empty());
}

TEST(SplitPatternPath, SeparatesFolderAndLastPart) {
    EXPECT_EQ(split_pattern_path("/a/b/Sts*.TXT").folder, "/a/b");
    EXPECT_EQ(split_pattern_path("/a/b/Sts*.TXT").pattern, "Sts*.TXT");
    // For a name directly under the root the folder stays "/" and does not become empty.
    EXPECT_EQ(split_pattern_path("/x").folder, "/");
    EXPECT_EQ(split_pattern_path("x*").folder, ".");
}

}  // namespace
