// The error colour and the information-class name file. A line of the file is cut by
// characters, not bytes: the code is characters 1-4, the name characters 5-24, untrimmed.
#include "screens/main_window_tables.h"

#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "core/settings.h"
#include "platform/cp932.h"
#include "platform/utf8.h"

namespace screens {

double COLOR_ERROR = 0;
std::vector<JOHOKUBUN_REC> JOHOKUBUN_TABLE;
std::int16_t JOHOKUBUN_COUNT = 0;

namespace {

JOHOKUBUN_REC entry_of_line(const std::string& line) {
    const std::size_t code_end = platform::utf8::offset_after(line, 4);
    const std::string rest = line.substr(code_end);
    return {line.substr(0, code_end), rest.substr(0, platform::utf8::offset_after(rest, 20))};
}

}  // namespace

std::string INI_READ_COLOR() {
    try {
        COLOR_ERROR = core::ini_leading_number(core::INI_READ("COLOR", "エラー", 64));
        return "0000";
    } catch (const std::exception&) {
        return "9999";
    }
}

std::string JOHOKUBUN_TABLE_LOAD() {
    try {
        const std::string path = core::INI_READ("PATH", "JOHOKUBUN", 64);
        std::error_code ec;
        if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return "9999";
        std::ifstream in(path, std::ios::binary);
        if (!in) return "9999";
        JOHOKUBUN_COUNT = 0;
        std::string bytes;
        while (std::getline(in, bytes)) {
            // The count is a 16-bit number: a line beyond what it can count is a failure.
            if (JOHOKUBUN_COUNT == std::numeric_limits<std::int16_t>::max()) return "9999";
            if (!bytes.empty() && bytes.back() == '\r') bytes.pop_back();
            JOHOKUBUN_TABLE.resize(JOHOKUBUN_COUNT + 1);
            JOHOKUBUN_TABLE[JOHOKUBUN_COUNT] = entry_of_line(platform::cp932::to_utf8(bytes));
            ++JOHOKUBUN_COUNT;
        }
        return in.bad() ? "9999" : "0000";
    } catch (const std::exception&) {
        return "9999";
    }
}

}  // namespace screens
