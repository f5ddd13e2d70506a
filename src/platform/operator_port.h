// Everything a job or helper asks of the person at the workstation goes through this port:
// message boxes, letting pending window events run, and ending the program. The screens
// install a Qt implementation; tests install ScriptedOperatorPort.
#pragma once

#include <deque>
#include <string>
#include <vector>

namespace platform {

enum class Icon { None, Critical, Question, Exclamation, Information };
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class Button { Ok, Cancel, Yes, No, Retry };

struct MessageRequest {
    std::string text;
    Icon icon = Icon::None;
    Buttons buttons = Buttons::Ok;
    int default_button = 0;  // 0 = first, 1 = second, 2 = third button of the set
    std::string title;       // empty: the program's title
};

class OperatorPort {
public:
    virtual ~OperatorPort() = default;
    // Shows a modal message box and returns the button pressed.
    virtual Button message(const MessageRequest& request) = 0;
    // Lets the window system handle the events that are waiting (VB's DoEvents).
    virtual void process_events() = 0;
    // Ends the program at once: no exit confirmation, no further event handler.
    // The real implementation does not return.
    virtual void end_program(int exit_code) = 0;
};

// The port in use; a console implementation (messages on stderr, answering the default
// button) until something installs another.
OperatorPort& port();
void set_port(OperatorPort* p);  // nullptr restores the console port

// Shorthand for a box with text, icon and buttons.
Button message_box(const std::string& text, Icon icon = Icon::None, Buttons buttons = Buttons::Ok,
                   int default_button = 0, const std::string& title = {});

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
