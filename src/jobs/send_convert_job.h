// The send conversion: the local record files that the EDI translator has extracted for a
// run become the run's CII message file {SEQ8}_SND_{CENTER12}.CII in EDIOUTFIL, one step
// "32" per local record file; for a partner that exchanges XML documents a step "33" then
// converts that file into the run's XML document {SEQ8}_SND_{CENTER12}.XML.
#pragma once

#include <cstdint>
#include <string>

namespace jobs {

// Ends with "0000"; "7200" when the run has no local record file (and, for an XML partner,
// no CII message file either) or any conversion failed; "9999" when the center has no
// control row, EDIOUTFIL is not set, the translator's output cannot be given the run's
// number without replacing a file, or a file or step row cannot be written. The translator's
// output SND_{CENTER12}9001.LOC is taken only in a run that ran the extraction (a step "42" of
// the run); an existing CII message file of the run is replaced only when every local record
// file converted.
void SEND_CONVERT_JOB(const std::string& centerCode, std::int32_t runNumber, std::string& endCode);

}  // namespace jobs
