// Item value conversions of the codec, both directions, on CP932 bytes.
#include "conversion/item_values.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "conversion/byte_helpers.h"
#include "conversion/charset.h"
#include "platform/cp932.h"
#include "platform/text.h"

namespace conversion {
namespace {

constexpr std::string_view kFullWidthBlank = "\x81\x40";

bool is_digit(char c) { return c >= '0' && c <= '9'; }

using platform::trim_blanks;

// The first place from `from` on that holds no "0" (npos: none); a plain loop, which the
// compiler makes far quicker than the general character-set search.
std::size_t first_non_zero(std::string_view digits, std::size_t from = 0) {
    for (std::size_t k = from; k < digits.size(); ++k) {
        if (digits[k] != '0') return k;
    }
    return std::string_view::npos;
}

void strip_leading_zeros(std::string& digits) {
    std::size_t nz = first_non_zero(digits);
    digits.erase(0, nz == std::string::npos ? digits.size() : nz);
}

// Adds one to a string of digits (it may grow by one digit).
void increment(std::string& digits) {
    for (std::size_t i = digits.size(); i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return;
        }
        digits[i] = '0';
    }
    digits.insert(digits.begin(), '1');
}

std::int64_t non_negative(std::int64_t v) { return v < 0 ? 0 : v; }

// Appends the digits from text[i] on to `out`, passing over blanks among them; i ends at the
// first character that is neither.
// The digits at the start of p[0..n): numbers in local fields are long runs of zero-filled
// digits, so eight bytes are tested at once while they are all digits.
std::size_t digit_run(const char* p, std::size_t n) {
    std::size_t k = 0;
    for (std::uint64_t w = 0; k + 8 <= n; k += 8) {
        std::memcpy(&w, p + k, 8);
        // Every byte 0x30-0x39: its high nibble is 3, and still 3 after adding 6.
        constexpr std::uint64_t kHigh = 0xF0F0F0F0F0F0F0F0u;
        if (((w & kHigh) | (((w + 0x0606060606060606u) & kHigh) >> 4)) != 0x3333333333333333u) {
            break;
        }
    }
    while (k < n && is_digit(p[k])) ++k;
    return k;
}

void take_digits(std::string_view text, std::size_t& i, std::string& out) {
    const std::size_t n = text.size();
    while (i < n) {
        const std::size_t j = i + digit_run(text.data() + i, n - i);
        out.append(text.data() + i, j - i);
        i = j;
        if (i == n || text[i] != ' ') break;
        ++i;
    }
}

// Decimal places as the arithmetic uses them: a master value beyond any sensible number of
// places is taken as that bound, so that no absurd value can make a text of gigabytes.
constexpr std::int64_t kMaxPlaces = 1000;
std::int64_t places_of(std::int32_t decimals) {
    return std::min<std::int64_t>(non_negative(decimals), kMaxPlaces);
}

char charset_letter(char c) { return c == 'S' || c == 'U' ? c : 'M'; }

// Cuts CP932 text to at most `width` bytes on a character boundary.
bool cut_to(std::string& text, std::int64_t width) {
    if (static_cast<std::int64_t>(text.size()) <= width) return false;
    text.resize(
        platform::cp932::cut_bytes(text, static_cast<std::size_t>(non_negative(width))).size());
    return true;
}

}  // namespace

// ---- Decimal text ---------------------------------------------------------------------------

bool DecimalText::is_zero() const {
    return first_non_zero(whole) == std::string::npos &&
           first_non_zero(fraction) == std::string::npos;
}

void DecimalText::shift(std::int64_t k) {
    if (k > 0) {
        std::size_t take = std::min<std::size_t>(static_cast<std::size_t>(k), fraction.size());
        whole.append(fraction, 0, take);
        fraction.erase(0, take);
        whole.append(static_cast<std::size_t>(k) - take, '0');
    } else if (k < 0) {
        std::size_t n = static_cast<std::size_t>(-k);
        if (whole.size() < n) whole.insert(0, n - whole.size(), '0');
        fraction.insert(0, whole, whole.size() - n, n);
        whole.resize(whole.size() - n);
    }
    strip_leading_zeros(whole);
}

void DecimalText::floor_to(std::int64_t places) {
    const std::size_t p = static_cast<std::size_t>(non_negative(places));
    if (fraction.size() > p) {
        const bool dropped_nonzero = first_non_zero(fraction, p) != std::string::npos;
        fraction.resize(p);
        if (negative && dropped_nonzero) {
            // Toward minus infinity: one unit of the last place more in magnitude.
            std::string all = whole + fraction;
            increment(all);
            whole = all.substr(0, all.size() - p);
            fraction = all.substr(all.size() - p);
        }
    } else {
        fraction.append(p - fraction.size(), '0');
    }
    strip_leading_zeros(whole);
    if (is_zero()) negative = false;
}

DecimalText leading_decimal(std::string_view text) {
    DecimalText d;
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        d.negative = text[i++] == '-';
    }
    take_digits(text, i, d.whole);
    if (i < text.size() && text[i] == '.') take_digits(text, ++i, d.fraction);
    strip_leading_zeros(d.whole);
    if (d.is_zero()) d.negative = false;
    return d;
}

// ---- Sending --------------------------------------------------------------------------------

namespace {

// The leading decimal number times 10^places, rounded toward minus infinity, its last
// E.長さ digits without leading zeros. Worked out in `value` itself, on the digits of the
// number: the whole digits and the first `places` after the point make the product's
// whole part; a negative number whose dropped digits are not all zeros goes one lower.
bool number_value(const FORMAT_ITEM_REC& E, std::string_view local, std::string& value) {
    std::string& digits = value;
    digits.clear();
    std::size_t i = 0;
    while (i < local.size() && local[i] == ' ') ++i;
    bool negative = false;
    if (i < local.size() && (local[i] == '-' || local[i] == '+')) negative = local[i++] == '-';
    // Local numbers are zero-filled: the leading zeros (and blanks among them) change
    // nothing and are passed over, eight at a time while they last.
    for (std::uint64_t w = 0; i + 8 <= local.size(); i += 8) {
        std::memcpy(&w, local.data() + i, 8);
        if (w != 0x3030303030303030u) break;
    }
    while (i < local.size() && (local[i] == '0' || local[i] == ' ')) ++i;
    take_digits(local, i, digits);
    const std::size_t whole = digits.size() + static_cast<std::size_t>(places_of(E.小数部長さ));
    if (i < local.size() && local[i] == '.') take_digits(local, ++i, digits);
    bool dropped_nonzero = false;
    if (digits.size() > whole) {
        dropped_nonzero = first_non_zero(digits, whole) != std::string::npos;
        digits.resize(whole);
    } else {
        digits.append(whole - digits.size(), '0');
    }
    if (negative && dropped_nonzero) increment(digits);
    // The last E.長さ digits, without the leading zeros of the number or of the cut.
    const std::size_t keep = static_cast<std::size_t>(non_negative(E.長さ));
    std::size_t from = digits.size() > keep ? digits.size() - keep : 0;
    from = first_non_zero(digits, from);
    if (from == std::string::npos) return false;
    digits.erase(0, from);
    if (negative) digits.insert(digits.begin(), '-');
    return true;
}

bool date_value(const FORMAT_ITEM_REC& E, const FORMAT_ITEM_REC& J, std::string_view local,
                std::string& value) {
    // Blanks and zeros alone are no date.
    if (std::none_of(local.begin(), local.end(), [](char c) { return c >= '1' && c <= '9'; })) {
        return false;
    }
    std::string t(local);
    if (J.長さ == 6) {
        std::int64_t yy = leading_integer(t.substr(0, 2));
        if (yy >= 0 && yy <= 50) {
            t.insert(0, "20");
        } else if (yy >= 51 && yy <= 99) {
            t.insert(0, "19");
        }
    }
    const std::size_t keep = static_cast<std::size_t>(non_negative(E.長さ));
    if (t.size() > keep) t.erase(0, t.size() - keep);
    if (std::all_of(t.begin(), t.end(), is_digit)) {
        // Digits alone (the common yyyymmdd): the number is they without leading zeros.
        const std::size_t from = first_non_zero(t);
        if (from == std::string::npos) return false;
        value.assign(t, from);
        return value != "20000000";
    }
    // The decimal text of its leading number: no leading zeros, a fraction without its
    // trailing zeros ("1.5" stays "1.5").
    DecimalText n = leading_decimal(t);
    if (n.is_zero()) return false;
    const std::size_t fraction = n.fraction.find_last_not_of('0');
    n.fraction.resize(fraction == std::string::npos ? 0 : fraction + 1);
    value.clear();
    if (n.negative) value.push_back('-');
    value += n.whole.empty() ? "0" : n.whole;
    if (!n.fraction.empty()) value += "." + n.fraction;
    return value != "20000000";
}

}  // namespace

bool local_to_cii_value(const FORMAT_ITEM_REC& E, const FORMAT_ITEM_REC& J,
                        std::string_view local_text, char charset_16bit, std::string& scratch,
                        std::string_view& value) {
    bool made = false;
    const char a = E.attribute();
    if (a == 'X') {
        value = trim_blanks(local_text);
        if (!ends_inside_character(value)) return !value.empty();
        CHARSET_CONVERT_8BIT(value, scratch);
        made = true;
    } else if (a == '9' || a == 'N') {
        made = number_value(E, local_text, scratch);
    } else if (a == 'K') {
        to_full_width(trim_blanks(local_text), scratch);
        cut_to(scratch, E.長さ);
        if (scratch.empty()) return false;
        const char target = charset_letter(charset_16bit);
        if (target == 'M') {
            CHARSET_CONVERT_8BIT(scratch, scratch);  // what the conversion to itself does
        } else {
            scratch = CHARSET_CONVERT_16BIT(scratch, 'M', target);
        }
        made = true;
    } else if (a == 'Y') {
        made = date_value(E, J, local_text, scratch);
    } else if (a == 'B') {
        value = local_text;
        if (static_cast<std::int64_t>(value.size()) >= J.長さ) return !value.empty();
        scratch.assign(local_text);
        scratch.append(static_cast<std::size_t>(J.長さ) - scratch.size(), ' ');
        made = true;
    } else {
        return false;  // an attribute without a conversion: the item is left out
    }
    value = scratch;
    return made && !value.empty();
}

// ---- Receiving ------------------------------------------------------------------------------

namespace {

// The number of the CII text divided by 10^E.小数部長さ, rounded toward minus infinity to
// L.小数部長さ places, as a local field: sign, whole digits padded with zeros or cut (the
// sign takes a place of the field), the point and the places. Worked out in `text` on the
// number's digits, as number_value does.
LocalValue number_text(const FORMAT_ITEM_REC& E, const FORMAT_ITEM_REC& L, std::string_view one,
                       std::string& text) {
    std::string& digits = text;
    digits.clear();
    std::size_t i = 0;
    while (i < one.size() && one[i] == ' ') ++i;
    bool negative = false;
    if (i < one.size() && (one[i] == '-' || one[i] == '+')) negative = one[i++] == '-';
    take_digits(one, i, digits);
    std::int64_t point = static_cast<std::int64_t>(digits.size()) - places_of(E.小数部長さ);
    if (i < one.size() && one[i] == '.') take_digits(one, ++i, digits);
    if (first_non_zero(digits) == std::string::npos) negative = false;  // no "-0"
    if (point < 0) {
        digits.insert(0, static_cast<std::size_t>(-point), '0');
        point = 0;
    }
    // Rounded to the local places: the digits up to `kept` stay.
    const std::int64_t places = places_of(L.小数部長さ);
    const std::size_t kept = static_cast<std::size_t>(point + places);
    bool dropped_nonzero = false;
    if (digits.size() > kept) {
        dropped_nonzero = first_non_zero(digits, kept) != std::string::npos;
        digits.resize(kept);
    } else {
        digits.append(kept - digits.size(), '0');
    }
    if (negative && dropped_nonzero) increment(digits);  // toward minus infinity
    // The whole digits (without leading zeros) padded or cut to the field.
    const std::size_t whole_end = digits.size() - static_cast<std::size_t>(places);
    std::size_t whole_from = first_non_zero(digits);
    if (whole_from == std::string::npos || whole_from > whole_end) whole_from = whole_end;
    const std::size_t width = static_cast<std::size_t>(
        non_negative(static_cast<std::int64_t>(L.長さ) - places - (negative ? 1 : 0)));
    const std::size_t whole = whole_end - whole_from;
    bool cut = false;
    if (whole > width) {
        digits.erase(0, whole_end - width);
        cut = true;
    } else {
        digits.erase(0, whole_from);
        digits.insert(0, width - whole, '0');
    }
    if (places != 0) digits.insert(digits.size() - static_cast<std::size_t>(places), 1, '.');
    if (negative) digits.insert(digits.begin(), '-');
    return cut ? LocalValue::Cut : LocalValue::Converted;
}

void date_text(const FORMAT_ITEM_REC& E, const FORMAT_ITEM_REC& L, std::string_view value,
               std::string& text) {
    std::string t;
    CHARSET_CONVERT_8BIT(value, t);
    std::size_t e_len = static_cast<std::size_t>(non_negative(E.長さ));
    // Zeros beyond the local length and the six digits of the century rule change nothing
    // of the result: no more of them are put in front.
    e_len = std::min<std::size_t>(e_len, std::max<std::size_t>(non_negative(L.長さ), 7));
    if (t.size() < e_len) t.insert(0, e_len - t.size(), '0');
    if (t.size() == 6) {
        // The first two characters compared as text, digits or not ("5A" lies in "51"-"99").
        const std::string_view yy = std::string_view(t).substr(0, 2);
        if (yy >= "00" && yy <= "50") {
            t.insert(0, "20");
        } else if (yy >= "51" && yy <= "99") {
            t.insert(0, "19");
        }
    }
    const std::size_t keep = static_cast<std::size_t>(non_negative(L.長さ));
    if (t.size() > keep) t.erase(0, t.size() - keep);
    text = std::move(t);
}

void pad_full_width(std::string& text, std::int64_t width) {
    std::int64_t rest = width - static_cast<std::int64_t>(text.size());
    for (std::int64_t i = 0; i < rest / 2; ++i) text += kFullWidthBlank;
    if (rest > 0 && rest % 2 != 0) text.push_back(' ');
}

}  // namespace

LocalValue CII_VALUE_TO_LOCAL(const FORMAT_ITEM_REC& E, const FORMAT_ITEM_REC& L,
                              std::string_view value, char charset_16bit, std::int32_t width,
                              std::string& text) {
    // The two 属性 one after the other: every pair with a conversion has two characters.
    std::array<char, 2> pair{};
    if (E.属性.size() + L.属性.size() == 2) {
        const std::string_view e = E.属性, l = L.属性;
        pair = e.size() == 2   ? std::array{e[0], e[1]}
               : e.size() == 1 ? std::array{e[0], l[0]}
                               : std::array{l[0], l[1]};
    }
    auto is = [&](const char(&p)[3]) { return pair[0] == p[0] && pair[1] == p[1]; };
    LocalValue result = LocalValue::Converted;
    if (is("9N") || is("99") || is("N9") || is("NN")) {
        // A character cut at the value's end stops the number as its "?" would.
        result = number_text(E, L, value, text);
    } else if (is("Y9") || is("YY") || is("9Y")) {
        date_text(E, L, value, text);
    } else if (is("XX")) {
        CHARSET_CONVERT_8BIT(value, text);
        if (static_cast<std::int64_t>(text.size()) < L.長さ) {
            text.append(static_cast<std::size_t>(L.長さ) - text.size(), ' ');
        }
    } else if (is("KK")) {
        const char source = charset_letter(charset_16bit);
        if (source == 'M') {
            CHARSET_CONVERT_8BIT(value, text);  // what the conversion to itself does
        } else {
            text = CHARSET_CONVERT_16BIT(value, source, 'M');
        }
        if (cut_to(text, width)) result = LocalValue::Cut;
        pad_full_width(text, width);
    } else {
        text.clear();
        return LocalValue::NoConversion;
    }
    if (cut_to(text, width)) {
        result = LocalValue::Cut;
        if (is("XX")) text.append(static_cast<std::size_t>(width) - text.size(), ' ');
    }
    return result;
}

std::string local_blank_value(const FORMAT_ITEM_REC& L) {
    const std::string& a = L.属性;
    std::string text;
    if (a == "9" || a == "N" || a == "Y") {
        const std::int64_t places = places_of(L.小数部長さ);
        text.assign(static_cast<std::size_t>(non_negative(L.長さ - places)), '0');
        if (places != 0) {
            text.push_back('.');
            text.append(static_cast<std::size_t>(places), '0');
        }
    } else if (a == "K") {
        pad_full_width(text, L.長さ);
    }
    return text;
}

}  // namespace conversion
