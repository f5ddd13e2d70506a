// Normalisation of field texts by edit format: dates from bare digits, two-digit parts,
// times, and the cut to the maximum length in CP932 bytes.
#include "forms/field_format.h"

#include <gtest/gtest.h>

#include "platform/clock.h"

namespace {

// One row for `FIELD_FORMAT`: the text typed, the edit format and the limit in CP932 bytes go in,
// and the text for the field comes out. Text that does not fit its format is expected back
// unchanged, so a row where both texts agree tests a refusal. The name becomes part of the test
// name and must be unique, with letters, digits and underscores only.
struct FormatCase {
    const char* name;
    const char* format;
    int max_length;
    const char* text;
    const char* expected;
};

class FieldFormatTest : public ::testing::TestWithParam<FormatCase> {
  protected:
    void SetUp() override {
        // Month and day alone take the year from the clock, so it is fixed to keep "11/25" at
        // "2024/11/25". The year is a leap year, which the row with "0229" depends on.
        platform::set_clock([] { return platform::ClockReading{{2024, 6, 1}, {12, 0, 0}}; });
    }
    // Takes the fixed clock out again, as it is shared by the whole process.
    void TearDown() override { platform::set_clock({}); }
};

TEST_P(FieldFormatTest, Normalises) {
    const FormatCase& c = GetParam();
    EXPECT_EQ(forms::FIELD_FORMAT(c.text, c.format, c.max_length), c.expected);
}

// The year windows differ by format. In a full date "02" becomes 2002 and "99" becomes 1999, while
// for "yyyy/mm" the change lies between 90 and 91: "9005" gives 2090 and "9105" gives 1991. The
// cut comes after the formatting and keeps characters whole: "ABあい" with a limit of 5 stops at 4
// bytes, since the next character needs 2. Seven double-byte characters are 14 bytes, so a limit
// of 12 keeps six.
const FormatCase kCases[] = {
    {"EightDigits", "yyyy/mm/dd", 10, "20021125", "2002/11/25"},
    {"SixDigitsThisCentury", "yyyy/mm/dd", 10, "021125", "2002/11/25"},
    {"SixDigitsLastCentury", "yyyy/mm/dd", 10, "991231", "1999/12/31"},
    {"SlashesPadded", "yyyy/mm/dd", 10, "2002/1/5", "2002/01/05"},
    {"MonthThirteenStays", "yyyy/mm/dd", 10, "20021325", "20021325"},
    {"SevenDigitsStay", "yyyy/mm/dd", 10, "2002125", "2002125"},
    {"EmptyStaysEmpty", "yyyy/mm/dd", 10, "", ""},
    {"FebruaryThirtiethStays", "yyyy/mm/dd", 10, "20020230", "20020230"},
    {"LeapDay", "yyyy/mm/dd", 10, "20240229", "2024/02/29"},
    {"NoLeapDayStays", "yyyy/mm/dd", 10, "20230229", "20230229"},
    {"BlanksAroundDateDropped", "yyyy/mm/dd", 10, " 20021125 ", "2002/11/25"},
    {"BlanksAroundInvalidKept", "yyyy/mm/dd", 12, " 2002/13/01", " 2002/13/01"},
    {"LettersStay", "yyyy/mm/dd", 10, "2002ab25", "2002ab25"},
    {"MonthDayGetsThisYear", "yyyy/mm/dd", 10, "11/25", "2024/11/25"},
    {"MonthNameRefused", "yyyy/mm/dd", 12, "2002/Nov/25", "2002/Nov/25"},
    {"TwoDigitYear", "yy/mm/dd", 8, "20021125", "02/11/25"},
    {"YearMonthEarlyNinety", "yyyy/mm", 7, "9105", "1991/05"},
    {"YearMonthNinetyIsLater", "yyyy/mm", 7, "9005", "2090/05"},
    {"YearMonthSixDigits", "yyyy/mm", 7, "200211", "2002/11"},
    {"YearMonthSlashPadded", "yyyy/mm", 7, "2002/5", "2002/05"},
    {"YearMonthSlashFirstStays", "yyyy/mm", 7, "/5", "/5"},
    {"YearMonthSlashLastStays", "yyyy/mm", 7, "2002/", "2002/"},
    {"YearMonthSecondSlashStays", "yyyy/mm", 7, "2002/5/1", "2002/5/1"},
    {"MonthDayDigits", "mm/dd", 5, "1125", "11/25"},
    {"MonthDayPadded", "mm/dd", 5, "1/5", "01/05"},
    {"MonthDayInvalidStays", "mm/dd", 5, "1325", "1325"},
    {"MonthDaySlashFirstStays", "mm/dd", 5, "/5", "/5"},
    {"MonthDaySlashLastStays", "mm/dd", 5, "11/", "11/"},
    {"MonthDaySecondSlashStays", "mm/dd", 5, "1/2/3", "1/2/3"},
    {"MonthDayThreeDigitsStay", "mm/dd", 5, "112", "112"},
    {"MonthDayLeapDayOfThisYear", "mm/dd", 5, "0229", "02/29"},
    {"TwoDigitYearFromSixDigits", "yy/mm/dd", 8, "021125", "02/11/25"},
    {"YearMonthInvalidMonthStays", "yyyy/mm", 7, "9113", "9113"},
    {"YearMonthFiveDigitsStay", "yyyy/mm", 7, "20025", "20025"},
    {"TimeWithInvalidSecondsStays", "hh:mm", 5, "093075", "093075"},
    {"TimeFiveDigitsStay", "hh:mm", 5, "09300", "09300"},
    {"TimeBlanksAroundDropped", "hh:mm", 5, " 9:5 ", "09:05"},
    {"UnknownFormatLeavesTheText", "x", 3, "abcdef", "abcdef"},
    {"TimeDigits", "hh:mm", 5, "0930", "09:30"},
    {"TimeInvalidStays", "hh:mm", 5, "2561", "2561"},
    {"TimeColonPadded", "hh:mm", 5, "9:5", "09:05"},
    {"TimeWithSecondsDropsThem", "hh:mm", 5, "093015", "09:30"},
    {"TimeColonLastStays", "hh:mm", 5, "09:", "09:"},
    {"EmptyFormatCutsDoubleByte", "", 12, "あいうえおかき", "あいうえおか"},
    {"EmptyFormatNeverSplitsACharacter", "", 5, "ABあい", "ABあ"},
    {"EmptyFormatKeepsBlanks", "", 12, " A1 ", " A1 "},
    {"EmptyFormatCutsSingleByte", "", 1, "12", "1"},
    {"FourDigitYearIntoShortYearField", "yy/mm/dd", 8, "2002/11/25", "02/11/25"},
    {"TooLongForFieldShortenedFromEnd", "yyyy/mm/dd", 8, "2002/11/25", "2002/11/"},
};

// Uses the row's name in place of a running number, so a failure points straight to its row.
INSTANTIATE_TEST_SUITE_P(Formats, FieldFormatTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// One row for the date recogniser on its own, without the digit and padding rules of the edit
// formats.
struct DateCase {
    const char* name;
    const char* text;
    bool valid;
};

class DateRecogniserTest : public ::testing::TestWithParam<DateCase> {};

TEST_P(DateRecogniserTest, AcceptsOnlyRealCalendarDatesInYearMonthDayOrder) {
    // An invalid text gives an empty result, not an exception, so asking whether there is a value
    // is enough.
    EXPECT_EQ(forms::parse_date(GetParam().text).has_value(), GetParam().valid);
}

// The two century rows hold the Gregorian rule: 1900 is divisible by 100 but not by 400 and has no
// 29 February, while 2000 has one. Dashes, a time after the date and full-width digits are
// refused, as is a month of three digits even when its value is valid.
const DateCase kDates[] = {
    {"Full", "2002/11/25", true},
    {"BlanksOnly", "   ", false},
    {"MonthThirteen", "2002/13/01", false},
    {"FebruaryThirtieth", "2002/02/30", false},
    {"Century2000Leap", "2000/02/29", true},
    {"Century1900NoLeap", "1900/02/29", false},
    {"DashSeparator", "2002-11-25", false},
    {"WithTime", "2002/11/25 10:00", false},
    {"DayZero", "2002/11/00", false},
    {"ThreeDigitMonth", "2002/011/25", false},
    {"Empty", "", false},
    {"FullWidthDigits", "２００２/１１/２５", false},
};

INSTANTIATE_TEST_SUITE_P(Dates, DateRecogniserTest, ::testing::ValuesIn(kDates),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DateRecogniser, TwoDigitYearsUseTheWindow) {
    // These are the two sides of the boundary: 29 is the last year read as 20xx and 30 the first
    // read as 19xx. It is a different boundary from the one for "yyyy/mm" in the table above.
    EXPECT_EQ(forms::parse_date("29/01/01")->year, 2029);
    EXPECT_EQ(forms::parse_date("30/01/01")->year, 1930);
}

}  // namespace
