// A whole file written under its final name only once it is complete: the bytes go to a
// temporary file beside the target (its name carrying the writer's process id), are flushed
// to the disk and then renamed over the target, so a failure or a crash at any point leaves
// the old file or the new one, never a part of it.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// Writes `bytes` as the file `target`, replacing an existing file. False when the folder is
// missing or not writable or a write fails; `reason`, when given, gets the system's text.
// The temporary file is removed on every failure.
bool replace_file(const std::filesystem::path& target, std::string_view bytes,
                  std::string* reason = nullptr);

}  // namespace platform
