// The receive communication jobs: the step "10" of a run brings the partner center's EDI
// message file into the receive work folder EDIINFIL under the run's name, through the
// transfer that the center's control row names, and records one step row. Assembly makers
// receive through the communication package ("Z"), by mail ("M") or by manual hand-over
// ("W"); material makers by file copy from the package's receive path ("Z") or by mail.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "jobs/job_run.h"

namespace jobs {

// The checks of the center's control row (comm_control_get): the row and "0000" when the
// job can receive with it; "7002" without a usable row (for material makers: a row of
// 相手先種別 "2"); "6101" for "Z" without a receive path.
std::optional<EDI_CONTROL_REC> ASSEMBLY_RECEIVE_CONTROL_GET(const std::string& centerCode,
                                                            std::string& result);
std::optional<EDI_CONTROL_REC> MATERIAL_RECEIVE_CONTROL_GET(const std::string& centerCode,
                                                            std::string& result);

// "0000" received; "9999" the step row could not be opened or written; the check's "7002" or
// "6101"; "5001" the package ("Z", detail: the package's status, "0000" when it stopped
// before reading one) or the file copy ("Z", detail: its RESULT) failed; "5100" the mail or
// the hand-over failed (detail: its RESULT). The material maker's row records the receive
// work file {SEQ8}_RCV_{CENTER12}.{CII|XML} as ファイル名 once the row is found.
void ASSEMBLY_RECEIVE_JOB(const std::string& centerCode, std::int32_t runNumber,
                          std::string& endCode);
void MATERIAL_RECEIVE_JOB(const std::string& centerCode, std::int32_t runNumber,
                          std::string& endCode);

}  // namespace jobs
