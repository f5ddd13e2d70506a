// Checks and escapes for texts that become part of file names and name patterns: the
// center code of a request, which the jobs put into work-file names, folder wildcards,
// regular expressions and the translator's parameter file, and a literal text inside a
// regular expression.
#pragma once

#include <string>

namespace core {

// True when the center code can stand inside a work-file name: at most twelve characters,
// and none of "/", "\", NUL, a control character, an apostrophe, "*", "?", "%" or ".".
// A "%" would be read by the translator as the start of a variable in its parameter lines,
// and a "." would put the information class behind it where the codec looks for the
// extension. Blanks, also inner ones, are allowed.
bool CENTER_CODE_CHECK(const std::string& center_code);

// The text with every character that has a meaning in a regular expression (ECMAScript
// syntax) escaped by a backslash, so that the pattern matches the text itself.
std::string REGEX_ESCAPE(const std::string& text);

}  // namespace core
