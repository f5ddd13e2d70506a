// The registration jobs (processing type "41") hand a receive run's local record files to the
// EDI translator, which registers them in the company's systems; the extraction jobs ("42")
// have it write the local record files to send, one pass per partner company of the center.
// Each records the translator's status lines as step rows.
#pragma once

#include <cstdint>
#include <string>

namespace jobs {

// Assembly makers: one translator run for the center's first partner company, one step row
// per class line of its status file. "0000"; "7300" without a partner company; "4100" when
// the translator cannot be started or leaves no status file (no row); "9999" when a status
// line failed (that row and the later ones "9999"), a value cannot stand in the parameter
// file, the class list is empty, or a row cannot be written.
void ASSEMBLY_REGISTER_JOB(const std::string& centerCode, std::int32_t runNumber,
                           std::string& endCode);

// Material makers: one step row for the run, opened first and filled from the first line of
// the status file that the registration program leaves in STPATH. "0000"; "9999" when the
// row cannot be opened, a value cannot stand in the parameter file or the status line
// failed; "4100" when the program cannot be run or leaves no status file.
void MATERIAL_REGISTER_JOB(const std::string& centerCode, std::int32_t runNumber,
                           std::string& endCode);

// One translator pass per partner company: assembly makers get one step row per class line
// of each pass (the busy window showing while the translator runs), material makers one row
// per pass. "0000" when every pass ran and left its status file; otherwise the code of the
// first pass that failed ("4100", or "9999" for a row that cannot be written), so that the
// send conversion never takes what a failed pass left; "7300" without a partner company;
// "9999" for a value that cannot stand in the parameter file or an empty class list.
void ASSEMBLY_EXTRACT_JOB(const std::string& centerCode, std::int32_t runNumber,
                          std::string& endCode);
void MATERIAL_EXTRACT_JOB(const std::string& centerCode, std::int32_t runNumber,
                          std::string& endCode);

}  // namespace jobs
