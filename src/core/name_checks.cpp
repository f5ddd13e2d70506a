// The center-code check counts characters, not bytes, so a code of twelve kanji passes.
#include "core/name_checks.h"

#include <cstring>

#include "platform/utf8.h"

namespace core {

bool CENTER_CODE_CHECK(const std::string& center_code) {
    if (platform::utf8::count(center_code) > 12) return false;
    for (unsigned char c : center_code) {
        if (c < 0x20 || c == 0x7F) return false;  // NUL and the other control characters
        if (c == '/' || c == '\\' || c == '\'' || c == '*' || c == '?') return false;
        if (c == '%' || c == '.') return false;
    }
    return true;
}

std::string REGEX_ESCAPE(const std::string& text) {
    std::string out;
    out.reserve(text.size() * 2);
    for (char c : text) {
        if (c != '\0' && std::strchr("\\^$.|?*+()[]{}", c)) out.push_back('\\');
        out.push_back(c);
    }
    return out;
}

}  // namespace core
