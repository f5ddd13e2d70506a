// The scripted operator of the tests.
#include "support/scripted_operator_port.h"

namespace platform {

Button ScriptedOperatorPort::message(const MessageRequest& request) {
    messages.push_back(request);
    if (answers.empty()) return default_answer(request);
    Button b = answers.front();
    answers.pop_front();
    return b;
}

void ScriptedOperatorPort::end_program(int code) {
    ended = true;
    exit_code = code;
    throw ProgramEnded{code};
}

}  // namespace platform
