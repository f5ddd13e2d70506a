// Byte fields, value lengths and byte cuts of CP932 texts for the CII codec.
// Every routine here writes only inside the field or buffer it is given.
#include "conversion/byte_helpers.h"

#include <algorithm>

#include "platform/cp932.h"

namespace conversion {

namespace {

bool is_lead(char c) { return platform::cp932::is_lead_byte(static_cast<unsigned char>(c)); }

}  // namespace

// Steps character by character from the left, since a trail byte can look like a lead byte and
// only the scan tells which it is. With a field of 3 and two double-byte characters, the first
// fills places 0 and 1, the second's lead meets the last place and a blank goes there.
void STR_TO_BYTES(std::span<char> field, std::string_view text) {
    const std::size_t n = field.size();
    std::size_t i = 0;
    while (i < n && i < text.size()) {
        if (!is_lead(text[i])) {
            field[i] = text[i];
            ++i;
            continue;
        }
        // A double-byte character needs both places in the field and both bytes in the text.
        if (i + 1 >= n || i + 1 >= text.size()) {
            field[i] = ' ';
            ++i;
            break;
        }
        field[i] = text[i];
        field[i + 1] = text[i + 1];
        i += 2;
    }
    // i never passes n in the loop, so this range is valid, and empty when the text filled the
    // field.
    std::fill(field.begin() + static_cast<std::ptrdiff_t>(i), field.end(), ' ');
}

std::string STR_TO_BYTES(std::string_view text, std::size_t width) {
    std::string field(width, ' ');
    STR_TO_BYTES(std::span<char>(field.data(), field.size()), text);
    return field;
}

// Converting before placing makes the width count CP932 bytes, not UTF-8 bytes.
void utf8_to_field(std::span<char> field, std::string_view utf8) {
    STR_TO_BYTES(field, platform::cp932::from_utf8(utf8));
}

std::string utf8_to_field(std::string_view utf8, std::size_t width) {
    return STR_TO_BYTES(platform::cp932::from_utf8(utf8), width);
}

std::string BYTES_TO_STR(std::string_view field) {
    std::size_t replaced = 0;
    return BYTES_TO_STR(field, replaced);
}

// Adds to `replaced` without resetting it, so a caller can total several fields. The bytes 0x83
// 0x41 give "?A" and add 1, because the second half is taken as plain ASCII.
std::string BYTES_TO_STR(std::string_view field, std::size_t& replaced) {
    std::string out;
    out.reserve(field.size());
    for (char c : field) {
        unsigned char b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            out += c;
        } else if (b >= 0xA1 && b <= 0xDF) {
            out += platform::cp932::to_utf8(std::string_view(&c, 1));
        } else {
            out += '?';
            ++replaced;
        }
    }
    return out;
}

bool FILE_BYTES_READ(std::istream& in, char* buf, std::int32_t& count) {
    if (count <= 0) return false;
    // A short read leaves the stream's eof and fail bits set, so gcount, not the stream state,
    // tells what arrived: 10 asked and 4 read leave count at 6.
    in.read(buf, count);
    std::int32_t got = static_cast<std::int32_t>(in.gcount());
    count -= got;
    return count > 0;
}

std::string_view LEFT_A(std::string_view s, std::int64_t n) {
    if (n <= 0) return {};
    return s.substr(0, static_cast<std::size_t>(std::min<std::int64_t>(n, s.size())));
}

std::string_view MID_A(std::string_view s, std::int64_t start, std::optional<std::int64_t> length) {
    // Raising start does not shorten the length: start -2 with length 5 still gives the first five
    // bytes.
    if (start < 1) start = 1;
    if (static_cast<std::uint64_t>(start) > s.size()) return {};
    std::string_view rest = s.substr(static_cast<std::size_t>(start - 1));
    if (!length) return rest;
    return LEFT_A(rest, *length);
}

std::int32_t LEN_A(std::string_view s) { return static_cast<std::int32_t>(s.size()); }

std::string ANSI_TO_UNICODE(std::string_view cp932) { return platform::cp932::to_utf8(cp932); }

std::string UNICODE_TO_ANSI(std::string_view utf8) { return platform::cp932::from_utf8(utf8); }

bool ANSI_ROUNDTRIP_CHECK(std::string_view utf8) { return platform::cp932::roundtrips(utf8); }

}  // namespace conversion
