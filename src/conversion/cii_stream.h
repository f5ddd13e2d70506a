// The item stream inside a CII message: tags in one-byte mode (0-239) until the switch byte
// 0xF0, then two-byte tags (three bytes 0xF1-0xF7 .. for numbers from 0x10000); value lengths
// of one byte or 0xF2 and two bytes; group codes 0xFA/0xFD (start), 0xFB (next occurrence),
// 0xFC (end); 0xFE ends the message. Writers append to a byte string; the reader takes the
// stream element by element from the blocks of the message.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "conversion/byte_helpers.h"
#include "conversion/cii_record.h"

namespace conversion {

inline constexpr unsigned char CII_MODE_SWITCH = 0xF0;
inline constexpr unsigned char CII_LONG_LENGTH = 0xF2;
inline constexpr unsigned char CII_FILLER = 0xF8;
inline constexpr unsigned char CII_SKIP = 0xF9;
inline constexpr unsigned char CII_GROUP_START = 0xFA;
inline constexpr unsigned char CII_NEXT_OCCURRENCE = 0xFB;
inline constexpr unsigned char CII_GROUP_END = 0xFC;
inline constexpr unsigned char CII_NUMBERED_GROUP_START = 0xFD;
inline constexpr unsigned char CII_END_OF_MESSAGE = 0xFE;
inline constexpr unsigned char CII_INVALID = 0xFF;

enum class TagMode { OneByte, TwoByte };

// ---- Writing --------------------------------------------------------------------------------

// Appends the tag of an item number: one byte in one-byte mode (0-239); in two-byte mode two
// bytes for 0-0xEFFF, three for 0x10000-0x7FFFF. False, with nothing appended, for a number
// the mode cannot carry. (The one-byte case, met for most items, is inline.)
bool cii_two_byte_tag_append(std::string& out, std::int64_t item_no);
inline bool cii_tag_append(std::string& out, std::int64_t item_no, TagMode mode) {
    if (mode == TagMode::TwoByte) return cii_two_byte_tag_append(out, item_no);
    if (item_no < 0 || item_no > 239) return false;
    out.push_back(static_cast<char>(item_no));
    return true;
}

// Appends the start of a repeated group whose row has the マルチ明細番号 `multi_no`:
//   one-byte mode: 0xFA;
//   two-byte mode: 0xF0 first when the text's leading number is not 0; then 0xFA and the
//   code of its first character when it is exactly one digit "0"-"9" or lies from "A" to
//   "Z" in character-code order, else, for a value of at least 10, 0xFD and the value
//   rounded (at most 65535) high byte first.
// False, with nothing appended, when the two-byte mode has no form for it.
bool cii_group_start_append(std::string& out, std::string_view multi_no, TagMode mode);

// The longest value an item can carry (its length in two bytes).
inline constexpr std::size_t CII_MAX_VALUE = 65535;

// What every item row of the layout does to the stream before its value is known: in one-byte
// mode an item number of 240 or more switches to two-byte tags (0xF0), whether or not the
// item then has a value.
inline void cii_item_mode_switch(std::string& out, TagMode& mode, std::int64_t item_no) {
    if (item_no >= 240 && mode == TagMode::OneByte) {
        out.push_back(static_cast<char>(CII_MODE_SWITCH));
        mode = TagMode::TwoByte;
    }
}

// Cuts a value longer than CII_MAX_VALUE to that many bytes, never inside a double-byte
// character; true when it had to be cut.
bool cii_value_fit(std::string& value);

// Appends an item: its tag in the mode, the length of the value and the value (at most
// CII_MAX_VALUE bytes). False, with nothing appended, for a number the mode cannot carry.
inline bool cii_item_append(std::string& out, std::int64_t item_no, TagMode mode,
                            std::string_view value) {
    if (!cii_tag_append(out, item_no, mode)) return false;
    cii_length_append(out, static_cast<std::uint32_t>(value.size()));
    out += value;
    return true;
}

// ---- Reading --------------------------------------------------------------------------------

// One element read in tag position.
struct CiiElement {
    enum class Kind {
        Item,               // tag holds the item number; the length and value follow
        GroupStart,         // group_by: how the group is named
        NextOccurrence,     // 0xFB
        GroupEnd,           // 0xFC
        EndOfMessage,       // 0xFE
        SwitchedMode,       // 0xF0 in one-byte mode: two-byte tags from here on
        Passed,             // a filler or skip code of two-byte mode, passed over
        NumberedInOneByte,  // 0xFD in one-byte mode (logged, code 11)
        Invalid,            // a control byte invalid in the mode (logged, code 13)
        EndOfInput,         // the file ended inside the element
    };
    enum class GroupBy { None, Byte, Number };
    Kind kind = Kind::EndOfInput;
    std::int64_t tag = 0;
    GroupBy group_by = GroupBy::None;
    int group_value = 0;  // the byte after 0xFA, or the number after 0xFD
};

// Groups nested deeper than this are counted by the readers but have no place in any layout.
inline constexpr std::size_t CII_MAX_GROUP_DEPTH = 1024;

// Finds the row of the group that a group start opens at `level`, searching `items` forward
// from `search`, which moves to the row found (a search that finds nothing leaves it where it
// was, a 0 of a byte-named start becoming 1). `closed` is the group row closed last at that
// level: unnumbered groups ("0") and groups named "AB", "AC" ... start with the same byte, so
// that the next one is searched after it. One-byte mode: the next group row; a digit byte:
// the row of that number; a letter: the row whose マルチ明細番号 begins with it; a number
// after 0xFD (or another byte): the row of that number.
void cii_group_row_find(const ItemTable& items, std::int32_t& search, std::int32_t closed,
                        std::int32_t level, const CiiElement& e);

// Reads one element; every byte taken counts `remaining` down by one. In two-byte mode
// 0xF0 and 0xF8 are passed over, 0xF9 with the byte after it.
CiiElement cii_element_read(BlockReader& in, TagMode& mode, std::int32_t& remaining);

}  // namespace conversion
