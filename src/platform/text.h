// Blanks around a text: "blanks removed" means U+0020 only, at both ends, everywhere in the
// program (tabs and other white space are part of a value).
#pragma once

#include <string_view>

namespace platform {

inline std::string_view trim_blanks(std::string_view s) {
    std::size_t b = s.find_first_not_of(' ');
    if (b == std::string_view::npos) return {};
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

}  // namespace platform
