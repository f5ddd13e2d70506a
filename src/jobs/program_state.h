// The program-wide variables of the jobs back to their values at the program's start: the
// re-processing request and its run, the program's own jobs in the chain table and its own
// transfers in the transfer table, the communication package's request lines and the outcome
// of its last run, the translator's work variables and partner lists. A variable added to the
// jobs is added here too; the test sites call it at their tear-down (the jobs' only: each
// library resets its own).
#pragma once

namespace jobs {

void reset_state();

}  // namespace jobs
