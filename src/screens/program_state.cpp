// Each program-wide variable of the screens, as the program starts with it.
#include "screens/program_state.h"

#include "screens/g4785254.h"
#include "screens/g4785256.h"
#include "screens/g4785853.h"
#include "screens/main_window_hooks.h"
#include "screens/main_window_tables.h"
#include "screens/procinfo_hooks.h"
#include "screens/search_mstdb.h"

namespace screens {

// The form pointers are only set to null here; nothing is deleted, because ProgramWindows owns the
// windows. Emptying the hooks also drops the lambdas that hold a raw pointer to the main window.
void reset_state() {
    main_window_hooks() = {};
    procinfo_hooks() = {};
    PROCINFO_FORM = nullptr;
    DETAILINFO_FORM = nullptr;
    RESTORE_FORM = nullptr;
    // The rows and their count go together: PROCINFO_REPROC_CLICK checks a row against both.
    BRANCH_ROWS.clear();
    BRANCH_COUNT = 0;
    RESTORE_DIRECTION.clear();
    RESTORE_ROWS = 0;
    RESTORE_RESULT = "0000";
    RESTORE_LAST_ROW = 0;
    COLOR_ERROR = 0;
    JOHOKUBUN_TABLE.clear();
    JOHOKUBUN_COUNT = 0;
    SEARCH_KIND = 0;
    SEARCH_TARGET = nullptr;
    SEARCH_OUT1 = nullptr;
    SEARCH_OUT2 = nullptr;
    SEARCH_OUT3 = nullptr;
    SEARCH_RS = {};
    SEARCH_COL_WIDTHS = {};
}

}  // namespace screens
