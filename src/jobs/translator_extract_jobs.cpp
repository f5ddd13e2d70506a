// The extraction jobs: one translator pass per partner company of the center, each with the
// same parameter-file and status-file names. The status file is removed before every pass,
// so a pass whose translator writes none never reads the previous pass's file, and a failed
// pass fails the job even when a later pass succeeds.
#include "core/settings.h"
#include "jobs/end_codes.h"
#include "jobs/job.h"
#include "jobs/job_step.h"
#include "jobs/translator_jobs.h"
#include "jobs/translator_partners.h"
#include "jobs/translator_run.h"
#include "jobs/translator_steps.h"
#include "jobs/work_files.h"
#include "platform/operator_port.h"

namespace jobs {
namespace {

// The local record file the parameter file has the translator write for a class, in
// EDIOUTFIL, where the send conversion takes it.
std::string extracted_file(const JobRun& r, const std::string& info_class) {
    return in_folder(core::SETTING.EDIOUTFIL,
                     send_stem(r.run, r.center_code) + info_class + ".LOC");
}

// The first failing pass's code is kept; a later good pass does not hide it.
void note_pass(std::string& endCode, const std::string& pass_code) {
    if (endCode == end_code::Success) endCode = pass_code;
}

// One assembly-maker pass after its parameter file is written: the pass's end code.
std::string assembly_pass(const JobRun& r, const std::string& partner) {
    const std::string status_folder = core::SETTING.JVSTPATH;
    if (!status_file_removed(status_folder)) return JOB_END_CODE;
    platform::port().show_busy_window();
    ASSEMBLY_EXTRACT_TRANSLATOR_RUN(JOB_END_CODE, JOB_DETAIL_CODE);
    platform::port().show_busy_window();
    if (JOB_END_CODE != end_code::Success) return end_code::TranslatorFailed;
    const std::optional<std::vector<std::string>> lines = status_after_run(status_folder);
    if (!lines) return JOB_END_CODE;
    core::HIST_END_REC end;
    auto file_name = [&](const std::string& c) { return extracted_file(r, c); };
    for (const std::string& line : *lines) {
        if (!take_status_line(line, end, partner, file_name)) break;
        const core::BRANCH_START_REC step = open_step(r, "S", "1", "42");
        bool written = false;
        if (step_opened(step)) close_step(step, end, &written);
        if (!written) return end_code::Failure;
    }
    return end_code::Success;
}

void assembly_extract(const JobRun& r, std::string& endCode) {
    STATUS_FILE_NAME = "/" + SEQ8(r.run) + "_K_OUT_STATUS.TXT";
    const std::optional<std::vector<std::string>> partners =
        job_partners("ASSEMBLY_EXTRACT_JOB", ASSEMBLY_EXTRACT_PARTNERS_GET,
                     ASSEMBLY_EXTRACT_PARTNERS, r, endCode);
    if (!partners) return;
    for (const std::string& p : *partners) {
        PARAM_FILE_NAME = "/EDI" + SEQ8(r.run) + ".INI";
        if (!ASSEMBLY_EXTRACT_PARAM_WRITE(r.center_code, r.run, p)) {
            note_pass(endCode, JOB_END_CODE);  // the same for every later pass
            return;
        }
        note_pass(endCode, assembly_pass(r, p));
    }
}

// One material-maker pass with its open row: the pass's end code.
std::string material_pass(const JobRun& r, const std::string& partner,
                          const core::BRANCH_START_REC& step, bool& stop) {
    core::HIST_END_REC end;
    auto close = [&](const std::string& code, const std::string& detail) {
        end.終了コード = code;
        end.詳細コード = detail;
        bool written = false;
        const std::string recorded = close_step(step, end, &written);
        return written ? std::string(end_code::Success) : recorded;
    };
    PARAM_FILE_NAME = "/EDI" + SEQ8(r.run) + ".INI";
    if (!MATERIAL_EXTRACT_PARAM_WRITE(r.center_code, r.run, partner)) {
        stop = true;  // a value or setting that fails fails every later pass too
        const std::string code = JOB_END_CODE;
        close(JOB_END_CODE, JOB_DETAIL_CODE);
        return code;
    }
    const std::string status_folder = core::SETTING.JVSTPATH;
    if (!status_file_removed(status_folder)) {
        close(JOB_END_CODE, JOB_DETAIL_CODE);
        return end_code::TranslatorFailed;
    }
    MATERIAL_EXTRACT_TRANSLATOR_RUN(JOB_END_CODE, JOB_DETAIL_CODE);
    if (JOB_END_CODE != end_code::Success) {
        close(end_code::TranslatorFailed, detail_code::TranslatorRunFailed);
        return end_code::TranslatorFailed;
    }
    const std::optional<std::vector<std::string>> lines = status_after_run(status_folder);
    if (!lines) {
        const std::string code = JOB_END_CODE;
        close(JOB_END_CODE, JOB_DETAIL_CODE);
        return code;
    }
    // Every line before the end line goes into the pass's one row; the row is closed once,
    // with what the last of them left (also when there is none).
    end.終了コード = JOB_END_CODE;
    end.詳細コード = JOB_DETAIL_CODE;
    auto file_name = [&](const std::string& c) { return extracted_file(r, c); };
    for (const std::string& line : *lines) {
        if (!take_status_line(line, end, partner, file_name)) break;
    }
    return close(end.終了コード, end.詳細コード);
}

void material_extract(const JobRun& r, std::string& endCode) {
    STATUS_FILE_NAME = "/" + SEQ8(r.run) + "_Z_OUT_STATUS.TXT";
    const std::optional<std::vector<std::string>> partners =
        job_partners("MATERIAL_EXTRACT_JOB", MATERIAL_EXTRACT_PARTNERS_GET,
                     MATERIAL_EXTRACT_PARTNERS, r, endCode);
    if (!partners) return;
    for (const std::string& p : *partners) {
        const core::BRANCH_START_REC step = open_step(r, "S", "2", "42");
        if (!step_opened(step)) {
            note_pass(endCode, end_code::Failure);
            continue;
        }
        bool stop = false;
        try {
            note_pass(endCode, material_pass(r, p, step, stop));
        } catch (const std::exception&) {
            close_failed_step(step);
            throw;
        }
        if (stop) return;
    }
}

}  // namespace

void ASSEMBLY_EXTRACT_JOB(const std::string& centerCode, std::int32_t runNumber,
                          std::string& endCode) {
    run_translator_job("ASSEMBLY_EXTRACT_JOB", centerCode, runNumber, endCode, assembly_extract);
}

void MATERIAL_EXTRACT_JOB(const std::string& centerCode, std::int32_t runNumber,
                          std::string& endCode) {
    run_translator_job("MATERIAL_EXTRACT_JOB", centerCode, runNumber, endCode, material_extract);
}

}  // namespace jobs
