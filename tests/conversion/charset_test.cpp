// Character sets of CII values: the JIS X 0208 arithmetic, UTF-16LE, the one-byte reading
// and the full-width form of "K" texts, as tables of byte vectors.
#include "conversion/charset.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "byte_vectors.h"
#include "platform/cp932.h"

namespace {

using conversion::CHARSET_CONVERT_16BIT;
using conversion::CHARSET_CONVERT_8BIT;

using conversion::testing_support::bytes;
using conversion::testing_support::hex;
using conversion::testing_support::sj;

// The first letter of the code names the character set of the input and the second that of the
// result: S is JIS, M is Shift_JIS and U is UTF-16LE. Inputs are raw bytes, because many rows hold
// broken or odd-length values.
struct ConvertCase {
    const char* name;
    std::string input;
    const char* code;
    std::string expected;
};

class Convert16Bit : public ::testing::TestWithParam<ConvertCase> {};

// Compares hex dumps, so that a failure shows the differing bytes even when they form no printable
// text.
TEST_P(Convert16Bit, GivesTheTargetBytes) {
    const ConvertCase& c = GetParam();
    EXPECT_EQ(hex(CHARSET_CONVERT_16BIT(c.input, c.code)), hex(c.expected));
}

// Two JIS rows share one lead byte: 22 7E is the even row of the pair 21/22, so the lead is 81 and
// the trail 7E + 7E = FC. Row 5F would reach A0 by the same count and jumps on to E0, past the
// one-byte kana. A unit that cannot be converted costs one "?": a JIS pair, a whole surrogate
// pair, or a single byte left at the end. Equal letters return the value untouched, even a UTF-16
// value of one byte.
INSTANTIATE_TEST_SUITE_P(
    Codes, Convert16Bit,
    ::testing::Values(
        ConvertCase{"JisToSjisKanji", bytes({0x30, 0x21}), "SM", sj("亜")},
        ConvertCase{"JisToSjisFullWidthSpace", bytes({0x21, 0x21}), "SM", bytes({0x81, 0x40})},
        ConvertCase{"JisToSjisSecondLeadRange", bytes({0x5F, 0x21}), "SM", bytes({0xE0, 0x40})},
        ConvertCase{"JisToSjisLastCellOfEvenRow", bytes({0x22, 0x7E}), "SM", bytes({0x81, 0xFC})},
        ConvertCase{"JisToSjisOddLengthEndsInQuestion", bytes({0x30, 0x21, 0x30}), "SM", sj("亜?")},
        ConvertCase{"JisPairWithoutSjisCharacterIsQuestion", bytes({0x20, 0x20, 0x30, 0x21}), "SM",
                    sj("?亜")},
        ConvertCase{"SjisToJisKanji", sj("亜"), "MS", bytes({0x30, 0x21})},
        ConvertCase{"SjisToJisKeepsSingleBytes", sj("A亜ｱ"), "MS", bytes({0x41, 0x30, 0x21, 0xB1})},
        ConvertCase{"SjisToJisLoneLeadIsQuestion", bytes({0x41, 0x88}), "MS", "A?"},
        ConvertCase{"SjisToUtf16Ascii", "A", "MU", bytes({0x41, 0x00})},
        ConvertCase{"SjisToUtf16HalfWidthKana", sj("ｱ"), "MU", bytes({0x71, 0xFF})},
        ConvertCase{"SjisToUtf16Kanji", sj("亜"), "MU", bytes({0x9C, 0x4E})},
        ConvertCase{"SjisToUtf16NecSpecial", sj("①"), "MU", bytes({0x60, 0x24})},
        ConvertCase{"SjisToUtf16UnassignedPairIsQuestion", bytes({0x85, 0x40}), "MU",
                    bytes({0x3F, 0x00})},
        ConvertCase{"SjisToUtf16LoneLeadIsQuestion", bytes({0x41, 0x88}), "MU",
                    bytes({0x41, 0x00, 0x3F, 0x00})},
        ConvertCase{"Utf16ToSjisHiragana", bytes({0x42, 0x30}), "UM", sj("あ")},
        ConvertCase{"Utf16ToSjisWithoutCodeIsQuestion", bytes({0xA9, 0x00, 0x41, 0x00}), "UM",
                    "?A"},
        ConvertCase{"Utf16SurrogatePairIsOneQuestion", bytes({0x3D, 0xD8, 0x00, 0xDE, 0x41, 0x00}),
                    "UM", "?A"},
        ConvertCase{"Utf16LoneSurrogateIsQuestion", bytes({0x00, 0xDE, 0x41, 0x00}), "UM", "?A"},
        ConvertCase{"Utf16OddLengthEndsInQuestion", bytes({0x41, 0x00, 0x42}), "UM", "A?"},
        ConvertCase{"Utf16ToSjisBackslashAndTilde", bytes({0x5C, 0x00, 0x7E, 0x00}), "UM", "\\~"},
        ConvertCase{"JisToUtf16", bytes({0x30, 0x21}), "SU", bytes({0x9C, 0x4E})},
        ConvertCase{"Utf16ToJis", bytes({0x9C, 0x4E}), "US", bytes({0x30, 0x21})},
        ConvertCase{"SameSetSjisUnchanged", sj("A亜ｱ"), "MM", sj("A亜ｱ")},
        ConvertCase{"SameSetJisUnchanged", bytes({0x20, 0x20, 0x7F}), "SS",
                    bytes({0x20, 0x20, 0x7F})},
        ConvertCase{"SameSetUtf16Unchanged", bytes({0x41}), "UU", bytes({0x41})},
        ConvertCase{"OtherLetterCountsAsSjis", bytes({0x30, 0x21}), "SX", sj("亜")},
        ConvertCase{"MissingLettersCountAsSjis", sj("亜"), "", sj("亜")},
        ConvertCase{"EmptyValue", "", "SM", ""}),
    [](const auto& info) { return info.param.name; });

// No code letters here: input and result are both Shift_JIS, and the conversion only has to repair
// a lead byte that has no partner.
struct EightBitCase {
    const char* name;
    std::string input;
    std::string expected;
};

class Convert8Bit : public ::testing::TestWithParam<EightBitCase> {};

TEST_P(Convert8Bit, ReadsTheBytesAsShiftJis) {
    EXPECT_EQ(hex(CHARSET_CONVERT_8BIT(GetParam().input)), hex(GetParam().expected));
}

// Bytes are paired from the left, so a value in the lead range can also be a trail byte. In 88 9F
// 88 the 9F belongs to the first 88 and the last 88 stands alone, giving "?"; in 41 88 88 the
// second 88 completes the pair. The trail byte is not checked: 81 20 passes as it is.
INSTANTIATE_TEST_SUITE_P(
    Values, Convert8Bit,
    ::testing::Values(EightBitCase{"DoubleByte", bytes({0x82, 0xA0}), sj("あ")},
                      EightBitCase{"AsciiAndHalfWidthKana", bytes({0x41, 0xB1}), sj("Aｱ")},
                      EightBitCase{"LeadByteTakesAnyNextByte", bytes({0x81, 0x20, 0x41}),
                                   bytes({0x81, 0x20, 0x41})},
                      EightBitCase{"LoneLastLeadIsQuestion", bytes({0x41, 0x82}), "A?"},
                      EightBitCase{"LeadAfterAPairWithLeadRangeTrail", bytes({0x88, 0x9F, 0x88}),
                                   bytes({0x88, 0x9F, 0x3F})},
                      EightBitCase{"LeadRangeTrailCompletesThePair", bytes({0x41, 0x88, 0x88}),
                                   bytes({0x41, 0x88, 0x88})},
                      EightBitCase{"OnlyALeadByte", bytes({0xE0}), "?"},
                      EightBitCase{"Empty", "", ""}),
    [](const auto& info) { return info.param.name; });

// Every JIS X 0208 code goes to a CP932 double-byte character and back to itself, and every
// CP932 code of the lead bytes 0x81-0x9F and 0xE0-0xEF comes back from JIS unchanged.
TEST(JisArithmetic, RoundTripsEveryCode) {
    // All 94 x 94 codes are tried, whether or not a character is assigned to them, because the
    // conversion is plain arithmetic. The assertions stop at the first bad code instead of
    // reporting thousands.
    for (int j1 = 0x21; j1 <= 0x7E; ++j1) {
        for (int j2 = 0x21; j2 <= 0x7E; ++j2) {
            std::string jis = bytes({j1, j2});
            std::string sjis = conversion::JIS_TO_SJIS(jis);
            ASSERT_EQ(sjis.size(), 2u) << hex(jis);
            ASSERT_TRUE(platform::cp932::is_lead_byte(static_cast<unsigned char>(sjis[0])));
            ASSERT_TRUE(platform::cp932::is_trail_byte(static_cast<unsigned char>(sjis[1])));
            ASSERT_EQ(hex(conversion::SJIS_TO_JIS(sjis)), hex(jis));
        }
    }
    // The last JIS row, 7E, lands on lead byte EF, so higher lead bytes have no JIS code to go
    // through and are left out.
    for (int s1 = 0x81; s1 <= 0xEF; ++s1) {
        if (!platform::cp932::is_lead_byte(static_cast<unsigned char>(s1))) continue;
        for (int s2 = 0x40; s2 <= 0xFC; ++s2) {
            // 0x7F lies inside the range of the trail bytes but is not one of them.
            if (s2 == 0x7F) continue;
            std::string sjis = bytes({s1, s2});
            ASSERT_EQ(hex(conversion::JIS_TO_SJIS(conversion::SJIS_TO_JIS(sjis))), hex(sjis));
        }
    }
}

// Every CP932 double-byte character with a Unicode code goes to UTF-16 and back to the code
// the platform's encoder gives for it.
TEST(Utf16, RoundTripsEveryMappedCharacter) {
    // Counts the pairs really tested, for the check after the loops.
    int mapped = 0;
    for (int s1 = 0x81; s1 <= 0xFC; ++s1) {
        if (!platform::cp932::is_lead_byte(static_cast<unsigned char>(s1))) continue;
        for (int s2 = 0x40; s2 <= 0xFC; ++s2) {
            if (s2 == 0x7F) continue;
            std::string sjis = bytes({s1, s2});
            std::string utf8 = platform::cp932::to_utf8(sjis);
            // A "?" from the decoder means that the pair has no Unicode code. No real pair is lost
            // by this, as the full-width question mark is a different character.
            if (utf8 == "?") continue;
            ++mapped;
            std::string utf16 = CHARSET_CONVERT_16BIT(sjis, "MU");
            ASSERT_EQ(utf16.size(), 2u) << hex(sjis);
            // The result is compared with the encoder's bytes and not with the starting pair,
            // because CP932 holds some characters twice: 81 E0 and 87 90 are both "≒", and only
            // one of them can come back.
            ASSERT_EQ(hex(CHARSET_CONVERT_16BIT(utf16, "UM")),
                      hex(platform::cp932::from_utf8(utf8)))
                << hex(sjis);
        }
    }
    // Without this lower bound the test would also pass if the decoder answered "?" for every pair
    // and the loop skipped them all.
    EXPECT_GT(mapped, 7000);
}

// Both texts are written in UTF-8 to keep the table readable; the function under test works on
// CP932 bytes.
struct WideCase {
    const char* name;
    const char* input;  // UTF-8, converted to CP932
    const char* expected;
};

class FullWidth : public ::testing::TestWithParam<WideCase> {};

// The result is decoded back to UTF-8 before the comparison, so a failure prints readable
// characters.
TEST_P(FullWidth, GivesTheFullWidthForm) {
    std::string out = conversion::to_full_width(sj(GetParam().input));
    EXPECT_EQ(platform::cp932::to_utf8(out), GetParam().expected);
}

// A voiced mark is a byte of its own in half-width kana, so "ｶﾞ" is two bytes that become the one
// character "ガ". A mark that does not fit the kana before it, as in "ｱﾞ" or "ｶﾟ", becomes a
// full-width mark by itself. Existing pairs must be stepped over whole: "Ａ" is 82 60, and its
// trail byte read alone would be a backtick.
INSTANTIATE_TEST_SUITE_P(
    Texts, FullWidth,
    ::testing::Values(WideCase{"Digits", "0123456789", "０１２３４５６７８９"},
                      WideCase{"Upper", "ABCDEFGHIJKLMNOPQRSTUVWXYZ",
                               "ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱＲＳＴＵＶＷＸＹＺ"},
                      WideCase{"Lower", "abcdefghijklmnopqrstuvwxyz",
                               "ａｂｃｄｅｆｇｈｉｊｋｌｍｎｏｐｑｒｓｔｕｖｗｘｙｚ"},
                      WideCase{"Symbols", " !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~",
                               "　！”＃＄％＆’（）＊＋，－．／：；＜＝＞？＠［＼］＾＿｀｛｜｝～"},
                      WideCase{"HalfWidthKana", "ｱｲｳｴｵｶｷｸｹｺﾜｦﾝｧｨｩｪｫｬｭｮｯｰ",
                               "アイウエオカキクケコワヲンァィゥェォャュョッー"},
                      WideCase{"HalfWidthPunctuation", "｡｢｣､･", "。「」、・"},
                      WideCase{"VoicedComposed", "ｶﾞｷﾞｸﾞｹﾞｺﾞｻﾞｼﾞｽﾞｾﾞｿﾞﾀﾞﾁﾞﾂﾞﾃﾞﾄﾞﾊﾞﾋﾞﾌﾞﾍﾞﾎﾞｳﾞ",
                               "ガギグゲゴザジズゼゾダヂヅデドバビブベボヴ"},
                      WideCase{"SemiVoicedComposed", "ﾊﾟﾋﾟﾌﾟﾍﾟﾎﾟ", "パピプペポ"},
                      WideCase{"MarksThatDoNotCompose", "ｱﾞｶﾟﾞﾟ", "ア゛カ゜゛゜"},
                      WideCase{"DoubleByteKept", "亜あ　Ａ", "亜あ　Ａ"},
                      WideCase{"DoubleBytesThenHalfWidth", "亜あAｶﾞ", "亜あＡガ"},
                      WideCase{"Mixed", "Aｱ亜ﾊﾟ1", "Ａア亜パ１"},
                      WideCase{"ControlBytesKept", "\t\r", "\t\r"}),
    [](const auto& info) { return info.param.name; });

// Covers the single bytes one at a time, so no voiced mark can join a kana here. The result must
// also be decodable, which rules out pairs without a character.
TEST(FullWidth, EveryPrintableAsciiAndKanaByteBecomesOneDoubleByteCharacter) {
    for (int b = 0x20; b <= 0xDF; ++b) {
        // Skips 0x7F to 0xA0, which are neither printable ASCII nor half-width kana.
        if (b > 0x7E && b < 0xA1) continue;
        std::string out = conversion::to_full_width(bytes({b}));
        ASSERT_EQ(out.size(), 2u) << b;
        ASSERT_TRUE(platform::cp932::is_lead_byte(static_cast<unsigned char>(out[0]))) << b;
        ASSERT_NE(platform::cp932::to_utf8(out), "?") << b;
    }
}

// The call changes both arguments: the text itself becomes full-width, and its bytes are then
// placed in the field. "ａｂ" takes four of the six bytes, and the rest is filled with one-byte
// blanks, not full-width ones.
TEST(StrToWideBytes, ReplacesTheTextAndFillsTheField) {
    std::string text = "ab";
    std::string field(6, 'x');
    conversion::STR_TO_WIDE_BYTES(field, text);
    EXPECT_EQ(platform::cp932::to_utf8(text), "ａｂ");
    EXPECT_EQ(hex(field), hex(sj("ａｂ  ")));

    // The text is set anew because the first call has replaced it. "ｶﾞ1" becomes "ガ１", four bytes
    // for a field of three.
    text = sj("ｶﾞ1");
    field.assign(3, 'x');
    conversion::STR_TO_WIDE_BYTES(field, text);  // "１" would begin at the last byte
    EXPECT_EQ(hex(field), hex(sj("ガ ")));
}

}  // namespace
