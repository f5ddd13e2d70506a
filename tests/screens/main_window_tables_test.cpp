// What the main window reads at its start from EDI.ini: the error colour of a grid row and the
// information-class name file, cut by characters.
#include "screens/main_window_tables.h"

#include <gtest/gtest.h>

#include "core/settings.h"
#include "platform/cp932.h"
#include "support/test_db.h"

namespace {

// Each test writes an EDI.ini into a temporary site, calls one of the two start-up readers and
// checks its return code and the globals it fills. SetUp sets the executable path two folders
// below the site's root, where EDI.ini lies, because the readers find the file from that path. The
// table, its count and the colour are shared by the whole process, so SetUp resets them before
// each test. The colour starts at -1, which tells a zero that was read from a value never written.
class MainWindowTables : public ::testing::Test {
  protected:
    void SetUp() override {
        core::set_executable_path((site.path() / "EDI/BIN/edi_history").string());
        screens::JOHOKUBUN_TABLE.clear();
        screens::JOHOKUBUN_COUNT = 0;
        screens::COLOR_ERROR = -1;
    }
    void TearDown() override { core::set_executable_path(""); }

    void write_ini(const std::string& utf8) {
        testsupport::write_file(site.path() / "EDI.ini", platform::cp932::from_utf8(utf8));
    }
    std::string names_file() const { return (site.path() / "JOHOKUBUN.TXT").string(); }

    testsupport::TempDir site;
};

TEST_F(MainWindowTables, TheErrorColourIsTheLeadingNumberAndZeroWhenMissing) {
    write_ini("[COLOR]\n");
    EXPECT_EQ(screens::INI_READ_COLOR(), "0000");
    EXPECT_EQ(screens::COLOR_ERROR, 0);
    // Text after the digits is ignored, and the &H prefix below makes the value hexadecimal, so
    // "255 red" and "&HFF" both give 255.
    write_ini("[COLOR]\nエラー=255 red\n");
    EXPECT_EQ(screens::INI_READ_COLOR(), "0000");
    EXPECT_EQ(screens::COLOR_ERROR, 255);
    write_ini("[COLOR]\nエラー=&HFF\n");
    EXPECT_EQ(screens::INI_READ_COLOR(), "0000");
    EXPECT_EQ(screens::COLOR_ERROR, 255);
}

TEST_F(MainWindowTables, EveryLineOfTheNameFileIsAnEntryCutByCharacters) {
    write_ini("[PATH]\nJOHOKUBUN=" + names_file() + "\n");
    // Four characters make the code and up to twenty more the name. 出荷案内 five times is exactly 20,
    // so the rest is dropped; a cut at 20 bytes would keep ten. Short and empty lines still count.
    const std::string lines[] = {
        "1001注文",
        "2001" + std::string("出荷案内出荷案内出荷案内出荷案内出荷案内ここから先は捨てる"),
        "abc",
        "",
        "3001  検収",
    };
    std::string bytes;
    for (const auto& l : lines) bytes += platform::cp932::from_utf8(l) + "\r\n";
    testsupport::write_file(names_file(), bytes);

    EXPECT_EQ(screens::JOHOKUBUN_TABLE_LOAD(), "0000");
    ASSERT_EQ(screens::JOHOKUBUN_COUNT, 5);
    const auto& t = screens::JOHOKUBUN_TABLE;
    EXPECT_EQ(t[0].情報区分, "1001");
    EXPECT_EQ(t[0].情報区分名, "注文");
    EXPECT_EQ(t[1].情報区分名, "出荷案内出荷案内出荷案内出荷案内出荷案内");
    EXPECT_EQ(t[2].情報区分, "abc");
    EXPECT_EQ(t[2].情報区分名, "");
    EXPECT_EQ(t[3].情報区分, "");
    EXPECT_EQ(t[4].情報区分名, "  検収");
}

TEST_F(MainWindowTables, AFileLongerThanTheCountHoldsStopsAtTheLastEntryItCounts) {
    write_ini("[PATH]\nJOHOKUBUN=" + names_file() + "\n");
    std::string bytes;
    // One line more than 32767, the largest signed 16-bit number. The load fails, yet the entries
    // before the limit stay filled.
    for (int i = 0; i < 32768; ++i) bytes += "1001x\r\n";
    testsupport::write_file(names_file(), bytes);
    EXPECT_EQ(screens::JOHOKUBUN_TABLE_LOAD(), "9999");
    EXPECT_EQ(screens::JOHOKUBUN_COUNT, 32767);
    ASSERT_GE(screens::JOHOKUBUN_TABLE.size(), 32767u);
    EXPECT_EQ(screens::JOHOKUBUN_TABLE[32766].情報区分名, "x");
}

TEST_F(MainWindowTables, AMissingOrUnconfiguredFileLeavesTheTableAsItWas) {
    write_ini("[PATH]\n");
    EXPECT_EQ(screens::JOHOKUBUN_TABLE_LOAD(), "9999");
    // The key now names a file that this test never creates.
    write_ini("[PATH]\nJOHOKUBUN=" + names_file() + "\n");
    EXPECT_EQ(screens::JOHOKUBUN_TABLE_LOAD(), "9999");
    EXPECT_EQ(screens::JOHOKUBUN_COUNT, 0);
}

}  // namespace
