// The re-processing dispatcher: the only entry from the screens into the jobs. It opens a
// new run in the processing history, gives the step's work file to the new run where the
// step starts from one, runs the chain of jobs that the step's processing type and partner
// type select until one does not end with "0000", closes the run with the last end code and
// hands that code back in the request.
#pragma once

#include <cstdint>
#include <string>

#include "jobs/reproc_param.h"

namespace jobs {

// Runs the re-processing of the request; fileName is the step's recorded ファイル名 (may be
// empty). On return the request's 終了コード is "0000" when every element of the chain ended
// with "0000", else the code of the element that failed. A request that the chain table
// does not serve, whose center code cannot stand in a file name, or that comes while a job
// runs (from inside a chain), ends with "9999" before any run is opened.
void REPROC_EXEC(REPROC_PARAM_REC& request, const std::string& fileName);

// Opens the new run's parent row with the request's direction and partner type (blanks
// removed) and center code: sets REPROC_SEQ and the 終了コード of REPROC_PARAM.
void REPROC_HIST_START();
// Closes the new run's parent row with the 終了コード of REPROC_PARAM. When the row cannot
// be written, a 終了コード of "0000" becomes "9999": a run whose end is not recorded is not
// reported as a success.
void REPROC_HIST_END();

// The parent row's processing type for a request's direction and partner type (both
// compared with blanks removed): "01" receive from an assembly maker, "02" send to one,
// "03" every other.
std::string parent_proc_type(const std::string& direction, const std::string& partner_type);

}  // namespace jobs
