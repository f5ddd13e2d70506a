// Gives the work file of a re-processed step to the new run: the old run's number in its
// name becomes the new one, inside the work folder of the request's direction.
#pragma once

#include <string>

namespace jobs {

// Finds the step's work file and renames it from REPROC_PARAM.通番 to REPROC_SEQ. The
// recorded name is taken literally (blanks around it removed) and must name a regular file
// inside the work folder (EDIINFIL when the request's 送受信種別 is exactly "R", else
// EDIOUTFIL) or, for a "34" step, inside the center's VMX受信ファイルパス; the file keeps its
// folder. An empty name takes the first file by name in the work folder that begins with the
// old number. A missing file sets the 終了コード of REPROC_PARAM to "5100" with the message to
// restore the EDI files first; a file outside those folders or a name without the old number
// sets "5100" with a message naming the file and the reason; a new name that exists already
// sets "5100" with a log line. Nothing is renamed then. On success the 終了コード is left as
// it was. Throws platform::odbc::Error when the center's row cannot be read.
void REPROC_FILE_RENUMBER(const std::string& fileName);

}  // namespace jobs
