// Child processes: a configured command line is split into arguments by shell-word rules
// and started without a shell in a given working folder; the caller waits for its end.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform::process {

// Splits a command line as a POSIX shell splits words, without expanding anything:
// blanks and tabs separate words; '...' keeps everything literally; "..." keeps everything
// but lets a backslash escape ", \, $ and `; outside quotes a backslash takes the next
// character literally. Nothing (nullopt) for an unclosed quote or a trailing backslash.
std::optional<std::vector<std::string>> split_command_line(const std::string& command_line);

struct Outcome {
    bool started = false;  // the program was found and began to run
    int exit_status = 0;   // its exit code; 128 + the signal number when a signal ended it
    std::string error;     // why it could not be started or waited for
};

// Starts args[0] (looked up on PATH when it holds no "/", relative to the working folder
// otherwise) with args[1..] in `working_folder`, inheriting the environment, and waits
// without a time limit until it ends: the wait returns as soon as the child has ended and
// lets the windows repaint every 20 ms while it runs (the operator port's repaint: no user
// input is handled). The caller's own current folder is never changed. The one runner of
// every outside program.
Outcome run_and_wait(const std::vector<std::string>& args, const std::string& working_folder);

}  // namespace platform::process
