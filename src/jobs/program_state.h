// The program-wide variables of the jobs back to their values at the program's start: the
// re-processing request and its run, and the program's own jobs in the chain table. A
// variable added to the jobs is added here too; the test sites call it at their tear-down
// (the jobs' only: each library resets its own).
#pragma once

namespace jobs {

void reset_state();

}  // namespace jobs
