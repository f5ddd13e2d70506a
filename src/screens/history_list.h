// The history list of the main window: the grid's layout, the search that fills it (Enter
// on the center code) and the grid's own keys.
#pragma once

#include <cstdint>
#include <string>

namespace screens {

class G4785253;

// Lays the grid out: no rows, six columns, column 0 hidden; "0000", or "9999" on a failure.
std::string HIST_GRID_INIT(G4785253& window);
// Checks the four fields and lists the runs they select, newest first. flag 0: the grid
// holds the runs and has the focus; 9: a field was invalid, nothing was found or the
// database failed.
void HIST_LIST_GET(G4785253& window, std::int16_t& flag);
// F5 opens the processing information of the selected run; other keys do nothing.
void HIST_GRID_KEYDOWN(int key_code, int shift);

}  // namespace screens
