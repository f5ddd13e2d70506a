// The send communication jobs: the step "20" of a run delivers the run's EDI message file
// from the send work folder EDIOUTFIL to the partner center through the transfer that the
// center's control row names, and records one step row. Assembly makers send through the
// communication package ("Z"), by mail ("M") or by manual hand-over ("W"); material makers
// by file copy to the package's send path ("Z") or by mail.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "jobs/job_run.h"

namespace jobs {

// The checks of the center's control row (comm_control_get): the row and "0000" when the
// job can send with it; "7002" without a usable row; for "Z" without a send path "6101"
// (assembly makers) or "6102" (material makers).
std::optional<EDI_CONTROL_REC> ASSEMBLY_SEND_CONTROL_GET(const std::string& centerCode,
                                                         std::string& result);
std::optional<EDI_CONTROL_REC> MATERIAL_SEND_CONTROL_GET(const std::string& centerCode,
                                                         std::string& result);

// "0000" sent, with the file that went to the partner as ファイル名: the run's
// {SEQ8}_SND_{CENTER12}.CII in EDIOUTFIL for the package, the work file of the data format
// (".CII" or ".XML") for the file copy, the mail and the hand-over. "9999" the step row could
// not be opened or written; the check's codes; "5002" the package failed (detail: its
// status, "0000" when it stopped before reading one); "5100" the file copy (detail "0002"),
// the mail or the hand-over (detail: its RESULT) failed.
void ASSEMBLY_SEND_JOB(const std::string& centerCode, std::int32_t runNumber, std::string& endCode);
void MATERIAL_SEND_JOB(const std::string& centerCode, std::int32_t runNumber, std::string& endCode);

}  // namespace jobs
