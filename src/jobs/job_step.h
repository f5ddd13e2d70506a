// The step rows of any job: a step row is opened with its start record before the job's work
// and closed with its end record after it. The end code a job reports for a step is the one
// it recorded, or the writer's failure when the row could not be written: the writer leaves
// the end record's codes untouched when it fails, so its RESULT decides.
#pragma once

#include <string>

#include "core/history_writer.h"
#include "jobs/job_run.h"

namespace jobs {

// Opens a step row of the run (HIST_INSERT_BRANCH) with the given direction, partner type
// and processing type; the request comes back with its 枝番 and RESULT.
core::BRANCH_START_REC open_step(const JobRun& run, const std::string& direction,
                                 const std::string& partner_type, const std::string& proc_type);

// True when the step row was opened.
bool step_opened(const core::BRANCH_START_REC& step);

// Closes the step row with `end` (its 通番 and 枝番 taken from `step`) and gives the end code
// the job reports: end.終了コード when the row was written ("0000" when that is empty, as the
// writer records it), else the writer's RESULT ("9999"). `written`, when given, tells the two
// apart where the job's own code may be "9999" too.
std::string close_step(const core::BRANCH_START_REC& step, core::HIST_END_REC end,
                       bool* written = nullptr);

}  // namespace jobs
