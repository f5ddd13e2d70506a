// The key-press filter of the input fields: by the field's mode a typed character passes,
// is changed (upper or lower case) or is refused (code 0). Pure functions; the text boxes
// call them for typed keys and for every character pasted, dropped or committed.
#pragma once

#include <string>
#include <string_view>

namespace forms {

// Filters one character code (a Unicode code point; 8 Backspace, 13 Enter) typed into a
// field whose text is `text` and whose mode is `mode`. An empty mode becomes "2" in place.
// Returns the code to insert, 0 when the key is swallowed.
int KEY_CHK(int code, std::string& mode, std::string_view text);

// 0 when the text already holds "-", else the code.
int MINUS_CHK(int code, std::string_view text);
// 0 when the text already holds ".", else the code.
int PERIOD_CHK(int code, std::string_view text);

}  // namespace forms
