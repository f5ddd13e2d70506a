// A file that is only ever appended to, through a buffer of its own: the CII message file a
// conversion writes, the local record files, the conversion log. Once anything fails the
// file stays failed and later writes do nothing, so a writer checks once at its end; a
// writer that stops can put the file back as it was when it was opened.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

#include "platform/fd.h"

namespace platform {

class AppendFile {
  public:
    static constexpr std::size_t DEFAULT_BUFFER = 64u << 10;

    AppendFile() = default;
    ~AppendFile();
    AppendFile(const AppendFile&) = delete;
    AppendFile& operator=(const AppendFile&) = delete;

    // Opens `file` for appending, creating it when missing, and remembers its length (or that
    // this call created it). A file already open is closed first and the failure flag starts
    // clear. False, with failed() set, when the file cannot be opened.
    bool open(const std::filesystem::path& file, std::size_t buffer_size = DEFAULT_BUFFER);
    bool is_open() const { return fd_ >= 0; }
    const std::filesystem::path& path() const { return path_; }

    // Appends the bytes (buffered). False once anything has failed, or when no file is open
    // (which also sets failed()).
    bool write(std::string_view bytes);
    // Writes out what is buffered; false once anything has failed.
    bool flush();
    // Flushes and closes; nothing to do when closed. False once anything has failed.
    bool close();
    // Closes (when still open) without keeping what was appended since the last successful
    // open: the file is cut back to its length then, or removed when that open created it.
    // Buffered bytes are dropped. Nothing happens a second time.
    void roll_back();

    // True once an open, write, flush or close failed.
    bool failed() const { return failed_; }
    void clear_failure() { failed_ = false; }

  private:
    bool write_out(const char* data, std::size_t n);

    int fd_ = -1;
    std::filesystem::path path_;
    bool opened_ = false;  // a roll-back has something to put back
    bool created_ = false;
    std::uintmax_t start_length_ = 0;
    WriteBuffer buffer_;
    bool failed_ = false;
};

}  // namespace platform
