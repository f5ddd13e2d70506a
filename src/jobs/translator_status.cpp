/*
 * Cuts the fixed columns of status lines into record fields and turns a status file into such
 * lines. status_file_lines reads and decodes the file; TRANSLATOR_STATUS_READ uses it to judge a
 * whole file from its first line and the kinds of later ones, while TRANSLATOR_STATUS_PARSE takes
 * one line from its caller and opens nothing. Failures pass through one helper that sets the end
 * code and gives 9. The caller of the parse must set the end code beforehand, because the parse
 * writes it only on failure.
 */
#include "jobs/translator_status.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <sstream>

#include "core/settings.h"
#include "jobs/end_codes.h"
#include "jobs/translator_run.h"
#include "platform/cp932.h"
#include "platform/fd.h"
#include "platform/regular_file.h"
#include "platform/text.h"
#include "platform/utf8.h"

namespace jobs {
namespace {

// The result field starts at column 30 and is 2 wide: 30 + 2 - 1 = 31.
constexpr std::size_t kLineWidth = 31;  // through the result's last column
// A status file holds a line per information class; anything this long is no status file.
constexpr std::uint64_t kStatusFileLimit = 16u << 20;

// Columns from..from+width-1 (1-based character positions), padded with blanks.
std::string columns(const std::string& line, std::size_t from, std::size_t width) {
    // The offset is in bytes while from counts characters, so multi-byte characters ahead of a
    // field do not shift it. from must be at least 1, since 0 - 1 would wrap to the largest
    // std::size_t.
    const std::size_t start = platform::utf8::offset_after(line, from - 1);
    return core::fixed_length(line.substr(start), width);
}

std::string number_text(double v) {
    char text[32];
    // Whole values print without point or exponent: 120.0 gives "120", 2.5 gives "2.5". Below 1e15
    // that is at most 15 digits and a sign, well inside the buffer.
    if (std::nearbyint(v) == v && std::fabs(v) < 1e15) {
        std::snprintf(text, sizeof text, "%.0f", v);
    } else {
        std::snprintf(text, sizeof text, "%.15g", v);
    }
    return text;
}

// True when the text, blanks removed, begins with a number as the leading-number reader
// takes it: a digit, a sign or point before a digit, or "&H" / "&O".
bool has_leading_number(const std::string& text) {
    std::string s;
    for (char c : text) {
        if (c != ' ') s.push_back(c);
    }
    auto digit = [&s](std::size_t i) { return i < s.size() && s[i] >= '0' && s[i] <= '9'; };
    if (digit(0)) return true;
    // "-5" and ".5" pass on their second character, "-.5" on its third; "..5" is refused because a
    // point cannot be followed by another.
    if (!s.empty() && (s[0] == '+' || s[0] == '-' || s[0] == '.')) {
        return digit(1) || (s[0] != '.' && s.size() > 2 && s[1] == '.' && digit(2));
    }
    return s.size() > 1 && s[0] == '&' &&
           (s[1] == 'H' || s[1] == 'h' || s[1] == 'O' || s[1] == 'o');
}

std::int16_t failed(std::string& end_code) {
    end_code = end_code::Failure;
    return 9;
}

}  // namespace

// Kind, class and partner code are cut before any count is judged, so they can be used even after
// a result of 9; take_status_line tests the kind that way.
std::int16_t TRANSLATOR_STATUS_PARSE(const std::string& line, TRANSLATOR_STATUS_REC& rec,
                                     std::string& end_code) {
    rec.入力レコード数 = "0";
    rec.出力レコード数 = "0";
    rec.種別 = columns(line, 1, 1);
    rec.情報区分 = columns(line, 2, 4);
    rec.相手先企業コード = columns(line, 6, 12);

    const std::string in = columns(line, 18, 6);
    // A blank input count keeps the "0" set above, whereas a blank output count fails below.
    if (!platform::trim_blanks(in).empty()) {
        if (!has_leading_number(in)) return failed(end_code);
        rec.入力レコード数 = number_text(core::ini_leading_number(in));
    }
    const std::optional<double> out = core::ini_to_double(columns(line, 24, 6));
    if (!out) return failed(end_code);
    rec.出力レコード数 = number_text(*out);

    rec.エラー = columns(line, 30, 2);
    // An end line cut before its result says nothing of how the run ended.
    if (rec.種別 == "1" && platform::utf8::count(line) < kLineWidth) return failed(end_code);
    // A zero result leaves the end code alone, so a failure from an earlier line survives a good
    // one.
    if (core::ini_leading_number(rec.エラー) != 0) end_code = end_code::Failure;
    return 0;
}

// A result of 0 does not mean success: a missing file also gives 0, with the record untouched, so
// callers must look at the end code.
std::int16_t TRANSLATOR_STATUS_READ(const std::string& folder, TRANSLATOR_STATUS_REC& rec,
                                    std::string& end_code) {
    const std::string path = translator_path(folder, STATUS_FILE_NAME);
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        end_code = end_code::Failure;
        return 0;
    }
    const std::optional<std::vector<std::string>> lines = status_file_lines(path);
    if (!lines || lines->empty()) return failed(end_code);
    const std::string& first = lines->front();
    rec.種別 = columns(first, 1, 1);
    rec.情報区分 = columns(first, 2, 4);
    rec.相手先企業コード = columns(first, 6, 12);
    // Unlike the parse, this keeps the counts with their blanks and does not check that they are
    // numbers.
    rec.入力レコード数 = columns(first, 18, 6);
    rec.出力レコード数 = columns(first, 24, 6);
    rec.エラー = columns(first, 30, 2);

    end_code = end_code::Success;
    const std::optional<double> result = core::ini_to_double(rec.エラー);
    if (!result || !core::ini_to_double(rec.種別)) return failed(end_code);
    if (*result != 0) {
        end_code = end_code::Failure;
        return 0;
    }
    // A result other than zero has returned above, so the four digits are "0000" here.
    if (rec.種別 == "1") {
        char digits[8];
        std::snprintf(digits, sizeof digits, "%04d", static_cast<int>(*result));
        end_code = digits;
        return 0;
    }
    // The lines up to the end line are passed over; each must begin with its kind.
    for (std::size_t i = 1; i < lines->size(); ++i) {
        // A blank line before the end line has a blank kind and therefore fails the file.
        const std::string kind = columns((*lines)[i], 1, 1);
        if (!core::ini_to_double(kind)) return failed(end_code);
        if (kind == "1") break;
    }
    return 0;
}

std::optional<std::vector<std::string>> status_file_lines(const std::string& path) {
    platform::UniqueFd fd(platform::open_regular_file(path));
    std::optional<std::uint64_t> length;
    if (fd.get() >= 0) length = platform::file_length(fd.get());
    // The length stays empty when the open failed, so this one test covers a failed open, an
    // unknown length and a file above 16777216 bytes, before anything is read into memory.
    if (!length || *length > kStatusFileLimit) return std::nullopt;
    const std::optional<std::string> bytes =
        platform::read_at(fd.get(), 0, static_cast<std::size_t>(*length));
    if (!bytes) return std::nullopt;
    std::vector<std::string> lines;
    std::istringstream in(*bytes);
    // Splitting comes before decoding; the second byte of a CP932 character is never CR or LF, so
    // no character is torn. A last line without LF is still delivered.
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(platform::cp932::to_utf8(line));
    }
    return lines;
}

std::optional<std::int32_t> status_count(const std::string& text) {
    const std::optional<double> v = core::ini_to_double(text);
    if (!v) return std::nullopt;
    const double r = std::nearbyint(*v);
    // The range is checked before the cast because converting a double that does not fit is
    // undefined: "2147483648" gives nothing.
    if (r < std::numeric_limits<std::int32_t>::min() ||
        r > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(r);
}

}  // namespace jobs
