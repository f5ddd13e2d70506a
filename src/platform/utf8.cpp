// UTF-8 sequences: lead byte, then continuation bytes 10xxxxxx.
#include "platform/utf8.h"

namespace platform::utf8 {
namespace {

// The length that the lead byte's top bits announce: 0xE3 >> 4 is 0xE, so 3. Whether the other
// bytes follow is left to the callers.
std::size_t expected_length(unsigned char b) {
    if (b < 0x80) return 1;
    if ((b >> 5) == 0x6) return 2;
    if ((b >> 4) == 0xE) return 3;
    if ((b >> 3) == 0x1E) return 4;
    return 0;  // a continuation byte or a byte that never starts a sequence
}

bool is_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

std::size_t sequence_length(std::string_view s) {
    if (s.empty()) return 0;
    std::size_t n = expected_length(static_cast<unsigned char>(s[0]));
    // A byte that starts no sequence counts as one character of its own, so loops that advance by
    // this length always move on.
    if (n <= 1) return 1;
    // Stops at the first byte that does not continue the sequence: E3 81 41 gives 2, and 41 starts
    // the next character.
    std::size_t k = 1;
    while (k < n && k < s.size() && is_continuation(s[k])) ++k;
    return k;
}

// `s` must not be empty, and `length` is what sequence_length gave for it; a shorter one than
// announced means a cut sequence.
char32_t code_point(std::string_view s, std::size_t length, char32_t invalid) {
    unsigned char b = static_cast<unsigned char>(s[0]);
    std::size_t n = expected_length(b);
    if (n == 0 || length != n) return invalid;
    if (n == 1) return b;
    // The mask drops the length bits, then each byte adds six: E3 81 82 goes 0x3, 0xC1, 0x3042.
    char32_t cp = n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
    for (std::size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[k]) & 0x3F);
    return cp;
}

std::u32string decode(std::string_view s, bool keep_stray_bytes) {
    std::u32string out;
    // Enough room, as each character takes at least one byte.
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        std::size_t n = sequence_length(s.substr(i));
        char32_t invalid =
            keep_stray_bytes ? 0x110000u + static_cast<unsigned char>(s[i]) : U'\uFFFD';
        out.push_back(code_point(s.substr(i), n, invalid));
        i += n;
    }
    return out;
}

// The caller keeps i below s.size(). After BROKEN only one byte is passed, so reading resumes at
// the very next one: E3 81 41 gives BROKEN twice, then 0x41.
char32_t next(std::string_view s, std::size_t& i) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
        ++i;
        return b;
    }
    std::size_t n = 0;
    // `min` is the smallest value that needs n bytes; C0 AF decodes to 0x2F, below 0x80, and is
    // refused as overlong.
    char32_t c = 0, min = 0;
    if ((b & 0xE0) == 0xC0) {
        n = 2, c = b & 0x1F, min = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
        n = 3, c = b & 0x0F, min = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
        n = 4, c = b & 0x07, min = 0x10000;
    } else {
        ++i;
        return BROKEN;
    }
    // Checked before the loop so that s[i + k] stays inside the text.
    if (i + n > s.size()) {
        ++i;
        return BROKEN;
    }
    for (std::size_t k = 1; k < n; ++k) {
        const auto cb = static_cast<unsigned char>(s[i + k]);
        if ((cb & 0xC0) != 0x80) {
            ++i;
            return BROKEN;
        }
        c = (c << 6) | (cb & 0x3F);
    }
    // Surrogates pass the byte checks and are caught here: ED A0 80 decodes to 0xD800.
    if (c < min || !is_scalar_value(c)) {
        ++i;
        return BROKEN;
    }
    i += n;
    return c;
}

bool is_valid(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        if (next(s, i) == BROKEN) return false;
    }
    return true;
}

void append(std::string& out, char32_t cp) {
    // Done first, so the branches below meet only values of at most 0x10FFFF, which fit four
    // bytes.
    if (!is_scalar_value(cp)) cp = 0xFFFD;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        // 0x3042 goes out as E3 81 82.
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// The pieces are views into the caller's text, which must outlive them; joined in order they give
// it back, broken bytes included.
std::vector<std::string_view> split(std::string_view s) {
    std::vector<std::string_view> out;
    for (std::size_t i = 0; i < s.size();) {
        std::size_t n = sequence_length(s.substr(i));
        out.push_back(s.substr(i, n));
        i += n;
    }
    return out;
}

std::size_t count(std::string_view s) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < s.size(); ++chars) i += sequence_length(s.substr(i));
    return chars;
}

// Stops at the end when n exceeds the number of characters.
std::size_t offset_after(std::string_view s, std::size_t n) {
    std::size_t i = 0;
    for (; i < s.size() && n > 0; --n) i += sequence_length(s.substr(i));
    return i;
}

}  // namespace platform::utf8
