// CP932 text: the Windows code page, not glibc's SHIFT_JIS; "?" for what it cannot hold.
#include "platform/cp932.h"

#include <gtest/gtest.h>

#include "platform/utf8.h"

namespace cp932 = platform::cp932;

struct Mapping {
    const char* name;
    std::string utf8;
    std::string bytes;
};

class Cp932Mapping : public ::testing::TestWithParam<Mapping> {};

TEST_P(Cp932Mapping, ConvertsBothWays) {
    const auto& m = GetParam();
    EXPECT_EQ(cp932::from_utf8(m.utf8), m.bytes);
    EXPECT_EQ(cp932::to_utf8(m.bytes), m.utf8);
    EXPECT_EQ(cp932::byte_length(m.utf8), m.bytes.size());
    EXPECT_TRUE(cp932::roundtrips(m.utf8));
}

INSTANTIATE_TEST_SUITE_P(
    Characters, Cp932Mapping,
    ::testing::Values(Mapping{"BackslashIsNotYen", "C:\\EDI\\", "C:\\EDI\\"},
                      Mapping{"TildeIsNotOverline", "~", "~"},
                      Mapping{"Kanji", "処理履歴", "\x8f\x88\x97\x9d\x97\x9a\x97\xf0"},
                      Mapping{"HalfWidthKatakana", "ｴﾗｰ", "\xb4\xd7\xb0"},
                      Mapping{"NecCircledDigit", "①", "\x87\x40"},
                      Mapping{"NecParenthesizedKabu", "㈱", "\x87\x8a"},
                      Mapping{"IbmExtensionTaka", "髙", "\xfb\xfc"}, Mapping{"Empty", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Cp932, UnmappableCharacterBecomesOneQuestionMark) {
    EXPECT_EQ(cp932::from_utf8("A\xF0\x9F\x98\x80"
                               "B"),
              "A?B");  // an emoji
    EXPECT_EQ(cp932::from_utf8("€漢"), "?\x8a\xbf");
    EXPECT_EQ(cp932::byte_length("A\xF0\x9F\x98\x80"), 2u);
    EXPECT_FALSE(cp932::roundtrips("A\xF0\x9F\x98\x80"));
}

TEST(Cp932, UndecodableBytesBecomeQuestionMarks) {
    EXPECT_EQ(cp932::to_utf8("A\x81"), "A?");  // lead byte cut off at the end
    EXPECT_EQ(cp932::to_utf8("\xa0Z"), "?Z");  // not a CP932 byte
    EXPECT_EQ(cp932::from_utf8("\xff"
                               "A"),
              "?A");  // broken UTF-8 in
}

TEST(Cp932, CutNeverSplitsADoubleByteCharacter) {
    std::string bytes = cp932::from_utf8("AB漢字");  // 2 + 2 + 2 bytes
    EXPECT_EQ(cp932::cut_bytes(bytes, 6), bytes);
    EXPECT_EQ(cp932::cut_bytes(bytes, 5), bytes.substr(0, 4));
    EXPECT_EQ(cp932::cut_bytes(bytes, 3), "AB");
    EXPECT_EQ(cp932::cut_bytes(bytes, 0), "");
    EXPECT_EQ(cp932::cut_bytes("A\x81", 2), "A");  // a lone lead byte at the end is dropped
    EXPECT_EQ(cp932::cut_utf8("AB漢字", 5), "AB漢");
    EXPECT_EQ(cp932::cut_utf8("AB漢字", 3), "AB");
}

// The code tables answer what the converter answers, for every code and every character of
// the Basic Multilingual Plane.
TEST(Cp932CodeTables, AgreeWithTheConverterEverywhere) {
    const cp932::CodeTables& t = cp932::code_tables();
    auto bytes_of = [](unsigned code) {
        return code < 0x100 ? std::string(1, static_cast<char>(code))
                            : std::string{static_cast<char>(code >> 8), static_cast<char>(code)};
    };
    for (unsigned code = 0; code < 0x10000; ++code) {
        // Single bytes that are no lead byte, and pairs of a lead byte and any byte.
        const auto high = static_cast<unsigned char>(code < 0x100 ? code : code >> 8);
        if ((code < 0x100) == cp932::is_lead_byte(high)) continue;
        const std::string via = cp932::to_utf8(bytes_of(code));
        const std::uint16_t c = t.character(static_cast<std::uint16_t>(code));
        if (c == cp932::CodeTables::NONE) {
            // The converter reads a lead byte before a byte that is no trail byte as "?" and
            // that byte; the tables have no character for the pair.
            if (code < 0x100 || cp932::is_trail_byte(static_cast<unsigned char>(code & 0xFF))) {
                EXPECT_EQ(via, "?") << std::hex << code;
            }
            continue;
        }
        std::string want;
        platform::utf8::append(want, c);
        EXPECT_EQ(via, want) << std::hex << code;
    }
    for (char32_t c = 0x80; c < 0x10000; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        std::string utf8;
        platform::utf8::append(utf8, c);
        const std::string via = cp932::from_utf8(utf8);
        const std::uint16_t code = t.code(c);
        EXPECT_EQ(via, code == cp932::CodeTables::NONE ? "?" : bytes_of(code))
            << std::hex << static_cast<unsigned>(c);
        if (code != cp932::CodeTables::NONE) {
            EXPECT_EQ(t.exact_code(c), t.character(code) == c ? code : cp932::CodeTables::NONE);
        }
    }
}

TEST(Cp932CodeTables, OneWayCodesAndDuplicates) {
    const cp932::CodeTables& t = cp932::code_tables();
    EXPECT_EQ(t.character(0x889F), 0x4E9C);  // 亜
    EXPECT_EQ(t.character(0x88, 0x9F), 0x4E9C);
    EXPECT_EQ(t.character(0x5C), 0x5C);                       // a backslash, not the yen sign
    EXPECT_EQ(t.character(0x8130), cp932::CodeTables::NONE);  // no trail byte
    EXPECT_EQ(t.code(U'亜'), 0x889F);
    EXPECT_EQ(t.exact_code(U'亜'), 0x889F);
    // The yen sign gets 0x5C, which reads back as the backslash: it has no exact code.
    EXPECT_EQ(t.code(0xA5), 0x5C);
    EXPECT_EQ(t.exact_code(0xA5), cp932::CodeTables::NONE);
    EXPECT_EQ(t.code(0x1F600), cp932::CodeTables::NONE);  // outside the plane
    // ∵ has a code in row 2 and a NEC duplicate in row 13: the one picked reads back.
    const std::uint16_t because = t.exact_code(U'∵');
    EXPECT_EQ(t.character(because), 0x2235);
    EXPECT_EQ(t.character(0x879A), 0x2235);
}

// Character by character through the tables: a lead byte always takes the byte after it, and
// every "?" that stands for something is counted.
TEST(Cp932CodeTables, AppendCountsEveryReplacement) {
    struct Case {
        const char* name;
        std::string bytes, utf8;
        std::size_t replaced;
    } to_utf8[] = {
        {"Text", "A\x88\x9F\xB1", "A亜ｱ", 0},
        {"LeadByteWithANonTrailByte", "\x81\x30Z", "?Z", 1},
        {"LeadByteAtTheEnd", "A\x81", "A?", 1},
        {"PairWithoutCharacter", "\x85\x40", "?", 1},
        {"ByteWithoutCharacter", "\xA0", "?", 1},
        {"QuestionMarkItself", "?", "?", 0},
    };
    for (const auto& c : to_utf8) {
        std::string out = "<";
        EXPECT_EQ(cp932::append_utf8(out, c.bytes), c.replaced) << c.name;
        EXPECT_EQ(out, "<" + c.utf8) << c.name;
    }
    struct Back {
        const char* name;
        std::string utf8, bytes;
        std::size_t replaced;
    } to_cp932[] = {
        {"Text", "A亜ｱ", "A\x88\x9F\xB1", 0},  {"YenSignHasNoExactCode", "\xC2\xA5", "?", 1},
        {"Emoji", "\xF0\x9F\x98\x80", "?", 1}, {"BrokenSequenceByteByByte", "\xE6\xBC", "??", 2},
        {"QuestionMarkItself", "?", "?", 0},
    };
    for (const auto& c : to_cp932) {
        std::string out = "<";
        EXPECT_EQ(cp932::append_cp932(out, c.utf8), c.replaced) << c.name;
        EXPECT_EQ(out, "<" + c.bytes) << c.name;
    }
}
