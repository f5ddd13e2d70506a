// Item value conversions of the codec, both directions, on CP932 bytes.
#include "conversion/item_values.h"

#include <algorithm>

#include "conversion/byte_helpers.h"
#include "conversion/charset.h"
#include "platform/cp932.h"
#include "platform/text.h"

namespace conversion {
namespace {

constexpr std::string_view kFullWidthBlank = "\x81\x40";

bool is_digit(char c) { return c >= '0' && c <= '9'; }

using platform::trim_blanks;

void strip_leading_zeros(std::string& digits) {
    std::size_t nz = digits.find_first_not_of('0');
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
    return whole.find_first_not_of('0') == std::string::npos &&
           fraction.find_first_not_of('0') == std::string::npos;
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
        const bool dropped_nonzero = fraction.find_first_not_of('0', p) != std::string::npos;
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
    auto skip = [&] {
        while (i < text.size() && text[i] == ' ') ++i;
    };
    skip();
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        d.negative = text[i++] == '-';
    }
    for (; i < text.size() && (text[i] == ' ' || is_digit(text[i])); ++i) {
        if (text[i] != ' ') d.whole.push_back(text[i]);
    }
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && (text[i] == ' ' || is_digit(text[i])); ++i) {
            if (text[i] != ' ') d.fraction.push_back(text[i]);
        }
    }
    strip_leading_zeros(d.whole);
    if (d.is_zero()) d.negative = false;
    return d;
}

// ---- Sending --------------------------------------------------------------------------------

namespace {

bool number_value(const FORMAT_ITEM_REC& E, std::string_view local, std::string& value) {
    DecimalText d = leading_decimal(local);
    d.shift(places_of(E.小数部長さ));
    d.floor_to(0);
    std::string digits = d.whole;
    const std::size_t keep = static_cast<std::size_t>(non_negative(E.長さ));
    if (digits.size() > keep) {
        digits.erase(0, digits.size() - keep);
        strip_leading_zeros(digits);
    }
    if (digits.empty()) return false;
    value.clear();
    if (d.negative) value.push_back('-');
    value += digits;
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
                        std::string_view local_text, char charset_16bit, std::string& value) {
    const std::string& a = E.属性;
    if (a == "9" || a == "N") return number_value(E, local_text, value);
    if (a == "X") {
        value = CHARSET_CONVERT_8BIT(trim_blanks(local_text));
        return !value.empty();
    }
    if (a == "B") {
        value.assign(local_text);
        if (static_cast<std::int64_t>(value.size()) < J.長さ) {
            value.append(static_cast<std::size_t>(J.長さ) - value.size(), ' ');
        }
        return !value.empty();
    }
    if (a == "Y") return date_value(E, J, local_text, value);
    if (a == "K") {
        std::string wide = to_full_width(trim_blanks(local_text));
        cut_to(wide, E.長さ);
        if (wide.empty()) return false;
        value = CHARSET_CONVERT_16BIT(wide, 'M', charset_letter(charset_16bit));
        return !value.empty();
    }
    return false;  // an attribute without a conversion: the item is left out
}

// ---- Receiving ------------------------------------------------------------------------------

namespace {

LocalValue number_text(const FORMAT_ITEM_REC& E, const FORMAT_ITEM_REC& L, std::string_view one,
                       std::string& text) {
    DecimalText d = leading_decimal(one);
    d.shift(-places_of(E.小数部長さ));
    const std::int64_t places = places_of(L.小数部長さ);
    d.floor_to(places);
    // The sign takes a place of the field; the digits are padded or cut, never the sign.
    const std::int64_t digits =
        non_negative(static_cast<std::int64_t>(L.長さ) - places - (d.negative ? 1 : 0));
    std::string whole = d.whole;
    bool cut = false;
    if (static_cast<std::int64_t>(whole.size()) > digits) {
        whole.erase(0, whole.size() - static_cast<std::size_t>(digits));
        cut = true;
    } else {
        whole.insert(0, static_cast<std::size_t>(digits) - whole.size(), '0');
    }
    text.clear();
    if (d.negative) text.push_back('-');
    text += whole;
    if (places != 0) {
        text.push_back('.');
        text += d.fraction;
    }
    return cut ? LocalValue::Cut : LocalValue::Converted;
}

void date_text(const FORMAT_ITEM_REC& E, const FORMAT_ITEM_REC& L, std::string_view one,
               std::string& text) {
    std::string t(one);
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
    const std::string pair = E.属性 + L.属性;
    LocalValue result = LocalValue::Converted;
    if (pair == "9N" || pair == "99" || pair == "N9" || pair == "NN") {
        result = number_text(E, L, CHARSET_CONVERT_8BIT(value), text);
    } else if (pair == "Y9" || pair == "YY" || pair == "9Y") {
        date_text(E, L, CHARSET_CONVERT_8BIT(value), text);
    } else if (pair == "XX") {
        text = CHARSET_CONVERT_8BIT(value);
        if (static_cast<std::int64_t>(text.size()) < L.長さ) {
            text.append(static_cast<std::size_t>(L.長さ) - text.size(), ' ');
        }
    } else if (pair == "KK") {
        text = CHARSET_CONVERT_16BIT(value, charset_letter(charset_16bit), 'M');
        if (cut_to(text, width)) result = LocalValue::Cut;
        pad_full_width(text, width);
    } else {
        text.clear();
        return LocalValue::NoConversion;
    }
    if (cut_to(text, width)) {
        result = LocalValue::Cut;
        if (pair == "XX") text.append(static_cast<std::size_t>(width) - text.size(), ' ');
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
