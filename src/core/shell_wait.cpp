// Starting the communication package's commands without a shell and waiting for them.
#include "core/shell_wait.h"

#include <filesystem>
#include <system_error>

#include "core/settings.h"
#include "platform/operator_port.h"
#include "platform/process.h"

namespace core {
namespace fs = std::filesystem;

std::int16_t SHELL_WAIT(const std::string& command_line, std::int32_t /*window_style*/,
                        int* exit_status) {
    std::string folder = SETTING.VMX300_PATH.empty() ? kDefaultPackageFolder : SETTING.VMX300_PATH;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return 9;
    auto args = platform::process::split_command_line(command_line);
    if (!args || args->empty()) return 9;
    platform::process::Outcome outcome = platform::process::run_and_wait(*args, folder);
    if (!outcome.started || !outcome.error.empty()) return 9;
    if (exit_status) *exit_status = outcome.exit_status;
    platform::port().process_events();
    return 0;
}

}  // namespace core
