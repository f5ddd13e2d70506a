// What the processing-information screen G4785254 opens but does not build itself plugs in
// here; the program's windows fill the hooks (ProgramWindows). An empty hook does nothing.
//
// PROCINFO_REPROC_CLICK is the click of the button "再 処 理(&R)" (CMD index 0, the only
// index); the program fills it with the re-processing request (reproc_request.h), which
//   - takes the current step row, PROCINFO_FORM->current_step_row() (-1: the grid has no
//     rows, nothing happens), and its step BRANCH_ROWS[row] (g4785254.h);
//   - asks, runs the request and reports through the operator port;
//   - on failure paints the row with PROCINFO_FORM->paint_step_row(row, COLOR_ERROR)
//     (COLOR_ERROR in main_window_tables.h), then selects it whole again with
//     PROCINFO_FORM->select_step_row(row).
#pragma once

#include <cstdint>
#include <functional>

namespace screens {

struct ProcInfoHooks {
    std::function<void()> DETAILINFO_SHOW;  // F5 or a double click in the step grid
    std::function<void(std::int16_t index)> PROCINFO_REPROC_CLICK;  // "再 処 理(&R)"
};

ProcInfoHooks& procinfo_hooks();

}  // namespace screens
