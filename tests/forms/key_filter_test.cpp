// The key-press filter by mode: which characters pass, which are changed, which are swallowed.
#include "forms/key_filter.h"

#include <gtest/gtest.h>

namespace {

// One key press for `KEY_CHK`: the mode, the text already in the field and the key go in, and the
// key to use comes out. The result is the same key, a changed one such as 'B' for 'b', or 0 when
// the key is swallowed. The text matters to modes that allow a sign just once.
struct KeyCase {
    const char* name;
    const char* mode;
    const char* text;  // the field's text before the key
    int key;
    int expected;
};

class KeyFilterTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyFilterTest, Filters) {
    const KeyCase& c = GetParam();
    // `KEY_CHK` takes the mode by reference and may write to it, so it gets a copy that can be
    // changed.
    std::string mode = c.mode;
    EXPECT_EQ(forms::KEY_CHK(c.key, mode, c.text), c.expected);
}

// The full-width seven has a code of its own, apart from '7', so a digits mode must refuse it
// although it looks like a digit.
constexpr int kFullWidthSeven = 0xFF17;
constexpr int kHiraganaA = 0x3042;
constexpr int kCtrlV = 0x16;

// Modes 3 to 9 and A accept digits and differ in the signs they add. A minus or a period is
// refused once the text holds one, as with '-' after "-12", but commas may repeat. In mode A the
// period passes after "-1,0" because that text has none yet. The first character decides for modes
// that begin with 1 or 2, so "1Z" passes everything and "2X" follows the text rules, whereas "33"
// is not taken as 3 and lets a letter through.
const KeyCase kCases[] = {
    {"UpperModeRaisesLetter", "2U", "", 'b', 'B'},
    {"UpperModePassesDoubleByte", "2U", "", kHiraganaA, kHiraganaA},
    {"UpperModeSwallowsApostrophe", "2U", "", '\'', 0},
    {"UpperModeSwallowsQuote", "2U", "", '"', 0},
    {"UpperModeSwallowsComma", "2U", "", ',', 0},
    {"UpperModeKeepsCapital", "2U", "", 'Q', 'Q'},
    {"LowerModeLowersLetter", "2L", "", 'Q', 'q'},
    {"PlainTextModeKeepsCase", "2", "", 'b', 'b'},
    {"TextModePassesCtrlV", "2U", "", kCtrlV, kCtrlV},
    {"AnyKeyMode", "1", "", ',', ','},
    {"DigitsModeSwallowsFullWidthDigit", "3", "", kFullWidthSeven, 0},
    {"DigitsModePassesDigit", "3", "", '7', '7'},
    {"DigitsModeSwallowsLetter", "3", "", 'a', 0},
    {"DigitsModeSwallowsCtrlV", "3", "", kCtrlV, 0},
    {"DigitsModePassesBackspace", "3", "12", 8, 8},
    {"DigitsModePassesEnter", "3", "12", 13, 13},
    {"MinusModeFirstMinus", "4", "12", '-', '-'},
    {"MinusModeSecondMinus", "4", "-12", '-', 0},
    {"MinusModeSwallowsPeriod", "4", "", '.', 0},
    {"PeriodModeSecondPeriod", "5", "1.", '.', 0},
    {"CommaModeManyCommas", "6", "1,000", ',', ','},
    {"SignedDecimalSecondMinus", "7", "-1.5", '-', 0},
    {"SignedDecimalSecondPeriod", "7", "-1.5", '.', 0},
    {"SignedDecimalDigit", "7", "-1.5", '3', '3'},
    {"MinusCommaModeComma", "8", "-1", ',', ','},
    {"PeriodCommaModeSwallowsMinus", "9", "", '-', 0},
    {"AllSignsPeriod", "A", "-1,0", '.', '.'},
    {"DateModeSlash", "B", "2002", '/', '/'},
    {"DateModeDigit", "B", "2002/", '1', '1'},
    {"DateModeSwallowsMinus", "B", "", '-', 0},
    {"DateModeSwallowsColon", "B", "", ':', 0},
    {"TimeModeColon", "C", "09", ':', ':'},
    {"TimeModeSwallowsSlash", "C", "", '/', 0},
    {"DateTimeModeBoth", "D", "", ':', ':'},
    {"UnknownModePassesAll", "Z", "", ',', ','},
    {"AnyModeStartingWithOne", "1Z", "", '\'', '\''},
    {"TextModeOfAnotherEndingKeepsCase", "2X", "", 'b', 'b'},
    {"TextModeOfAnotherEndingSwallowsComma", "2X", "", ',', 0},
    {"UpperModePassesBackspace", "2U", "ab", 8, 8},
    {"DateModePassesBackspace", "B", "2002/", 8, 8},
    {"PeriodModeFirstPeriod", "5", "12", '.', '.'},
    {"PeriodModePeriodInsideTheText", "5", "1.5", '.', 0},
    {"MinusCommaModeSecondMinus", "8", "-1,000", '-', 0},
    {"TimeModeDigit", "C", "09:", '3', '3'},
    {"DateTimeModeSlash", "D", "", '/', '/'},
    {"DateTimeModeSwallowsPeriod", "D", "", '.', 0},
    {"LongNumericModeIsUnknown", "33", "", 'a', 'a'},
};

// The row names make the test names, so they have to stay unique within the table.
INSTANTIATE_TEST_SUITE_P(Modes, KeyFilterTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(KeyFilter, EmptyModeBecomesTextModeAndStays) {
    std::string mode;
    // An empty mode is replaced by "2" in the caller's own variable, and this same key is already
    // judged by it: the comma is swallowed.
    EXPECT_EQ(forms::KEY_CHK(',', mode, ""), 0);
    EXPECT_EQ(mode, "2");
    EXPECT_EQ(forms::KEY_CHK('b', mode, ""), 'b');
    EXPECT_EQ(mode, "2");
}

TEST(KeyFilter, BackspaceLeavesAnEmptyModeAlone) {
    std::string mode;
    // Backspace is passed on before the default is filled in, so the caller's mode is still empty
    // afterwards.
    EXPECT_EQ(forms::KEY_CHK(8, mode, ""), 8);
    EXPECT_EQ(mode, "");
}

}  // namespace
