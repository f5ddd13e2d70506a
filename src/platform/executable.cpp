// The executable's path and its test override.
#include "platform/executable.h"

#include <system_error>

namespace platform {
namespace {

// Built on first use, so it is ready even for calls during static initialisation.
std::filesystem::path& executable_override() {
    static std::filesystem::path path;
    return path;
}

}  // namespace

std::filesystem::path executable_path() {
    if (!executable_override().empty()) return executable_override();
    std::error_code ec;
    // With the error_code overload, a link that cannot be read gives an empty path instead of
    // throwing.
    std::filesystem::path p = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : p;
}

void set_executable_path(const std::filesystem::path& path) { executable_override() = path; }

}  // namespace platform
