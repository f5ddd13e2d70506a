// Item values between the CII data stream and the texts of an XML message document, by the
// item's 属性: numbers and one-byte text as their Shift_JIS reading, dates with the century
// rule, raw bytes as hexadecimal digits, two-byte text in the group's 16-bit character set.
// Document texts are UTF-8; CII values are bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "conversion/format_master.h"

namespace conversion::xml {

// The text of an item element for the CII value bytes of an item of the row E; charset_16bit
// is the group header's 16ビット文字コード letter. "9", "X", "N": the Shift_JIS reading; "Y"
// the same with the century rule; "B" two upper-case hexadecimal digits a byte; "K" the
// two-byte text as the characters it holds; any other 属性 the empty text. Every byte
// sequence without a character, and every character an XML document cannot hold, becomes
// "?"; `replaced` counts them.
std::string CII_VALUE_TO_XML(const FORMAT_ITEM_REC& E, std::string_view value, char charset_16bit,
                             std::size_t& replaced);

// The CII value bytes for the text of an item element (blanks around it are removed here).
// False when the item is not written: an empty text, a number 0, no date. A character
// without a code in the value's character set becomes "?"; `replaced` counts them. A value
// longer than a CII value can carry is cut at its last whole character (of the value's
// character set) within 65535 bytes; `cut` tells.
bool XML_VALUE_TO_CII(const FORMAT_ITEM_REC& E, std::string_view text, char charset_16bit,
                      std::string& value, std::size_t& replaced, bool& cut);

// JIS_TO_SJIS of a "K" value of the "S" set; `replaced` counts the "?" it puts in for a pair
// that is no CP932 character and for an odd last byte.
std::string jis_value_to_sjis(std::string_view jis, std::size_t& replaced);

// A date text as both directions read it: shorter than six characters padded with "0" on the
// left to six; six characters then get "20" in front when the number of the first two is 0
// to 50, "19" when it is 51 to 99.
std::string date_with_century(std::string_view utf8);

// The leading decimal number of a text in its shortest form ("007" 7, "1.50" 1.5, "-0" 0);
// empty when the number is 0.
std::string shortest_number(std::string_view text);

}  // namespace conversion::xml
