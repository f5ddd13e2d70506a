// Gives the work file of a re-processed step to the new run: the old run's number in its
// name becomes the new one, inside the work folder of the request's direction.
#pragma once

#include <string>

namespace jobs {

// Finds the step's work file and renames it from REPROC_PARAM.通番 to REPROC_SEQ. The
// recorded name is taken literally (blanks around it removed) and must name a regular file
// inside the work folder (EDIINFIL when the request's 送受信種別 is exactly "R", else
// EDIOUTFIL); an empty name takes the first file by name that begins with the old number.
// A missing file sets the 終了コード of REPROC_PARAM to "5100" with the message to restore
// the EDI files first; a file outside the work folder, a name without the old number, or a
// new name that exists already sets "5100" without a message and renames nothing. On
// success the 終了コード is left as it was.
void REPROC_FILE_RENUMBER(const std::string& fileName);

}  // namespace jobs
