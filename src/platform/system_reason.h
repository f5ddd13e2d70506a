// The system's reason for a failure as the operator reads it in a message: the common ones
// (no such file, permission denied, no space left, a read-only file system ...) in Japanese,
// the others as the system words them.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The reason for the error number `error` (errno).
std::string reason_text(int error);

// The same for a reason the system has already put in words (strerror's text of an error
// number); a text that is no such wording comes back as it is.
std::string reason_text(std::string_view system_text);

}  // namespace platform
