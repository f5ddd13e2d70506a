// Everything a job or helper asks of the person at the workstation goes through this port:
// message boxes, letting pending window events run, and ending the program. The screens
// install a Qt implementation; tests install a scripted one.
#pragma once

#include <string>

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

// The button a box answers with when the operator only presses Enter: the request's
// default button of its set.
Button default_answer(const MessageRequest& request);

}  // namespace platform
