// The one calling form of the transfer and conversion jobs: center code and run number in,
// the end code in and out ("0000" success, any other four-character code failure). A job
// writes its own step rows; nothing it meets on the way crosses its boundary as an exception.
//
// What a job may touch: the center's control row and its run (jobs/job_run.h), its own step
// rows through the history writer (jobs/job_step.h), the settings, the work folders and the
// file helpers of core/, the outside programs through platform/process and core::SHELL_WAIT,
// the mail layer, and the operator port. Only the two conversion jobs and their shared step
// (conversion_step) call the converters of conversion/; scripts/check-layering holds that.
// End and detail codes come from jobs/end_codes.h.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace jobs {

using Job = std::function<void(const std::string& centerCode, std::int32_t runNumber,
                               std::string& endCode)>;

// One line of the jobs' log on the standard error stream ("EDI jobs: " and the text, each
// control character in it shown as "?").
void JOB_LOG(const std::string& text);

// Runs a job's body and turns an exception that reaches the job's boundary (database, file
// system, regular expression) into the end code "9999", with a log line naming the job. The
// port's program-end signal is no such exception and passes on.
void run_guarded(const char* job_name, std::string& endCode, const std::function<void()>& body);

// A job that a later part of the program supplies: it ends with "9999" and logs that the
// job is not available, never reporting success.
Job job_not_available(const char* job_name);

}  // namespace jobs
