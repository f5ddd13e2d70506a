// Where EDI.ini lies, how its keys and sections are read, and the conversions of its values.
#include "core/settings.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/cp932.h"
#include "support/test_db.h"

namespace {

using core::ini_folder_of;
using core::ini_leading_number;
using core::ini_to_double;
using core::ini_to_int16;

// Covers the way from the program's path to the values in EDI.ini: finding the folder, reading
// keys and sections, and turning texts into numbers. The executable path is process-wide state
// from which the file's place is derived, so tests that set it end by setting it to an empty text.
// The number readers differ in strictness: some give no value for a text they cannot take whole,
// another reads as far as it can and falls back to 0.
TEST(IniFolder, LiesTwoLevelsAboveTheProgramsFolder) {
    EXPECT_EQ(ini_folder_of("/opt/site/EDI/BIN"), "/opt/site");
    EXPECT_EQ(ini_folder_of("/P/EDI/BIN"), "/P");
    EXPECT_EQ(ini_folder_of("/P/BIN"), "") << "EDI.ini in the root folder";
    EXPECT_THROW(ini_folder_of("/BIN"), core::IniError);
    EXPECT_THROW(ini_folder_of("/"), core::IniError);
    EXPECT_THROW(ini_folder_of(""), core::IniError);
}

TEST(IniFolder, FollowsTheExecutablePath) {
    // The program's name, BIN and EDI are dropped in turn, which leaves /opt/site. For /P/BIN the
    // folder is empty, and adding "/EDI.ini" still gives a valid path in the root.
    core::set_executable_path("/opt/site/EDI/BIN/edi_history");
    EXPECT_EQ(core::ini_file(), "/opt/site/EDI.ini");
    core::set_executable_path("/P/BIN/edi_history");
    EXPECT_EQ(core::ini_file(), "/EDI.ini");
    core::set_executable_path("/BIN/edi_history");
    EXPECT_THROW(core::ini_file(), core::IniError);
    core::set_executable_path("");
    EXPECT_FALSE(core::executable_path().empty()) << "the running program's own path";
}

TEST(IniToDouble, ConvertsNumbersAndRefusesTheRest) {
    struct Case {
        const char* text;
        // D marks an exponent as E does, so "1D2" is 100. Hex texts are signed by their size:
        // &HFFFF is a 16-bit -1, and &H8000000F is 2147483663 - 4294967296 = -2147483633. Nine hex
        // digits exceed 32 bits and give no value.
        std::optional<double> expected;
    } cases[] = {
        {"12632256", 12632256},
        {" 255 ", 255},
        {"-1", -1},
        {"+2.5", 2.5},
        {".5", 0.5},
        {"1e3", 1000},
        {"1D2", 100},
        {"&HFF", 255},
        {"&hFFFF", -1},
        {"&H8000000F", -2147483633.0},
        {"&O17", 15},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"\t255", std::nullopt},
        {"abc", std::nullopt},
        {"12abc", std::nullopt},
        {"1 2", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"&H", std::nullopt},
        {"&H1FFFFFFFF", std::nullopt},
        {"1e999", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ini_to_double(c.text), c.expected) << "\"" << c.text << "\"";
    }
}

TEST(IniToInt16, RoundsHalvesToEvenAndChecksTheRange) {
    struct Case {
        const char* text;
        // A half goes to the even neighbour, so 1.5 and 2.5 both give 2. "32767.5" would round to
        // 32768 and is out of range.
        std::optional<std::int16_t> expected;
    } cases[] = {
        {"0", 0},
        {"1.5", 2},
        {"2.5", 2},
        {"-2.5", -2},
        {"0.5", 0},
        {"3.49", 3},
        {"32767", 32767},
        {"-32768", -32768},
        {"32767.5", std::nullopt},
        {"70000", std::nullopt},
        {"-32769", std::nullopt},
        {"", std::nullopt},
        {"x", std::nullopt},
        {"&HFFFF", -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ini_to_int16(c.text), c.expected) << "\"" << c.text << "\"";
    }
}

TEST(IniLeadingNumber, TakesTheLeadingNumberOrZero) {
    struct Case {
        const char* text;
        // Blanks are skipped even between digits, so " 1 2 3" is 123. Reading stops at a second
        // point, and an exponent without digits is dropped, so "1e" is 1. A result of 0 can mean
        // either a zero or an unreadable text.
        double expected;
    } cases[] = {
        {"255", 255},  {"12ab", 12}, {" 1 2 3", 123}, {"-7x", -7}, {"1.5.6", 1.5}, {"1e2x", 100},
        {"&HFF", 255}, {"", 0},      {"abc", 0},      {"-", 0},    {".", 0},       {"1e", 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ini_leading_number(c.text), c.expected) << "\"" << c.text << "\"";
    }
}

// The strict reader of another program's fields: blanks only before the number.
TEST(StrictLeadingNumber, ReadsSignAndDigitsAfterBlanksOnly) {
    struct Case {
        const char* text;
        // A blank after the first digit ends the number, so "1 2" is 1. No value, instead of 0,
        // keeps "ERR1" apart from "0000", and a number too large for 64 bits gives no value
        // either.
        std::optional<std::int64_t> expected;
    } cases[] = {
        {"0000", 0},
        {"00000123", 123},
        {"     123", 123},
        {"0012,x", 12},
        {"12ab", 12},
        {"-000003", -3},
        {"+7", 7},
        {"1 2", 1},
        {"0.5", 0},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"ERR1", std::nullopt},
        {"E001", std::nullopt},
        {"\t1", std::nullopt},
        {"- 1", std::nullopt},
        {"+", std::nullopt},
        {"&H10", std::nullopt},
        {"\xEF\xBC\x91", std::nullopt},  // a full-width digit
        {"99999999999999999999", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(core::strict_leading_number(c.text), c.expected) << "\"" << c.text << "\"";
    }
    EXPECT_EQ(ini_leading_number("1 2"), 12) << "the lax reader of EDI.ini stays as it is";
}

TEST(FixedLength, KeepsFiftyCharactersPaddedWithBlanks) {
    // The second argument is the exact length of the result in characters: shorter texts are
    // padded on the right, longer ones cut.
    EXPECT_EQ(core::fixed_length("abc", 5), "abc  ");
    EXPECT_EQ(core::fixed_length(std::string(60, 'x'), 50), std::string(50, 'x'));
    EXPECT_EQ(core::fixed_length("あいう", 2), "あい") << "characters, not bytes";
    EXPECT_EQ(core::fixed_length("", 3), "   ");
}

// A site laid out as /<tmp>/EDI/BIN/<program> with EDI.ini in /<tmp>.
class IniReadTest : public ::testing::Test {
  protected:
    void SetUp() override { core::set_executable_path((site / "EDI/BIN/edi_history").string()); }
    // Ends the override, so that later tests do not look for EDI.ini in a temporary folder that is
    // gone.
    void TearDown() override { core::set_executable_path(""); }
    // The file is written in CP932, so the UTF-8 text of the test is converted first.
    void write_ini(const std::string& utf8) {
        testsupport::write_file(site / "EDI.ini", platform::cp932::from_utf8(utf8));
    }
    testsupport::TempDir site;
};

TEST_F(IniReadTest, ReadsKeysAndSectionsOfTheSitesFile) {
    write_ini("[PATH]\nEDIINFIL=/site/RCV/\n[JKBN_K_S]\n0101\n0102\n");
    EXPECT_EQ(core::ini_folder(), site.path().string());
    EXPECT_EQ(core::INI_READ("PATH", "EDIINFIL", 256), "/site/RCV/");
    // A size of 5 gives four characters, as one place is kept for a terminating NUL.
    EXPECT_EQ(core::INI_READ("PATH", "EDIINFIL", 5), "/sit");
    EXPECT_EQ(core::INI_READ("PATH", "NONE", 256), "");
    // The section's lines have no "=" and come back whole, in file order.
    EXPECT_EQ(core::INI_READ_SECTION("JKBN_K_S", 32767),
              (std::vector<std::string>{"0101", "0102"}));
}

TEST_F(IniReadTest, AMissingFileGivesEmptyValues) {
    // No write_ini call comes first, so the folder is valid but the file is absent; that gives
    // empty values, where a path with too few levels throws IniError.
    EXPECT_EQ(core::INI_READ("PATH", "EDIINFIL", 256), "");
    EXPECT_TRUE(core::INI_READ_SECTION("JKBN_K_S", 32767).empty());
}

}  // namespace
