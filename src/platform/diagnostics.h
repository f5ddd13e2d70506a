// The cause behind a message box, for whoever looks after the workstation: one line on
// standard error ("edi_history: 接続エラー: ..."), written before the box is shown. A line
// never carries a password or a connection string.
#pragma once

#include <string_view>

namespace platform {

// Writes "edi_history: " and the text as one line to standard error; line breaks in the text
// become blanks.
void diagnostic(std::string_view text);

}  // namespace platform
