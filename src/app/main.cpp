// The program's entry: hands the command line (the arguments after the program's name,
// joined by blanks) to the start-up. Until the main window exists, it says where the start
// ended and leaves.
#include <iostream>
#include <string>

#include "core/startup.h"

int main(int argc, char** argv) {
    std::string command_line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) command_line += ' ';
        command_line += argv[i];
    }
    core::Main(command_line);
    if (!core::has_screen_start_hook()) {
        std::cout << "start-up complete; main window not built yet" << std::endl;
    }
    return 0;
}
