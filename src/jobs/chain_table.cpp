// The chain table: for each processing type the elements for an assembly maker ("1"), a
// material maker ("2") and any other partner type. "10" and "42" start by fetching or
// producing new files and need a known partner type; so do "41" and "20", whose chain for
// any other partner type would be the renumbering alone, registering or sending nothing. The
// conversions start from the step's work file, which the renumbering gives to the new run.
#include "jobs/chain_table.h"

#include <utility>

#include "jobs/receive_comm_job.h"
#include "jobs/receive_convert_job.h"
#include "jobs/send_comm_job.h"
#include "jobs/send_convert_job.h"
#include "jobs/translator_jobs.h"

namespace jobs {
namespace {

using C = ChainJobs;

struct ChainRow {
    std::vector<std::string> proc_types;
    std::vector<ChainElement> assembly, material, other;
    bool other_served;
};

const std::vector<ChainRow>& chain_rows() {
    static const std::vector<ChainRow> rows = {
        {{"10"},
         {&C::ASSEMBLY_RECEIVE_JOB, &C::RECEIVE_CONVERT_JOB, &C::ASSEMBLY_REGISTER_JOB},
         {&C::MATERIAL_RECEIVE_JOB, &C::RECEIVE_CONVERT_JOB, &C::MATERIAL_REGISTER_JOB},
         {},
         false},
        {{"42"},
         {&C::ASSEMBLY_EXTRACT_JOB, &C::SEND_CONVERT_JOB, &C::ASSEMBLY_SEND_JOB},
         {&C::MATERIAL_EXTRACT_JOB, &C::SEND_CONVERT_JOB, &C::MATERIAL_SEND_JOB},
         {},
         false},
        {{"31", "34"},
         {RENUMBER, &C::RECEIVE_CONVERT_JOB, &C::ASSEMBLY_REGISTER_JOB},
         {RENUMBER, &C::RECEIVE_CONVERT_JOB, &C::MATERIAL_REGISTER_JOB},
         {RENUMBER, &C::RECEIVE_CONVERT_JOB},
         true},
        {{"32", "33"},
         {RENUMBER, &C::SEND_CONVERT_JOB, &C::ASSEMBLY_SEND_JOB},
         {RENUMBER, &C::SEND_CONVERT_JOB, &C::MATERIAL_SEND_JOB},
         {RENUMBER, &C::SEND_CONVERT_JOB},
         true},
        {{"41"},
         {RENUMBER, &C::ASSEMBLY_REGISTER_JOB},
         {RENUMBER, &C::MATERIAL_REGISTER_JOB},
         {},
         false},
        {{"20"}, {RENUMBER, &C::ASSEMBLY_SEND_JOB}, {RENUMBER, &C::MATERIAL_SEND_JOB}, {}, false},
    };
    return rows;
}

// Every job of CHAIN_JOBS with its name and the program's own job for it: a new job changes
// its line here and nothing else.
struct InstalledJob {
    ChainElement member;
    const char* name;
    Job job;  // empty: a job the program does not have (job_not_available)
};

const std::vector<InstalledJob>& installed_jobs() {
    static const std::vector<InstalledJob> jobs = {
        {&C::ASSEMBLY_RECEIVE_JOB, "ASSEMBLY_RECEIVE_JOB", ASSEMBLY_RECEIVE_JOB},
        {&C::MATERIAL_RECEIVE_JOB, "MATERIAL_RECEIVE_JOB", MATERIAL_RECEIVE_JOB},
        {&C::RECEIVE_CONVERT_JOB, "RECEIVE_CONVERT_JOB", RECEIVE_CONVERT_JOB},
        {&C::SEND_CONVERT_JOB, "SEND_CONVERT_JOB", SEND_CONVERT_JOB},
        {&C::ASSEMBLY_REGISTER_JOB, "ASSEMBLY_REGISTER_JOB", ASSEMBLY_REGISTER_JOB},
        {&C::MATERIAL_REGISTER_JOB, "MATERIAL_REGISTER_JOB", MATERIAL_REGISTER_JOB},
        {&C::ASSEMBLY_EXTRACT_JOB, "ASSEMBLY_EXTRACT_JOB", ASSEMBLY_EXTRACT_JOB},
        {&C::MATERIAL_EXTRACT_JOB, "MATERIAL_EXTRACT_JOB", MATERIAL_EXTRACT_JOB},
        {&C::ASSEMBLY_SEND_JOB, "ASSEMBLY_SEND_JOB", ASSEMBLY_SEND_JOB},
        {&C::MATERIAL_SEND_JOB, "MATERIAL_SEND_JOB", MATERIAL_SEND_JOB},
    };
    return jobs;
}

}  // namespace

ChainJobs CHAIN_JOBS;

void CHAIN_JOBS_RESET() {
    for (const InstalledJob& j : installed_jobs()) {
        CHAIN_JOBS.*j.member = j.job ? j.job : job_not_available(j.name);
    }
}

namespace {
// The program starts with its own jobs installed.
const bool installed = (CHAIN_JOBS_RESET(), true);
}  // namespace

const std::vector<ChainElement>* CHAIN_FOR(const std::string& proc_type,
                                           const std::string& partner_type) {
    for (const ChainRow& row : chain_rows()) {
        for (const std::string& p : row.proc_types) {
            if (p != proc_type) continue;
            if (partner_type == "1") return &row.assembly;
            if (partner_type == "2") return &row.material;
            return row.other_served ? &row.other : nullptr;
        }
    }
    return nullptr;
}

std::string chain_element_name(ChainElement element) {
    if (element == RENUMBER) return "RENUMBER";
    for (const InstalledJob& j : installed_jobs()) {
        if (j.member == element) return j.name;
    }
    return "?";
}

}  // namespace jobs
