// The file-copy transfer of the material makers, whose communication package runs on its
// own: a send copies the run's message file to the file the package sends from, a receive
// moves the file the package received into the receive work folder. And the data-format
// letter of a partner as the work file's extension.
#pragma once

#include <string>

#include "jobs/transfer_rec.h"

namespace jobs {

// The extension of the work file for a partner's data-format letter (blanks around it
// removed): "CII" for "C", "c", "Ｃ", "ｃ"; "XML" for "X", "x", "Ｘ", "ｘ"; "Err" for
// anything else, the empty text included.
std::string DATA_FORMAT_EXT(const std::string& letter);

// Copies the run's work file (EDIOUTFIL/{SEQ8}_SND_{CENTER12}.{ext}) to the package-side
// file Pi_相手先メールアドレス for a send (送受信種別 "S", "s", "Ｓ", "ｓ"), or moves the
// package-side file to the work file (EDIINFIL/{SEQ8}_RCV_{CENTER12}.{ext}) for a receive
// ("R", "r", "Ｒ", "ｒ"), each replacing a file there through a temporary file. RESULT "0000"
// when done; "9999" for an unknown direction or data format, a center code that cannot stand
// inside a file name (more than twelve characters among them), a missing source, a missing
// or unwritable target folder, or a package-side path naming the work file itself. The
// package-side path has the blanks around it removed. A failed send leaves the work file, a
// failed receive the package-side file where it was.
void FILE_COPY_TRANSFER(XFER_REC& request);

}  // namespace jobs
