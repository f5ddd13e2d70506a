// How the history screens write a run's dates and times: zero-filled fields, the year cut to
// four digits and every other field to two, an absent value as an empty text.
#include <gtest/gtest.h>

#include "core/history_queries.h"

namespace {

TEST(HistoryTexts, DatesAndTimesAsTheScreensShowThem) {
    struct Case {
        std::optional<core::Date> date;
        std::optional<core::Time> time;
        const char* date_text;
        const char* time_text;
        const char* hour_minute;
    };
    const Case cases[] = {
        {core::Date{2024, 9, 26}, core::Time{8, 5, 0}, "2024/09/26", "08:05:00", "08:05"},
        {core::Date{1899, 12, 30}, core::Time{0, 0, 0}, "1899/12/30", "00:00:00", "00:00"},
        {core::Date{9999, 1, 1}, core::Time{23, 59, 59}, "9999/01/01", "23:59:59", "23:59"},
        {core::Date{7, 3, 4}, core::Time{1, 2, 3}, "0007/03/04", "01:02:03", "01:02"},
        {core::Date{12345, 123, 456}, core::Time{124, 160, 199}, "2345/23/56", "24:60:99", "24:60"},
        {core::Date{-1, 2, 3}, core::Time{-1, 2, 3}, "-001/02/03", "-1:02:03", "-1:02"},
        {std::nullopt, std::nullopt, "", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(core::date_text(c.date), c.date_text);
        EXPECT_EQ(core::time_text(c.time), c.time_text);
        EXPECT_EQ(core::hour_minute_text(c.time), c.hour_minute);
    }
}

// Dates and times the engines hand over as text, in the ISO form or in another one.
TEST(HistoryTexts, DatesAndTimesReadFromTheirText) {
    using V = platform::odbc::Value;
    const std::pair<const char*, std::optional<core::Date>> dates[] = {
        {"2024-09-26", core::Date{2024, 9, 26}},
        {"2024/09/26", core::Date{2024, 9, 26}},
        {"2024-09-26 12:34:56", core::Date{2024, 9, 26}},
        {"0001-01-01", core::Date{1, 1, 1}},
        {"2024-9-26", core::Date{2024, 9, 26}},
        {"2024.09.26", core::Date{2024, 9, 26}},
        {"20240926", std::nullopt},
        {"", std::nullopt},
        {"日付", std::nullopt},
    };
    for (const auto& [text, date] : dates) {
        EXPECT_EQ(core::date_value(V(std::string(text))), date) << text;
    }
    EXPECT_EQ(core::date_value(V(core::Date{2024, 2, 29})), (core::Date{2024, 2, 29}));
    EXPECT_EQ(core::date_value(V(platform::odbc::Null{})), std::nullopt);
    const std::pair<const char*, std::optional<core::Time>> times[] = {
        {"08:05:00", core::Time{8, 5, 0}},
        {"23:59:59.999", core::Time{23, 59, 59}},
        {"08:05", core::Time{8, 5, 0}},
        {"8:05:07", core::Time{8, 5, 7}},
        {"08", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, time] : times) {
        EXPECT_EQ(core::time_value(V(std::string(text))), time) << text;
    }
}

}  // namespace
