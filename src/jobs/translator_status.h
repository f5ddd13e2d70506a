// The translator's status file: one line per information class, cut by character position
// into a TRANSLATOR_STATUS_REC, and a line of kind "1" at the end. The readers report in the
// end code they are given and return 0, or 9 after a failure.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace jobs {

struct TRANSLATOR_STATUS_REC {
    std::string 種別;              // column 1: the line's kind, "1" for the end line
    std::string 情報区分;          // columns 2-5
    std::string 相手先企業コード;  // columns 6-17
    std::string 入力レコード数;    // columns 18-23
    std::string 出力レコード数;    // columns 24-29
    std::string エラー;            // columns 30-31: the result, zero for success
};

// Cuts one line (a field beyond the line's end is filled with blanks). The input count is
// the decimal text of the leading number of its columns (blanks only: "0"), the output count
// the decimal text of its columns taken as a number; a result whose leading number is not
// zero sets the end code to "9999". A count that is not a number (the output count blank
// included) or an end line too short to hold its result is a failure: "9999", result 9.
// The end code is never set back to "0000" here.
std::int16_t TRANSLATOR_STATUS_PARSE(const std::string& line, TRANSLATOR_STATUS_REC& rec,
                                     std::string& end_code);

// Reads the first line of folder + STATUS_FILE_NAME into the record, fields as they stand.
// No such file: "9999", result 0. A result that is not zero: "9999". A first line of kind
// "1": the result as four digits ("0000"); any other kind: "0000". An unreadable or empty
// file, or a result or kind (of this line or of a later one before the end line) that is not
// a number: "9999", result 9.
std::int16_t TRANSLATOR_STATUS_READ(const std::string& folder, TRANSLATOR_STATUS_REC& rec,
                                    std::string& end_code);

// The lines of a status file as text (CP932 read, CR LF or LF taken off); nothing when the
// path is not a regular file or cannot be read.
std::optional<std::vector<std::string>> status_file_lines(const std::string& path);

// A count field as a 32-bit number (blanks around it allowed); nothing for a text that is
// not a number or does not fit.
std::optional<std::int32_t> status_count(const std::string& text);

}  // namespace jobs
