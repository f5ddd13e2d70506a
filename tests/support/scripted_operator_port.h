// A scripted operator for tests: it records every message box and answers from a queue, and
// turns the end of the program into an exception so that a test sees the end and the code
// after it does not run.
#pragma once

#include <deque>
#include <vector>

#include "platform/operator_port.h"

namespace platform {

// Thrown by ScriptedOperatorPort::end_program so that a test sees the end and the code
// after it does not run.
struct ProgramEnded {
    int exit_code;
};

// A port for tests: records every message and answers from a queue (the default button
// when the queue is empty); end_program records the code and throws ProgramEnded.
class ScriptedOperatorPort : public OperatorPort {
  public:
    Button message(const MessageRequest& request) override;
    void process_events() override { ++events_processed; }
    void end_program(int exit_code) override;

    std::deque<Button> answers;
    std::vector<MessageRequest> messages;
    int events_processed = 0;
    bool ended = false;
    int exit_code = 0;
};

}  // namespace platform
