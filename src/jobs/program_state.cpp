// Each program-wide variable of the jobs, as the program starts with it.
#include "jobs/program_state.h"

#include "jobs/chain_table.h"
#include "jobs/reproc_param.h"
#include "jobs/transfer_comm.h"

namespace jobs {

void reset_state() {
    REPROC_PARAM = {};
    REPROC_SEQ = 0;
    CHAIN_JOBS_RESET();
    KEYIN_LINES = {};
    COMM_STATUS.clear();
    COMM_COUNT = 0;
    COMM_WORK_DIR.clear();
}

}  // namespace jobs
