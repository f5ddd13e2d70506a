// What the two conversion jobs share around one conversion: clearing the converters'
// results before a call, so that a failed conversion never records the previous one's
// values, and closing a step row with what the conversion left.
#pragma once

#include <cstdint>
#include <string>

#include "core/history_writer.h"

namespace jobs {

// Empties GROUP_BPID, GROUP_INFO_CLASS, FORMAT_INFO and CONV_ERR_CODE of the program's
// conversion context (and the XML converter's group BPID and class).
void clear_conversion_results();

// The code a conversion left: its CONV_ERR_CODE, "0000" when that is empty (the XML
// converter reports through it alone).
std::string conversion_code();

// The step-row request of a conversion job: the run, the direction, the partner type of
// the center's control row and the center code; the processing type is set by the wrapper.
core::BRANCH_START_REC conversion_step(std::int32_t run, const std::string& direction,
                                       const std::string& partner_type,
                                       const std::string& center_code);

// Closes the step row `step` with end and detail code `code`, the given BPID and class and
// the 格納モード of FORMAT_INFO, recording `file_name`; false when the row cannot be written.
bool close_conversion_step(const core::BRANCH_START_REC& step, const std::string& code,
                           const std::string& bpid, const std::string& info_class,
                           const std::string& file_name);

}  // namespace jobs
