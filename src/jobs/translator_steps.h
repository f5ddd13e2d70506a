// What the four translator jobs share around one translator run: the status file removed
// before the run, so that an earlier pass's or run's file is never read as this one's, and
// the status lines copied into end records.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/history_writer.h"
#include "jobs/job_run.h"

namespace jobs {

// Deletes folder + STATUS_FILE_NAME. False (JOB_END_CODE "4100", JOB_DETAIL_CODE "0002")
// when a file of that name is there and cannot be deleted.
bool status_file_removed(const std::string& folder);

// The lines of folder + STATUS_FILE_NAME after the run. Nothing when it is missing
// (JOB_END_CODE "4100", JOB_DETAIL_CODE "0002") or cannot be read (JOB_END_CODE "9999").
std::optional<std::vector<std::string>> status_after_run(const std::string& folder);

// One status line into the end record: false for the end line (kind "1"), which closes no
// row. The line is cut through TRANSLATOR_STATUS_PARSE into JOB_END_CODE; while that is not
// "9999" the line's class, counts and file name (`file_name` of the class) are copied with
// `partner_code`, after that the record keeps the fields last copied. The record's end and
// detail code become JOB_END_CODE and JOB_DETAIL_CODE.
bool take_status_line(const std::string& line, core::HIST_END_REC& end,
                      const std::string& partner_code,
                      const std::function<std::string(const std::string&)>& file_name);

// Closes an open step row with "9999" when its job stops on an exception, so that no row is
// left without its end; a failure to write it is left to the job's own "9999".
void close_failed_step(const core::BRANCH_START_REC& step);

// The partner companies a translator job works for: `lookup` fills `list` (one of the
// partner lookups); nothing, with the job's end code set, when the center has none ("7300")
// or one cannot stand between apostrophes in a parameter line ("9999", logged).
using PartnerLookup = void (*)(const std::string& center_code, std::string& end_code,
                               std::string& detail_code);
std::optional<std::vector<std::string>> job_partners(const char* job_name, PartnerLookup lookup,
                                                     const std::vector<std::string>& list,
                                                     const JobRun& run, std::string& endCode);

// Runs a translator job's body: the job's end code and JOB_END_CODE / JOB_DETAIL_CODE start
// as "0000", an exception ends it "9999" (run_guarded).
void run_translator_job(const char* job_name, const std::string& centerCode, std::int32_t runNumber,
                        std::string& endCode,
                        const std::function<void(const JobRun&, std::string&)>& body);

}  // namespace jobs
