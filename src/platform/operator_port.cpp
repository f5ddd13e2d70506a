// The installed operator port and the console port used until the screens install theirs.
#include "platform/operator_port.h"

#include <cstdlib>
#include <iostream>

namespace platform {
namespace {

// Counts from zero, and an index the set lacks falls back to its first button: for YesNoCancel 2
// gives Cancel, but for YesNo 2 gives Yes.
Button nth_button(Buttons set, int n) {
    switch (set) {
        case Buttons::Ok:
            return Button::Ok;
        case Buttons::OkCancel:
            return n == 1 ? Button::Cancel : Button::Ok;
        case Buttons::YesNo:
            return n == 1 ? Button::No : Button::Yes;
        case Buttons::YesNoCancel:
            return n == 2 ? Button::Cancel : n == 1 ? Button::No : Button::Yes;
        case Buttons::RetryCancel:
            return n == 1 ? Button::Cancel : Button::Retry;
    }
    return Button::Ok;
}

// Without a window system: the text on stderr, the default button as the answer.
class ConsolePort : public OperatorPort {
  public:
    Button message(const MessageRequest& r) override {
        std::cerr << (r.title.empty() ? "EDI処理履歴照会" : r.title) << ": " << r.text << std::endl;
        return default_answer(r);
    }
    void process_events() override {}
    // _Exit skips static destructors and atexit handlers, so nothing that relies on them gets
    // cleaned up.
    void end_program(int exit_code) override { std::_Exit(exit_code); }
};

ConsolePort console_port;
OperatorPort* current = &console_port;

}  // namespace

OperatorPort& port() { return *current; }
// Only the pointer is kept, so the caller still owns the port and must keep it alive until another
// is set. Mapping null to the console port keeps current dereferenceable in port().
void set_port(OperatorPort* p) { current = p ? p : &console_port; }

Button message_box(const std::string& text, Icon icon, Buttons buttons, int default_button,
                   const std::string& title) {
    return port().message(MessageRequest{text, icon, buttons, default_button, title});
}

Button default_answer(const MessageRequest& request) {
    return nth_button(request.buttons, request.default_button);
}

// Holding the port by reference makes the destructor restore the same one even if set_port runs in
// between. Saving the old state lets scopes nest: an inner one saves true and puts true back.
JobRunningScope::JobRunningScope() : port_(port()), was_running_(port_.job_running()) {
    port_.set_job_running(true);
}

JobRunningScope::~JobRunningScope() { port_.set_job_running(was_running_); }

}  // namespace platform
