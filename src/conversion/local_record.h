// The local record file exchanged with the EDI translator: CP932 text, one message per line,
// each line a key of 39 bytes (information class, sender, receiver) and the record body from
// column 40. Lines are read and written as CP932 byte strings through buffered streams, so
// memory stays bounded by one line whatever the file's size.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/file_handle.h"
#include "platform/output_file.h"

namespace conversion {

// ---- The key of a line (LOCAL_KEY_REC) ----------------------------------------------------

inline constexpr std::size_t LOCAL_KEY_LENGTH = 39;

// The key fields of a line, as byte views into the line. A line shorter than the key gives
// each field what the line holds at its columns (possibly nothing).
struct LOCAL_KEY_REC {
    std::string_view key;         // columns 1-39: compared whole to cut the file into groups
    std::string_view info_class;  // columns 6-9, 情報区分
    std::string_view sender;      // columns 16-27, 発信者コード (the own company on sending)
    std::string_view receiver;    // columns 28-39, 受信者コード (the partner on sending)
};

LOCAL_KEY_REC local_key_of(std::string_view line);

// The record body: the line from column 40 on (empty for a shorter line).
std::string_view local_body_of(std::string_view line);

// The 39-byte key the decoder writes: five blanks, the information class, six blanks, the
// sender code and the receiver code, each field taken byte for byte and cut or blank-filled
// to its width (4, 12, 12).
std::string local_key_build(std::string_view info_class, std::string_view sender,
                            std::string_view receiver);

// True for a line that is empty or holds only blanks (0x20): such lines are passed over.
bool is_blank_line(std::string_view line);

// ---- Item values by position --------------------------------------------------------------

// The bytes of an item of the body: from 1-based byte `position` on, `length` bytes, fewer
// where the body ends earlier (nothing for a position beyond the body or below 1).
inline std::string_view local_item_bytes(std::string_view body, std::int64_t position,
                                         std::int64_t length) {
    if (position < 1 || length <= 0 || static_cast<std::uint64_t>(position) > body.size())
        return {};
    const std::size_t from = static_cast<std::size_t>(position - 1);
    const std::size_t n =
        std::min<std::uint64_t>(static_cast<std::uint64_t>(length), body.size() - from);
    return body.substr(from, n);
}

// The same in a field of exactly `length` bytes, blank-filled where the body is shorter.
std::string local_item_field(std::string_view body, std::int64_t position, std::int64_t length);

// The place of a member of nested repeated groups: its 項目位置 (its place in the first
// occurrence of every enclosing group) plus (k - 1) x S for each enclosing group, outermost
// first, k being the occurrence (from 1) and S the local length of one occurrence.
struct GroupOccurrence {
    std::int64_t occurrence = 1;
    std::int64_t stride = 0;
};
std::int64_t local_item_position(std::int64_t first_position,
                                 const std::vector<GroupOccurrence>& enclosing);

// ---- Reading ------------------------------------------------------------------------------

// Reads a local record file line by line. A line ends at CR LF, LF or CR; the ending is not
// part of the line. A last line without an ending is a line; a file that ends with an ending
// has no empty line after it. Lines longer than the limit are not read (status LineTooLong).
class LocalRecordReader {
  public:
    enum class Status { Ok, EndOfFile, OpenFailed, ReadFailed, LineTooLong };

    static constexpr std::size_t DEFAULT_MAX_LINE = 16u << 20;  // 16 MiB

    explicit LocalRecordReader(const std::filesystem::path& file,
                               std::size_t max_line_bytes = DEFAULT_MAX_LINE);
    ~LocalRecordReader();
    LocalRecordReader(const LocalRecordReader&) = delete;
    LocalRecordReader& operator=(const LocalRecordReader&) = delete;

    bool is_open() const { return file_ != nullptr; }

    // The next line in `line` (a view valid until the next call). False at the end of the
    // file or on an error; status() then tells which.
    bool next_line(std::string_view& line);

    Status status() const { return status_; }
    // Number of lines handed out so far.
    std::uint64_t line_number() const { return line_number_; }

  private:
    bool fill();  // moves the unread bytes to the front and reads more; false at end or error

    FileHandle file_;
    std::vector<char> buffer_;
    std::size_t begin_ = 0, end_ = 0;  // unread bytes of buffer_
    std::size_t max_line_;
    bool at_eof_ = false;
    bool skip_lf_ = false;  // the last line ended at a CR whose LF may start the next read
    Status status_ = Status::Ok;
    std::uint64_t line_number_ = 0;
};

// ---- Writing ------------------------------------------------------------------------------

// Appends lines to a local record file (created when missing; existing lines kept), each
// ended by CR LF, through a buffer of its own. The lines go to a temporary file beside it
// that starts as a copy of the file, and the file itself changes only at close(), so a
// writer that is killed or discarded leaves it as it was.
class LocalRecordWriter {
  public:
    // Opens the file for appending (closing one that is open). False when it cannot.
    bool open(const std::filesystem::path& file) {
        close();
        return file_.open(file, platform::OutputFile::Start::CopyOfTarget, 256u << 10);
    }
    bool is_open() const { return file_.is_open(); }
    const std::filesystem::path& path() const { return file_.target(); }

    // Appends one line and its CR LF. False once any write has failed.
    bool write_line(std::string_view line) { return write_line(line, {}); }
    // The same for a line given as key and body.
    bool write_line(std::string_view key, std::string_view body) {
        const bool ok = file_.write(key) && file_.write(body) && file_.write("\r\n");
        file_.mark_whole();
        return ok;
    }

    // Flushes and puts the lines in place; false when a write or the flush failed. A failed
    // writer still puts in place the lines that reached the disk whole (a full disk cuts
    // none in two). Safe to call when closed.
    bool close() {
        if (!file_.is_open()) return !file_.failed();
        if (!file_.flush()) {
            file_.commit_whole();
            return false;
        }
        return file_.commit();
    }
    // Drops the lines written since open(): the file stays as it was.
    void discard() { file_.discard(); }
    // Writes out what is buffered; false once any write has failed.
    bool flush() { return file_.flush(); }
    // True once a write, flush or open failed.
    bool failed() const { return file_.failed(); }

  private:
    platform::OutputFile file_;
};

}  // namespace conversion
