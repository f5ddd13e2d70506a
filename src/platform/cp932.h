// Shift_JIS text as the workstation's code page 932 keeps it.
// Text inside the program is UTF-8; files, CII values and field lengths are CP932 bytes.
// These helpers convert at that edge and measure and cut CP932 byte strings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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

// ---- Code tables ------------------------------------------------------------------------------

// The converter's mapping as two tables, built once, for the conversions that go character by
// character. A CP932 code is one number: a single byte b is b, a double-byte character
// lead * 256 + trail. CP932 has no character outside the Basic Multilingual Plane.
class CodeTables {
  public:
    static constexpr std::uint16_t NONE = 0xFFFF;  // U+FFFF is no character of CP932

    // The character of a code, or NONE (a lead byte alone, a pair that is no character, a
    // byte without one, a lead byte followed by a byte that is no trail byte).
    std::uint16_t character(std::uint16_t code) const { return character_[code]; }
    std::uint16_t character(unsigned char lead, unsigned char trail) const {
        return character_[lead * 256u + trail];
    }
    // The code the converter gives a character, or NONE. Where CP932 has two codes for one
    // character (the NEC and IBM extensions) it picks one; a few characters get a code that
    // reads back as another one (the yen sign 0x5C, the overline 0x7E).
    std::uint16_t code(char32_t c) const { return c < 0x10000 ? code_[c] : NONE; }
    // The same, but only a code that reads back as the same character.
    std::uint16_t exact_code(char32_t c) const { return c < 0x10000 ? exact_[c] : NONE; }

    CodeTables();

  private:
    std::vector<std::uint16_t> character_, code_, exact_;
};

const CodeTables& code_tables();

// CP932 bytes as UTF-8 appended to `out`, character by character as the tables read them: a
// lead byte and the byte after it, whatever that is, are one character, any other byte one; a
// character without a code point, and a lead byte that ends the bytes, becomes "?". Answers
// how many did.
std::size_t append_utf8(std::string& out, std::string_view bytes);
// UTF-8 text as CP932 bytes appended to `out`: each character by its exact code; a character
// without one, and every broken sequence, becomes "?". Answers how many did.
std::size_t append_cp932(std::string& out, std::string_view utf8);

}  // namespace platform::cp932
