// Key-filter modes: "1..." every key, "2..." every key but the comma and the two quote
// marks (with "U"/"L" at the end changing case), "3" to "D" digits plus a few signs.
#include "forms/key_filter.h"

namespace forms {
namespace {

constexpr int kBackspace = 8;
constexpr int kEnter = 13;

bool is_digit(int c) { return c >= '0' && c <= '9'; }

// The signs that a numeric mode accepts besides the digits; '-' and '.' are one only.
struct NumericMode {
    const char* name;
    const char* signs;
};

constexpr NumericMode kNumericModes[] = {
    {"3", ""},   {"4", "-"},   {"5", "."}, {"6", ","}, {"7", ".-"}, {"8", "-,"},
    {"9", ".,"}, {"A", "-,."}, {"B", "/"}, {"C", ":"}, {"D", "/:"},
};

int filter_text_mode(int code, const std::string& mode) {
    if (code == ',' || code == '"' || code == '\'') return 0;
    if (mode.back() == 'U' && code >= 'a' && code <= 'z') return code - 32;
    if (mode.back() == 'L' && code >= 'A' && code <= 'Z') return code + 32;
    return code;
}

int filter_numeric_mode(int code, std::string_view signs, std::string_view text) {
    if (is_digit(code)) return code;
    if (code <= 0 || code > 0x7F || signs.find(static_cast<char>(code)) == std::string_view::npos) {
        return 0;
    }
    if (code == '-') return MINUS_CHK(code, text);
    if (code == '.') return PERIOD_CHK(code, text);
    return code;
}

}  // namespace

int KEY_CHK(int code, std::string& mode, std::string_view text) {
    if (code == kBackspace || code == kEnter) return code;
    if (mode.empty()) mode.push_back('2');  // an empty mode is the text mode "2"
    if (mode.front() == '1') return code;
    if (mode.front() == '2') return filter_text_mode(code, mode);
    for (const NumericMode& m : kNumericModes) {
        if (mode == m.name) return filter_numeric_mode(code, m.signs, text);
    }
    return code;
}

int MINUS_CHK(int code, std::string_view text) {
    return text.find('-') == std::string_view::npos ? code : 0;
}

int PERIOD_CHK(int code, std::string_view text) {
    return text.find('.') == std::string_view::npos ? code : 0;
}

}  // namespace forms
