// Each program-wide variable of the jobs, as the program starts with it.
#include "jobs/program_state.h"

#include "jobs/chain_table.h"
#include "jobs/reproc_param.h"
#include "jobs/transfer_comm.h"
#include "jobs/transfer_table.h"
#include "jobs/translator_partners.h"
#include "jobs/translator_run.h"

namespace jobs {

void reset_state() {
    REPROC_PARAM = {};
    REPROC_SEQ = 0;
    CHAIN_JOBS_RESET();
    COMM_TRANSFERS_RESET();
    KEYIN_LINES = {};
    COMM_STATUS.clear();
    COMM_COUNT = 0;
    COMM_WORK_DIR.clear();
    // The translator's work variables and the partner lists of its jobs.
    for (std::string* v :
         {&PARAM_DIR, &REG_STATUS_DIR, &TRANS_CMDLINE, &TRANS_PROG_PATH, &HIST_FILE_DIR,
          &PARAM_FILE_NAME, &STATUS_FILE_NAME, &JOB_END_CODE, &JOB_DETAIL_CODE}) {
        v->clear();
    }
    ASSEMBLY_REGISTER_PARTNERS.clear();
    ASSEMBLY_REGISTER_PARTNER_COUNT = 0;
    ASSEMBLY_EXTRACT_PARTNERS.clear();
    ASSEMBLY_EXTRACT_PARTNER_COUNT = 0;
    MATERIAL_EXTRACT_PARTNERS.clear();
    MATERIAL_EXTRACT_PARTNER_COUNT = 0;
}

}  // namespace jobs
