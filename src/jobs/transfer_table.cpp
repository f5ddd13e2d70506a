#include "jobs/transfer_table.h"

#include "jobs/end_codes.h"
#include "jobs/job.h"
#include "jobs/transfer_file_copy.h"
#include "jobs/work_files.h"

namespace jobs {

CommTransfers COMM_TRANSFERS;

namespace {

// A transfer this build does not have: it fails with "9999" and says so in the log, never
// reporting a transfer that did not happen.
template <typename Request>
void transfer_not_available(const char* name, Request& request) {
    JOB_LOG(std::string(name) + " is not available in this program yet; run " +
            serial_text(request.通番) + " ends with 9999");
    request.RESULT = end_code::Failure;
}

}  // namespace

void COMM_TRANSFERS_RESET() {
    COMM_TRANSFERS.COMM_PKG_RUN = [](COMM_REQ_REC& request, const std::string& path) {
        return COMM_PKG_RUN(request, path);
    };
    COMM_TRANSFERS.FILE_COPY_TRANSFER = [](XFER_REC& request) { FILE_COPY_TRANSFER(request); };
    COMM_TRANSFERS.MAIL_TRANSFER = [](XFER_REC& request) -> std::int16_t {
        transfer_not_available("MAIL_TRANSFER", request);
        return 9;
    };
    COMM_TRANSFERS.MANUAL_FILE_TRANSFER = [](HANDOVER_REC& request) {
        transfer_not_available("MANUAL_FILE_TRANSFER", request);
    };
}

namespace {
// The program starts with its own transfers installed.
const bool installed = (COMM_TRANSFERS_RESET(), true);
}  // namespace

}  // namespace jobs
