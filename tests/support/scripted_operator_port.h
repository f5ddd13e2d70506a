// A scripted operator for tests: it records every message box and answers from a queue, and
// turns the end of the program into an exception so that a test sees the end and the code
// after it does not run (or, for a window's tests, only records the end).
#pragma once

#include <deque>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/operator_port.h"

namespace testsupport {

// Thrown by ScriptedOperatorPort::end_program so that a test sees the end and the code
// after it does not run.
struct ProgramEnded {
    int exit_code;
};

// Thrown by a scripted dialog whose queue of answers is empty, so that a dialog shown again
// and again until it gets an answer ends in a test; a job's boundary turns it into "9999".
struct NoScriptedAnswer : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A port for tests: records every message and answers from a queue (the default button
// when the queue is empty); end_program records the code and throws ProgramEnded unless
// `end_throws` is off. The windows and dialogs of the jobs are recorded as lines of `calls`
// ("busy show", "progress add <line>", "open <folder>|<name>" ...); each dialog takes the
// next of `dialog_answers` (nothing = cancel).
class ScriptedOperatorPort : public platform::OperatorPort {
  public:
    platform::Button message(const platform::MessageRequest& request) override;
    void process_events() override { ++events_processed; }
    void end_program(int exit_code) override;

    void show_busy_window() override;
    void hide_busy_window() override;
    void progress_open() override;
    void progress_clear() override;
    void progress_add(const std::string& line) override;
    void progress_close() override;
    std::optional<std::string> open_file_dialog(
        const platform::FileDialogRequest& request) override;
    std::optional<std::string> save_file_dialog(
        const platform::FileDialogRequest& request) override;
    void repaint() override { ++repaints; }
    void set_job_running(bool running) override;

    std::deque<platform::Button> answers;
    std::vector<platform::MessageRequest> messages;
    std::deque<std::optional<std::string>> dialog_answers;
    std::vector<std::string> calls;
    std::vector<std::string> progress_lines;  // the list as it stands
    bool busy_shown = false;
    bool progress_shown = false;
    int events_processed = 0;
    int repaints = 0;
    bool ended = false;
    int exit_code = 0;
    // Off: end_program records the end and returns, so that a window's test goes on.
    bool end_throws = true;

  private:
    std::optional<std::string> dialog(const std::string& kind,
                                      const platform::FileDialogRequest& request);
};

// Records the end of the program instead of ending it, so the test goes on.
class RecordingPort : public ScriptedOperatorPort {
  public:
    RecordingPort() { end_throws = false; }
};

}  // namespace testsupport

// The names the tests knew the scripted port by.
namespace platform {
using testsupport::NoScriptedAnswer;
using testsupport::ProgramEnded;
using testsupport::ScriptedOperatorPort;
}  // namespace platform
