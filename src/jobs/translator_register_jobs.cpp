// The registration jobs. The assembly makers' job runs the command line of JVCMDLINEKR on
// a parameter file of the run; the material makers' registration program takes no argument
// and finds its parameter file itself, and leaves one status file in STPATH.
#include <filesystem>

#include "core/settings.h"
#include "core/shell_wait.h"
#include "jobs/end_codes.h"
#include "jobs/job.h"
#include "jobs/job_step.h"
#include "jobs/translator_jobs.h"
#include "jobs/translator_partners.h"
#include "jobs/translator_run.h"
#include "jobs/translator_status.h"
#include "jobs/translator_steps.h"
#include "jobs/work_files.h"

namespace jobs {
namespace {

// The received local record file of a class, as the parameter file names it.
std::string received_file(const std::string& folder, const JobRun& r,
                          const std::string& info_class) {
    return in_folder(folder, received_stem(r.run, r.center_code) + info_class + ".LOC");
}

// Each stage runs only if the one before it succeeded: partner, parameter file, removal of the old
// status file, translator, status lines. STATUS_FILE_NAME is set first because the parameter file
// carries the status file's path.
void assembly_register(const JobRun& r, std::string& endCode) {
    STATUS_FILE_NAME = "/" + SEQ8(r.run) + "_K_IN_STATUS.TXT";
    // The partner code goes into the rows only, never into the parameter file.
    ASSEMBLY_REGISTER_PARTNERS_GET(r.center_code, JOB_END_CODE, JOB_DETAIL_CODE);
    // A failed read of the master gives this same code. Testing it here also keeps front() off an
    // empty list, and off the list of an earlier run.
    if (JOB_END_CODE == end_code::NoPartner) {
        endCode = end_code::NoPartner;
        return;
    }
    const std::string partner = ASSEMBLY_REGISTER_PARTNERS.front();
    PARAM_FILE_NAME = "/EDI" + SEQ8(r.run) + ".INI";
    const std::string status_folder = core::SETTING.JVSTPATH;
    // The old status file is removed only after the parameter file is written, and the translator
    // is not started if either fails.
    if (!ASSEMBLY_REGISTER_PARAM_WRITE(r.center_code, r.run, partner) ||
        !status_file_removed(status_folder)) {
        endCode = JOB_END_CODE;
        return;
    }
    ASSEMBLY_REGISTER_TRANSLATOR_RUN(JOB_END_CODE, JOB_DETAIL_CODE);
    if (JOB_END_CODE != end_code::Success) {
        JOB_END_CODE = end_code::TranslatorFailed;
        JOB_DETAIL_CODE = detail_code::TranslatorRunFailed;
        endCode = end_code::TranslatorFailed;
        return;
    }
    const std::optional<std::vector<std::string>> lines = status_after_run(status_folder);
    if (!lines) {
        endCode = JOB_END_CODE;
        return;
    }
    core::HIST_END_REC end;
    auto file_name = [&](const std::string& c) { return received_file(HIST_FILE_DIR, r, c); };
    for (const std::string& line : *lines) {
        // The end is seen before a row is opened, so no empty row is left for it.
        if (!take_status_line(line, end, partner, file_name)) break;
        const core::BRANCH_START_REC step = open_step(r, "R", "1", "41");
        // written stays false when the row did not open, so one test covers a failed open and a
        // failed close. The remaining lines then get no row.
        bool written = false;
        if (step_opened(step)) close_step(step, end, &written);
        if (!written) {
            endCode = end_code::Failure;
            return;
        }
    }
    // A failed status line does not end the loop; it shows here as "9999" in JOB_END_CODE, which
    // the job must pass on although every row was written.
    endCode = JOB_END_CODE == end_code::Failure ? end_code::Failure : end_code::Success;
}

// Fills and closes the row that material_register opened. Each return goes through close, so the
// row gets its end code on failures too; an exception is left to the caller.
void material_register_step(const JobRun& r, const core::BRANCH_START_REC& step,
                            std::string& endCode) {
    core::HIST_END_REC end;
    // Takes end and JOB_END_CODE as they are at the call, so both must be set before it. The job's
    // result is JOB_END_CODE if the row was written, otherwise the code from close_step.
    auto close = [&] {
        bool written = false;
        const std::string code = close_step(step, end, &written);
        endCode = written ? JOB_END_CODE : code;
    };
    PARAM_FILE_NAME = "/EDI" + SEQ8(r.run) + "_RCV" + r.center_code + ".TXT";
    // REG_STATUS_DIR gets its value from STPATH inside the writer, so the order of these two calls
    // matters: the other way round, the removal would work on the folder an earlier run left in
    // the variable, or on none.
    if (!MATERIAL_REGISTER_PARAM_WRITE(r.center_code, r.run) ||
        !status_file_removed(REG_STATUS_DIR)) {
        end.終了コード = JOB_END_CODE;
        end.詳細コード = JOB_DETAIL_CODE;
        return close();
    }
    // Only the result 9 counts as a program that cannot be run; any other result goes on, and the
    // status file decides.
    if (core::SHELL_WAIT(std::vector<std::string>{TRANS_PROG_PATH}, 1) == 9) {
        JOB_LOG("MATERIAL_REGISTER_JOB: the registration program \"" + TRANS_PROG_PATH +
                "\" cannot be run in " + core::package_folder());
        JOB_END_CODE = end_code::TranslatorFailed;
        JOB_DETAIL_CODE = detail_code::TranslatorRunFailed;
    } else {
        JOB_END_CODE = end_code::Success;
        JOB_DETAIL_CODE = detail_code::None;
        std::error_code ec;
        const std::string status = translator_path(REG_STATUS_DIR, STATUS_FILE_NAME);
        if (!std::filesystem::exists(status, ec)) {
            JOB_LOG("MATERIAL_REGISTER_JOB: the registration program left no status file " +
                    status);
            JOB_END_CODE = end_code::TranslatorFailed;
            JOB_DETAIL_CODE = detail_code::NoStatusFile;
        }
    }
    if (JOB_END_CODE != end_code::Success) {
        end.終了コード = JOB_END_CODE;
        end.詳細コード = JOB_DETAIL_CODE;
        return close();
    }
    TRANSLATOR_STATUS_REC rec;
    TRANSLATOR_STATUS_READ(REG_STATUS_DIR, rec, JOB_END_CODE);
    const std::optional<std::int32_t> in = status_count(rec.入力レコード数);
    const std::optional<std::int32_t> out = status_count(rec.出力レコード数);
    // Both counts must have a value before they are dereferenced below. If one has none, the row
    // gets "9999" and no company, class, counts or file name.
    if (JOB_END_CODE == end_code::Failure || !in || !out) {
        JOB_END_CODE = end_code::Failure;
        end.終了コード = end_code::Failure;
        return close();
    }
    end.相手先企業コード = rec.相手先企業コード;
    end.取引情報区分 = rec.情報区分;
    end.入力レコード数 = *in;
    end.出力レコード数 = *out;
    // Under EDIINFIL, where the received local record files are, so that a re-run finds it.
    end.ファイル名 = received_file(core::SETTING.EDIINFIL, r, rec.情報区分);
    end.終了コード = JOB_END_CODE;
    close();
}

void material_register(const JobRun& r, std::string& endCode) {
    STATUS_FILE_NAME = "/" + SEQ8(r.run) + "_Z_IN_STATUS.TXT";
    // The row is opened before any other work, so a refused parameter file or a failed start is
    // recorded too.
    const core::BRANCH_START_REC step = open_step(r, "R", "2", "41");
    if (!step_opened(step)) {
        endCode = end_code::Failure;
        return;
    }
    // Without this an exception would leave the row open; it is closed as failed and the exception
    // goes on to the caller.
    try {
        material_register_step(r, step, endCode);
    } catch (const std::exception&) {
        close_failed_step(step);
        throw;
    }
}

}  // namespace

void ASSEMBLY_REGISTER_JOB(const std::string& centerCode, std::int32_t runNumber,
                           std::string& endCode) {
    run_translator_job("ASSEMBLY_REGISTER_JOB", centerCode, runNumber, endCode, assembly_register);
}

void MATERIAL_REGISTER_JOB(const std::string& centerCode, std::int32_t runNumber,
                           std::string& endCode) {
    run_translator_job("MATERIAL_REGISTER_JOB", centerCode, runNumber, endCode, material_register);
}

}  // namespace jobs
