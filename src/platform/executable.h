// The path of the running program's executable: the settings find EDI.ini from it and the
// conversion log lies beside it by default. Tests set an override to place a site around a
// program that is not really there.
#pragma once

#include <filesystem>

namespace platform {

// The override when one is set, else the file /proc/self/exe names; empty when neither is
// known.
std::filesystem::path executable_path();

// Makes executable_path() answer `path`; an empty path removes the override.
void set_executable_path(const std::filesystem::path& path);

}  // namespace platform
