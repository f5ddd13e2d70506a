// Shift_JIS lengths and conversions, regular-expression matching and the center padding.
#include "core/sjis_text.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

// Two ways of counting are compared here. "ABC漢字" is 3 single bytes plus 2 characters of 2 bytes,
// which makes 7, whatever its length in UTF-8.
TEST(SjisLengths, CountShiftJisBytes) {
    EXPECT_EQ(core::SJIS_LENB("ABC漢字"), 7);
    // The emoji counts as 4 here, 2 bytes for each half of its UTF-16 surrogate pair, and as 1
    // after conversion in the next check.
    EXPECT_EQ(core::SJIS_LENB("ab😀"), 6) << "a character outside Shift_JIS: two bytes each";
    EXPECT_EQ(core::LENB_ANSI(std::string("ab😀")), 3) << "the unmappable character is one \"?\"";
    // A default-constructed value counts as nothing, while a number counts the digits of its
    // decimal text.
    EXPECT_EQ(core::LENB_ANSI(platform::odbc::Value{}), 0);
    EXPECT_EQ(core::LENB_ANSI(platform::odbc::Value{std::int64_t{1234}}), 4);
    EXPECT_EQ(core::SJIS_LENB(""), 0);
    EXPECT_EQ(core::SJIS_LENB("ｱｲｳ"), 3) << "half-width katakana are single bytes";
}

TEST(SjisConversions, RoundTripAndSubstitute) {
    EXPECT_EQ(core::STR_TO_ANSI("漢"), "\x8A\xBF");
    EXPECT_EQ(core::STR_TO_UNICODE("\x8A\xBF"), "漢");
    EXPECT_EQ(core::STR_TO_ANSI("a😀"), "a?");
    EXPECT_TRUE(core::SJIS_ROUNDTRIP_CHECK("漢字ｶﾅ\\"));
    // The emoji turns into "?" on the way out, so the text that comes back differs.
    EXPECT_FALSE(core::SJIS_ROUNDTRIP_CHECK("😀"));
}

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
    // The pattern is searched for inside the text unless anchored. The last case shows that a dot
    // stands for one character, not one byte: "受信ア" is three characters but nine bytes in UTF-8.
    for (const Case& c : cases) {
        EXPECT_EQ(core::REGEX_MATCH(c.pattern, c.text), c.expected) << c.pattern << " / " << c.text;
    }
    // A malformed pattern is not treated as "no match"; the exception reaches the caller.
    EXPECT_THROW(core::REGEX_MATCH("(unclosed", "x"), std::regex_error);
}

TEST(Pad12Underscore, FillsTwelveCharacters) {
    // Four characters get eight underscores. Inner blanks become underscores too, and the
    // fourteen-character text below comes back uncut.
    EXPECT_EQ(core::PAD12_UNDERSCORE("C001"), "C001________");
    EXPECT_EQ(core::PAD12_UNDERSCORE("AB CD"), "AB_CD_______");
    EXPECT_EQ(core::PAD12_UNDERSCORE(""), "____________");
    EXPECT_EQ(core::PAD12_UNDERSCORE("ABCDEFGHIJ K"), "ABCDEFGHIJ_K");
    EXPECT_EQ(core::PAD12_UNDERSCORE("ABCDEFGHIJKLMN"), "ABCDEFGHIJKLMN");
}

}  // namespace
