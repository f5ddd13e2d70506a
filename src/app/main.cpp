// The program's entry: builds the Qt application with the main window, installs the operator
// port of real message boxes and the screens' two start-up hooks, hands the command line
// (the arguments after the program's name, joined by blanks) to the start-up and runs the
// event loop. Without any display the start-up runs alone, through the console port, and the
// program then says that it has no display for its window and ends with status 2.
#include <QApplication>
#include <QDate>
#include <QTimer>
#include <cstdlib>
#include <iostream>
#include <string>

#include "core/forms/input_fields.h"
#include "core/forms/screen_style.h"
#include "core/startup.h"
#include "platform/clock.h"
#include "screens/g4785253.h"
#include "screens/history_list.h"
#include "screens/qt_operator_port.h"

namespace {

bool has_display() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* v = std::getenv(name);
        if (v && *v) return true;
    }
    return false;
}

// The demo's picture of the main window: list the last week's runs, grab, save, quit.
void save_demo_screenshot(screens::G4785253& window, const QString& path) {
    const auto d = platform::now().date;
    const QDate from = QDate(d.year, d.month, d.day).addDays(-7);
    window.SDATE->setText(from.toString("yyyy/MM/dd"));
    std::int16_t flag = 0;
    screens::HIST_LIST_GET(window, flag);
    QApplication::processEvents();
    const bool saved = window.grab().save(path, "PNG");
    std::cout << (saved ? "screenshot saved: " : "screenshot NOT saved: ") << path.toStdString()
              << std::endl;
    QCoreApplication::exit(saved ? 0 : 1);
}

}  // namespace

int main(int argc, char** argv) {
    std::string command_line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) command_line += ' ';
        command_line += argv[i];
    }
    if (!has_display()) {
        core::Main(command_line);
        std::cerr << "EDI処理履歴照会: start-up complete; no display to show the main window on "
                     "(DISPLAY and WAYLAND_DISPLAY are unset)"
                  << std::endl;
        return 2;
    }

    QApplication app(argc, argv);
    QApplication::setStyle("Fusion");  // a style that shows the palette colours of EDI.ini
    screens::QtOperatorPort port;
    platform::set_port(&port);
    screens::G4785253 window;
    forms::CUR_FORM = &window;
    core::set_form_style_hook([&window] { return forms::FORM_STYLE_SET(&window); });
    core::set_screen_start_hook(
        [&window](const std::string& line) { window.HIST_SCREEN_START(line); });
    core::Main(command_line);

    if (const char* shot = std::getenv("EDI_DEMO_SCREENSHOT"); shot && *shot) {
        const QString path = QString::fromLocal8Bit(shot);
        QTimer::singleShot(300, &window, [&window, path] { save_demo_screenshot(window, path); });
    }
    return app.exec();
}
