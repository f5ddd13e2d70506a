// The re-processing request of the processing-information screen: the step's job name, the
// operator's confirmation, the request handed to the dispatcher with the step's file name,
// and the outcome reported. No widget is needed here; the screen's button supplies the step
// and the painting of its row.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/history_queries.h"

namespace screens {

// The name that starts every message of a request, by the step's processing type and
// partner type (compared exactly as stored); empty for a type outside the table.
std::string REPROC_JOB_NAME(const std::string& proc_type, const std::string& partner_type);

// Asks "<job name>処理を実行しますか" (OK / Cancel). On OK runs the step again through the
// dispatcher, then on failure calls `paint_failed_row` and reports "<job name>処理は失敗しました",
// on success "<job name>処理は成功しました". True when the step was run (the caller selects
// its row again), false when the operator cancelled.
bool REPROC_REQUEST(const core::HistoryStep& step, const std::function<void()>& paint_failed_row);

// The click of "再 処 理(&R)" (CMD index 0) on the processing-information screen: the
// request for the step of the grid's current row; a failed row is painted in COLOR_ERROR,
// and after the report the row is selected whole again. Nothing happens for another index,
// an empty grid, or while a job runs.
void PROCINFO_REPROC_CLICK(std::int16_t index);

}  // namespace screens
