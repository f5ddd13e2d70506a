// The open and save dialogs of the manual hand-over: a start folder, a proposed name and
// the one filter "全てのﾌｧｲﾙ(*.*)", which here matches every name, also one without a dot;
// the save dialog asks before it replaces an existing file.
#pragma once

#include <optional>
#include <string>

#include "platform/operator_port.h"

namespace screens {

// The filter's caption as the dialogs show it.
inline constexpr const char* kAllFilesFilter = "全てのﾌｧｲﾙ(*.*)";

// Shows the dialog modally; the chosen full path (blanks around it removed), or nothing
// when the operator cancels.
std::optional<std::string> open_file_dialog(const platform::FileDialogRequest& request);
std::optional<std::string> save_file_dialog(const platform::FileDialogRequest& request);

}  // namespace screens
