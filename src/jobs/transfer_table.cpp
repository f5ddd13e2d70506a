#include "jobs/transfer_table.h"

#include "jobs/transfer_file_copy.h"
#include "jobs/transfer_mail.h"

namespace jobs {

CommTransfers COMM_TRANSFERS;

void COMM_TRANSFERS_RESET() {
    COMM_TRANSFERS.COMM_PKG_RUN = COMM_PKG_RUN;
    COMM_TRANSFERS.FILE_COPY_TRANSFER = FILE_COPY_TRANSFER;
    COMM_TRANSFERS.MAIL_TRANSFER = MAIL_TRANSFER;
    COMM_TRANSFERS.MANUAL_FILE_TRANSFER = MANUAL_FILE_TRANSFER;
}

namespace {
// The program starts with its own transfers installed.
const bool installed = (COMM_TRANSFERS_RESET(), true);
}  // namespace

}  // namespace jobs
