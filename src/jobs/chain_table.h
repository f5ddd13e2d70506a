// The chains of jobs that a re-processed step runs, chosen by the step's processing type and
// partner type, and the jobs they name. The jobs are installed in CHAIN_JOBS so that tests
// can put recording jobs in their place; a later job plugs in by its default there.
#pragma once

#include <string>
#include <vector>

#include "jobs/job.h"

namespace jobs {

struct ChainJobs {
    Job ASSEMBLY_RECEIVE_JOB, MATERIAL_RECEIVE_JOB;
    Job RECEIVE_CONVERT_JOB, SEND_CONVERT_JOB;
    Job ASSEMBLY_REGISTER_JOB, MATERIAL_REGISTER_JOB;
    Job ASSEMBLY_EXTRACT_JOB, MATERIAL_EXTRACT_JOB;
    Job ASSEMBLY_SEND_JOB, MATERIAL_SEND_JOB;
};

// The jobs the chains run.
extern ChainJobs CHAIN_JOBS;
// Puts the program's own jobs into CHAIN_JOBS (the state at start; tests restore it).
void CHAIN_JOBS_RESET();

// One element of a chain: a job of CHAIN_JOBS, or the renumbering of the step's work file
// (RENUMBER, no job).
using ChainElement = Job ChainJobs::*;
inline constexpr ChainElement RENUMBER = nullptr;

// The chain for the trimmed processing type and partner type; nullptr when the table does
// not serve the pair (a type outside the table, or a partner type other than "1" and "2"
// for "10", "42", "41" and "20"), so that no run is opened for it.
const std::vector<ChainElement>* CHAIN_FOR(const std::string& proc_type,
                                           const std::string& partner_type);

// The name of a chain element as the log and the tests write it ("RENUMBER" for the
// renumbering).
std::string chain_element_name(ChainElement element);

}  // namespace jobs
