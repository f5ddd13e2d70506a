// The program's configuration from EDI.ini and the shared start-up state.
// EDI.ini lies two levels above the executable's folder; every key is read with an empty
// default into a fixed buffer, Windows private-profile rules.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace core {

struct RUN_ENV_REC {
    std::string USERID;    // fixed 50 characters, blank padded
    std::string PASSWD;    // fixed 50 characters, blank padded; never logged or shown
    std::string DBSTRING;  // fixed 50 characters, blank padded
};

struct SETTING_REC {
    std::string FormBackColor;
    double TitleForeColor = 0, TitleBackColor = 0;
    std::string TitleFontName, TitleFontSize, TitleFontBold, TitleFontItalic, TitleFontStrikethru,
        TitleFontUnderline;
    double TextForeColor = 0, TextBackColor = 0, TextFocusColor = 0;
    std::string TextFontName, TextFontSize, TextFontBold, TextFontItalic, TextFontStrikethru,
        TextFontUnderline;
    double LabelForeColor = 0, LabelBackColor = 0;
    std::string LabelFontName, LabelFontSize, LabelFontBold, LabelFontItalic, LabelFontStrikethru,
        LabelFontUnderline;
    std::string VMX300_PATH;
    std::int16_t DEMOMODE = 0;
    std::int16_t MINIMAIZE = 0;
    std::string VMX300_PROGRAM;  // [K475525]: the communication package's program, "" = the default
    std::string EDIINFIL, EDIOUTFIL, JVSTPATH, OLD_FILE;
};

struct OPERATOR_REC {
    std::string 担当者コード;
    std::string 担当者氏名;
    std::int16_t IME起動モード = 0;
    std::int16_t 権限レベル = 0;
};

extern RUN_ENV_REC RUN_ENV;
extern SETTING_REC SETTING;
extern std::string BASE_DIR;       // folder of EDI.ini, no trailing "/"
extern std::string COMPUTER_NAME;  // host name up to its first "."
extern OPERATOR_REC OPERATOR;
extern std::string LOGIN_STATUS;  // "00" accepted, "01" cancelled

// The path of the running executable as text (platform::executable_path, whose override
// tests set to place a fixture site).
std::string executable_path();
void set_executable_path(const std::string& path);

// The folder two levels above the executable's folder; throws when it is less deep.
std::string ini_folder();
// The full path of EDI.ini.
std::string ini_file();

// Reads one key of EDI.ini into a buffer of `buffer_size` bytes: the value cut to
// buffer_size - 1 CP932 bytes, as UTF-8; "" for a missing file, section or key. The result
// is already the text before the buffer's NUL: applying STR_CUT_NULL to it again gives ""
// (a text without a NUL). Throws IniError when the program's folder is too shallow or
// EDI.ini cannot be read (no regular file, larger than any profile).
std::string INI_READ(const std::string& section, const std::string& key, int buffer_size);

// ---- Additions: the conversions of EDI.ini values and the readers' shared pieces ----

// Thrown by the readers of EDI.ini for a folder less than two levels deep or a value that
// does not convert; every reader traps it and reports its own "INIﾌｧｲﾙ読込エラー".
struct IniError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The text as a double: blanks (U+0020) around it allowed; decimal with an optional sign, fraction
// and exponent ("e" or "d"), or "&H"/"&O" hexadecimal/octal (up to FFFF read as a 16-bit,
// up to FFFFFFFF as a 32-bit signed whole number: "&HFFFF" is -1). Nothing for empty or
// non-numeric text.
std::optional<double> ini_to_double(const std::string& text);
// The text as a 16-bit signed whole number: as ini_to_double, then halves to the even
// neighbour (1.5 -> 2, 2.5 -> 2); nothing for empty, non-numeric or out-of-range text.
std::optional<std::int16_t> ini_to_int16(const std::string& text);
// The leading decimal number of the text, blanks and tabs anywhere skipped ("12ab" -> 12,
// " 1 2" -> 12, "&HFF" -> 255); 0 when it has none. Never fails.
double ini_leading_number(const std::string& text);
// The leading whole number of a field another program wrote (the communication package's
// status item, the count and key of its log records): blanks (U+0020) only before it, an
// optional sign, then digits; whatever follows the digits is not read ("0012," -> 12).
// Nothing when the text does not begin so ("", "ERR1", "\t1", " - 1") or the number does not
// fit 64 bits.
std::optional<std::int64_t> strict_leading_number(std::string_view text);

// The folder of EDI.ini for an executable folder, by the two-levels-up rule:
// "/opt/site/EDI/BIN" gives "/opt/site", "/P/BIN" gives "" (EDI.ini in "/"). Throws
// IniError for a folder less than two levels deep ("/BIN").
std::string ini_folder_of(const std::string& executable_folder);

// Every entry of a whole section of EDI.ini ("key=value" or the bare line), in file order,
// as a buffer of `buffer_size` bytes receives it. Empty for a missing file or section;
// IniError as for INI_READ.
std::vector<std::string> INI_READ_SECTION(const std::string& section, int buffer_size);

// Why a key of EDI.ini reads empty, for a cause line: the file looked at and whether the file
// or the key is missing or the value empty; a file saved as UTF-8 without its byte-order mark
// (whose section names do not read in Shift_JIS) is named as such. Throws IniError when the
// program's folder is too shallow.
std::string INI_EMPTY_CAUSE(const std::string& section, const std::string& key);

// A fixed-length text field: the first `width` characters of the text, padded with blanks.
std::string fixed_length(const std::string& text, std::size_t width);

}  // namespace core
