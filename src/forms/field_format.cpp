// Edit formats of the input fields. Each format first turns bare digits into a candidate
// with separators and accepts it only when it is a date (or time); a common final step then
// writes the text in the field's format and makes it fit the maximum length.
#include "forms/field_format.h"

#include <vector>

#include "platform/clock.h"
#include "platform/cp932.h"
#include "platform/text.h"
#include "platform/utf8.h"

namespace forms {
namespace {

using platform::odbc::Date;
using platform::odbc::Time;
using Chars = std::vector<std::string>;  // one UTF-8 character per element

// Turns what was typed into a date or time in the field's format. FIELD_FORMAT picks a step by
// format; the step builds a candidate with separators, and parse_date or parse_time decides
// whether it is real. final_step then parses the accepted text again and writes it out. Positions
// are counted in characters, the maximum length in CP932 bytes. Text that no step accepts goes
// back exactly as it came.
Chars split_chars(std::string_view text) {
    Chars out;
    for (std::string_view c : platform::utf8::split(text)) out.emplace_back(c);
    return out;
}

// Takes the characters from `from` up to but not including `to`; a `to` past the end is cut to the
// end.
std::string join(const Chars& c, std::size_t from, std::size_t to) {
    std::string s;
    for (std::size_t i = from; i < to && i < c.size(); ++i) s += c[i];
    return s;
}

using platform::trim_blanks;

// Only ASCII digits count, so signs, blanks and full-width digits fail, and so does an empty text.
// It is the gate before to_int, which checks nothing itself.
bool all_digits(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// Has no overflow check: callers pass at most four digits, already tested by all_digits.
int to_int(std::string_view digits) {
    int v = 0;
    for (char c : digits) v = v * 10 + (c - '0');
    return v;
}

// Empty parts are kept, so "5//6" gives three parts and a doubled separator is later refused as a
// part without digits. The views point into s and must not outlive its text.
std::vector<std::string_view> split(std::string_view s, char sep) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= s.size(); ++i) {
        if (i == s.size() || s[i] == sep) {
            parts.push_back(s.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

bool is_leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// m must be 1 to 12, as it indexes the table; make_date tests the month first and relies on the
// short circuit.
int days_in_month(int y, int m) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && is_leap(y) ? 29 : kDays[m - 1];
}

// A year of one or two digits goes into the window 1930-2029.
std::optional<int> parse_year(std::string_view digits) {
    if (!all_digits(digits) || digits.size() > 4) return std::nullopt;
    int y = to_int(digits);
    // The number of digits decides, not the value: "29" is 2029 and "30" is 1930, but "050" has
    // three digits and is refused below as a year under 100.
    if (digits.size() <= 2) return y < 30 ? 2000 + y : 1900 + y;
    if (y < 100) return std::nullopt;
    return y;
}

// Takes the year as an optional so that a refusal by parse_year passes straight through.
std::optional<Date> make_date(std::optional<int> y, std::string_view m, std::string_view d) {
    if (!y || !all_digits(m) || !all_digits(d) || m.size() > 2 || d.size() > 2) return std::nullopt;
    int month = to_int(m), day = to_int(d);
    if (month < 1 || month > 12 || day < 1 || day > days_in_month(*y, month)) return std::nullopt;
    return Date{*y, month, day};
}

// The two-digit form of a number text: at least two digits; any other text unchanged.
std::string two_digit_form(const std::string& s) {
    if (!all_digits(s)) return s;
    // Leading zeros are dropped before padding: "007" becomes "07", "0" becomes "00", and "2024"
    // stays as it is.
    std::size_t first = s.find_first_not_of('0');
    std::string v = first == std::string::npos ? "0" : s.substr(first);
    return v.size() < 2 ? std::string(2 - v.size(), '0') + v : v;
}

std::string pad2(int v) { return (v < 10 ? "0" : "") + std::to_string(v); }

enum class Kind { None, Date, Time, Unknown };

Kind kind_of(std::string_view format) {
    if (format.empty()) return Kind::None;
    if (format == "yyyy/mm/dd" || format == "yy/mm/dd" || format == "mm/dd" ||
        format == "yyyy/mm") {
        return Kind::Date;
    }
    if (format == "hh:mm") return Kind::Time;
    // An unknown format is not an error: no step runs for it and FIELD_FORMAT returns the text
    // untouched.
    return Kind::Unknown;
}

// The text written in the field's format when it is a date (or time), else unchanged.
std::string write_in_format(const std::string& text, std::string_view format) {
    if (kind_of(format) == Kind::Time) {
        auto t = parse_time(text);
        // Seconds are dropped here: "09:30:15" is written "09:30".
        return t ? pad2(t->hour) + ":" + pad2(t->minute) : text;
    }
    auto d = parse_date(text);
    if (!d) return text;
    std::string yyyy = std::to_string(d->year);
    if (format == "yyyy/mm/dd") return yyyy + "/" + pad2(d->month) + "/" + pad2(d->day);
    if (format == "yy/mm/dd")
        return pad2(d->year % 100) + "/" + pad2(d->month) + "/" + pad2(d->day);
    if (format == "mm/dd") return pad2(d->month) + "/" + pad2(d->day);
    return yyyy + "/" + pad2(d->month);  // yyyy/mm
}

// The common final step: written in the format, shortened from the end when too long.
std::string final_step(const std::string& text, std::string_view format, int max_length) {
    const std::size_t max = static_cast<std::size_t>(max_length);
    std::string written = write_in_format(text, format);
    if (platform::cp932::byte_length(written) <= max) return written;
    Chars c = split_chars(text);
    const std::size_t half = (c.size() + 1) / 2;
    // Cuts the unformatted text, not the written one, and formats each shorter piece anew,
    // stopping at half the characters, rounded up. With "2024/05/06" and a maximum of 8, nine
    // characters give "2024/05/0", no date and still too long; eight give "2024/05/", which fits
    // and is returned.
    for (std::size_t n = c.size(); n-- > half;) {
        std::string shorter = write_in_format(join(c, 0, n), format);
        if (platform::cp932::byte_length(shorter) <= max) return shorter;
    }
    return text;
}

// A candidate "a<sep>b" from a text holding the separator once: both parts in two-digit
// form; none when the separator comes first or last or the second part holds another.
std::optional<std::string> split_candidate(const Chars& t, const std::string& sep) {
    std::size_t p = 0;
    while (p < t.size() && t[p] != sep) ++p;
    // The second test catches both a separator in last place and one not found at all, where p
    // equals the size.
    if (p == 0 || p + 1 >= t.size()) return std::nullopt;
    std::string before = two_digit_form(join(t, 0, p));
    std::string after = two_digit_form(join(t, p + 1, t.size()));
    // two_digit_form leaves non-numbers alone, so a second separator is still in there: "5/7"
    // gives "05/07", but "5/7/1" gives none.
    if (after.find(sep) != std::string::npos) return std::nullopt;
    return before + sep + after;
}

bool contains(const Chars& t, const std::string& c) {
    for (const auto& x : t) {
        if (x == c) return true;
    }
    return false;
}

// Each format's own step: the text to hand to the final step, or none to stop.
std::optional<std::string> full_date_step(const std::string& text, const Chars& t) {
    // Passed on unchecked; write_in_format later rewrites it if it is a date, so "24/5/6" becomes
    // "2024/05/06" in a yyyy/mm/dd field, and leaves it alone if not.
    if (contains(t, "/")) return text;
    std::string candidate;
    if (t.size() == 8) {
        candidate = join(t, 0, 4) + "/" + join(t, 4, 6) + "/" + join(t, 6, 8);
    } else if (t.size() == 6) {
        candidate = join(t, 0, 2) + "/" + join(t, 2, 4) + "/" + join(t, 4, 6);
    } else {
        return std::nullopt;
    }
    // Length alone proves nothing: "20240231" has eight characters but no such day exists, and
    // letters fail here too.
    if (!parse_date(candidate)) return std::nullopt;
    return candidate;
}

std::optional<std::string> month_day_step(const Chars& t) {
    std::optional<std::string> candidate;
    if (contains(t, "/")) {
        candidate = split_candidate(t, "/");
    } else if (t.size() == 4) {
        // "0506" becomes "05/06". With no year in the text, parse_date checks it against the
        // current one, so "0229" is accepted only in a leap year.
        candidate = join(t, 0, 2) + "/" + join(t, 2, 4);
    }
    if (!candidate || !parse_date(*candidate)) return std::nullopt;
    return candidate;
}

std::optional<std::string> year_month_step(const Chars& t) {
    std::optional<std::string> candidate;
    if (contains(t, "/")) {
        candidate = split_candidate(t, "/");
    } else if (t.size() == 4) {
        std::string yy = join(t, 0, 2);
        // This window differs from the one in parse_year: "9105" becomes "1991/05" but "9005"
        // becomes "2090/05". Adding the century here gives parse_date a four-digit year, so its
        // own window does not apply.
        std::string century = all_digits(yy) && to_int(yy) > 90 ? "19" : "20";
        candidate = century + yy + "/" + join(t, 2, 4);
    } else if (t.size() == 6) {
        candidate = join(t, 0, 4) + "/" + join(t, 4, 6);
    }
    if (!candidate || !parse_date(*candidate)) return std::nullopt;
    return candidate;
}

std::optional<std::string> time_step(const Chars& t) {
    std::optional<std::string> candidate;
    if (contains(t, ":")) {
        candidate = split_candidate(t, ":");
    } else if (t.size() == 4) {
        candidate = join(t, 0, 2) + ":" + join(t, 2, 4);
    } else if (t.size() == 6) {
        // The seconds are added only so that parse_time checks them: "093075" is refused, though
        // the written form would not show the 75.
        candidate = join(t, 0, 2) + ":" + join(t, 2, 4) + ":" + join(t, 4, 6);
    }
    if (!candidate || !parse_time(*candidate)) return std::nullopt;
    return candidate;
}

}  // namespace

std::optional<Date> parse_date(std::string_view text) {
    std::vector<std::string_view> p = split(trim_blanks(text), '/');
    if (p.size() == 3) return make_date(parse_year(p[0]), p[1], p[2]);
    if (p.size() != 2 || !all_digits(p[0])) return std::nullopt;
    // With two parts the length of the first decides: "2024/05" is a year and month, taken as the
    // first of May, while "5/6" is 6 May of the current year.
    if (p[0].size() >= 3) return make_date(parse_year(p[0]), p[1], "1");
    return make_date(platform::now().date.year, p[0], p[1]);
}

std::optional<Time> parse_time(std::string_view text) {
    std::vector<std::string_view> p = split(trim_blanks(text), ':');
    // Also protects the array below, which has room for three parts; with two parts the seconds
    // stay 0.
    if (p.size() != 2 && p.size() != 3) return std::nullopt;
    int v[3] = {0, 0, 0};
    for (std::size_t i = 0; i < p.size(); ++i) {
        if (!all_digits(p[i]) || p[i].size() > 2) return std::nullopt;
        v[i] = to_int(p[i]);
    }
    if (v[0] > 23 || v[1] > 59 || v[2] > 59) return std::nullopt;
    return Time{v[0], v[1], v[2]};
}

std::string FIELD_FORMAT(std::string_view text_in, std::string_view format, int max_length) {
    const std::string text(text_in);
    const Kind kind = kind_of(format);
    if (kind == Kind::None) {
        // Without a format the text is only cut to the maximum, counted in CP932 bytes; a zero or
        // negative maximum means a length of 0.
        return platform::cp932::cut_utf8(text, max_length > 0 ? std::size_t(max_length) : 0);
    }
    // Blanks around the input are left out of the character count, so " 0930 " still counts as
    // four.
    const Chars t = split_chars(trim_blanks(text));
    std::optional<std::string> next;
    if (format == "yyyy/mm/dd" || format == "yy/mm/dd") {
        next = full_date_step(text, t);
    } else if (format == "mm/dd") {
        next = month_day_step(t);
    } else if (format == "yyyy/mm") {
        next = year_month_step(t);
    } else if (kind == Kind::Time) {
        next = time_step(t);
    }
    // Returned with its blanks and without the length limit, so the user's entry stays as typed.
    if (!next) return text;
    return final_step(*next, format, max_length);
}

}  // namespace forms
