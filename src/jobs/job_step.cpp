/*
 * Brackets a job's work with the history writer's start and end records. The record that open_step
 * returns carries the 枝番 that close_step needs to find the same row again, so callers keep it
 * until the close.
 */
#include "jobs/job_step.h"

#include "jobs/end_codes.h"

namespace jobs {

core::BRANCH_START_REC open_step(const JobRun& run, const std::string& direction,
                                 const std::string& partner_type, const std::string& proc_type) {
    core::BRANCH_START_REC step;
    step.通番 = run.run;
    step.送受信種別 = direction;
    step.相手先種別 = partner_type;
    step.処理種別 = proc_type;
    step.センターコード = run.center_code;
    core::HIST_INSERT_BRANCH(step);
    return step;
}

bool step_opened(const core::BRANCH_START_REC& step) { return step.RESULT == end_code::Success; }

std::string close_step(const core::BRANCH_START_REC& step, core::HIST_END_REC end, bool* written) {
    end.通番 = step.通番;
    end.枝番 = step.枝番;
    core::HIST_UPDATE_END(end);
    if (written) *written = end.RESULT == end_code::Success;
    // An empty RESULT counts as a failed write too, so an empty code is not passed on.
    if (end.RESULT != end_code::Success) return end.RESULT.empty() ? end_code::Failure : end.RESULT;
    return end.終了コード.empty() ? end_code::Success : end.終了コード;
}

}  // namespace jobs
