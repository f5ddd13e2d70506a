// What the four communication jobs share: the check of the center's control row against
// the transfers a job serves, the values the transfers are given from it, and the closing
// of the job's one step row.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/history_writer.h"
#include "jobs/job_run.h"
#include "jobs/transfer_comm.h"

namespace jobs {

enum class CommDirection { Receive, Send };

// What a job asks of the center's control row.
struct CommControlRule {
    const char* check_name;                   // the check, as the log names it
    CommDirection direction;                  // which of the package's columns it reads
    std::optional<std::string> partner_type;  // only a row of this 相手先種別, when given
    const char* methods;                      // the 送受信方式 letters the job serves
    const char* path_code;                    // the code of a "Z" row without a package path
    bool package_run;  // "Z" drives the package (partner and file numbers needed), else a copy
};

// The center's row when `result` is "0000". `result` is "7002" when there is no row (of the
// rule's partner type), it cannot be read, its 送受信方式 is not one the job serves (exact
// comparison: "z", " Z", an empty or Null value are none), or a column the chosen transfer
// needs is Null (the data format of the mail, the hand-over and the file copy, the mail
// address, the package's partner and file numbers); the rule's path code when the method is
// "Z" and the package path is Null or blank. The row is given with the path code too.
std::optional<EDI_CONTROL_REC> comm_control_get(const std::string& centerCode,
                                                const CommControlRule& rule, std::string& result);

// The package-side path of the direction, blanks around it removed ("" for Null).
std::string package_path(const EDI_CONTROL_REC& row, CommDirection direction);

// Closes the step row with `end` and gives the job's end code: the job's own failure code
// when it has one (even when the row could not be written), else "0000" when the row was
// written and the writer's "9999" when not.
std::string close_comm_step(const core::BRANCH_START_REC& step, const core::HIST_END_REC& end);

// The step row of a communication job.
struct CommStep {
    const char* job_name;
    const char* direction;     // "R" or "S"
    const char* partner_type;  // "1" or "2"
    const char* proc_type;     // "10" or "20"
};

// The work of a job between the opening and the closing of its step row: it fills the end
// record's codes and file name.
using CommWork = std::function<void(const JobRun& run, core::HIST_END_REC& end)>;

// Opens the step row, runs the work, closes the row and sets endCode (close_comm_step). A
// row that cannot be opened gives the writer's "9999" and no work; an exception in the work
// is recorded as "9999" in the row, which is closed all the same.
void run_comm_step(const CommStep& step, const std::string& centerCode, std::int32_t runNumber,
                   std::string& endCode, const CommWork& work);

// The job's work between the opening and the closing of its step row: the check of the
// control row by `rule` ("0000" or the check's code into the end record), then `transfer`
// with the checked row.
using CommTransfer = void (*)(const JobRun& run, const EDI_CONTROL_REC& row,
                              core::HIST_END_REC& end);
CommWork checked_transfer(const CommControlRule& rule, CommTransfer transfer);

// The transfers of the jobs, each recording its failure in the end record (fail_unless_done):
// the package run for the direction (COMM_REQ_REC from the row's partner and file numbers;
// "5001" or "5002" with the package's status), the mail ("5100" with its RESULT), the
// manual hand-over ("5100" with its RESULT) and the file copy (`code` with `detail`, the
// copy's RESULT when `detail` is null).
void transfer_by_package(const JobRun& run, const EDI_CONTROL_REC& row, CommDirection direction,
                         core::HIST_END_REC& end);
void transfer_by_mail(const JobRun& run, const EDI_CONTROL_REC& row, CommDirection direction,
                      core::HIST_END_REC& end);
void transfer_by_handover(const JobRun& run, const EDI_CONTROL_REC& row, CommDirection direction,
                          core::HIST_END_REC& end);
void transfer_by_file_copy(const JobRun& run, const EDI_CONTROL_REC& row, CommDirection direction,
                           const char* code, const char* detail, core::HIST_END_REC& end);

// A transfer's outcome into the end record: when `result` is not "0000", the end code `code`
// with `detail` (an empty detail is recorded as "0000").
void fail_unless_done(const std::string& result, const char* code, const std::string& detail,
                      core::HIST_END_REC& end);

}  // namespace jobs
