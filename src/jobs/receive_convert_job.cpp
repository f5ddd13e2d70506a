// Received XML documents are looked for by whole name, {SEQ8}_RCV_{CENTER12}, anything,
// ".XML" in any case, in the center's receive folder of the package and in EDIINFIL, where
// the transfers and a re-run's renumbering put them. The CII message file and the local
// record files are in EDIINFIL.
#include "jobs/receive_convert_job.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "conversion/cii_codec.h"
#include "conversion/conversion_context.h"
#include "conversion/xml_codec.h"
#include "core/name_checks.h"
#include "core/settings.h"
#include "core/sjis_text.h"
#include "jobs/conversion_step.h"
#include "jobs/end_codes.h"
#include "jobs/job.h"
#include "jobs/job_run.h"
#include "jobs/job_step.h"
#include "jobs/work_files.h"
#include "platform/file_list.h"
#include "platform/text.h"

namespace jobs {
namespace fs = std::filesystem;

namespace {

struct ReceiveRun {
    JobRun job;
    std::string cii_file;  // EDIINFIL/{SEQ8}_RCV_{CENTER12}.CII
};

// The run's received XML documents, as full paths: the receive folder's first, then those of
// EDIINFIL, each folder's by name.
std::vector<std::string> received_documents(const std::string& receive_folder,
                                            const ReceiveRun& r) {
    const std::string pattern =
        "^" + core::REGEX_ESCAPE(received_stem(r.job.run, r.job.center_code)) + ".*\\.XML$";
    std::vector<std::string> folders;
    std::error_code ec;
    if (!receive_folder.empty() && fs::is_directory(receive_folder, ec)) {
        folders.push_back(receive_folder);
    }
    if (folders.empty() || !same_folder(folders.front(), core::SETTING.EDIINFIL)) {
        folders.push_back(core::SETTING.EDIINFIL);
    }
    std::vector<std::string> paths;
    for (const std::string& folder : folders) {
        for (const std::string& name : platform::file_list::list_files(folder, "*")) {
            if (core::REGEX_MATCH(pattern, name)) paths.push_back(in_folder(folder, name));
        }
    }
    return paths;
}

// One step "34" per document, each adding its message groups to the run's CII message file;
// false, with the end code set, when a document failed ("7200") or a row was not written.
bool documents_to_cii(const std::vector<std::string>& documents, const ReceiveRun& r,
                      std::string& endCode) {
    bool failed = false;
    for (const std::string& document : documents) {
        core::BRANCH_START_REC step = open_conversion_step(Converter::Xml, r.job, "R", document);
        if (!step_opened(step)) {
            endCode = end_code::Failure;
            return false;
        }
        clear_conversion_results();
        conversion::XML_CODEC_MAIN(document, r.cii_file, r.job.run);
        const conversion::ConversionContext& ctx = conversion::CONVERSION;
        const std::string code = conversion_code();
        if (!close_conversion_step(step, code, ctx.XML_GROUP_BPID, ctx.XML_GROUP_INFO_CLASS,
                                   document)) {
            endCode = end_code::Failure;
            return false;
        }
        failed = failed || code != end_code::Success;
    }
    if (failed) endCode = end_code::ConversionFailed;
    return !failed;
}

// The step "31": the CII message file into local record files, one per information class.
void cii_to_local(const ReceiveRun& r, std::string& endCode) {
    core::BRANCH_START_REC step = open_conversion_step(Converter::Codec, r.job, "R", r.cii_file);
    if (!step_opened(step)) {
        endCode = end_code::Failure;
        return;
    }
    const std::string local_file =
        in_folder(core::SETTING.EDIINFIL, received_stem(r.job.run, r.job.center_code) + ".LOC");
    clear_conversion_results();
    std::string code;
    conversion::CII_CODEC_MAIN(r.job.center_code, r.job.run, "2", r.cii_file, local_file, code);
    const conversion::ConversionContext& ctx = conversion::CONVERSION;
    const bool recorded =
        close_conversion_step(step, code, ctx.GROUP_BPID, ctx.GROUP_INFO_CLASS, r.cii_file);
    endCode = recorded && code == end_code::Success ? end_code::Success : end_code::Failure;
}

void receive_convert(const std::string& centerCode, std::int32_t runNumber, std::string& endCode) {
    ReceiveRun r{{centerCode, runNumber, EDI_CONTROL_READ(centerCode)}, {}};
    if (!r.job.control) {
        endCode = end_code::Failure;
        return;
    }
    const std::string receive_folder(
        platform::trim_blanks(text_of(r.job.control->VMX受信ファイルパス)));
    const bool xml_partner = r.job.control->送受信データ形式 == "X";
    if (core::SETTING.EDIINFIL.empty()) {
        JOB_LOG("RECEIVE_CONVERT_JOB: EDIINFIL is not set");
        endCode = end_code::Failure;
        return;
    }
    r.cii_file = in_folder(core::SETTING.EDIINFIL, received_stem(runNumber, centerCode) + ".CII");

    if (xml_partner) {
        const std::vector<std::string> documents = received_documents(receive_folder, r);
        std::error_code ec;
        if (documents.empty() && !fs::is_regular_file(r.cii_file, ec)) {
            endCode = end_code::ConversionFailed;
            return;
        }
        if (!documents.empty() && !documents_to_cii(documents, r, endCode)) return;
    }
    cii_to_local(r, endCode);
}

}  // namespace

void RECEIVE_CONVERT_JOB(const std::string& centerCode, std::int32_t runNumber,
                         std::string& endCode) {
    endCode = end_code::Success;
    run_guarded("RECEIVE_CONVERT_JOB", endCode,
                [&] { receive_convert(centerCode, runNumber, endCode); });
}

}  // namespace jobs
