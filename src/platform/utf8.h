// UTF-8 text character by character: the program keeps its text in UTF-8, several places
// count, cut or compare it by characters rather than bytes, and code points from other
// encodings are written back as UTF-8 here.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform::utf8 {

// Bytes of the character that starts `s`: a whole well-formed sequence, or, for a broken one,
// the lead byte with the continuation bytes that do follow it (at least 1; 0 for "").
std::size_t sequence_length(std::string_view s);

// The code point of a well-formed sequence that starts `s`, or `invalid` for a broken one.
char32_t code_point(std::string_view s, std::size_t length, char32_t invalid);

// The code points of the text; a broken sequence gives U+FFFD, or, with `keep_stray_bytes`,
// a value above Unicode (0x110000 + its first byte) that equals only the same stray byte.
std::u32string decode(std::string_view s, bool keep_stray_bytes = false);

// Whether the value is a Unicode scalar value: a code point that is no surrogate's code, the
// values that UTF-8 and UTF-16 can write.
constexpr bool is_scalar_value(char32_t cp) {
    return cp < 0xD800 || (cp > 0xDFFF && cp <= 0x10FFFF);
}

// What next() answers for a sequence that is not well-formed UTF-8.
inline constexpr char32_t BROKEN = 0xFFFFFFFF;

// The code point of the well-formed sequence at s[i], advancing i past it; for anything else
// (a stray or missing continuation byte, an overlong form, a surrogate's code, a value above
// U+10FFFF, a sequence cut by the end) BROKEN, advancing i by one byte. Values read from
// outside go through this strict reading.
char32_t next(std::string_view s, std::size_t& i);

// True when the text is well-formed UTF-8: every sequence complete, in its shortest form,
// and the code of a Unicode scalar value (no surrogate, nothing above U+10FFFF).
bool is_valid(std::string_view s);

// Appends the UTF-8 sequence of the code point; a surrogate's code or a value above U+10FFFF,
// which have no UTF-8 form, gives U+FFFD.
void append(std::string& out, char32_t cp);

// The characters of the text, each as its bytes.
std::vector<std::string_view> split(std::string_view s);

// The number of characters, and the byte offset after the first n of them (or the end).
std::size_t count(std::string_view s);
std::size_t offset_after(std::string_view s, std::size_t n);

}  // namespace platform::utf8
