// The four transfers the communication jobs choose from by a center's transfer method: the
// communication package, the file copy to and from the package's paths, the mail and the
// manual hand-over. They are installed in COMM_TRANSFERS so that tests can put recording
// transfers in their place; COMM_TRANSFERS_RESET puts the program's own ones back.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "jobs/transfer_comm.h"
#include "jobs/transfer_handover.h"
#include "jobs/transfer_rec.h"

namespace jobs {

struct CommTransfers {
    // The package run (the request's 状態 tells the outcome) with the package-side file.
    std::function<std::int16_t(COMM_REQ_REC&, const std::string&)> COMM_PKG_RUN;
    // The file copy (RESULT tells the outcome).
    std::function<void(XFER_REC&)> FILE_COPY_TRANSFER;
    // The mail transfer (RESULT tells the outcome).
    std::function<std::int16_t(XFER_REC&)> MAIL_TRANSFER;
    // The manual hand-over (RESULT tells the outcome).
    std::function<void(HANDOVER_REC&)> MANUAL_FILE_TRANSFER;
};

// The transfers the jobs use.
extern CommTransfers COMM_TRANSFERS;
// Puts the program's own transfers into COMM_TRANSFERS (the state at start; tests restore it).
void COMM_TRANSFERS_RESET();

}  // namespace jobs
