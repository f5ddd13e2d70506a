// Small shared routines of the transfer jobs and the converters: run an outside program and
// wait for it, delete and move files, measure and convert texts as Shift_JIS (CP932) bytes,
// test a name against a regular expression, and build the twelve-character center part of
// work-file names. They hold no state and report failures by their results.
#pragma once

#include <cstdint>
#include <string>

#include "platform/odbc.h"

namespace core {

// The communication package's working folder when [PATH] VMX300_PATH is empty.
inline constexpr const char* kDefaultPackageFolder = "/opt/vmx/300rnet/";

// Runs the command line (split into arguments by shell-word rules, started without a shell)
// with the communication package's folder as its working folder: SETTING.VMX300_PATH, or
// kDefaultPackageFolder when that is empty. Waits without a time limit, lets pending window
// events run once, and gives 0; 9 when the folder is missing, the line cannot be split or
// the program cannot be started. The exit status is not part of the result; pass
// `exit_status` to receive it. The window style is accepted for its callers and unused.
std::int16_t SHELL_WAIT(const std::string& command_line, std::int32_t window_style,
                        int* exit_status = nullptr);

// Deletes every regular file that matches the path (wildcards * and ? in its last part;
// hidden and read-only files included): 1 when none matches, 0 when all are deleted,
// 9 when a deletion fails.
std::int16_t FILE_DELETE(const std::string& path);

// Moves a file: 1 when the source does not exist (nothing touched); else copies it to the
// destination, replacing an existing file there, and deletes the source: 0. 9 when the copy
// or the deletion fails (a copy already in place stays), when the destination is a folder,
// or when source and destination are the same file (the only copy is never put at risk).
// The copy is written to a temporary file beside the destination and renamed into place,
// so a failed copy never leaves a half-written destination.
std::int16_t FILE_MOVE(const std::string& source, const std::string& destination);

// Renames a file as Windows does: fails (false) when the destination already exists, so a
// rename never replaces another file; also false when the source is missing or the rename
// fails. For the work-file renumbering of the jobs.
bool FILE_RENAME_NO_REPLACE(const std::string& source, const std::string& destination);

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
