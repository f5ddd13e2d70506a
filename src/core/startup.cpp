// The program's start: the system initialisation in its fixed order, each step ending the
// program with its own message when it fails, and the hand-over to the main window.
#include "core/startup.h"

#include <exception>
#include <filesystem>
#include <utility>

#include "core/database.h"
#include "core/machine_profile.h"
#include "core/settings.h"
#include "platform/diagnostics.h"
#include "platform/operator_port.h"
#include "platform/output_file.h"
#include "platform/text.h"

namespace core {

using platform::trim_blanks;

namespace {

// Brings the program up: environment values, machine name, database, settings, then the styling
// and start of the main window through two registered hooks. The hooks must be set before Main
// runs, because an unset one is simply skipped or replaced by reading the operator code. Results
// go into shared globals such as RUN_ENV, SETTING and OPERATOR. A failing step ends in fail, which
// shows a message and asks the operator port to end the program.
std::function<bool()>& form_style_hook() {
    static std::function<bool()> hook;
    return hook;
}

// The function-local static is built at the first call, so a hook can be registered at any moment,
// even during static initialisation. The reference lets the setter, the test and Main share one
// object.
std::function<void(const std::string&)>& screen_start_hook() {
    static std::function<void(const std::string&)> hook;
    return hook;
}

constexpr int kStartupFailureExit = 1;

// A start-up failure: the message under the program's title, no icon, OK; then the end.
void fail(const std::string& message) {
    platform::message_box(message, platform::Icon::None, platform::Buttons::Ok);
    platform::port().end_program(kStartupFailureExit);
}

// "INIﾌｧｲﾙ読込エラー", with the file looked for and what was wrong on the console first.
void fail_ini(const std::exception& e) {
    // Finding the path has its own try because ini_file can throw for the same reason that brought
    // us here. The original error in e is still the one reported.
    std::string where;
    try {
        where = ini_file();
        if (!std::filesystem::exists(where)) where += " (no such file)";
    } catch (const std::exception&) {
        where = executable_path();  // no file: the program's folder is too shallow
    }
    platform::diagnostic("INIﾌｧｲﾙ読込エラー: " + where + ": " + e.what());
    fail("INIﾌｧｲﾙ読込エラー");
}

// [動作環境] values: read as at most 63 bytes, kept as 50 characters.
std::string env_value(const std::string& key) {
    return fixed_length(INI_READ("動作環境", key, 64), 50);
}

// [Setting0], [K475525] and [PATH] values of at most 255 bytes.
std::string setting_text(const std::string& section, const std::string& key) {
    return INI_READ(section, key, 256);
}

// The exception text names the key and reaches the console through fail_ini; the operator sees
// only the general message.
double setting_double(const std::string& key) {
    std::optional<double> v = ini_to_double(setting_text("Setting0", key));
    if (!v) throw IniError("[Setting0] " + key + " is not a number");
    return *v;
}

// Values outside -32768 to 32767 do not fit the result type, so the conversion has to refuse them
// rather than narrow them.
std::int16_t setting_int16(const std::string& key) {
    std::optional<std::int16_t> v = ini_to_int16(setting_text("K475525", key));
    if (!v) throw IniError("[K475525] " + key + " is not a 16-bit whole number");
    return *v;
}

// The settings in the order the reader takes them; the first value that does not convert
// stops the reading.
void read_settings(SETTING_REC& s) {
    // Values are stored straight into s, so when a later one throws, the fields before it already
    // hold their new contents.
    auto text = [](const std::string& key) { return setting_text("Setting0", key); };
    s.FormBackColor = text("FormBackColor");
    s.LabelBackColor = setting_double("LabelBackColor");
    s.LabelFontBold = text("LabelFontBold");
    s.LabelFontItalic = text("LabelFontItalic");
    s.LabelFontName = text("LabelFontName");
    s.LabelFontSize = text("LabelFontSize");
    s.LabelFontStrikethru = text("LabelFontStrikethru");
    s.LabelFontUnderline = text("LabelFontUnderline");
    s.LabelForeColor = setting_double("LabelForeColor");
    s.TextBackColor = setting_double("TextBackColor");
    s.TextFocusColor = setting_double("TextFocusColor");
    s.TextFontBold = text("TextFontBold");
    s.TextFontItalic = text("TextFontItalic");
    s.TextFontName = text("TextFontName");
    s.TextFontSize = text("TextFontSize");
    s.TextFontStrikethru = text("TextFontStrikethru");
    s.TextFontUnderline = text("TextFontUnderline");
    s.TextForeColor = setting_double("TextForeColor");
    s.TitleBackColor = setting_double("TitleBackColor");
    s.TitleFontBold = text("TitleFontBold");
    s.TitleFontItalic = text("TitleFontItalic");
    s.TitleFontName = text("TitleFontName");
    s.TitleFontSize = text("TitleFontSize");
    s.TitleFontStrikethru = text("TitleFontStrikethru");
    s.TitleFontUnderline = text("TitleFontUnderline");
    s.TitleForeColor = setting_double("TitleForeColor");
    s.MINIMAIZE = setting_int16("MINIMAIZE");
    s.DEMOMODE = setting_int16("DEMOMODE");
    s.VMX300_PROGRAM = setting_text("K475525", "VMX300_PROGRAM");
    s.VMX300_PATH = setting_text("PATH", "VMX300_PATH");
    s.EDIINFIL = setting_text("PATH", "EDIINFIL");
    s.EDIOUTFIL = setting_text("PATH", "EDIOUTFIL");
    s.JVSTPATH = setting_text("PATH", "JVSTPATH");
    // The size passed is 255 here, not the 256 that setting_text uses, so this value may be one
    // byte shorter than the other paths.
    s.OLD_FILE = INI_READ("PATH", "OLD_FILE", 255);
}

}  // namespace

// Scans UTF-8 bytes, not characters. Bytes from 0x80 up pass by themselves, so Japanese codes are
// accepted, and an empty code gives true.
bool is_safe_operator_code(const std::string& code) {
    for (std::size_t i = 0; i < code.size(); ++i) {
        // Without the unsigned cast, a platform with signed char would see the bytes of Japanese
        // letters as negative, below 0x20, and refuse them.
        unsigned char b = static_cast<unsigned char>(code[i]);
        if (b == '\'' || b < 0x20 || b == 0x7F) return false;
        if (b == 0xC2 && i + 1 < code.size()) {
            unsigned char next = static_cast<unsigned char>(code[i + 1]);
            if (next >= 0x80 && next <= 0x9F) return false;
        }
    }
    return true;
}

void set_form_style_hook(std::function<bool()> hook) { form_style_hook() = std::move(hook); }

void set_screen_start_hook(std::function<void(const std::string&)> hook) {
    screen_start_hook() = std::move(hook);
}

bool has_screen_start_hook() { return static_cast<bool>(screen_start_hook()); }

void Main(const std::string& command_line) {
    // The flag covers the initialisation and the window's start, and is cleared only once both
    // have returned.
    set_starting_up(true);
    SYSTEM_INIT();
    if (screen_start_hook()) {
        screen_start_hook()(command_line);
    } else {
        OPERATOR_FROM_COMMAND(command_line);
    }
    set_starting_up(false);
}

// The INI file is read in two parts: the [動作環境] values before the database connection, the
// remaining settings after it. Styling comes last, so the hook can rely on SETTING being filled.
void SYSTEM_INIT() {
    INI_READ_ENV();
    MACHINE_INFO_GET();
    DB_CONNECT();
    INI_READ_SETTING();
    if (form_style_hook()) {
        bool styled = false;
        // An exception from the hook counts the same as a false result, so both end with the one
        // styling message.
        try {
            styled = form_style_hook()();
        } catch (const std::exception&) {
            styled = false;
        }
        if (!styled) fail("項目設定エラー");
    }
}

// The three values are gathered in a local record and moved over together, so a failed read leaves
// RUN_ENV as it was.
void INI_READ_ENV() {
    RUN_ENV_REC env;
    try {
        env.USERID = env_value("USERID");
        env.PASSWD = env_value("PASSWD");
        env.DBSTRING = env_value("DBSTRING");
    } catch (const std::exception& e) {
        fail_ini(e);
        return;
    }
    RUN_ENV = std::move(env);
}

void INI_READ_SETTING() {
    try {
        // Inside the try because ini_folder can fail as well as the reading of the values.
        BASE_DIR = ini_folder();
        read_settings(SETTING);
    } catch (const std::exception& e) {
        fail_ini(e);
        return;
    }
    // Must follow the reading, which supplies the folder names. After a failed read the return
    // above skips it, so no half-read set of folders is cleaned.
    LEFTOVER_FILES_REMOVE();
}

void LEFTOVER_FILES_REMOVE() {
    for (const std::string* folder : {&SETTING.EDIINFIL, &SETTING.EDIOUTFIL, &SETTING.OLD_FILE}) {
        const std::string_view trimmed = trim_blanks(*folder);
        // A folder left blank in the settings is passed over, so no empty path is handed on for
        // deletion.
        if (!trimmed.empty()) platform::remove_leftover_files(std::string(trimmed));
    }
}

void MACHINE_INFO_GET() {
    COMPUTER_NAME = cProfile().machine();  // empty when the host name cannot be read
}

// The whole line is one code: blanks inside it stay, so " 12 34 " becomes "12 34". The check comes
// before the assignments, and a refused code leaves LOGIN_STATUS and OPERATOR unchanged.
void OPERATOR_FROM_COMMAND(const std::string& command_line) {
    std::string code(trim_blanks(command_line));
    if (!is_safe_operator_code(code)) {
        fail("オペレータ入力エラー");
        return;
    }
    LOGIN_STATUS = "00";
    OPERATOR.担当者コード = code;
}

std::string STR_CUT_NULL(const std::string& text) {
    // The search covers the string's full length, beyond embedded NULs: "AB", NUL, "CD" gives
    // "AB".
    std::size_t nul = text.find('\0');
    return nul == std::string::npos ? std::string() : text.substr(0, nul);
}

}  // namespace core
