// The receive conversion: what a run has received becomes local record files for the EDI
// translator. For a partner that exchanges XML documents every received document of the
// run is first converted into the run's CII message file (one step "34" each); then the CII
// message file is converted into one local record file per information class (step "31").
#pragma once

#include <cstdint>
#include <string>

namespace jobs {

// Ends with "0000"; "7200" when an XML partner has no received document of the run (and
// no CII message file of it either) or a document failed to convert; "9999" when the
// center has no control row, the CII conversion stops with an error, or a step row cannot
// be written.
void RECEIVE_CONVERT_JOB(const std::string& centerCode, std::int32_t runNumber,
                         std::string& endCode);

}  // namespace jobs
