// The program's entry: builds the Qt application with the program's windows, installs the
// operator port of real message boxes, hands the command line (the arguments after the
// program's name, joined by blanks) to the start-up and runs the event loop. A display is an X
// or Wayland display, or the offscreen platform named in QT_QPA_PLATFORM. Without any display
// the start-up runs alone, through the console port, and the program then says that it has no
// display for its window and ends with status 2.
#include <QApplication>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>

#include "core/startup.h"
#include "screens/program_windows.h"
#include "screens/qt_operator_port.h"

namespace {

bool has_display() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* v = std::getenv(name);
        if (v && *v) return true;
    }
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (!platform) return false;
    const std::string_view name(platform);
    return name.substr(0, name.find(':')) == "offscreen";  // "offscreen:option=value" too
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
    screens::ProgramWindows windows;
    // The start-up may wait for its database (locked by another program, a slow server).
    QApplication::setOverrideCursor(Qt::WaitCursor);
    core::Main(command_line);
    QApplication::restoreOverrideCursor();
    return app.exec();
}
