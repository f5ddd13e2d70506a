// Item values by attribute, both directions, as tables: exact decimal arithmetic, the sign,
// cut and padded digits, dates and their century, one- and two-byte text, raw bytes.
#include "conversion/item_values.h"

#include <gtest/gtest.h>

#include "platform/cp932.h"

namespace conversion {
namespace {

// Literals here are UTF-8, while the local text and the expected two-byte values are CP932, so
// Japanese text passes through this first.
std::string sj(const std::string& utf8) { return platform::cp932::from_utf8(utf8); }

// Sets just the three fields the cases vary; the rest of the record keeps its defaults.
FORMAT_ITEM_REC row(const char* attr, int length, int decimals = 0) {
    FORMAT_ITEM_REC r;
    r.属性 = attr;
    r.長さ = length;
    r.小数部長さ = decimals;
    return r;
}

// One conversion from local to CII: E describes the CII item and J the local field that `local` is
// taken from. charset selects the two-byte character set of the result, which matters to "K"
// items.
struct SendCase {
    const char* name;
    FORMAT_ITEM_REC E, J;
    std::string local;
    char charset;
    bool written;
    std::string value;
};

class SendValues : public testing::TestWithParam<SendCase> {};

TEST_P(SendValues, FromTheLocalText) {
    const auto& c = GetParam();
    // Starts with text in it, so a conversion that appended to the scratch buffer instead of
    // replacing its content would show in the result. It is declared beside v because v is only a
    // view and needs its text alive until the comparison.
    std::string scratch = "untouched";
    std::string_view v;
    EXPECT_EQ(local_to_cii_value(c.E, c.J, c.local, c.charset, scratch, v), c.written);
    // With no value to write, the content of v is left open and not compared.
    if (c.written) {
        EXPECT_EQ(v, c.value);
    }
}

// Numbers lose the point and leading zeros: 00123.45 gives 12345 with two CII places and 123 with
// none. Cut decimals round down, so -1.50 becomes -2. Excess digits go from the left and the sign
// stays: -0123 in two digits is -23. Year 02 gets century 20 and 99 gets 19; in a six-digit item
// 20021125 is cut to 021125, then loses its zero. Wide text never splits a character, so five
// bytes hold two. UTF-16 is little-endian: the full-width A is 21 FF.
INSTANTIATE_TEST_SUITE_P(
    Cases, SendValues,
    testing::Values(
        SendCase{"NumberWithPlaces", row("9", 7, 2), row("9", 7, 2), "00123.45", 'M', true,
                 "12345"},
        SendCase{"DecimalsCutRoundingDown", row("9", 7), row("9", 7, 2), "00123.45", 'M', true,
                 "123"},
        SendCase{"NegativeKeepsItsSign", row("9", 7, 1), row("9", 7, 2), "-0001.50", 'M', true,
                 "-15"},
        SendCase{"NegativeFloors", row("9", 7), row("9", 7, 2), "-0001.50", 'M', true, "-2"},
        SendCase{"ExactDecimal", row("9", 3, 2), row("9", 3, 2), "0.29", 'M', true, "29"},
        SendCase{"LastDigitsKept", row("9", 3), row("9", 7), "1000023", 'M', true, "23"},
        SendCase{"NegativeDigitsCutNotTheSign", row("N", 2), row("N", 5), "-0123", 'M', true,
                 "-23"},
        SendCase{"ManyDigitsExact", row("9", 20, 2), row("9", 18, 2), "1234567890123456.78", 'M',
                 true, "123456789012345678"},
        SendCase{"ZeroIsNoValue", row("9", 5), row("9", 5), "00000", 'M', false, ""},
        SendCase{"BlankIsNoValue", row("N", 5), row("N", 5), "     ", 'M', false, ""},
        SendCase{"TextTrimmed", row("X", 6), row("X", 6), "  ABC ", 'M', true, "ABC"},
        SendCase{"BlankTextIsNoValue", row("X", 4), row("X", 4), "    ", 'M', false, ""},
        SendCase{"BytesWholeField", row("B", 4), row("B", 4), "  ", 'M', true, "    "},
        SendCase{"DateWithCentury20", row("Y", 8), row("Y", 6), "021125", 'M', true, "20021125"},
        SendCase{"DateWithCentury19", row("Y", 8), row("Y", 6), "991231", 'M', true, "19991231"},
        SendCase{"DateZerosNoValue", row("Y", 8), row("Y", 6), "000000", 'M', false, ""},
        SendCase{"DateBlanksNoValue", row("Y", 8), row("Y", 6), "      ", 'M', false, ""},
        SendCase{"DateCenturyCutAgain", row("Y", 6), row("Y", 6), "021125", 'M', true, "21125"},
        SendCase{"DateKeepsTheFractionOfItsNumber", row("Y", 8), row("Y", 8), "1.5     ", 'M', true,
                 "1.5"},
        SendCase{"SixDigitDateKeepsTheFractionOfItsNumber", row("Y", 8), row("Y", 6), "1.5   ", 'M',
                 true, "201.5"},
        SendCase{"WideText", row("K", 6), row("K", 10), sj("ｶﾞA  "), 'M', true, sj("ガＡ")},
        SendCase{"WideTextCutOnACharacter", row("K", 5), row("K", 6), sj("亜亜亜"), 'M', true,
                 sj("亜亜")},
        SendCase{"WideTextAsJis", row("K", 2), row("K", 2), sj("亜"), 'S', true, "\x30\x21"},
        SendCase{"WideTextAsUtf16", row("K", 2), row("K", 2), "A", 'U', true,
                 std::string("\x21\xFF", 2)},
        SendCase{"UnknownAttribute", row("Z", 2), row("X", 2), "AB", 'M', false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// One conversion from CII to local: E describes the item received and L the local field. width is
// the field's size in bytes, one more than L's length when L has decimals, as with length 5, two
// places and width 6.
struct ReceiveCase {
    const char* name;
    FORMAT_ITEM_REC E, L;
    std::string value;
    char charset;
    int width;
    LocalValue result;
    std::string text;
};

class ReceiveValues : public testing::TestWithParam<ReceiveCase> {};

TEST_P(ReceiveValues, IntoTheLocalField) {
    const auto& c = GetParam();
    std::string t;
    EXPECT_EQ(CII_VALUE_TO_LOCAL(c.E, c.L, c.value, c.charset, c.width, t), c.result);
    // Checked for every outcome: a cut value still delivers its shortened text, and a pair without
    // conversion must leave t empty.
    EXPECT_EQ(t, c.text);
    // The bound is in bytes, not characters. It is an upper limit because the text is empty when
    // there is no conversion.
    EXPECT_LE(t.size(), static_cast<std::size_t>(c.width));
}

// The point is put back from the CII places: 12345 with two gives 123.45, and 5 gives 000.05. The
// sign takes the first place, so -15 with one place is -0001.50 in eight bytes, or -002 once
// floored into four. Losing leading digits reports Cut: 1000023 in three is 023. A date is
// zero-filled before its century is chosen, so 21125 becomes 20021125; 5A0101 still gets 19. A
// double-byte character that would be halved gives way to a blank: two bytes of A亜 keep "A ".
INSTANTIATE_TEST_SUITE_P(
    Cases, ReceiveValues,
    testing::Values(ReceiveCase{"PlacesKept", row("9", 5, 2), row("N", 5, 2), "12345", 'M', 6,
                                LocalValue::Converted, "123.45"},
                    ReceiveCase{"SmallWithPlaces", row("9", 5, 2), row("N", 5, 2), "5", 'M', 6,
                                LocalValue::Converted, "000.05"},
                    ReceiveCase{"ZeroFilled", row("9", 5), row("9", 7), "123", 'M', 7,
                                LocalValue::Converted, "0000123"},
                    ReceiveCase{"WholePartFloored", row("9", 5, 2), row("9", 5), "12399", 'M', 5,
                                LocalValue::Converted, "00123"},
                    ReceiveCase{"NegativeSignInItsPlace", row("9", 7, 1), row("9", 7, 2), "-15",
                                'M', 8, LocalValue::Converted, "-0001.50"},
                    ReceiveCase{"NegativeFloored", row("9", 3, 1), row("9", 4), "-15", 'M', 4,
                                LocalValue::Converted, "-002"},
                    ReceiveCase{"NNHonoursPlaces", row("N", 4, 1), row("N", 4, 1), "123", 'M', 5,
                                LocalValue::Converted, "012.3"},
                    ReceiveCase{"N9HonoursPlaces", row("N", 5, 2), row("9", 6, 3), "12345", 'M', 7,
                                LocalValue::Converted, "123.450"},
                    ReceiveCase{"TooManyDigitsCut", row("9", 7), row("9", 3), "1000023", 'M', 3,
                                LocalValue::Cut, "023"},
                    ReceiveCase{"DateCentury20", row("Y", 6), row("Y", 8), "231125", 'M', 8,
                                LocalValue::Converted, "20231125"},
                    ReceiveCase{"DateCentury19", row("Y", 6), row("Y", 8), "991231", 'M', 8,
                                LocalValue::Converted, "19991231"},
                    ReceiveCase{"DateCenturyByTextNotDigits", row("Y", 6), row("Y", 8), "5A0101",
                                'M', 8, LocalValue::Converted, "195A0101"},
                    ReceiveCase{"DateZeroFilledFirst", row("Y", 6), row("Y", 8), "21125", 'M', 8,
                                LocalValue::Converted, "20021125"},
                    ReceiveCase{"DateToSixDigits", row("Y", 8), row("Y", 6), "20021125", 'M', 6,
                                LocalValue::Converted, "021125"},
                    ReceiveCase{"TextPadded", row("X", 2), row("X", 5), "AB", 'M', 5,
                                LocalValue::Converted, "AB   "},
                    ReceiveCase{"TextCutOnACharacter", row("X", 6), row("X", 3), sj("A亜B"), 'M', 3,
                                LocalValue::Cut, "A" + sj("亜")},
                    ReceiveCase{"TextCutBeforeAHalf", row("X", 6), row("X", 2), sj("A亜"), 'M', 2,
                                LocalValue::Cut, "A "},
                    ReceiveCase{"WideFromJis", row("K", 2), row("K", 6), "\x30\x21", 'S', 6,
                                LocalValue::Converted, sj("亜　　")},
                    ReceiveCase{"WideOddWidthEndsWithABlank", row("K", 2), row("K", 5), sj("亜"),
                                'M', 5, LocalValue::Converted, sj("亜　") + " "},
                    ReceiveCase{"WideFromUtf16", row("K", 2), row("K", 2),
                                std::string("\x42\x30", 2), 'U', 2, LocalValue::Converted,
                                sj("あ")},
                    ReceiveCase{"WideCut", row("K", 6), row("K", 4), sj("亜亜亜"), 'M', 4,
                                LocalValue::Cut, sj("亜亜")},
                    ReceiveCase{"BytesHaveNoConversion", row("B", 2), row("B", 2), "AB", 'M', 2,
                                LocalValue::NoConversion, ""},
                    ReceiveCase{"MixedPairHasNoConversion", row("X", 2), row("K", 2), "AB", 'M', 2,
                                LocalValue::NoConversion, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BlankValues, ByAttribute) {
    // Length counts digits only: seven digits with two places make five zeros, the point and two
    // zeros, eight bytes in all.
    EXPECT_EQ(local_blank_value(row("9", 7, 2)), "00000.00");
    EXPECT_EQ(local_blank_value(row("N", 3)), "000");
    EXPECT_EQ(local_blank_value(row("Y", 6)), "000000");
    EXPECT_EQ(local_blank_value(row("K", 6)), sj("　　　"));
    // An odd width cannot be filled with two-byte blanks alone, so the last byte is a plain blank.
    EXPECT_EQ(local_blank_value(row("K", 5)), sj("　　") + " ");
    // The answer for "X" and "B" is an empty string, not five blanks, so a caller cannot take its
    // size as the field width.
    EXPECT_EQ(local_blank_value(row("X", 5)), "");
    EXPECT_EQ(local_blank_value(row("B", 5)), "");
}

TEST(DecimalArithmetic, ShiftAndFloor) {
    // Blanks before and after the sign are skipped, and reading stops at the first character that
    // cannot belong to the number, here the a.
    DecimalText d = leading_decimal(" - 12.345abc");
    EXPECT_TRUE(d.negative);
    EXPECT_EQ(d.whole, "12");
    EXPECT_EQ(d.fraction, "345");
    // Moves the point two places to the right without losing digits: -12.345 becomes -1234.5.
    d.shift(2);
    EXPECT_EQ(d.whole, "1234");
    // The number is negative, so dropping the .5 raises the digits from 1234 to 1235.
    d.floor_to(0);
    EXPECT_EQ(d.whole, "1235");  // toward minus infinity
    // Zero carries no sign, whatever was written before it.
    DecimalText z = leading_decimal("-0.00");
    EXPECT_FALSE(z.negative);
    DecimalText s = leading_decimal("5");
    // Moving the point left past the last whole digit fills the fraction with zeros: 5 becomes
    // .005. The whole part is then empty rather than "0", which code reading it has to allow for.
    s.shift(-3);
    EXPECT_EQ(s.whole, "");
    EXPECT_EQ(s.fraction, "005");
}

}  // namespace
}  // namespace conversion
