/*
 * Wraps one translator run in the steps that its jobs share, reporting through the globals
 * JOB_END_CODE and JOB_DETAIL_CODE. run_translator_job resets these codes and runs the body under
 * a guard; within it, job_partners yields the companies to work for. status_file_removed belongs
 * before the translator starts and status_after_run after it. The lines then go one by one to
 * take_status_line until it returns false.
 */
#include "jobs/translator_steps.h"

#include <filesystem>

#include "core/file_helpers.h"
#include "core/startup.h"
#include "jobs/end_codes.h"
#include "jobs/job.h"
#include "jobs/job_step.h"
#include "jobs/translator_run.h"
#include "jobs/translator_status.h"

namespace jobs {

bool status_file_removed(const std::string& folder) {
    const std::string path = translator_path(folder, STATUS_FILE_NAME);
    const std::int16_t result = core::FILE_DELETE(path);
    // Results 0 and 1 both let the run go on; any other stops it, as a leftover file could pass
    // for the new run's status.
    if (result == 0 || result == 1) return true;
    JOB_LOG("the earlier status file " + path + " cannot be deleted");
    JOB_END_CODE = end_code::TranslatorFailed;
    JOB_DETAIL_CODE = detail_code::NoStatusFile;
    return false;
}

std::optional<std::vector<std::string>> status_after_run(const std::string& folder) {
    const std::string path = translator_path(folder, STATUS_FILE_NAME);
    std::error_code ec;
    // Existence is tested apart from reading because the two failures carry different codes; an
    // unreadable file leaves JOB_DETAIL_CODE as it was. A file of zero length gives an empty list,
    // not a missing one.
    if (!std::filesystem::exists(path, ec)) {
        JOB_LOG("the translator left no status file " + path);
        JOB_END_CODE = end_code::TranslatorFailed;
        JOB_DETAIL_CODE = detail_code::NoStatusFile;
        return std::nullopt;
    }
    std::optional<std::vector<std::string>> lines = status_file_lines(path);
    if (!lines) {
        JOB_LOG("the status file " + path + " cannot be read");
        JOB_END_CODE = end_code::Failure;
    }
    return lines;
}

bool take_status_line(const std::string& line, core::HIST_END_REC& end,
                      const std::string& partner_code,
                      const std::function<std::string(const std::string&)>& file_name) {
    TRANSLATOR_STATUS_REC rec;
    // The returned number is not needed, since each failure also shows in JOB_END_CODE. The parse
    // never clears that code, so after one failed line later lines copy no counts unless the
    // caller resets it.
    TRANSLATOR_STATUS_PARSE(line, rec, JOB_END_CODE);
    // The end line leaves the end record untouched, but its result has already gone into
    // JOB_END_CODE: a result of "01" makes it "9999" although false is returned.
    if (rec.種別 == "1") return false;
    if (JOB_END_CODE != end_code::Failure) {
        const std::optional<std::int32_t> in = status_count(rec.入力レコード数);
        const std::optional<std::int32_t> out = status_count(rec.出力レコード数);
        // Both counts must convert before any field is assigned, so the record never mixes the
        // values of two lines.
        if (in && out) {
            end.相手先企業コード = partner_code;
            end.取引情報区分 = rec.情報区分;
            end.入力レコード数 = *in;
            end.出力レコード数 = *out;
            end.ファイル名 = file_name(rec.情報区分);
            JOB_END_CODE = end_code::Success;  // the parse let only a zero result through
        } else {
            JOB_END_CODE = end_code::Failure;
        }
    }
    end.終了コード = JOB_END_CODE;
    end.詳細コード = JOB_DETAIL_CODE;
    return true;
}

void close_failed_step(const core::BRANCH_START_REC& step) {
    core::HIST_END_REC end;
    end.終了コード = end_code::Failure;
    // An exception from close_step must not replace the failure already being handled.
    try {
        close_step(step, end);
    } catch (const std::exception&) {
        // The job's boundary reports the failure that brought it here.
    }
}

std::optional<std::vector<std::string>> job_partners(const char* job_name, PartnerLookup lookup,
                                                     const std::vector<std::string>& list,
                                                     const JobRun& run, std::string& endCode) {
    // list refers to the container that the lookup fills, so it holds this center's partners only
    // after this call.
    lookup(run.center_code, JOB_END_CODE, JOB_DETAIL_CODE);
    if (JOB_END_CODE == end_code::NoPartner) {
        endCode = end_code::NoPartner;
        return std::nullopt;
    }
    // All codes are checked before any is used, so one bad code stops the job before its first
    // partner.
    for (const std::string& p : list) {
        if (core::is_safe_operator_code(p)) continue;
        JOB_LOG(std::string(job_name) + ": the partner code \"" + p +
                "\" of FL1915センタ利用企業マスタ cannot stand in a parameter line; nothing is "
                "run");
        JOB_END_CODE = endCode = end_code::Failure;
        return std::nullopt;
    }
    // The return copies the list; a later lookup that refills it does not change the partners of
    // this job.
    return list;
}

void run_translator_job(const char* job_name, const std::string& centerCode, std::int32_t runNumber,
                        std::string& endCode,
                        const std::function<void(const JobRun&, std::string&)>& body) {
    // The codes are globals and would otherwise carry the previous job's outcome into this one.
    JOB_END_CODE = end_code::Success;
    JOB_DETAIL_CODE = detail_code::None;
    endCode = end_code::Success;
    run_guarded(job_name, endCode, [&] { body(JobRun{centerCode, runNumber, {}}, endCode); });
}

}  // namespace jobs
