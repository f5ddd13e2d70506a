// Shift_JIS text as the workstation's code page 932 keeps it.
// Text inside the program is UTF-8; files, CII values and field lengths are CP932 bytes.
// These helpers convert at that edge and measure and cut CP932 byte strings.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::cp932 {

// UTF-8 text to CP932 bytes; a character without a CP932 code becomes "?" (one byte).
std::string from_utf8(std::string_view utf8);

// CP932 bytes to UTF-8 text; a byte sequence that is not CP932 becomes "?".
std::string to_utf8(std::string_view bytes);

// True for the first byte of a double-byte character (0x81-0x9F, 0xE0-0xFC).
constexpr bool is_lead_byte(unsigned char b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// True for a byte that may follow a lead byte (0x40-0x7E, 0x80-0xFC).
constexpr bool is_trail_byte(unsigned char b) {
    return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}

// Number of CP932 bytes of a UTF-8 text (an unmappable character counts as one byte, "?").
std::size_t byte_length(std::string_view utf8);

// The longest prefix of a CP932 byte string that is at most max_bytes long and does not
// end inside a double-byte character.
std::string_view cut_bytes(std::string_view bytes, std::size_t max_bytes);

// The longest prefix of a UTF-8 text whose CP932 form is at most max_bytes long.
std::string cut_utf8(std::string_view utf8, std::size_t max_bytes);

// True when the text survives the conversion to CP932 and back unchanged.
bool roundtrips(std::string_view utf8);

}  // namespace platform::cp932
