// UTF-16: code units of 16 bits, a code point above U+FFFF as a pair of surrogates (high,
// then low). The program meets it as UTF-16 code units in memory (ODBC's wide texts, in any
// 16-bit unit type) and as bytes low byte first (CII values of the "U" set, XML documents).
// Its own text is UTF-8; these convert at that edge. A replacement stands for what has no
// form on the other side: a broken UTF-8 sequence (one byte at a time, as utf8::next reads
// it), a lone surrogate, the odd last byte of a byte string.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/utf8.h"

namespace platform::utf16 {

constexpr bool is_high_surrogate(char32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
constexpr bool is_low_surrogate(char32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }
constexpr bool is_surrogate(char32_t u) { return u >= 0xD800 && u <= 0xDFFF; }

// The code point of a surrogate pair.
constexpr char32_t combine(char32_t high, char32_t low) {
    return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
}

// Appends the code units of a Unicode scalar value to any string of 16-bit units.
template <typename Units>
void append(Units& out, char32_t cp) {
    using Unit = typename Units::value_type;
    static_assert(sizeof(Unit) == 2, "UTF-16 code units are 16 bits");
    if (cp >= 0x10000) {
        out.push_back(static_cast<Unit>(0xD800 + ((cp - 0x10000) >> 10)));
        out.push_back(static_cast<Unit>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
    } else {
        out.push_back(static_cast<Unit>(cp));
    }
}

// Appends one code unit as two bytes, low byte first.
inline void append_le(std::string& bytes, char32_t unit) {
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>((unit >> 8) & 0xFF));
}

// Appends a Unicode scalar value as little-endian bytes (four for a surrogate pair).
inline void append_le_code_point(std::string& bytes, char32_t cp) {
    if (cp >= 0x10000) {
        append_le(bytes, 0xD800 + ((cp - 0x10000) >> 10));
        append_le(bytes, 0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
        append_le(bytes, cp);
    }
}

// UTF-8 text as code units appended to `out`; every broken sequence becomes `replacement`.
// Answers how many did.
template <typename Units>
std::size_t append_from_utf8(Units& out, std::string_view utf8, char32_t replacement = 0xFFFD) {
    std::size_t replaced = 0;
    out.reserve(out.size() + utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t c = utf8::next(utf8, i);
        if (c == utf8::BROKEN) {
            c = replacement;
            ++replaced;
        }
        append(out, c);
    }
    return replaced;
}

// Code units as UTF-8 appended to `out`; every lone surrogate becomes `replacement`.
// Answers how many did.
template <typename Unit>
std::size_t append_to_utf8(std::string& out, const Unit* units, std::size_t n,
                           char32_t replacement = 0xFFFD) {
    static_assert(sizeof(Unit) == 2, "UTF-16 code units are 16 bits");
    std::size_t replaced = 0;
    out.reserve(out.size() + n);
    for (std::size_t k = 0; k < n; ++k) {
        const char32_t u = units[k];
        if (is_high_surrogate(u) && k + 1 < n && is_low_surrogate(units[k + 1])) {
            utf8::append(out, combine(u, units[++k]));
        } else if (is_surrogate(u)) {
            utf8::append(out, replacement);
            ++replaced;
        } else {
            utf8::append(out, u);
        }
    }
    return replaced;
}

// The same as whole strings, with U+FFFD as the replacement.
std::u16string from_utf8(std::string_view utf8);
std::string to_utf8(std::u16string_view units);

// UTF-8 text as little-endian bytes appended to `bytes`; every broken sequence becomes
// `replacement`. Answers how many did.
std::size_t le_from_utf8(std::string& bytes, std::string_view utf8, char32_t replacement);
// Little-endian bytes as UTF-8 appended to `out`; every lone surrogate, and an odd last byte,
// becomes `replacement`. Answers how many did.
std::size_t le_to_utf8(std::string& out, std::string_view bytes, char32_t replacement);

}  // namespace platform::utf16
