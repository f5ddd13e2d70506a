// The program's configuration from EDI.ini and the shared start-up state.
// EDI.ini lies two levels above the executable's folder; every key is read with an empty
// default into a fixed buffer, Windows private-profile rules.
#pragma once

#include <cstdint>
#include <string>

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
extern std::string LOGIN_STATUS;   // "00" accepted, "01" cancelled

// The path of the running executable (tests may set it to place a fixture site).
std::string executable_path();
void set_executable_path(const std::string& path);

// The folder two levels above the executable's folder; throws when it is less deep.
std::string ini_folder();
// The full path of EDI.ini.
std::string ini_file();

// Reads one key of EDI.ini into a buffer of `buffer_size` bytes: the value cut to
// buffer_size - 1 CP932 bytes, as UTF-8; "" for a missing file, section or key.
std::string INI_READ(const std::string& section, const std::string& key, int buffer_size);

}  // namespace core
