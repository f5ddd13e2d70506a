// The operator port of the desktop program: real message boxes under the program's title
// "EDI処理履歴照会", window events let run, and the immediate end of the program; the jobs'
// busy window, progress list and file dialogs; while a job runs, no input but the port's own.
// Qt's own texts (the standard buttons "はい", "いいえ", "キャンセル" ...) read in Japanese.
#pragma once

#include <QTranslator>
#include <memory>

#include "platform/operator_port.h"
#include "screens/job_input_guard.h"
#include "screens/job_windows.h"

namespace screens {

class QtOperatorPort : public platform::OperatorPort {
  public:
    QtOperatorPort();
    ~QtOperatorPort() override;
    platform::Button message(const platform::MessageRequest& request) override;
    void process_events() override;
    [[noreturn]] void end_program(int exit_code) override;

    void show_busy_window() override;
    void hide_busy_window() override;
    void progress_open() override;
    void progress_clear() override;
    void progress_add(const std::string& line) override;
    void progress_close() override;
    std::optional<std::string> open_file_dialog(const platform::FileDialogRequest& r) override;
    std::optional<std::string> save_file_dialog(const platform::FileDialogRequest& r) override;
    void repaint() override;
    void set_job_running(bool running) override;

    // The windows as they stand (created on first use; for tests).
    SUB_FRM* busy_window();
    G4755653* progress_window();

  private:
    // While a box or dialog is up during a job or the start-up, the normal cursor shows over it.
    class ArrowCursorScope;
    std::unique_ptr<SUB_FRM> busy_;
    std::unique_ptr<G4755653> progress_;
    JobInputGuard guard_;
    QTranslator qt_texts_;  // Qt's Japanese translations, installed while the port lives
};

}  // namespace screens
