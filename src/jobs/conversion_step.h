// What the two conversion jobs share around one conversion: clearing the converters'
// results before a call, so that a failed conversion never records the previous one's
// values, opening a step row whose kind the converted file's name gives, and closing it with
// what the conversion left.
#pragma once

#include <string>

#include "core/history_writer.h"
#include "jobs/job_run.h"

namespace jobs {

// Empties the results of the program's conversion context (ConversionContext::clear_results).
void clear_conversion_results();

// The code a conversion left: its CONV_ERR_CODE, "0000" when that is empty (the XML
// converter reports through it alone).
std::string conversion_code();

// Opens the step row of a conversion of `file` in the run, with the direction and the
// partner type of the center's control row: a codec step ("31" for a CII input, "32" for a
// local record file) or an XML converter step ("33" for a CII input, "34" for a document).
enum class Converter { Codec, Xml };
core::BRANCH_START_REC open_conversion_step(Converter converter, const JobRun& run,
                                            const std::string& direction, const std::string& file);

// Closes the step row with end and detail code `code`, the given BPID and class and the
// 格納モード of FORMAT_INFO, recording `file_name`; false when the row cannot be written.
bool close_conversion_step(const core::BRANCH_START_REC& step, const std::string& code,
                           const std::string& bpid, const std::string& info_class,
                           const std::string& file_name);

}  // namespace jobs
