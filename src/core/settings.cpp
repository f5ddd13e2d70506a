// The settings read from EDI.ini, the shared start-up state, and the pieces every reader of
// EDI.ini shares: where the file lies, one key or one section read by the private-profile
// rules, and the conversions of its values.
#include "core/settings.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

#include "platform/executable.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "platform/utf8.h"

namespace core {

RUN_ENV_REC RUN_ENV;
SETTING_REC SETTING;
std::string BASE_DIR;
std::string COMPUTER_NAME;
OPERATOR_REC OPERATOR;
std::string LOGIN_STATUS;

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The longest decimal number at the start of `s`: [+-] digits [. digits] [e|d [+-] digits].
// Returns its length (0 when there is none) and writes it, in from_chars form, to `out`.
std::size_t scan_decimal(std::string_view s, std::string& out) {
    std::size_t i = 0;
    out.clear();
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        if (s[i] == '-') out.push_back('-');
        // A plus sign is passed over without being copied, because std::from_chars accepts only a
        // minus at the front.
        ++i;
    }
    std::size_t digits = 0;
    for (; i < s.size() && is_digit(s[i]); ++i, ++digits) out.push_back(s[i]);
    if (i < s.size() && s[i] == '.') {
        std::size_t j = i + 1;
        std::string frac;
        for (; j < s.size() && is_digit(s[j]); ++j) frac.push_back(s[j]);
        // The point belongs to the number if a digit stands on either side of it: "5." and ".5"
        // are taken whole, while "." alone leaves the digit count at 0 and is refused below.
        if (digits > 0 || !frac.empty()) {
            out += "." + frac;
            digits += frac.size();
            i = j;
        }
    }
    // After a lone sign, out may already hold "-", so callers go by the returned length and not by
    // out.
    if (digits == 0) return 0;
    std::size_t number_end = i;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
        std::size_t j = i + 1;
        std::string exp = "e";
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) exp.push_back(s[j++]);
        std::size_t exp_digits = 0;
        for (; j < s.size() && is_digit(s[j]); ++j, ++exp_digits) exp.push_back(s[j]);
        // An exponent letter without digits is left outside the number: "1d+" gives length 1 and
        // "1", whereas "1d3" gives length 3 and "1e3".
        if (exp_digits > 0) {
            out += exp;
            number_end = j;
        }
    }
    return number_end;
}

// "&H..." or "&O...": the digits at the start of `s` (after the prefix), read as a 16-bit
// signed number up to FFFF and a 32-bit one up to FFFFFFFF. Returns the length taken.
std::size_t scan_radix(std::string_view s, double& value, bool& overflow) {
    overflow = false;
    if (s.size() < 3 || s[0] != '&') return 0;
    int base = (s[1] == 'H' || s[1] == 'h') ? 16 : (s[1] == 'O' || s[1] == 'o') ? 8 : 0;
    if (base == 0) return 0;
    std::uint64_t v = 0;
    std::size_t i = 2;
    for (; i < s.size(); ++i) {
        char c = s[i];
        int d = is_digit(c)                            ? c - '0'
                : (base == 16 && c >= 'a' && c <= 'f') ? c - 'a' + 10
                : (base == 16 && c >= 'A' && c <= 'F') ? c - 'A' + 10
                                                       : -1;
        if (d < 0 || d >= base) break;
        v = v * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(d);
        // The flag stays set once raised, so a longer run of digits that wraps the 64-bit value is
        // still reported as an overflow.
        if (v > 0xFFFFFFFFull) overflow = true;
    }
    if (i == 2) return 0;
    // The size of the value, not the number of digits, picks the width: "&H8000" and "&H00008000"
    // both give -32768, while "&H10000" takes the 32-bit branch and gives 65536.
    if (v <= 0xFFFF) {
        value = static_cast<std::int16_t>(static_cast<std::uint16_t>(v));
    } else {
        value = static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
    }
    return i;
}

std::optional<double> parse_decimal(const std::string& number) {
    double v = 0;
    auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), v);
    // The whole text must be consumed and the result finite; a number beyond the range of double,
    // such as "1e999", comes back with an error code and yields nothing.
    if (ec != std::errc() || end != number.data() + number.size() || !std::isfinite(v)) {
        return std::nullopt;
    }
    return v;
}

}  // namespace

std::optional<double> ini_to_double(const std::string& text) {
    std::string_view s = platform::trim_blanks(text);
    if (s.empty()) return std::nullopt;
    double radix_value = 0;
    bool overflow = false;
    if (std::size_t n = scan_radix(s, radix_value, overflow)) {
        // Text that starts as a radix number is decided here and never tried as a decimal: "&H1G"
        // stops after three of its four characters and gives nothing.
        if (n != s.size() || overflow) return std::nullopt;
        return radix_value;
    }
    std::string number;
    if (scan_decimal(s, number) != s.size()) return std::nullopt;
    return parse_decimal(number);
}

std::optional<std::int16_t> ini_to_int16(const std::string& text) {
    std::optional<double> v = ini_to_double(text);
    if (!v) return std::nullopt;
    double r = std::nearbyint(*v);  // the default rounding mode: halves to even
    // The range is tested on the rounded value and before the cast, which would be undefined
    // outside it: 32767.4 rounds to 32767 and passes, 32767.5 rounds to 32768 and is refused.
    if (r < std::numeric_limits<std::int16_t>::min() ||
        r > std::numeric_limits<std::int16_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::int16_t>(r);
}

// Unlike ini_to_double, this ignores what follows the number and turns each failure into 0. Blanks
// go first, so digits and exponent close up: "1 e 3" is read as 1000.
double ini_leading_number(const std::string& text) {
    std::string packed;
    for (char c : text) {
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') packed.push_back(c);
    }
    double radix_value = 0;
    bool overflow = false;
    if (scan_radix(packed, radix_value, overflow)) return overflow ? 0 : radix_value;
    std::string number;
    if (scan_decimal(packed, number) == 0) return 0;
    return parse_decimal(number).value_or(0);
}

std::optional<std::int64_t> strict_leading_number(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    const bool negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const std::size_t digits = i;
    while (i < text.size() && is_digit(text[i])) ++i;
    if (i == digits) return std::nullopt;
    // The sign is put back from the flag, since a plus must not reach std::from_chars; the digits
    // are copied apart from the text around them, so only a value outside 64 bits can fail below.
    std::string number = negative ? "-" : "";
    number.append(text.substr(digits, i - digits));
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (ec != std::errc() || end != number.data() + number.size()) return std::nullopt;
    return value;
}

std::string fixed_length(const std::string& text, std::size_t width) {
    std::string out = text.substr(0, platform::utf8::offset_after(text, width));
    std::size_t n = platform::utf8::count(out);
    // The test guards the unsigned subtraction, which would wrap to a huge count if the text were
    // longer than the field.
    if (n < width) out.append(width - n, ' ');
    return out;
}

std::string executable_path() { return platform::executable_path().string(); }

void set_executable_path(const std::string& path) { platform::set_executable_path(path); }

// Traced for "/opt/site/EDI/BIN": separators stand at offsets 0, 4, 9 and 13, the scan that finds
// the last one began at offset 10, so last_start is 11 and the length 9, which leaves "/opt/site".
// For "/P/BIN" the length is 0 and the result empty; for "/BIN" it is -1 and the function throws,
// as it does for a text without any separator.
std::string ini_folder_of(const std::string& executable_folder) {
    // Cut before the second-to-last "/": the start of the last scan that still found a
    // separator, less two, is the length of the folder (1-based positions).
    long last_start = 0;
    std::size_t from = 0;
    for (;;) {
        std::size_t found = executable_folder.find('/', from);
        if (found == std::string::npos) break;
        last_start = static_cast<long>(from) + 1;
        from = found + 1;
    }
    long length = last_start - 2;
    if (length < 0) throw IniError("the program's folder is less than two levels deep");
    return executable_folder.substr(0, static_cast<std::size_t>(length));
}

std::string ini_folder() {
    std::filesystem::path exe(executable_path());
    return ini_folder_of(exe.parent_path().string());
}

std::string ini_file() { return ini_folder() + "/EDI.ini"; }

std::string INI_READ(const std::string& section, const std::string& key, int buffer_size) {
    try {
        return platform::profile::read_string(ini_file(), section, key, buffer_size);
    } catch (const platform::profile::ProfileError& e) {
        // Profile errors are rethrown as IniError, so a caller has one type to catch for both a
        // shallow folder and an unreadable file.
        throw IniError(e.what());
    }
}

// The causes are tried from the outside in: file missing, key present but empty, key not found,
// and to the last the encoding hint is added where it applies. The function does not read the
// value itself, so it is meaningful only after the key has read as empty.
std::string INI_EMPTY_CAUSE(const std::string& section, const std::string& key) {
    const std::string file = ini_file();
    const std::string what = "[" + section + "] " + key;
    std::ifstream in(file, std::ios::binary);
    if (!in) return file + " (no such file): " + what + " is not given";
    for (const std::string& entry : INI_READ_SECTION(section, 32767)) {
        const std::size_t eq = entry.find('=');
        if (eq == std::string::npos) continue;
        const std::string name(platform::trim_blanks(entry.substr(0, eq)));
        // Lengths are compared first because std::equal takes its count from name alone and would
        // run past the end of a shorter key.
        if (name.size() == key.size() &&
            std::equal(name.begin(), name.end(), key.begin(), [](char a, char b) {
                // The cast is needed because std::tolower is undefined for negative values, which
                // bytes above 0x7F become where char is signed.
                return std::tolower(static_cast<unsigned char>(a)) ==
                       std::tolower(static_cast<unsigned char>(b));
            })) {
            return file + ": " + what + " is empty";
        }
    }
    std::string cause = file + ": " + what + " was not found";
    // Nothing has been read from the stream until now, so this takes the file from its first byte,
    // where the mark would stand.
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Only a name outside ASCII reads differently in the two encodings.
    const bool telling = std::any_of(section.begin(), section.end(),
                                     [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    // The hint needs three things together: a section name outside ASCII, no mark at the very
    // start, and the bracketed name present in the file as raw UTF-8 bytes. The last shows that
    // the section is there although the key was not found through the profile reader.
    if (telling && text.rfind("\xEF\xBB\xBF", 0) != 0 &&
        text.find("[" + section + "]") != std::string::npos) {
        cause +=
            " (the file is UTF-8 without the byte-order mark: save it as Shift_JIS, or as "
            "UTF-8 with the mark)";
    }
    return cause;
}

std::vector<std::string> INI_READ_SECTION(const std::string& section, int buffer_size) {
    try {
        return platform::profile::split_entries(
            platform::profile::read_section(ini_file(), section, buffer_size));
    } catch (const platform::profile::ProfileError& e) {
        throw IniError(e.what());
    }
}

}  // namespace core
