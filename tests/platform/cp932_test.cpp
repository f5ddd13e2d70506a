// CP932 text: the Windows code page, not glibc's SHIFT_JIS; "?" for what it cannot hold.
#include "platform/cp932.h"

#include <gtest/gtest.h>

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
