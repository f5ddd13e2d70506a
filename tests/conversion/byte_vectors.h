// Byte vectors for the codec's tests: bytes written as a list of values, CP932 bytes of a
// UTF-8 text, and a hex dump for failure messages.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/cp932.h"

namespace conversion::testing_support {

inline std::string bytes(std::initializer_list<int> list) {
    std::string s;
    for (int b : list) s.push_back(static_cast<char>(b));
    return s;
}

// CP932 bytes of a UTF-8 text.
inline std::string sj(std::string_view utf8) { return platform::cp932::from_utf8(utf8); }

// "41 20 31" for the bytes 0x41 0x20 0x31.
inline std::string hex(std::string_view s) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : s) {
        if (!out.empty()) out += ' ';
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

}  // namespace conversion::testing_support
