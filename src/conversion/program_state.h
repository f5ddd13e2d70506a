// The program-wide state of the conversion back to where the program starts: the one
// conversion context of the run, its log closed. The test sites call it at their tear-down
// (the conversion's only: each library resets its own).
#pragma once

namespace conversion {

void reset_state();

}  // namespace conversion
