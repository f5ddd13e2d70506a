// Texts measured and converted as Shift_JIS (CP932) bytes, names tested against a regular
// expression, and the twelve-character center part of work-file names. They hold no state.
#pragma once

#include <cstdint>
#include <string>

#include "platform/odbc.h"

namespace core {

// Shift_JIS byte length when the text survives the conversion both ways, else two bytes
// per character.
std::int32_t SJIS_LENB(const std::string& text);
// UTF-8 text to CP932 bytes ("?" for a character CP932 cannot hold).
std::string STR_TO_ANSI(const std::string& text);
// CP932 bytes to UTF-8 text ("?" for a byte sequence that is not CP932).
std::string STR_TO_UNICODE(const std::string& bytes);
// True when the text converts to CP932 and back unchanged.
bool SJIS_ROUNDTRIP_CHECK(const std::string& text);

// Whether the regular expression (ECMAScript syntax, which covers the VBScript syntax the
// callers use) matches anywhere in the text, ignoring case; characters, not bytes, are
// matched. Throws std::regex_error for an invalid pattern: the caller's operation fails.
bool REGEX_MATCH(const std::string& pattern, const std::string& text);

// The center code padded with blanks to twelve characters, every blank then "_". A longer
// code keeps its length, its blanks turned into "_".
std::string PAD12_UNDERSCORE(const std::string& center_code);

// 0 for Null, else the CP932 byte length of the value's text (an unmappable character one).
std::int32_t LENB_ANSI(const platform::odbc::Value& value);
std::int32_t LENB_ANSI(const std::string& text);

}  // namespace core
