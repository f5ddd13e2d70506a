// One step of a run as a job records it: the step row opened, then ended. Shared by the
// workstation processes of the concurrency test and the writer's benchmark.
#pragma once

#include <cstdint>

#include "core/history_writer.h"

namespace testsupport {

// Opens and ends a receive step ("10") of the run; true when both requests gave "0000".
inline bool open_and_end_step(std::int32_t run) {
    core::BRANCH_START_REC step;
    step.通番 = run;
    step.処理種別 = "10";
    core::HIST_INSERT_BRANCH(step);
    core::HIST_END_REC end;
    end.通番 = run;
    end.枝番 = step.枝番;
    core::HIST_UPDATE_END(end);
    return step.RESULT == "0000" && end.RESULT == "0000";
}

}  // namespace testsupport
