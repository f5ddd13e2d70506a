// Byte helpers of the CII codec: fixed byte fields filled from Shift_JIS (CP932) text, the
// value length of the CII data stream, byte reads with an end-of-file answer, and cutting
// and measuring texts by their CP932 bytes. Texts here are CP932 byte strings unless a
// name says UTF-8; positions count bytes from 1 as the local record layout does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace conversion {

// ---- Fixed byte fields -------------------------------------------------------------------

// Fills the field with the text's CP932 bytes: left-justified, blank-filled (0x20) and cut
// at the field's width. A double-byte character is never split: when its first byte falls
// on the field's last byte, or the text ends after its first byte, that byte becomes a blank.
// Nothing is written outside the field.
void STR_TO_BYTES(std::span<char> field, std::string_view text);

// The same into a new field of `width` bytes.
std::string STR_TO_BYTES(std::string_view text, std::size_t width);

// UTF-8 text (a database column, a setting) into a field: converted to CP932 first, every
// character without a CP932 code becoming "?", then placed as STR_TO_BYTES does.
void utf8_to_field(std::span<char> field, std::string_view utf8);
std::string utf8_to_field(std::string_view utf8, std::size_t width);

// One character per byte of the field, each the character of that single-byte CP932 code,
// as UTF-8 text: ASCII as it is, 0xA1-0xDF the half-width katakana, any other byte (a half
// of a double-byte character) "?". Used for group header fields.
std::string BYTES_TO_STR(std::string_view field);
// The same, counting the bytes that became "?" into `replaced`.
std::string BYTES_TO_STR(std::string_view field, std::size_t& replaced);

// ---- CII data stream: value length --------------------------------------------------------

// Outcome of reading one value length.
struct CiiLength {
    enum class Status {
        Ok,          // value holds the length
        Invalid,     // the first byte was 0xF0-0xFF other than 0xF2: log code 9; value is 0
        EndOfInput,  // the byte source ran out inside the length; value is 0
    };
    Status status = Status::Ok;
    std::int32_t value = 0;
};

// Reads a value length from the data stream: one byte 0-239 is the length; 0xF2 and two
// bytes form an unsigned 16-bit length, high byte first; any other byte is invalid.
// `next_byte()` returns the next stream byte (0-255) or a negative number at the end of
// the input; every byte taken counts `remaining` down by one.
template <typename NextByte>
CiiLength CII_LENGTH_READ(NextByte&& next_byte, std::int32_t& remaining) {
    using Status = CiiLength::Status;
    int b = next_byte();
    if (b < 0) return {Status::EndOfInput, 0};
    --remaining;
    if (b <= 239) return {Status::Ok, b};
    if (b != 0xF2) return {Status::Invalid, 0};
    int high = next_byte();
    if (high < 0) return {Status::EndOfInput, 0};
    --remaining;
    int low = next_byte();
    if (low < 0) return {Status::EndOfInput, 0};
    --remaining;
    return {Status::Ok, high * 256 + low};
}

// The length bytes of a value of `length` bytes (0-65535): one byte below 240, else 0xF2,
// the high byte and the low byte. Appended to `out`.
inline void cii_length_append(std::string& out, std::uint32_t length) {
    if (length < 240) {
        out.push_back(static_cast<char>(length));
        return;
    }
    const char bytes[3] = {static_cast<char>(0xF2), static_cast<char>((length >> 8) & 0xFF),
                           static_cast<char>(length & 0xFF)};
    out.append(bytes, 3);
}

// ---- Reading a binary file ----------------------------------------------------------------

// Reads up to `count` bytes into buf. Answers true when the input ends before `count`
// bytes were read, `count` then holding how many were missing; false when all were read
// (count 0). A count of 0 (or less) reads nothing and answers false.
bool FILE_BYTES_READ(std::istream& in, char* buf, std::int32_t& count);

// ---- Texts by their CP932 bytes -----------------------------------------------------------
// The cuts are plain byte cuts: a cut inside a double-byte character keeps the half byte
// as it is (cut on a character boundary with platform::cp932::cut_bytes).

// The first n bytes of s (all of s when shorter; nothing for n <= 0).
std::string_view LEFT_A(std::string_view s, std::int64_t n);

// The bytes of s from byte `start` (1-based) on, `length` of them or to the end when no
// length is given; nothing when start lies beyond s. A start below 1 counts as 1.
std::string_view MID_A(std::string_view s, std::int64_t start,
                       std::optional<std::int64_t> length = std::nullopt);

// The number of bytes of s.
std::int32_t LEN_A(std::string_view s);

// ---- Between CP932 bytes and UTF-8 text ---------------------------------------------------

// The CP932 bytes read as text (UTF-8); a sequence that is no CP932 character becomes "?".
std::string ANSI_TO_UNICODE(std::string_view cp932);
// The CP932 form of UTF-8 text; a character without a CP932 code becomes "?".
std::string UNICODE_TO_ANSI(std::string_view utf8);
// True when the UTF-8 text has a CP932 form (converting it there and back gives it again).
bool ANSI_ROUNDTRIP_CHECK(std::string_view utf8);

}  // namespace conversion
