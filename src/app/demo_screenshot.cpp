// The demo's pictures: the program's own start (EDI.ini two levels above this program, the
// operator code as the command line) on the window system it runs on, then the main window
// after a listing of the last week saved as <folder>/main_window.png and the processing
// information of the newest run listed as <folder>/procinfo.png, and the program ends.
//   edi_demo_screenshot FOLDER [OPERATOR-CODE]
#include <QApplication>
#include <QDate>
#include <QTimer>
#include <iostream>
#include <string>

#include "core/history_queries.h"
#include "core/startup.h"
#include "platform/clock.h"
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

// Lists the last week's runs and saves the pictures; the exit status tells whether all were saved.
void save_pictures(screens::ProgramWindows& windows, const QString& folder) {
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
    QCoreApplication::exit(saved ? 0 : 1);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::cerr << "usage: " << argv[0] << " FOLDER [OPERATOR-CODE]" << std::endl;
        return 2;
    }
    QApplication app(argc, argv);
    QApplication::setStyle("Fusion");
    screens::QtOperatorPort port;
    platform::set_port(&port);
    screens::ProgramWindows windows;
    core::Main(argc == 3 ? argv[2] : "");
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QTimer::singleShot(300, &windows.main_window(),
                       [&windows, folder] { save_pictures(windows, folder); });
    return app.exec();
}
