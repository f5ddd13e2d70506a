// Blanks around a text: "blanks removed" means U+0020 only, at both ends, everywhere in the
// program (tabs and other white space are part of a value).
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

namespace platform {

// Fields are often padded with many blanks: they are passed over eight at a time.
inline std::string_view trim_blanks(std::string_view s) {
    constexpr std::uint64_t kEightBlanks = 0x2020202020202020u;
    const char* b = s.data();
    const char* e = b + s.size();
    std::uint64_t w = 0;
    while (e - b >= 8 && (std::memcpy(&w, b, 8), w == kEightBlanks)) b += 8;
    while (b != e && *b == ' ') ++b;
    while (e - b >= 8 && (std::memcpy(&w, e - 8, 8), w == kEightBlanks)) e -= 8;
    while (e != b && e[-1] == ' ') --e;
    if (b == e) return {};
    return std::string_view(b, static_cast<std::size_t>(e - b));
}

}  // namespace platform
