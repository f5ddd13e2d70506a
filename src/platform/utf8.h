// Walking UTF-8 text character by character: the program keeps its text in UTF-8, and
// several places count, cut or compare it by characters rather than bytes.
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

// The characters of the text, each as its bytes.
std::vector<std::string_view> split(std::string_view s);

// The number of characters, and the byte offset after the first n of them (or the end).
std::size_t count(std::string_view s);
std::size_t offset_after(std::string_view s, std::size_t n);

}  // namespace platform::utf8
