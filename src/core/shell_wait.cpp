// Starting the communication package's commands without a shell and waiting for them.
#include "core/shell_wait.h"

#include <filesystem>
#include <system_error>

#include "core/settings.h"
#include "platform/operator_port.h"
#include "platform/process.h"
#include "platform/text.h"

namespace core {
namespace fs = std::filesystem;

// Runs a program in the package folder and reduces the outcome to 0 or 9. A command line is split
// first and handed to the overload for ready arguments, which checks the folder, then the program
// name, before starting anything. The settings are read again at each call, so a changed path
// takes effect at the next one.
std::string package_folder() {
    return SETTING.VMX300_PATH.empty() ? kDefaultPackageFolder : SETTING.VMX300_PATH;
}

std::string package_program() {
    std::string folder = package_folder();
    std::string name(platform::trim_blanks(SETTING.VMX300_PROGRAM));
    if (name.empty()) name = kDefaultPackageProgram;
    if (folder.back() != '/') folder += '/';
    return folder + name;
}

std::int16_t SHELL_WAIT(const std::string& command_line, std::int32_t window_style,
                        int* exit_status) {
    auto args = platform::process::split_command_line(command_line);
    if (!args) return 9;
    return SHELL_WAIT(*args, window_style, exit_status);
}

std::int16_t SHELL_WAIT(const std::vector<std::string>& args, std::int32_t /*window_style*/,
                        int* exit_status) {
    std::string folder = package_folder();
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return 9;
    if (args.empty() || args.front().empty()) return 9;
    platform::process::Outcome outcome = platform::process::run_and_wait(args, folder);
    if (!outcome.started || !outcome.error.empty()) return 9;
    // Written only after a successful run: on a result of 9 the caller's variable keeps its old
    // value.
    if (exit_status) *exit_status = outcome.exit_status;
    platform::port().process_events();
    return 0;
}

}  // namespace core
