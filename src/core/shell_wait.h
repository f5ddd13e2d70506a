// Runs an outside program of the transfer jobs (the communication package's commands) in the
// package's working folder and waits for it. Holds no state; failures are its result.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace core {

// The communication package's working folder when [PATH] VMX300_PATH is empty.
inline constexpr const char* kDefaultPackageFolder = "/opt/vmx/300rnet/";

// The communication package's program in its folder when [K475525] VMX300_PROGRAM is empty.
inline constexpr const char* kDefaultPackageProgram = "z_tcp";

// The folder the communication package runs in: SETTING.VMX300_PATH, or
// kDefaultPackageFolder when that is empty. Its request, status and log files, its program
// and its working folder are all taken from here.
std::string package_folder();

// The path of the communication package's program: SETTING.VMX300_PROGRAM (blanks around it
// removed), or kDefaultPackageProgram when that is empty, in package_folder().
std::string package_program();

// Runs the command line (split into arguments by shell-word rules, started without a shell)
// with the communication package's folder as its working folder: SETTING.VMX300_PATH, or
// kDefaultPackageFolder when that is empty. Waits without a time limit, lets pending window
// events run once, and gives 0; 9 when the folder is missing, the line cannot be split or
// the program cannot be started. The exit status is not part of the result; pass
// `exit_status` to receive it. The window style is accepted for its callers and unused.
std::int16_t SHELL_WAIT(const std::string& command_line, std::int32_t window_style,
                        int* exit_status = nullptr);

// The same for a program and its arguments as they are, never split again: a folder or a
// value holding a blank or a quote reaches the program as one argument.
std::int16_t SHELL_WAIT(const std::vector<std::string>& args, std::int32_t window_style,
                        int* exit_status = nullptr);

}  // namespace core
