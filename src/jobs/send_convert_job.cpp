// The translator's output without a run number, SND_{CENTER12}9001.LOC, is first given the
// run's number, but only in a run whose chain ran the extraction that wrote it: another
// run's re-run must not send another extraction's data. The run's CII message file is
// written anew under a temporary name beside it and put in place only when every local record
// file converted, so that an earlier attempt's output is never read as input or added to, and
// a failed conversion never destroys the copy there is.
#include "jobs/send_convert_job.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "conversion/cii_codec.h"
#include "conversion/conversion_context.h"
#include "conversion/xml_codec.h"
#include "core/file_helpers.h"
#include "core/history_queries.h"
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

struct SendRun {
    JobRun job;
    std::string folder;    // EDIOUTFIL
    std::string cii_file;  // EDIOUTFIL/{SEQ8}_SND_{CENTER12}.CII
};

// True when the run's chain ran the extraction: the run has a step "42" in the history.
bool extraction_ran(const SendRun& s) {
    for (const core::HistoryStep& step : core::run_steps(s.job.run)) {
        if (platform::trim_blanks(step.処理種別) == "42") return true;
    }
    return false;
}

// Gives SND_{CENTER12}9001.LOC the run's number when the run ran the extraction; false when
// a file of the new name exists or the rename fails.
bool number_translator_output(const SendRun& s) {
    const std::string name = "SND_" + core::PAD12_UNDERSCORE(s.job.center_code) + "9001.LOC";
    const std::string from = in_folder(s.folder, name);
    std::error_code ec;
    if (!fs::is_regular_file(from, ec)) return true;
    if (!extraction_ran(s)) {
        JOB_LOG("SEND_CONVERT_JOB: " + name + " is left alone: run " + SEQ8(s.job.run) +
                " ran no extraction");
        return true;
    }
    if (core::FILE_RENAME_NO_REPLACE(from, in_folder(s.folder, SEQ8(s.job.run) + "_" + name))) {
        return true;
    }
    JOB_LOG("SEND_CONVERT_JOB: " + name + " cannot be given the number of run " + SEQ8(s.job.run));
    return false;
}

// The run's local record files ({SEQ8}_SND_{CENTER12}, anything, ".LOC"), by name.
std::vector<std::string> local_record_files(const SendRun& s) {
    std::vector<std::string> paths;
    for (const std::string& name : platform::file_list::list_files(
             s.folder, send_stem(s.job.run, s.job.center_code) + "*.LOC")) {
        paths.push_back(in_folder(s.folder, name));
    }
    return paths;
}

bool create_empty(const std::string& path) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    return static_cast<bool>(out) && static_cast<bool>(out.flush());
}

// The temporary name of the CII message file while it is written: beside it, hidden, with
// this host and process ("." name "~" host "~" pid ".tmp"), so that what a killed writer
// leaves is told apart from the file of one that still runs.
std::string temporary_beside(const std::string& path) {
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) != 0) host[0] = '\0';
    const fs::path p(path);
    return (p.parent_path() /
            ("." + p.filename().string() + "~" + host + "~" + std::to_string(getpid()) + ".tmp"))
        .string();
}

// One step "32" per local record file, each adding its groups to `output`, the temporary
// CII message file. The end code: "0000", "7200" when a conversion failed, "9999" when a row
// was not written.
std::string locals_to_cii(const std::vector<std::string>& files, const SendRun& s,
                          const std::string& output) {
    bool failed = false;
    for (const std::string& file : files) {
        core::BRANCH_START_REC step = open_conversion_step(Converter::Codec, s.job, "S", file);
        if (!step_opened(step)) return end_code::Failure;
        clear_conversion_results();
        std::string code;
        conversion::CII_CODEC_MAIN(s.job.center_code, s.job.run, "1", file, output, code);
        const conversion::ConversionContext& ctx = conversion::CONVERSION;
        if (!close_conversion_step(step, code, ctx.GROUP_BPID, ctx.GROUP_INFO_CLASS, file)) {
            return end_code::Failure;
        }
        failed = failed || code != end_code::Success;
    }
    return failed ? end_code::ConversionFailed : end_code::Success;
}

// The step "33": the run's CII message file into its XML document {SEQ8}_SND_{CENTER12}.XML
// beside it. "7200" when the conversion failed, "9999" when its row was not written.
std::string cii_to_xml(const SendRun& s) {
    core::BRANCH_START_REC step = open_conversion_step(Converter::Xml, s.job, "S", s.cii_file);
    if (!step_opened(step)) return end_code::Failure;
    const std::string document =
        in_folder(s.folder, send_stem(s.job.run, s.job.center_code) + ".XML");
    clear_conversion_results();
    conversion::XML_CODEC_MAIN(s.cii_file, document, s.job.run);
    const conversion::ConversionContext& ctx = conversion::CONVERSION;
    const std::string code = conversion_code();
    if (!close_conversion_step(step, code, ctx.XML_GROUP_BPID, ctx.XML_GROUP_INFO_CLASS,
                               s.cii_file)) {
        return end_code::Failure;
    }
    return code == end_code::Success ? end_code::Success : end_code::ConversionFailed;
}

void send_convert(const std::string& centerCode, std::int32_t runNumber, std::string& endCode) {
    SendRun s{{centerCode, runNumber, EDI_CONTROL_READ(centerCode)}, core::SETTING.EDIOUTFIL, {}};
    if (!s.job.control) {
        endCode = end_code::Failure;
        return;
    }
    const bool xml_partner = s.job.control->送受信データ形式 == "X";
    if (s.folder.empty()) {
        JOB_LOG("SEND_CONVERT_JOB: EDIOUTFIL is not set");
        endCode = end_code::Failure;
        return;
    }
    s.cii_file = in_folder(s.folder, send_stem(runNumber, centerCode) + ".CII");
    if (!number_translator_output(s)) {
        endCode = end_code::Failure;
        return;
    }

    const std::vector<std::string> files = local_record_files(s);
    std::error_code ec;
    if (files.empty()) {
        // A re-run of the XML step finds the run's CII message file and converts only that.
        endCode = xml_partner && fs::is_regular_file(s.cii_file, ec) ? cii_to_xml(s)
                                                                     : end_code::ConversionFailed;
        return;
    }
    const std::string output = temporary_beside(s.cii_file);
    if (!create_empty(output)) {
        JOB_LOG("SEND_CONVERT_JOB: " + output + " cannot be written");
        fs::remove(output, ec);
        endCode = end_code::Failure;
        return;
    }
    endCode = end_code::Failure;  // until the file is in place
    run_guarded("SEND_CONVERT_JOB", endCode, [&] { endCode = locals_to_cii(files, s, output); });
    if (endCode != end_code::Success) {
        fs::remove(output, ec);  // the run's CII message file stays as it was
        return;
    }
    fs::rename(output, s.cii_file, ec);
    if (ec) {
        JOB_LOG("SEND_CONVERT_JOB: " + s.cii_file + " cannot be put in place: " + ec.message());
        fs::remove(output, ec);
        endCode = end_code::Failure;
        return;
    }
    if (xml_partner) endCode = cii_to_xml(s);
}

}  // namespace

void SEND_CONVERT_JOB(const std::string& centerCode, std::int32_t runNumber, std::string& endCode) {
    endCode = end_code::Success;
    run_guarded("SEND_CONVERT_JOB", endCode, [&] { send_convert(centerCode, runNumber, endCode); });
}

}  // namespace jobs
