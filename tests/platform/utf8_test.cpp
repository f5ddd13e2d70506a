// Characters of UTF-8 text, broken sequences included.
#include "platform/utf8.h"

#include <gtest/gtest.h>

namespace utf8 = platform::utf8;

// Checks how UTF-8 text is walked, decoded and written, with broken bytes among the input.
// sequence_length gives the size of the first character, and decode, count, offset_after and split
// work on whole characters. append goes the other way, from a code point to bytes.
TEST(Utf8, SequencesAndBrokenOnes) {
    struct Case {
        const char* name;
        std::string text;
        std::size_t first_length;
    };
    const Case cases[] = {{"Ascii", "A", 1},
                          {"TwoBytes", "é", 2},
                          {"Kanji", "漢", 3},
                          {"Emoji", "\xF0\x9F\x98\x80", 4},
                          {"CutKanji", "\xE6\xBC", 2},
                          {"StrayContinuation",
                           "\x80"
                           "A",
                           1},
                          {"NeverALead", "\xFF", 1},
                          {"Empty", "", 0}};
    // A cut character counts as one piece: the two bytes left of a three-byte one give 2. Empty
    // text gives 0, so a loop stepping by this length must test for the end first.
    for (const auto& c : cases) EXPECT_EQ(utf8::sequence_length(c.text), c.first_length) << c.name;
}

TEST(Utf8, DecodeCountAndCut) {
    EXPECT_EQ(utf8::decode("A漢"), (std::u32string{U'A', U'漢'}));
    // The two bytes of the cut character become a single replacement, and the A after them is not
    // swallowed.
    EXPECT_EQ(utf8::decode("\xE6\xBC"
                           "A"),
              (std::u32string{U'\uFFFD', U'A'}));
    // With the flag set, a broken byte is kept as 0x110000 plus its value, above the last code
    // point 0x10FFFF, so it cannot be mistaken for a character.
    EXPECT_EQ(utf8::decode("\xFF", true), (std::u32string{char32_t{0x1100FF}}));
    EXPECT_EQ(utf8::count("AB漢字"), 4u);
    // Three characters take 1 + 1 + 3 = 5 bytes; asking for more than there are stops at the end
    // of the text.
    EXPECT_EQ(utf8::offset_after("AB漢字", 3), 5u);
    EXPECT_EQ(utf8::offset_after("AB", 9), 2u);
    EXPECT_EQ(utf8::split("a漢"), (std::vector<std::string_view>{"a", "漢"}));
}

TEST(Utf8, AppendWritesEachLengthAndReplacesWhatHasNoForm) {
    struct Case {
        const char* name;
        char32_t code_point;
        std::string expected;
    };
    const Case cases[] = {{"Ascii", U'A', "A"},
                          {"LastOfOneByte", 0x7F, "\x7F"},
                          {"TwoBytes", U'é', "é"},
                          {"LastOfTwoBytes", 0x7FF, "\xDF\xBF"},
                          {"Kanji", U'漢', "漢"},
                          {"LastOfThreeBytes", 0xFFFF, "\xEF\xBF\xBF"},
                          {"Emoji", 0x1F600, "\xF0\x9F\x98\x80"},
                          {"LastCodePoint", 0x10FFFF, "\xF4\x8F\xBF\xBF"},
                          {"Surrogate", 0xD800, "\xEF\xBF\xBD"},
                          {"AboveUnicode", 0x110000, "\xEF\xBF\xBD"}};
    for (const auto& c : cases) {
        // Starts non-empty to show that append adds and does not overwrite.
        std::string out = "x";
        utf8::append(out, c.code_point);
        EXPECT_EQ(out, "x" + c.expected) << c.name;
        // The replaced code points are left out, since their bytes decode to U+FFFD and not to the
        // number given.
        if (c.expected != "\xEF\xBF\xBD") {
            EXPECT_EQ(utf8::decode(c.expected), std::u32string(1, c.code_point)) << c.name;
        }
    }
}
