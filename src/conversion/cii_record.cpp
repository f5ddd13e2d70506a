// Group header and trailer records, the cutting of a message into blocks, and the buffered
// writer and readers of CII message files.
#include "conversion/cii_record.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "conversion/byte_helpers.h"
#include "platform/regular_file.h"

namespace conversion {

// Cuts a message into blocks with a lead byte each, undoes that cutting on the way in, and fills
// the 249-byte bodies of group records. The storage mode gives the block size, and with it the
// places where lead bytes stand. Reading runs in layers: CiiFileReader refills its buffer,
// DATA_RECORD_HEAD_READ takes the message header straight from it, and BlockReader then counts
// down the rest of the current block. Both readers move one shared file position, so message data
// has to be taken through BlockReader for CII_BLOCK_LEFT to stay true.
int block_size_of(char storage_mode) {
    switch (storage_mode) {
        case ' ':
        case 'M':
            return BLOCK_SIZE_M;
        case 'S':
            return BLOCK_SIZE_S;
        default:
            return 0;
    }
}

// A column of several characters gives 0, like an unknown mode, so 0 has to be ruled out before
// blocks are cut.
int block_size_of(std::string_view storage_mode) {
    if (storage_mode.empty()) return BLOCK_SIZE_M;  // an empty column is placed as a blank
    if (storage_mode.size() > 1) return 0;
    return block_size_of(storage_mode[0]);
}

// ---- Group header and trailer ---------------------------------------------------------------

namespace {

// A field of nothing but blanks leaves at the early return, so the search for the last character
// cannot fail.
std::string trimmed_characters(std::string_view bytes) {
    std::string text = BYTES_TO_STR(bytes);
    std::size_t b = text.find_first_not_of(' ');
    if (b == std::string::npos) return "";
    std::size_t e = text.find_last_not_of(' ');
    return text.substr(b, e - b + 1);
}

// Keeps the tens and units of a value that must not be negative: 7 gives "07".
void put_digits(char* at, int value) {
    at[0] = static_cast<char>('0' + (value / 10) % 10);
    at[1] = static_cast<char>('0' + value % 10);
}

}  // namespace

std::string CII_GROUP_HEADER_REC::bpid() const { return trimmed_characters(field(BPID1, 8)); }

std::string CII_GROUP_HEADER_REC::info_class() const {
    return trimmed_characters(field(情報区分, 4));
}

// A negative number counts as 0. The result has exactly five characters, which the 5-byte copies
// into trailer and message header rely on: 42 gives "00042", 123456 gives "12345".
std::string message_number_digits(std::int64_t n) {
    std::string digits = std::to_string(n < 0 ? 0 : n);
    if (digits.size() < 5) digits.insert(0, 5 - digits.size(), '0');
    return digits.substr(0, 5);
}

void CII_GROUP_TRAILER_REC::set_message_count(std::int64_t count) {
    bytes.fill(' ');
    std::string digits = message_number_digits(count);
    std::memcpy(bytes.data(), digits.data(), 5);
}

void GROUP_HEADER_BUILD(const MESSAGE_GROUP_REC& row, const platform::ClockReading& at,
                        CII_GROUP_HEADER_REC& header) {
    using H = CII_GROUP_HEADER_REC;
    auto& b = header.bytes;
    // Blanks go in first because the gaps between fields, such as offsets 81-92, are not written
    // below.
    b.fill(' ');
    auto put = [&](std::size_t offset, std::size_t width, const std::string& utf8) {
        utf8_to_field(std::span<char>(b.data() + offset, width), utf8);
    };
    // Byte 0: the single-byte code of the first character of the operation mode.
    put(H::運用モード, 1, row.運用モード);
    put(H::発信VANコード, 12, row.発信VANコード);
    put(H::発信センターコード, 12, row.発信センターコード);
    put(H::発信者コード, 12, row.発信者コード);
    put(H::受信VANコード, 12, row.受信VANコード);
    put(H::受信センターコード, 12, row.受信センターコード);
    put(H::受信者コード, 12, row.受信者コード);
    // The BPID split into its characters 1-4, 5-6 and 7-8.
    std::string bpid = utf8_to_field(row.BPID, 8);
    // The three parts adjoin at offsets 73, 77 and 79, so one copy of 8 bytes fills them all.
    std::memcpy(b.data() + H::BPID1, bpid.data(), 8);
    put(H::情報区分, 4, row.情報区分);
    put(H::交換参照番号, 10, row.交換参照番号);
    char* when = b.data() + H::作成日時;
    // 7 March 2024, 09:05:02 is stored as "240307090502".
    put_digits(when, at.date.year % 100);
    put_digits(when + 2, at.date.month);
    put_digits(when + 4, at.date.day);
    put_digits(when + 6, at.time.hour);
    put_digits(when + 8, at.time.minute);
    put_digits(when + 10, at.time.second);
    put(H::シンタックスIDバージョン, 6, row.シンタックスIDバージョン);
    b[H::シンタックス文字] = 'E';
    put(H::格納モード, 1, row.格納モード);
    put(H::_8ビット文字コード, 1, row._8ビット文字コード);
    put(H::_16ビット文字コード, 1, row._16ビット文字コード);
    put(H::短縮表示, 1, row.短縮表示);
    put(H::発信VANコード管理機関コード, 3, row.発信VANコード管理機関コード);
    put(H::発信センターコード管理機関コード, 3, row.発信センターコード管理機関コード);
    put(H::発信者コード管理機関コード, 3, row.発信者コード管理機関コード);
    put(H::受信VANコード管理機関コード, 3, row.受信VANコード管理機関コード);
    put(H::受信センターコード管理機関コード, 3, row.受信センターコード管理機関コード);
    put(H::受信者コード管理機関コード, 3, row.受信者コード管理機関コード);
    // The storage flag: "10" for "S"; "11" (the last block of a message filled) for "M" and
    // for the blank mode, whose blocks are laid out like "M".
    const char mode = b[H::格納モード];
    // The mode is read back from the header, so this must follow the put of 格納モード. Any other mode
    // leaves the flag as two blanks.
    if (mode == 'S') {
        b[H::格納フラグ] = '1';
        b[H::格納フラグ + 1] = '0';
    } else if (mode == 'M' || mode == ' ') {
        b[H::格納フラグ] = '1';
        b[H::格納フラグ + 1] = '1';
    }
}

// ---- Messages as blocks -------------------------------------------------------------------

void MESSAGE_BLOCKS_APPEND(std::string& out, int block_size, bool pad, std::int64_t msg_no,
                           std::string_view stream) {
    // The message image: header, stream, end byte. Only the header is built here; the
    // stream is copied block by block straight into `out`.
    char head[17];
    std::size_t head_len;
    const std::int64_t n = static_cast<std::int64_t>(stream.size());
    // This "9" serves as lead byte when the message fits in one block; with more blocks, byte 0 of
    // the image is left out.
    head[0] = '9';
    head[1] = 'D';
    std::memcpy(head + 2, message_number_digits(msg_no).data(), 5);
    // The length covers header and stream but not the end byte: 100 stream bytes give 109, stored
    // as 0x00 0x6D. At the limit it is 32759 + 9 = 0x8000, still below the 0x8080 that marks the
    // long form.
    if (n <= SHORT_FORM_MAX_STREAM) {
        const std::int64_t len = n + 9;
        head[7] = static_cast<char>((len >> 8) & 0xFF);
        head[8] = static_cast<char>(len & 0xFF);
        head_len = 9;
    } else {
        head[7] = static_cast<char>(0x80);
        head[8] = static_cast<char>(0x80);
        head[9] = static_cast<char>(0xF7);
        // The long header has 17 bytes, so 40000 stream bytes give "0040017".
        std::string digits = std::to_string(n + 17);
        digits.insert(0, digits.size() < 7 ? 7 - digits.size() : 0, '0');
        std::memcpy(head + 10, digits.data(), 7);
        head_len = 17;
    }
    const std::size_t image = head_len + stream.size() + 1;
    const std::size_t B = static_cast<std::size_t>(block_size);
    // The first block takes B image bytes, later ones B - 1, rounded up. With B = 251 a 300-byte
    // stream makes an image of 310 bytes and 1 + (59 + 249) / 250 = 2 blocks.
    const std::size_t blocks = image <= B ? 1 : 1 + (image - B + (B - 2)) / (B - 1);
    const std::size_t start = out.size();
    out.reserve(start + blocks * B);

    // Walks the image from byte `from`, `count` bytes, appending them to out.
    auto image_bytes = [&](std::size_t from, std::size_t count) {
        // The position picks the source. Any position after the stream yields 0xFE, so from +
        // count must not pass the end of the image.
        while (count > 0) {
            if (from < head_len) {
                std::size_t k = std::min(count, head_len - from);
                out.append(head + from, k);
                from += k;
                count -= k;
            } else if (from < head_len + stream.size()) {
                std::size_t k = std::min(count, head_len + stream.size() - from);
                out.append(stream.data() + (from - head_len), k);
                from += k;
                count -= k;
            } else {
                out.push_back(static_cast<char>(0xFE));
                ++from;
                --count;
            }
        }
    };

    if (blocks == 1) {
        image_bytes(0, image);
    } else {
        // First block: lead byte "1" and the image's next B - 1 bytes; then continuation
        // blocks of one lead byte and B - 1 image bytes each.
        std::size_t at = 0;
        for (std::size_t k = 0; k < blocks; ++k) {
            const bool last = k + 1 == blocks;
            // Ten blocks get the leads 1 to 8, then 1, then 9.
            const char lead = last ? '9' : static_cast<char>('1' + k % 8);
            if (k == 0) {
                out.push_back(lead);
                // Starts at 1 because the lead just written replaces head[0].
                image_bytes(1, B - 1);
                at = B;
            } else {
                out.push_back(lead);
                std::size_t take = std::min(B - 1, image - at);
                image_bytes(at, take);
                at += take;
            }
        }
    }
    if (pad) {
        // Counted from start, since out may already hold other messages. The 310-byte image fills
        // 251 + 60 bytes, so 311 % 251 = 60 and 191 blanks follow; 0 means the last block is full.
        std::size_t last_len = (out.size() - start) % B;
        if (last_len != 0) out.append(B - last_len, ' ');
    }
}

// ---- Writing ------------------------------------------------------------------------------

bool CiiFileWriter::write_record(char id, const std::array<char, CII_RECORD_BODY>& body) {
    // Id and body are joined so that the record goes out in one write of 251 bytes, whatever the
    // group's block size.
    char rec[2 + CII_RECORD_BODY];
    rec[0] = '0';
    rec[1] = id;
    std::memcpy(rec + 2, body.data(), body.size());
    return write_bytes(std::string_view(rec, sizeof rec));
}

// ---- Reading ------------------------------------------------------------------------------

CiiFileReader::CiiFileReader(const std::filesystem::path& file, std::size_t buffer_size)
    : file_(platform::open_regular_stream(file)), buffer_(buffer_size < 64 ? 64 : buffer_size) {}

CiiFileReader::~CiiFileReader() = default;

// Overwrites the buffer, so it may be called only when everything in it has been taken. End of
// file and a read error both return false; read_failed_ tells them apart.
bool CiiFileReader::fill() {
    if (!file_) return false;
    pos_ = 0;
    end_ = std::fread(buffer_.data(), 1, buffer_.size(), file_.get());
    if (end_ == 0 && std::ferror(file_.get())) read_failed_ = true;
    return end_ > 0;
}

int CiiFileReader::get_slow() {
    if (!fill()) return -1;
    // The unsigned cast keeps a 0xFF byte (255) distinct from the -1 for the end.
    return static_cast<unsigned char>(buffer_[pos_++]);
}

std::size_t CiiFileReader::read(char* dst, std::size_t n) {
    std::size_t done = 0;
    while (done < n) {
        // What is buffered goes out before a refill, so n may be larger than the buffer.
        if (pos_ >= end_ && !fill()) break;
        std::size_t k = std::min(n - done, end_ - pos_);
        std::memcpy(dst + done, buffer_.data() + pos_, k);
        pos_ += k;
        done += k;
    }
    return done;
}

// Passes bytes through the buffer instead of seeking, so a count below n shows that the file ended
// early.
std::size_t CiiFileReader::skip(std::size_t n) {
    std::size_t done = 0;
    while (done < n) {
        if (pos_ >= end_ && !fill()) break;
        std::size_t k = std::min(n - done, end_ - pos_);
        pos_ += k;
        done += k;
    }
    return done;
}

bool DATA_RECORD_HEAD_READ(CiiFileReader& file, DataRecordHead& head) {
    unsigned char bytes[7];
    if (file.read(reinterpret_cast<char*>(bytes), sizeof bytes) != sizeof bytes) return false;
    std::memcpy(head.digits, bytes, 5);
    const int n = bytes[5] * 256 + bytes[6];
    if (n != 0x8080) {
        // One more than stored, to take in the end byte: 109 becomes 110, which is 9 + 100 + 1.
        head.length = n + 1;
        head.used = 9;
        return true;
    }
    char more[8];
    if (file.read(more, sizeof more) != sizeof more) return false;
    // The digits start at more[1], after the 0xF7 byte; "0040017" gives 40018.
    head.length = static_cast<std::int32_t>(leading_integer(std::string_view(more + 1, 7)) + 1);
    head.used = 17;
    return true;
}

bool BlockReader::CII_BYTES_READ(char* buf, std::size_t n) {
    std::size_t done = 0;
    while (done < n) {
        // The next lead byte is taken only when more data is wanted. A message that ends exactly
        // with its block thus leaves the first byte of the next record unread.
        if (CII_BLOCK_LEFT <= 0) {
            if (file_.get() < 0) return false;  // the lead byte of the next block
            CII_BLOCK_LEFT = block_size_ - 1;
        }
        std::size_t k = std::min(n - done, static_cast<std::size_t>(CII_BLOCK_LEFT));
        std::size_t got = file_.read(buf + done, k);
        // Counted by what really arrived, so the count matches the file position even after a
        // short read.
        CII_BLOCK_LEFT -= static_cast<std::int32_t>(got);
        done += got;
        if (got < k) return false;
    }
    return true;
}

// Stops at the block's end without taking the next lead byte, so the next record can be read from
// there.
bool BlockReader::skip_rest_of_block() {
    if (CII_BLOCK_LEFT <= 0) return true;
    std::size_t want = static_cast<std::size_t>(CII_BLOCK_LEFT);
    std::size_t got = file_.skip(want);
    CII_BLOCK_LEFT -= static_cast<std::int32_t>(got);
    return got == want;
}

}  // namespace conversion
