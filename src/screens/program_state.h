// The program-wide variables of the screens back to their values at the program's start: the
// windows' pointers and hooks, the processing information's steps, the restore screen's run,
// the information classes and the code search. A variable added to the screens is added here
// too; the test sites call it at their tear-down (the screens' only: each library resets its
// own).
#pragma once

namespace screens {

void reset_state();

}  // namespace screens
