// Item values of XML message documents.
#include "conversion/xml_values.h"

#include <algorithm>

#include "conversion/charset.h"
#include "conversion/cii_stream.h"
#include "conversion/item_values.h"
#include "conversion/xml_encoding.h"
#include "platform/cp932.h"
#include "platform/text.h"
#include "platform/utf16.h"
#include "platform/utf8.h"

namespace conversion::xml {
namespace {

// Converts one item value per call between CII bytes and UTF-8 document text, choosing the reading
// by 属性. CII_VALUE_TO_XML and XML_VALUE_TO_CII are the two directions; both take dates through
// date_with_century and use this function to settle the set of a "K" value, where a letter other
// than JIS or UTF-16LE counts as Shift_JIS. Nothing is kept between calls. Both directions add to
// `replaced` and never reset it, so a caller can sum over many items, while `value` and `cut`
// start afresh each time.
char charset_letter(char c) { return c == CHARSET_JIS || c == CHARSET_UTF16LE ? c : CHARSET_SJIS; }

// Sets v only when it answers true; full-width digits are not accepted.
bool is_hex(char32_t c, int& v) {
    if (c >= '0' && c <= '9') {
        v = static_cast<int>(c - '0');
    } else if (c >= 'A' && c <= 'F') {
        v = static_cast<int>(c - 'A' + 10);
    } else if (c >= 'a' && c <= 'f') {
        v = static_cast<int>(c - 'a' + 10);
    } else {
        return false;
    }
    return true;
}

// The bytes of a hexadecimal text: a byte for each pair of characters from the left, read up
// to the first character that is no digit; a last single character makes a byte of its own.
std::string hex_bytes(std::string_view utf8) {
    std::u32string chars = platform::utf8::decode(utf8);
    std::string out;
    out.reserve((chars.size() + 1) / 2);
    for (std::size_t i = 0; i < chars.size(); i += 2) {
        int value = 0, v = 0;
        for (std::size_t k = i; k < i + 2 && k < chars.size(); ++k) {
            // Leaves only this pair, and the outer loop goes on with the next one: "1G2F" gives
            // the bytes 01 2F, and "G1" gives 00.
            if (!is_hex(chars[k], v)) break;
            value = value * 16 + v;
        }
        out.push_back(static_cast<char>(value & 0xFF));
    }
    return out;
}

}  // namespace

std::string date_with_century(std::string_view utf8) {
    std::string t(utf8);
    // Lengths count characters, not bytes, because the text may hold multi-byte UTF-8. "70401" is
    // padded to "070401", its first two characters give 7, and the result is "20070401". An empty
    // text or "0" ends as "20000000", which XML_VALUE_TO_CII takes as no date.
    const std::size_t chars = platform::utf8::count(t);
    if (chars < 6) t.insert(0, 6 - chars, '0');
    if (platform::utf8::count(t) == 6) {
        const std::int64_t yy = leading_integer(t.substr(0, platform::utf8::offset_after(t, 2)));
        if (yy >= 0 && yy <= 50) {
            t.insert(0, "20");
        } else if (yy >= 51 && yy <= 99) {
            t.insert(0, "19");
        }
    }
    return t;
}

std::string shortest_number(std::string_view text) {
    DecimalText d = leading_decimal(text);
    // The empty result is what makes XML_VALUE_TO_CII answer false for a zero.
    if (d.is_zero()) return "";
    std::string fraction = d.fraction;
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    std::string out = d.negative ? "-" : "";
    // With no whole digits a "0" stands before the point; with no fraction left the point goes
    // too, so "2.00" gives "2".
    out += d.whole.empty() ? "0" : d.whole;
    if (!fraction.empty()) out += "." + fraction;
    return out;
}

std::string CII_VALUE_TO_XML(const FORMAT_ITEM_REC& E, std::string_view value, char charset_16bit,
                             std::size_t& replaced) {
    const std::string& a = E.属性;
    std::string text;
    if (a == "9" || a == "X" || a == "N" || a == "Y") {
        // Printable ASCII, most values, is its own reading and holds nothing XML cannot hold.
        if (std::all_of(value.begin(), value.end(), [](char c) { return c >= 0x20 && c < 0x7F; })) {
            text.assign(value);
            if (a == "Y") text = date_with_century(text);
            return text;
        }
        replaced += platform::cp932::append_utf8(text, value);
        if (a == "Y") text = date_with_century(text);
    } else if (a == "B") {
        static const char digits[] = "0123456789ABCDEF";
        text.reserve(value.size() * 2);
        for (char c : value) {
            // A plain char can be negative, and its shift would then index outside digits. As
            // unsigned, 0xB1 gives "B" and "1".
            const auto b = static_cast<unsigned char>(c);
            text.push_back(digits[b >> 4]);
            text.push_back(digits[b & 15]);
        }
    } else if (a == "K") {
        switch (charset_letter(charset_16bit)) {
            case CHARSET_UTF16LE:
                replaced += platform::utf16::le_to_utf8(text, value, U'?');
                break;
            case CHARSET_JIS: {
                // Goes through CP932 in two steps, each adding its own count. A "?" put in by the
                // first step is an ordinary character to the second and is not counted twice.
                const std::string sjis = jis_value_to_sjis(value, replaced);
                replaced += platform::cp932::append_utf8(text, sjis);
                break;
            }
            default:
                replaced += platform::cp932::append_utf8(text, value);
                break;
        }
    }
    // Must follow the decoding: a control byte such as 0x01 reads as a character but cannot stand
    // in XML. The early return above needs no such pass.
    replaced += replace_non_xml_chars(text);
    return text;
}

std::string jis_value_to_sjis(std::string_view jis, std::size_t& replaced) {
    std::string sjis = JIS_TO_SJIS(jis);
    // Every character of the result is a double-byte one but the "?" put in.
    replaced += static_cast<std::size_t>(std::count(sjis.begin(), sjis.end(), '?'));
    return sjis;
}

bool XML_VALUE_TO_CII(const FORMAT_ITEM_REC& E, std::string_view raw, char charset_16bit,
                      std::string& value, std::size_t& replaced, bool& cut) {
    const std::string_view text = platform::trim_blanks(raw);
    value.clear();
    cut = false;
    if (text.empty()) return false;
    const std::string& a = E.属性;
    // Numbers lose their leading zeros here, although CII_VALUE_TO_XML writes them out as they
    // stand: "007" comes back as "7".
    if (a == "9" || a == "N") {
        value = shortest_number(text);
    } else if (a == "Y") {
        std::string t = date_with_century(text);
        const std::size_t chars = platform::utf8::count(t);
        // A negative 長さ counts as 0; cast directly it would become a huge number and nothing would
        // be cut.
        const auto keep = static_cast<std::size_t>(E.長さ < 0 ? 0 : E.長さ);
        // Drops characters from the left, so the century goes first: with 長さ 6, "20070401" becomes
        // "070401" and then "70401".
        if (chars > keep) t.erase(0, platform::utf8::offset_after(t, chars - keep));
        value = shortest_number(t);
        // A zero date of full length got its "20" from date_with_century and is no longer 0 for
        // shortest_number, so it is recognised by its text.
        if (value == "20000000") value.clear();
    } else if (a == "B") {
        value = hex_bytes(text);
    } else if (a == "K") {
        const char set = charset_letter(charset_16bit);
        if (set == CHARSET_UTF16LE) {
            replaced += platform::utf16::le_from_utf8(value, text, U'?');
            if (value.size() > CII_MAX_VALUE) {
                // Whole code units, and never the first unit of a pair without its second.
                std::size_t keep = CII_MAX_VALUE & ~std::size_t{1};
                // In little-endian order the high byte is the second of the unit. With the limit
                // of 65535, keep is 65534 and this reads byte 65533; D8 to DB marks the first half
                // of a pair, and keep drops to 65532.
                const auto high = static_cast<unsigned char>(value[keep - 1]);
                if (high >= 0xD8 && high <= 0xDB) keep -= 2;
                value.resize(keep);
                cut = true;
            }
        } else {
            // Cut in CP932, where the characters show: JIS X 0208 keeps each one's length.
            std::string sjis;
            replaced += platform::cp932::append_cp932(sjis, text);
            cut = cii_value_fit(sjis);
            value = CHARSET_CONVERT_16BIT(sjis, CHARSET_SJIS, set);
        }
    } else {
        replaced += platform::cp932::append_cp932(value, text);
    }
    // The |= keeps a cut already noted in the "K" branch, while the length check still runs for
    // every 属性.
    cut |= cii_value_fit(value);
    return !value.empty();
}

}  // namespace conversion::xml
