// Everything a job or helper asks of the person at the workstation goes through this port:
// message boxes, open and save dialogs, the busy window and the mail transfer's progress
// list, letting pending window events run (or only repainting), the program-wide state of a
// running job, and ending the program. The screens install a Qt implementation; tests
// install a scripted one. Every addition beyond the message box has a do-nothing default.
#pragma once

#include <optional>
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

// An open or save dialog: the folder it starts in (empty: the dialog's own choice) and the
// name it proposes. Its filter "全てのﾌｧｲﾙ(*.*)" matches every name; the save dialog asks
// before it replaces an existing file.
struct FileDialogRequest {
    std::string start_folder;
    std::string proposed_name;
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

    // The busy window SUB_FRM (caption "G4725256", label "処理中"): shown by a job before a
    // long wait, painted before the call returns; hidden by the dispatcher when its chain
    // ends. Hiding a window that is not shown does nothing.
    virtual void show_busy_window() {}
    virtual void hide_busy_window() {}

    // The mail transfer's progress list window G4755653 (caption "メール送受信").
    virtual void progress_open() {}
    virtual void progress_clear() {}
    virtual void progress_add(const std::string& line) { (void)line; }
    virtual void progress_close() {}

    // The open and save dialogs: the chosen full path, or nothing when the operator cancels.
    virtual std::optional<std::string> open_file_dialog(const FileDialogRequest& request) {
        (void)request;
        return std::nullopt;
    }
    virtual std::optional<std::string> save_file_dialog(const FileDialogRequest& request) {
        (void)request;
        return std::nullopt;
    }

    // Lets the windows repaint without handling any user input (for long work and waits).
    virtual void repaint() {}

    // The program-wide state of a running job chain. While it is set the windows take no
    // mouse or key input except the port's own boxes and dialogs, a close request is
    // ignored, the screens' commands do nothing and a wait cursor shows.
    bool job_running() const { return job_running_; }
    virtual void set_job_running(bool running) { job_running_ = running; }

  private:
    bool job_running_ = false;
};

// Sets the job-running state of the port for its lifetime and restores it afterwards.
class JobRunningScope {
  public:
    JobRunningScope();
    ~JobRunningScope();
    JobRunningScope(const JobRunningScope&) = delete;
    JobRunningScope& operator=(const JobRunningScope&) = delete;

  private:
    OperatorPort& port_;
    bool was_running_;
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
