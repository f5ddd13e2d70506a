// UTF-16 code units and their little-endian bytes.
#include "platform/utf16.h"

namespace platform::utf16 {
namespace {

// Unit k, low byte first: 42 30 gives 0x3042. The casts keep a byte of 0x80 or more from being
// sign-extended into the other bits. The caller keeps 2 * k + 1 inside `bytes`.
char32_t unit_at(std::string_view bytes, std::size_t k) {
    return static_cast<char32_t>(static_cast<unsigned char>(bytes[2 * k]) |
                                 static_cast<unsigned char>(bytes[2 * k + 1]) << 8);
}

// A string of bytes taken as code units: each unit goes out as its two bytes, low byte first.
struct LittleEndianUnits {
    using value_type = char16_t;
    std::string& bytes;
    // Counted in units, since append_from_utf8 adds this to a number of units before it calls
    // reserve.
    std::size_t size() const { return bytes.size() / 2; }
    void reserve(std::size_t units) { bytes.reserve(2 * units); }
    void push_back(char16_t unit) { append_le(bytes, unit); }
};

}  // namespace

std::u16string from_utf8(std::string_view utf8) {
    std::u16string out;
    append_from_utf8(out, utf8);
    return out;
}

std::string to_utf8(std::u16string_view units) {
    std::string out;
    append_to_utf8(out, units.data(), units.size());
    return out;
}

std::size_t le_from_utf8(std::string& bytes, std::string_view utf8, char32_t replacement) {
    LittleEndianUnits out{bytes};
    return append_from_utf8(out, utf8, replacement);
}

std::size_t le_to_utf8(std::string& out, std::string_view bytes, char32_t replacement) {
    std::size_t replaced = 0;
    const std::size_t units = bytes.size() / 2;
    for (std::size_t k = 0; k < units; ++k) {
        const char32_t u = unit_at(bytes, k);
        // The bound on k + 1 keeps the look-ahead inside the text. D83D DE00 combines to 0x1F600,
        // and the extra ++k passes over the low half.
        if (is_high_surrogate(u) && k + 1 < units && is_low_surrogate(unit_at(bytes, k + 1))) {
            utf8::append(out, combine(u, unit_at(bytes, k + 1)));
            ++k;
        } else if (is_surrogate(u)) {
            utf8::append(out, replacement);
            ++replaced;
        } else {
            utf8::append(out, u);
        }
    }
    // The division above rounds down, so the loop never sees an odd last byte.
    if (bytes.size() % 2 != 0) {
        utf8::append(out, replacement);
        ++replaced;
    }
    return replaced;
}

}  // namespace platform::utf16
