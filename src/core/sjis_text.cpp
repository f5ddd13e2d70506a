// Shift_JIS measures and conversions on the CP932 layer. Nothing here throws except
// REGEX_MATCH for a pattern that does not compile.
#include "core/sjis_text.h"

#include <regex>

#include "platform/cp932.h"
#include "platform/utf8.h"

namespace core {
namespace {

// Measures text in CP932 bytes or in characters, and matches patterns on whole characters. UTF-8
// input is decoded first wherever characters count, so a multi-byte letter is one unit for the
// pattern match and the padding. The two byte measures differ only for text that CP932 cannot
// carry both ways.
std::u32string to_u32(const std::string& utf8) { return platform::utf8::decode(utf8); }

std::wstring to_wide(const std::string& utf8) {
    std::u32string u = to_u32(utf8);
    return std::wstring(u.begin(), u.end());  // wchar_t holds a whole code point on Linux
}

std::size_t char_count(const std::string& utf8) { return platform::utf8::count(utf8); }

}  // namespace

std::int32_t SJIS_LENB(const std::string& text) {
    if (SJIS_ROUNDTRIP_CHECK(text))
        return static_cast<std::int32_t>(platform::cp932::byte_length(text));
    // For "a" plus one character CP932 lacks this gives 2 * 2 = 4, while LENB_ANSI gives 2.
    return static_cast<std::int32_t>(2 * char_count(text));
}

std::string STR_TO_ANSI(const std::string& text) { return platform::cp932::from_utf8(text); }

std::string STR_TO_UNICODE(const std::string& bytes) { return platform::cp932::to_utf8(bytes); }

bool SJIS_ROUNDTRIP_CHECK(const std::string& text) { return platform::cp932::roundtrips(text); }

bool REGEX_MATCH(const std::string& pattern, const std::string& text) {
    std::wregex re(to_wide(pattern), std::regex::ECMAScript | std::regex::icase);
    return std::regex_search(to_wide(text), re);
}

std::string PAD12_UNDERSCORE(const std::string& center_code) {
    std::string padded = center_code;
    std::size_t n = char_count(center_code);
    // The test also keeps 12 - n from wrapping around, since n is unsigned. "AB C" gets eight
    // blanks and ends as "AB_C________".
    if (n < 12) padded.append(12 - n, ' ');
    for (char& c : padded) {
        if (c == ' ') c = '_';
    }
    return padded;
}

std::int32_t LENB_ANSI(const platform::odbc::Value& value) {
    if (platform::odbc::is_null(value)) return 0;
    return LENB_ANSI(platform::odbc::to_text(value));
}

std::int32_t LENB_ANSI(const std::string& text) {
    return static_cast<std::int32_t>(platform::cp932::byte_length(text));
}

}  // namespace core
