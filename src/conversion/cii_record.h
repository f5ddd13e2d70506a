// The records of a CII message file: group header "0C", group trailer "0E" and the data
// blocks of each message ("1"-"9", "D" on the first). The storage mode of the group fixes the
// block size (251 bytes for " " and "M", 32001 for "S"); a message is cut into blocks whose
// lead bytes run "1" to "8" cyclically and "9" on the last. Files are written and read
// through buffers of their own, so memory stays bounded by one message.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/file_handle.h"
#include "conversion/format_master.h"
#include "platform/clock.h"
#include "platform/output_file.h"

namespace conversion {

inline constexpr std::size_t CII_RECORD_BODY = 249;  // the bytes after a record's two id bytes
inline constexpr int BLOCK_SIZE_M = 251;             // storage modes " " and "M"
inline constexpr int BLOCK_SIZE_S = 32001;           // storage mode "S"
inline constexpr std::int64_t SHORT_FORM_MAX_STREAM = 32759;
inline constexpr std::int64_t LONG_FORM_MAX_STREAM = 9999999 - 17;

// The block size of a storage mode (" " or an empty column, "M", "S"); 0 for any other.
int block_size_of(std::string_view storage_mode);
int block_size_of(char storage_mode);

// ---- Group header and trailer ---------------------------------------------------------------

// The 249 bytes after "0" "C". Offsets count from the first byte after the id.
struct CII_GROUP_HEADER_REC {
    static constexpr std::size_t 運用モード = 0, 発信VANコード = 1, 発信センターコード = 13,
                                 発信者コード = 25, 受信VANコード = 37, 受信センターコード = 49,
                                 受信者コード = 61, BPID1 = 73, BPID2 = 77, BPID3 = 79,
                                 情報区分 = 93, 格納フラグ = 103, 交換参照番号 = 105,
                                 作成日時 = 115, シンタックスIDバージョン = 139,
                                 シンタックス文字 = 145, 格納モード = 146, _8ビット文字コード = 147,
                                 _16ビット文字コード = 148, 短縮表示 = 160,
                                 発信VANコード管理機関コード = 161,
                                 発信センターコード管理機関コード = 164,
                                 発信者コード管理機関コード = 167,
                                 受信VANコード管理機関コード = 170,
                                 受信センターコード管理機関コード = 173,
                                 受信者コード管理機関コード = 176;

    // Zero bytes until a header is built or read.
    std::array<char, CII_RECORD_BODY> bytes{};

    std::string_view field(std::size_t offset, std::size_t width) const {
        return std::string_view(bytes.data() + offset, width);
    }
    char storage_mode() const { return bytes[格納モード]; }
    char charset_16bit() const { return bytes[_16ビット文字コード]; }
    std::string_view storage_flag() const { return field(格納フラグ, 2); }
    std::string_view sender() const { return field(発信者コード, 12); }
    std::string_view receiver() const { return field(受信者コード, 12); }
    std::string_view info_class_bytes() const { return field(情報区分, 4); }
    // Bytes 73-80 and 93-96, one character per byte (UTF-8), blanks removed at both ends.
    std::string bpid() const;
    std::string info_class() const;
};

// The 249 bytes after "0" "E": the message count and reserved blanks.
struct CII_GROUP_TRAILER_REC {
    std::array<char, CII_RECORD_BODY> bytes{};
    // The count as five digits with leading zeros (the first five of a longer number), the
    // rest blanks.
    void set_message_count(std::int64_t count);
};

// The header of a group to send, built from its message-group row at the given time: every
// text field left-justified, blank-filled and cut at its width, the creation time as
// yymmddhhmmss, "E" at offset 145, the storage flag "11" for " " and "M" and "10" for "S".
void GROUP_HEADER_BUILD(const MESSAGE_GROUP_REC& row, const platform::ClockReading& at,
                        CII_GROUP_HEADER_REC& header);

// Five digits with leading zeros, the first five of a longer number.
std::string message_number_digits(std::int64_t n);

// ---- Messages as blocks -------------------------------------------------------------------

// Appends the blocks of one message to `out`: the data-record header (short form up to a
// stream of 32759 bytes, long form above), the stream and the end byte 0xFE, cut into blocks
// of `block_size`; with `pad` the last block is filled with blanks to the full size.
// The stream must be at most LONG_FORM_MAX_STREAM bytes.
void MESSAGE_BLOCKS_APPEND(std::string& out, int block_size, bool pad, std::int64_t msg_no,
                           std::string_view stream);

// ---- Writing ------------------------------------------------------------------------------

// Appends records to a CII message file through a buffer, in a temporary file beside it
// that starts as a copy of the file (empty when it is missing): the file itself changes only
// when finish() keeps the work, so a stopped conversion, or one killed, leaves it as it was.
class CiiFileWriter {
  public:
    bool open(const std::filesystem::path& file) {
        return file_.open(file, platform::OutputFile::Start::CopyOfTarget, 1u << 20);
    }
    bool is_open() const { return file_.is_open(); }

    // "0" + id + the 249 bytes.
    bool write_record(char id, const std::array<char, CII_RECORD_BODY>& body);
    // Bytes already cut into blocks.
    bool write_bytes(std::string_view bytes) { return file_.write(bytes); }

    // With `keep`, moves the written file into the place of the CII message file; false when
    // that fails (the file is then as it was). Without, drops the work: true.
    bool finish(bool keep) {
        if (keep) return file_.commit();
        file_.discard();
        return true;
    }
    bool failed() const { return file_.failed(); }

  private:
    platform::OutputFile file_;
};

// ---- Reading ------------------------------------------------------------------------------

// Reads a CII message file sequentially through a buffer of its own.
class CiiFileReader {
  public:
    explicit CiiFileReader(const std::filesystem::path& file, std::size_t buffer_size = 1u << 20);
    ~CiiFileReader();
    CiiFileReader(const CiiFileReader&) = delete;
    CiiFileReader& operator=(const CiiFileReader&) = delete;

    bool is_open() const { return file_ != nullptr; }
    bool read_failed() const { return read_failed_; }

    // The next byte (0-255), or -1 at the end of the file.
    int get() {
        if (pos_ < end_) return static_cast<unsigned char>(buffer_[pos_++]);
        return get_slow();
    }
    // Reads up to n bytes into dst; the number read (fewer only at the end of the file).
    std::size_t read(char* dst, std::size_t n);
    // Passes over up to n bytes; the number passed over.
    std::size_t skip(std::size_t n);
    // The bytes read from the file and not yet taken, and taking n <= buffered() of them.
    std::size_t buffered() const { return end_ - pos_; }
    std::string_view take(std::size_t n) {
        std::string_view bytes(buffer_.data() + pos_, n);
        pos_ += n;
        return bytes;
    }

  private:
    int get_slow();
    bool fill();

    FileHandle file_;
    std::vector<char> buffer_;
    std::size_t pos_ = 0, end_ = 0;
    bool read_failed_ = false;
};

// The header of a data record after its two id bytes: five message-number digits, then the
// stream length plus 9 as two bytes, or 0x80 0x80 and eight more bytes (0xF7 and the length
// plus 17 as seven digits) in the long form.
struct DataRecordHead {
    char digits[5] = {};      // the message number as it stands
    std::int32_t length = 0;  // the length field plus one, as the stream readers count it down
    int used = 0;             // the bytes of the first block taken so far: 9, or 17
};

// Reads a data record's header; false when the file ends inside it.
bool DATA_RECORD_HEAD_READ(CiiFileReader& file, DataRecordHead& head);

// The data bytes of one message across its blocks: whenever the current block is used up,
// the lead byte of the next block is passed over. CII_BLOCK_LEFT counts the data bytes not
// yet read in the current block.
class BlockReader {
  public:
    explicit BlockReader(CiiFileReader& file) : file_(file) {}

    // A message starts: `used` bytes of its first block (lead byte, id and header) are read.
    void start_message(int block_size, int used) {
        block_size_ = block_size;
        CII_BLOCK_LEFT = block_size - used;
    }

    // The next data byte, or -1 when the file ends first.
    int CII_BYTE_READ() {
        if (CII_BLOCK_LEFT <= 0) {
            if (file_.get() < 0) return -1;  // the lead byte of the next block
            CII_BLOCK_LEFT = block_size_ - 1;
        }
        int b = file_.get();
        if (b >= 0) --CII_BLOCK_LEFT;
        return b;
    }

    // Fills buf with the next n data bytes; false when the file ends first.
    bool CII_BYTES_READ(char* buf, std::size_t n);

    // The next n data bytes as a view, valid until the next read: into the file's buffer
    // when they lie in it and in the current block, else copied into `spill`. False when
    // the file ends first.
    bool CII_BYTES_VIEW(std::size_t n, std::string& spill, std::string_view& bytes) {
        if (static_cast<std::int64_t>(n) <= CII_BLOCK_LEFT && n <= file_.buffered()) {
            bytes = file_.take(n);
            CII_BLOCK_LEFT -= static_cast<std::int32_t>(n);
            return true;
        }
        spill.resize(n);
        bytes = spill;
        return CII_BYTES_READ(spill.data(), n);
    }

    // Passes over the bytes left in the current block; false when the file ends first.
    bool skip_rest_of_block();

    std::int32_t CII_BLOCK_LEFT = 0;

  private:
    CiiFileReader& file_;
    int block_size_ = BLOCK_SIZE_M;
};

}  // namespace conversion
