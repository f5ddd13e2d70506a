// The program-wide variables of core back to their values at the program's start: the
// connection closed, the current statement, the settings and the operator, the start-up's
// hooks. A variable added to core is added here too; the test sites call it at their
// tear-down (core's only: each library resets its own).
#pragma once

namespace core {

void reset_state();

}  // namespace core
