// File operations of the transfer jobs and the converters with the results their callers
// test: delete by wildcard, move without risking the only copy, copy in two forms, rename that
// never replaces.
// They hold no state and report failures by their results.
#pragma once

#include <cstdint>
#include <string>

namespace core {

// Deletes every regular file that matches the path (wildcards * and ? in its last part;
// hidden and read-only files included): 1 when none matches, 0 when all are deleted,
// 9 when a deletion fails.
std::int16_t FILE_DELETE(const std::string& path);

// Moves a file: 1 when the source does not exist (nothing touched); else copies it to the
// destination, replacing an existing file there, and deletes the source: 0. 9 when the copy
// or the deletion fails (a copy already in place stays), when the destination is a folder,
// or when source and destination are the same file (the only copy is never put at risk).
// The copy is written to a temporary file beside the destination and renamed into place,
// so a failed copy never leaves a half-written destination.
std::int16_t FILE_MOVE(const std::string& source, const std::string& destination);

// Renames a file as Windows does: fails (false) when the destination already exists, so a
// rename never replaces another file; also false when the source is missing or the rename
// fails. For the work-file renumbering of the jobs.
bool FILE_RENAME_NO_REPLACE(const std::string& source, const std::string& destination);

// Copies a file through a temporary file in the destination's folder renamed into place, so
// a failed copy never leaves a partial file under the destination's name. The no-replace
// form never touches an existing destination (the restore of archived work files); the
// replace form puts the copy over it (the transfers). 0 copied; 1 the source does not exist;
// 9 the copy failed (an existing destination for the no-replace form, a missing or unwritable
// folder, a folder as source). `reason`, when given, gets the system's text for 1 and 9.
std::int16_t FILE_COPY_NO_REPLACE(const std::string& source, const std::string& destination,
                                  std::string* reason = nullptr);
std::int16_t FILE_COPY_REPLACE(const std::string& source, const std::string& destination,
                               std::string* reason = nullptr);

}  // namespace core
