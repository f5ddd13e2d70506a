// The program's windows, created once by the entry, and their wiring: the main window becomes
// the current form, the start-up gets its two hand-overs (styling and starting the main
// window), PROCINFO_FORM, DETAILINFO_FORM and RESTORE_FORM name the one instance of each
// modeless screen, and the main window's and the processing-information screen's hooks are
// filled with the screens they open. The entry, the start-up benchmark, the screen tests and
// the screenshot tools all start the program's windows through this one class.
#pragma once

#include <memory>

#include "screens/g4785253.h"
#include "screens/g4785254.h"
#include "screens/g4785256.h"
#include "screens/g4785853.h"

namespace screens {

class ProgramWindows {
  public:
    // Creates the windows (hidden) and wires them; Main shows the main window.
    ProgramWindows();
    // Unwires everything it wired (hooks emptied, no current form) and deletes the windows.
    ~ProgramWindows();
    ProgramWindows(const ProgramWindows&) = delete;
    ProgramWindows& operator=(const ProgramWindows&) = delete;

    G4785253& main_window() { return *main_; }
    G4785254& procinfo() { return *procinfo_; }
    G4785256& detail() { return *detail_; }
    G4785853& restore() { return *restore_; }

  private:
    std::unique_ptr<G4785253> main_;
    std::unique_ptr<G4785254> procinfo_;
    std::unique_ptr<G4785256> detail_;
    std::unique_ptr<G4785853> restore_;
};

}  // namespace screens
