// Local record files: the key and body of a line, item bytes by position, and the buffered
// line reader and writer. Everything stays CP932 bytes; nothing is decoded here.
#include "conversion/local_record.h"

#include <algorithm>
#include <cstring>

#include "platform/regular_file.h"

namespace conversion {

namespace {

constexpr std::size_t READ_CHUNK = 256u << 10;  // 256 KiB per read

// Columns `first`..`first + width - 1` (1-based) of the line, as far as the line reaches.
std::string_view columns(std::string_view line, std::size_t first, std::size_t width) {
    // A line that stops before column `first` gives nothing; without this test `substr` would
    // throw for a start past the end. A line that stops inside the field gives a shorter view:
    // with 20 bytes, the sender at columns 16-27 comes out as 5 bytes.
    if (line.size() < first) return {};
    return line.substr(first - 1, width);
}

void append_fixed(std::string& out, std::string_view value, std::size_t width) {
    std::string_view cut = value.substr(0, std::min(value.size(), width));
    out.append(cut);
    out.append(width - cut.size(), ' ');
}

}  // namespace

LOCAL_KEY_REC local_key_of(std::string_view line) {
    LOCAL_KEY_REC key;
    key.key = line.substr(0, std::min(line.size(), LOCAL_KEY_LENGTH));
    key.info_class = columns(line, 6, 4);
    key.sender = columns(line, 16, 12);
    key.receiver = columns(line, 28, 12);
    return key;
}

std::string_view local_body_of(std::string_view line) {
    if (line.size() <= LOCAL_KEY_LENGTH) return {};
    return line.substr(LOCAL_KEY_LENGTH);
}

std::string local_key_build(std::string_view info_class, std::string_view sender,
                            std::string_view receiver) {
    // The blanks and fields add up to 5 + 4 + 6 + 12 + 12 = 39 bytes, which puts them at the
    // columns that local_key_of() reads back. A change to one width has to be made in both
    // functions.
    std::string key;
    key.reserve(LOCAL_KEY_LENGTH);
    key.append(5, ' ');
    append_fixed(key, info_class, 4);
    key.append(6, ' ');
    append_fixed(key, sender, 12);
    append_fixed(key, receiver, 12);
    return key;
}

bool is_blank_line(std::string_view line) {
    return std::all_of(line.begin(), line.end(), [](char c) { return c == ' '; });
}

std::string local_item_field(std::string_view body, std::int64_t position, std::int64_t length) {
    // Tested before the cast below, where a negative length would turn into a huge size. With a
    // body of 10 bytes, position 8 and length 5 give bytes 8-10 and two blanks.
    if (length <= 0) return {};
    std::string field(local_item_bytes(body, position, length));
    field.resize(static_cast<std::size_t>(length), ' ');
    return field;
}

std::int64_t local_item_position(std::int64_t first_position,
                                 const std::vector<GroupOccurrence>& enclosing) {
    std::int64_t p = first_position;
    // Occurrences count from 1, so the first one adds nothing. From position 10, occurrence 3 of
    // stride 20 and occurrence 2 of stride 5 lead to 10 + 40 + 5 = 55.
    for (const GroupOccurrence& g : enclosing) p += (g.occurrence - 1) * g.stride;
    return p;
}

// ---- LocalRecordReader ----------------------------------------------------------------------

LocalRecordReader::LocalRecordReader(const std::filesystem::path& file, std::size_t max_line_bytes)
    : file_(platform::open_regular_stream(file)),
      max_line_(std::max<std::size_t>(max_line_bytes, 1)) {
    if (!file_) {
        status_ = Status::OpenFailed;
        return;
    }
    // The two extra bytes leave room for CR LF after a line of the full permitted length.
    buffer_.resize(std::min(READ_CHUNK, max_line_ + 2));
}

LocalRecordReader::~LocalRecordReader() = default;

bool LocalRecordReader::fill() {
    if (at_eof_ || !file_) return false;
    // Moving the unread bytes overwrites those already handed out, which is why a view from
    // next_line() ends with the next call. Their order and number stay the same, so the caller's
    // `scanned` still holds.
    if (begin_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    if (end_ == buffer_.size()) {
        // A line longer than the buffer: grow it, up to the limit (and its ending).
        std::size_t grown = std::min(buffer_.size() * 2, max_line_ + 2);
        // At this size the buffer holds more than max_line_ unread bytes, and next_line() has
        // already stopped with LineTooLong before asking for more.
        if (grown <= buffer_.size()) return false;
        buffer_.resize(grown);
    }
    std::size_t got = std::fread(buffer_.data() + end_, 1, buffer_.size() - end_, file_.get());
    end_ += got;
    if (got == 0) {
        if (std::ferror(file_.get())) status_ = Status::ReadFailed;
        at_eof_ = true;
        return false;
    }
    return true;
}

bool LocalRecordReader::next_line(std::string_view& line) {
    if (status_ != Status::Ok) return false;
    std::size_t scanned = 0;  // bytes after begin_ known to hold no line ending
    for (;;) {
        // The flag waits until a byte is there to look at, and then drops at most one LF. A second
        // LF is an empty line of its own.
        if (skip_lf_ && end_ > begin_) {
            if (buffer_[begin_] == '\n') ++begin_;
            skip_lf_ = false;
            continue;
        }
        const char* from = buffer_.data() + begin_ + scanned;
        std::size_t avail = end_ - begin_ - scanned;
        // The CR is looked for only in front of the first LF, so the earlier ending wins and a
        // file without CRs is not scanned to the buffer's end for each line. Neither byte can be
        // the second half of a CP932 character.
        const char* lf = static_cast<const char*>(std::memchr(from, '\n', avail));
        const char* stop = static_cast<const char*>(
            std::memchr(from, '\r', lf ? static_cast<std::size_t>(lf - from) : avail));
        if (!stop) stop = lf;
        if (stop) {
            std::size_t len = static_cast<std::size_t>(stop - (buffer_.data() + begin_));
            if (len > max_line_) {
                status_ = Status::LineTooLong;
                return false;
            }
            line = std::string_view(buffer_.data() + begin_, len);
            begin_ += len + 1;
            if (*stop == '\r') {
                if (begin_ < end_) {
                    if (buffer_[begin_] == '\n') ++begin_;
                } else {
                    skip_lf_ = true;  // the LF, if any, comes with the next read
                }
            }
            ++line_number_;
            return true;
        }
        scanned = end_ - begin_;
        // Stops an endless line before the buffer grows further. A line of exactly max_line_ bytes
        // passes here and is accepted once its ending arrives.
        if (scanned > max_line_) {
            status_ = Status::LineTooLong;
            return false;
        }
        if (!fill()) {
            // A read error is reported before the leftover bytes are considered, so a line cut
            // short by the error is not handed out as the last line.
            if (status_ != Status::Ok) return false;
            if (skip_lf_) skip_lf_ = false;
            if (end_ == begin_) {
                status_ = Status::EndOfFile;
                return false;
            }
            // The last line, without an ending.
            line = std::string_view(buffer_.data() + begin_, end_ - begin_);
            begin_ = end_;
            ++line_number_;
            return true;
        }
    }
}

}  // namespace conversion
