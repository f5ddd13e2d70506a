// The scripted operator of the tests.
#include "support/scripted_operator_port.h"

namespace testsupport {

using platform::Button;
using platform::FileDialogRequest;
using platform::MessageRequest;

// Each request is recorded before the queue is looked at, so a test can check messages that got
// the default answer too. Queued answers are used up in order, one per message.
Button ScriptedOperatorPort::message(const MessageRequest& request) {
    messages.push_back(request);
    if (answers.empty()) return platform::default_answer(request);
    Button b = answers.front();
    answers.pop_front();
    return b;
}

// Both fields are set before the throw, so a test can read the exit code from the port whether or
// not end_throws is on.
void ScriptedOperatorPort::end_program(int code) {
    ended = true;
    exit_code = code;
    if (end_throws) throw ProgramEnded{code};
}

void ScriptedOperatorPort::show_busy_window() {
    busy_shown = true;
    calls.push_back("busy show");
}

void ScriptedOperatorPort::hide_busy_window() {
    busy_shown = false;
    calls.push_back("busy hide");
}

void ScriptedOperatorPort::progress_open() {
    progress_shown = true;
    calls.push_back("progress open");
}

void ScriptedOperatorPort::progress_clear() {
    // Only the list as it stands is emptied; the earlier "progress add" lines stay in calls, which
    // keeps the whole sequence.
    progress_lines.clear();
    calls.push_back("progress clear");
}

void ScriptedOperatorPort::progress_add(const std::string& line) {
    progress_lines.push_back(line);
    calls.push_back("progress add " + line);
}

void ScriptedOperatorPort::progress_close() {
    progress_shown = false;
    calls.push_back("progress close");
}

std::optional<std::string> ScriptedOperatorPort::open_file_dialog(const FileDialogRequest& r) {
    return dialog("open", r);
}

std::optional<std::string> ScriptedOperatorPort::save_file_dialog(const FileDialogRequest& r) {
    return dialog("save", r);
}

std::optional<std::string> ScriptedOperatorPort::dialog(const std::string& kind,
                                                        const FileDialogRequest& r) {
    // Recorded before the queue is checked, so a dialog without an answer still shows in calls.
    // Opening in folder /in with the name a.txt gives "open /in|a.txt".
    calls.push_back(kind + " " + r.start_folder + "|" + r.proposed_name);
    if (dialog_answers.empty())
        throw NoScriptedAnswer("no scripted answer for the " + kind + " dialog");
    std::optional<std::string> answer = dialog_answers.front();
    dialog_answers.pop_front();
    return answer;
}

void ScriptedOperatorPort::set_job_running(bool running) {
    // This override hides the base version, so the base is called explicitly to receive the value
    // as well.
    platform::OperatorPort::set_job_running(running);
    calls.push_back(running ? "job running" : "job ended");
}

}  // namespace testsupport
