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
#include "core/database.h"
#include "core/name_checks.h"
#include "core/settings.h"
#include "core/sjis_text.h"
#include "jobs/conversion_step.h"
#include "jobs/edi_control.h"
#include "jobs/job.h"
#include "jobs/work_files.h"
#include "platform/file_list.h"

namespace jobs {
namespace fs = std::filesystem;

namespace {

struct ReceiveRun {
    std::string center_code;
    std::int32_t run = 0;
    std::string partner_type;  // of the center's control row, as stored
    std::string cii_file;      // EDIINFIL/{SEQ8}_RCV_{CENTER12}.CII
};

// The run's received XML documents, as full paths: the receive folder's first, then those of
// EDIINFIL, each folder's by name.
std::vector<std::string> received_documents(const std::string& receive_folder,
                                            const ReceiveRun& r) {
    const std::string pattern =
        "^" + core::REGEX_ESCAPE(received_stem(r.run, r.center_code)) + ".*\\.XML$";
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
        core::BRANCH_START_REC step = conversion_step(r.run, "R", r.partner_type, r.center_code);
        core::XML_CONV_BRANCH_ADD(document, step);
        if (step.RESULT != "0000") {
            endCode = "9999";
            return false;
        }
        clear_conversion_results();
        conversion::XML_CODEC_MAIN(document, r.cii_file, r.run);
        const conversion::ConversionContext& ctx = conversion::CONVERSION;
        const std::string code = conversion_code();
        if (!close_conversion_step(step, code, ctx.XML_GROUP_BPID, ctx.XML_GROUP_INFO_CLASS,
                                   document)) {
            endCode = "9999";
            return false;
        }
        failed = failed || code != "0000";
    }
    if (failed) endCode = "7200";
    return !failed;
}

// The step "31": the CII message file into local record files, one per information class.
void cii_to_local(const ReceiveRun& r, std::string& endCode) {
    core::BRANCH_START_REC step = conversion_step(r.run, "R", r.partner_type, r.center_code);
    core::LOCAL_CONV_BRANCH_ADD(r.cii_file, step);
    if (step.RESULT != "0000") {
        endCode = "9999";
        return;
    }
    const std::string local_file =
        in_folder(core::SETTING.EDIINFIL, received_stem(r.run, r.center_code) + ".LOC");
    clear_conversion_results();
    std::string code;
    conversion::CII_CODEC_MAIN(r.center_code, r.run, "2", r.cii_file, local_file, code);
    const conversion::ConversionContext& ctx = conversion::CONVERSION;
    const bool recorded =
        close_conversion_step(step, code, ctx.GROUP_BPID, ctx.GROUP_INFO_CLASS, r.cii_file);
    endCode = recorded && code == "0000" ? "0000" : "9999";
}

void receive_convert(const std::string& centerCode, std::int32_t runNumber, std::string& endCode) {
    ReceiveRun r{centerCode, runNumber, {}, {}};
    std::string receive_folder;
    bool xml_partner = false;
    {
        auto row = EDI_CONTROL_READ(centerCode);
        if (!row) {
            endCode = "9999";
            return;
        }
        receive_folder = core::NVL_TRIM((*row)["VMX受信ファイルパス"], "");
        xml_partner = stored_text(*row, "送受信データ形式") == "X";
        r.partner_type = stored_text(*row, "相手先種別");
    }
    if (core::SETTING.EDIINFIL.empty()) {
        JOB_LOG("RECEIVE_CONVERT_JOB: EDIINFIL is not set");
        endCode = "9999";
        return;
    }
    r.cii_file = in_folder(core::SETTING.EDIINFIL, received_stem(runNumber, centerCode) + ".CII");

    if (xml_partner) {
        const std::vector<std::string> documents = received_documents(receive_folder, r);
        std::error_code ec;
        if (documents.empty() && !fs::is_regular_file(r.cii_file, ec)) {
            endCode = "7200";
            return;
        }
        if (!documents.empty() && !documents_to_cii(documents, r, endCode)) return;
    }
    cii_to_local(r, endCode);
}

}  // namespace

void RECEIVE_CONVERT_JOB(const std::string& centerCode, std::int32_t runNumber,
                         std::string& endCode) {
    endCode = "0000";
    run_guarded("RECEIVE_CONVERT_JOB", endCode,
                [&] { receive_convert(centerCode, runNumber, endCode); });
}

}  // namespace jobs
