// The data-format letter of a partner as the work file's extension (until the file copy's
// header, which owns it, is in place).
#pragma once

#include <string>

namespace jobs {

// "CII" for "C", "c", "Ｃ", "ｃ"; "XML" for "X", "x", "Ｘ", "ｘ" (blanks around the letter
// removed); "Err" for anything else, the empty text included.
std::string DATA_FORMAT_EXT(const std::string& letter);

}  // namespace jobs
