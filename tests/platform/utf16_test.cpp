// UTF-16 code units in memory and as little-endian bytes, surrogate pairs and what has no form
// on the other side.
#include "platform/utf16.h"

#include <gtest/gtest.h>

namespace utf16 = platform::utf16;

TEST(Utf16, CodeUnitsBothWays) {
    struct Case {
        const char* name;
        std::string utf8;
        std::u16string units;
    } cases[] = {
        {"Empty", "", u""},
        {"Ascii", "A~\\", u"A~\\"},
        {"Kanji", "亜あ", u"\u4E9C\u3042"},
        {"SurrogatePair", "A\xF0\x9F\x98\x80", {u'A', 0xD83D, 0xDE00}},
        {"LastOfThePlanes", "\xF4\x8F\xBF\xBF", {0xDBFF, 0xDFFF}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(utf16::from_utf8(c.utf8), c.units) << c.name;
        EXPECT_EQ(utf16::to_utf8(c.units), c.utf8) << c.name;
    }
}

// Any 16-bit unit type serves (the ODBC driver manager's is unsigned short).
TEST(Utf16, AnySixteenBitUnit) {
    std::basic_string<unsigned short> units;
    EXPECT_EQ(utf16::append_from_utf8(units, "a\xF0\x9F\x98\x80"), 0u);
    EXPECT_EQ(units, (std::basic_string<unsigned short>{'a', 0xD83D, 0xDE00}));
    std::string back;
    EXPECT_EQ(utf16::append_to_utf8(back, units.data(), units.size()), 0u);
    EXPECT_EQ(back, "a\xF0\x9F\x98\x80");
}

TEST(Utf16, WhatHasNoFormBecomesTheReplacement) {
    // Broken UTF-8, one byte at a time: a cut sequence, an overlong form, a surrogate's code.
    std::u16string units;
    EXPECT_EQ(utf16::append_from_utf8(units, "\xE6\xBC|\xC0\xAF|\xED\xA0\x80", u'?'), 7u);
    EXPECT_EQ(units, u"??|??|???");
    EXPECT_EQ(utf16::from_utf8("\xFF"), u"\uFFFD");
    // Lone surrogates, and a pair in the wrong order.
    std::string out;
    const std::u16string lone = {0xD800, u'A', 0xDC00, 0xDE00, 0xD83D};
    EXPECT_EQ(utf16::append_to_utf8(out, lone.data(), lone.size(), U'?'), 4u);
    EXPECT_EQ(out, "?A???");
    EXPECT_EQ(utf16::to_utf8(std::u16string{0xDC00}), "\xEF\xBF\xBD");
}

TEST(Utf16, LittleEndianBytes) {
    std::string bytes;
    EXPECT_EQ(utf16::le_from_utf8(bytes, "A亜\xF0\x9F\x98\x80\xFF", U'?'), 1u);
    EXPECT_EQ(bytes, std::string("A\0\x9C\x4E\x3D\xD8\x00\xDE?\0", 10));
    std::string utf8;
    EXPECT_EQ(utf16::le_to_utf8(utf8, bytes, U'?'), 0u);
    EXPECT_EQ(utf8, "A亜\xF0\x9F\x98\x80?");
    // A lone surrogate and an odd last byte.
    utf8.clear();
    EXPECT_EQ(utf16::le_to_utf8(utf8,
                                std::string("\x00\xD8"
                                            "B\0"
                                            "C",
                                            5),
                                U'?'),
              2u);
    EXPECT_EQ(utf8, "?B?");
    std::string one;
    utf16::append_le_code_point(one, 0x10000);
    EXPECT_EQ(one, std::string("\x00\xD8\x00\xDC", 4));
}
