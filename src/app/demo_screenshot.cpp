// The demo's pictures: the program's own start (EDI.ini two levels above this program, the
// operator code as the command line) on the window system it runs on, then the main window
// after a listing of the last week saved as <folder>/main_window.png and the processing
// information of the newest run listed as <folder>/procinfo.png, and the program ends.
// Given a run and one of its processing types (default "10"), it then re-runs that step from
// the processing information screen as an operator would, answering each box with its
// default button and printing its text, and saves the processing information of the new run
// as <folder>/procinfo_rerun.png.
//   edi_demo_screenshot FOLDER [OPERATOR-CODE [RUN-TO-RE-RUN [PROCESSING-TYPE]]]
#include <QApplication>
#include <QDate>
#include <QTimer>
#include <iostream>
#include <string>

#include "core/database.h"
#include "core/history_queries.h"
#include "core/settings.h"
#include "core/startup.h"
#include "platform/clock.h"
#include "screens/g4785254.h"
#include "screens/history_list.h"
#include "screens/main_window_hooks.h"
#include "screens/program_windows.h"
#include "screens/qt_operator_port.h"

namespace {

bool save(QWidget& window, const QString& path) {
    QApplication::processEvents();
    const bool saved = window.grab().save(path, "PNG");
    std::cout << (saved ? "screenshot saved: " : "screenshot NOT saved: ") << path.toStdString()
              << std::endl;
    return saved;
}

// ---- the demo's re-run: the operator's port, whose boxes answer themselves ----
class AnsweringPort : public screens::QtOperatorPort {
  public:
    platform::Button message(const platform::MessageRequest& request) override {
        std::cout << "message: " << request.text << std::endl;
        using platform::Button;
        using platform::Buttons;
        switch (request.buttons) {
            case Buttons::OkCancel:
                return request.default_button == 0 ? Button::Ok : Button::Cancel;
            case Buttons::YesNo:
            case Buttons::YesNoCancel:
                return request.default_button == 0 ? Button::Yes : Button::No;
            case Buttons::RetryCancel:
                return Button::Retry;
            case Buttons::Ok:
                break;
        }
        return Button::Ok;
    }
};

// Re-runs the step of run `serial` with processing type `proc` from its processing
// information and saves the processing information of the new run: true when saved.
bool rerun_step(screens::ProgramWindows& windows, const std::string& serial,
                const std::string& proc, const QString& folder) {
    screens::G4785254& procinfo = windows.procinfo();
    const QString code = QString::fromStdString(core::OPERATOR.担当者コード);
    const QString name = QString::fromStdString(core::OPERATOR.担当者氏名);
    procinfo.PROCINFO_SHOW(serial, code, name);
    int row = -1;
    for (int i = 0; i < screens::BRANCH_COUNT; ++i) {
        if (screens::BRANCH_ROWS[i].処理種別 == proc) row = i;
    }
    if (row < 0) {
        std::cout << "run " << serial << " has no step " << proc << " to re-run" << std::endl;
        return false;
    }
    std::cout << "re-running step " << proc << " of run " << serial << std::endl;
    procinfo.select_step_row(row);
    procinfo.CMD_0->click();
    std::string newest;
    try {
        auto rs = core::RS_OPEN(R"(SELECT MAX("通番") AS "最大" FROM "FL1102処理履歴ファイル")");
        newest = platform::odbc::to_text(rs["最大"]);
    } catch (const std::exception& e) {
        std::cout << "the new run could not be read: " << e.what() << std::endl;
        return false;
    }
    procinfo.PROCINFO_SHOW(newest, code, name);
    return save(procinfo, folder + "/procinfo_rerun.png");
}

// Lists the last week's runs and saves the pictures; the exit status tells whether all were saved.
void save_pictures(screens::ProgramWindows& windows, const QString& folder,
                   const std::string& rerun_serial, const std::string& rerun_proc) {
    screens::G4785253& main = windows.main_window();
    const auto d = platform::now().date;
    main.SDATE->setText(QDate(d.year, d.month, d.day).addDays(-7).toString("yyyy/MM/dd"));
    std::int16_t flag = 0;
    screens::HIST_LIST_GET(main, flag);
    bool saved = save(main, folder + "/main_window.png") && flag == 0;
    // Only a run with steps opens its screen (a run without any would wait on a message box).
    const auto serial = core::serial_from_text(main.selected_serial());
    bool has_steps = false;
    try {
        has_steps = serial && !core::run_steps(*serial).empty();
    } catch (const std::exception& e) {
        std::cout << "the steps could not be read: " << e.what() << std::endl;
    }
    if (saved && has_steps) {
        screens::main_window_hooks().PROCINFO_SHOW();
        saved = save(windows.procinfo(), folder + "/procinfo.png");
    } else {
        std::cout << "no run with steps listed: no picture of its processing information"
                  << std::endl;
    }
    if (saved && !rerun_serial.empty())
        saved = rerun_step(windows, rerun_serial, rerun_proc, folder);
    QCoreApplication::exit(saved ? 0 : 1);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 5) {
        std::cerr << "usage: " << argv[0]
                  << " FOLDER [OPERATOR-CODE [RUN-TO-RE-RUN [PROCESSING-TYPE]]]" << std::endl;
        return 2;
    }
    QApplication app(argc, argv);
    QApplication::setStyle("Fusion");
    AnsweringPort port;
    platform::set_port(&port);
    screens::ProgramWindows windows;
    core::Main(argc >= 3 ? argv[2] : "");
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const std::string rerun_serial = argc >= 4 ? argv[3] : "";
    const std::string rerun_proc = argc == 5 ? argv[4] : "10";
    QTimer::singleShot(300, &windows.main_window(), [&windows, folder, rerun_serial, rerun_proc] {
        save_pictures(windows, folder, rerun_serial, rerun_proc);
    });
    return app.exec();
}
