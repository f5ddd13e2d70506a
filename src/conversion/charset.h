// Character sets of CII values. One-byte items travel as Shift_JIS (CP932); two-byte items
// in the set the group header names (byte 148): "M" CP932, "S" JIS X 0208 codes without
// escapes, "U" UTF-16 low byte first. Texts are CP932 byte strings; no state, thread-safe.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "platform/cp932.h"

namespace conversion {

// The letters of CHARSET_CODE.
inline constexpr char CHARSET_SJIS = 'M';
inline constexpr char CHARSET_JIS = 'S';
inline constexpr char CHARSET_UTF16LE = 'U';

// One-byte item bytes read as CP932 text: a lead byte (0x81-0x9F, 0xE0-0xFC) and the byte
// after it are one character, any other byte one character. The bytes come back as they
// are, except a lead byte that ends the value without its second byte, which becomes "?".
std::string CHARSET_CONVERT_8BIT(std::string_view bytes);
// True when the bytes end with a lead byte that lacks its second byte. Only the run of
// lead-range bytes at the end needs a look: the byte before it ends a character, and the
// run pairs up from there (every lead-range byte is also a trail byte). Most values end in
// a byte that is no lead byte at all.
inline bool ends_inside_character(std::string_view bytes) {
    std::size_t run = 0;
    while (run < bytes.size() &&
           platform::cp932::is_lead_byte(static_cast<unsigned char>(bytes[bytes.size() - 1 - run])))
        ++run;
    return run % 2 == 1;
}
// The same into `out` (its storage reused; `bytes` may be `out` itself).
void CHARSET_CONVERT_8BIT(std::string_view bytes, std::string& out);

// Converts two-byte text by a conversion code of two letters, the source set then the
// target set ("SM": JIS X 0208 bytes to CP932 text); a letter other than "S" and "U"
// (a missing one too) counts as "M". Source and target the same: the bytes unchanged.
//   source "S": JIS_TO_SJIS;   "M": as CHARSET_CONVERT_8BIT;   "U": UTF-16LE code units.
//   target "M": the CP932 text; "S": SJIS_TO_JIS;   "U": UTF-16LE code units.
// A character the target cannot hold (no CP932 code; a UTF-16 unit outside CP932, a
// surrogate pair counting as one character) becomes "?" (0x3F, or 0x3F 0x00 in UTF-16);
// a lone last byte of an odd-length "S" or "U" value becomes "?" too.
std::string CHARSET_CONVERT_16BIT(std::string_view bytes, std::string_view code);
std::string CHARSET_CONVERT_16BIT(std::string_view bytes, char source, char target);

// JIS X 0208 byte pairs to CP932 by the standard arithmetic (row/cell to lead/trail byte).
// Bytes outside 0x21-0x7E go through the same arithmetic; a pair whose result is not a
// CP932 lead byte followed by a trail byte becomes "?", and so does a lone last byte.
std::string JIS_TO_SJIS(std::string_view jis);

// CP932 text to JIS X 0208 byte pairs by the standard arithmetic; single-byte characters
// (ASCII, half-width katakana) are kept as one byte. A lead byte without its second byte
// becomes "?".
std::string SJIS_TO_JIS(std::string_view sjis);

// The full-width form of CP932 text: ASCII 0x20-0x7E becomes its JIS X 0208 row-1 form
// (space "　", "A" "Ａ", "~" "～", "\" "＼", "'" "’", """ "”"), half-width katakana
// become full-width katakana with a following voiced or semi-voiced mark composed
// ("ｶﾞ" "ガ", "ﾊﾟ" "パ", "ｳﾞ" "ヴ"); every other character is kept.
std::string to_full_width(std::string_view sjis);
// The same into `out` (its storage reused).
void to_full_width(std::string_view sjis, std::string& out);

// Replaces `text` (CP932) by its full-width form, then fills the field with it as
// STR_TO_BYTES does (blank-filled, cut, never a byte outside the field).
void STR_TO_WIDE_BYTES(std::span<char> field, std::string& text);

}  // namespace conversion
