// The screens that the main window opens but that are built elsewhere plug in here: the
// processing information of the selected run, the restore screen and the center search.
// An empty hook does nothing.
#pragma once

#include <functional>

namespace screens {

struct MainWindowHooks {
    std::function<void()> PROCINFO_SHOW;       // double click or F5 in the grid
    std::function<void()> HIST_RESTORE_CLICK;  // the button "復元(&R)"
    std::function<void()> CENTER_CODE_SEARCH;  // F5 anywhere (acts only on CNTCD)
};

MainWindowHooks& main_window_hooks();

}  // namespace screens
