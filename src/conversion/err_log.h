// The conversion log "ERR.LOG": one Shift_JIS line per entry, the code as four digits with
// leading zeros followed directly by the message, each line ended by CR LF. Lines are only
// appended; the file is kept open for the whole conversion and closed at its end.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/append_file.h"

namespace conversion {

// A code as four digits with leading zeros ("0007").
std::string four_digits(int code);

class ErrLog {
  public:
    // Opens (creating when missing) "ERR.LOG" in the folder for appending. False when the
    // file cannot be opened; the log is then marked failed.
    bool open(const std::filesystem::path& folder) {
        return file_.open(folder / "ERR.LOG", platform::AppendFile::DEFAULT_BUFFER);
    }
    // Flushes and closes the file; a failed flush marks the log failed.
    void close() { file_.close(); }
    // Writes out what is buffered; false, and the log marked failed, when it cannot.
    bool flush() { return file_.flush(); }
    bool is_open() const { return file_.is_open(); }

    // Appends one line: four_digits(code) + message (UTF-8 text, written as CP932).
    // False, and the log marked failed, when it cannot be written or is not open.
    bool append(int code, std::string_view message);

    // True once a line could not be written (or the file could not be opened or flushed).
    bool failed() const { return file_.failed(); }
    void clear_failure() { file_.clear_failure(); }

    const std::filesystem::path& path() const { return file_.path(); }

  private:
    platform::AppendFile file_;
};

}  // namespace conversion
