/*
 * Supplies the two send jobs, both run by run_comm_step through checked_transfer, so the transfer
 * functions see only a control row that passed its rule. Each picks the transfer by 送受信方式 and
 * afterwards calls record_sent, which looks at the code the transfer left in the end record. A
 * file name in the step row therefore stands for a send that went through.
 */
#include "jobs/send_comm_job.h"

#include "core/settings.h"
#include "jobs/comm_control.h"
#include "jobs/end_codes.h"
#include "jobs/transfer_file_copy.h"
#include "jobs/work_files.h"

namespace jobs {
namespace {

const CommControlRule kAssemblyRule{"ASSEMBLY_SEND_CONTROL_GET",
                                    CommDirection::Send,
                                    std::nullopt,
                                    "ZMW",
                                    end_code::AssemblyPathMissing,
                                    true};
// Unlike the material receive rule, this one names no partner type, so the center's row is
// accepted whatever its 相手先種別; the step itself is still recorded with "2".
const CommControlRule kMaterialRule{"MATERIAL_SEND_CONTROL_GET",
                                    CommDirection::Send,
                                    std::nullopt,
                                    "ZM",
                                    end_code::MaterialPathMissing,
                                    false};

// The run's send work file with the extension ("CII" or "XML").
std::string send_file(const JobRun& run, const std::string& extension) {
    return in_folder(core::SETTING.EDIOUTFIL,
                     send_stem(run.run, run.center_code) + "." + extension);
}

std::string data_format_file(const JobRun& run, const EDI_CONTROL_REC& row) {
    return send_file(run, DATA_FORMAT_EXT(text_of(row.送受信データ形式)));
}

// Sets the file name when the send went through.
void record_sent(const std::string& file, core::HIST_END_REC& end) {
    // An empty 終了コード is the sign of success here, and close_step later reports it as "0000". A
    // transfer that wrote "0000" itself would lose its file name.
    if (end.終了コード.empty()) end.ファイル名 = file;
}

constexpr auto kSend = CommDirection::Send;

void assembly_send(const JobRun& run, const EDI_CONTROL_REC& row, core::HIST_END_REC& end) {
    const std::string method = text_of(row.送受信方式);
    if (method == "Z") {
        // The package always takes the CII message file, whatever the partner's data format.
        transfer_by_package(run, row, kSend, end);
        record_sent(send_file(run, "CII"), end);
        // Leaves before the shared record_sent below, which would replace the CII name with that
        // of the partner's data format, for example an ".XML" file that the package did not take.
        return;
    }
    if (method == "M") {
        transfer_by_mail(run, row, kSend, end);
    } else {  // "W"
        transfer_by_handover(run, row, kSend, end);
    }
    // Has to follow the transfer, since record_sent decides by the end code the transfer has set.
    record_sent(data_format_file(run, row), end);
}

void material_send(const JobRun& run, const EDI_CONTROL_REC& row, core::HIST_END_REC& end) {
    if (text_of(row.送受信方式) == "Z") {
        // A failed copy gets a fixed detail code here, whereas the receive side passes nullptr and
        // keeps the copy's RESULT.
        transfer_by_file_copy(run, row, kSend, end_code::TransferFailed,
                              detail_code::FileCopyFailed, end);
    } else {  // "M"
        // Any method but "Z" goes by mail, which holds only as long as the material rule admits
        // just "Z" and "M".
        transfer_by_mail(run, row, kSend, end);
    }
    record_sent(data_format_file(run, row), end);
}

}  // namespace

std::optional<EDI_CONTROL_REC> ASSEMBLY_SEND_CONTROL_GET(const std::string& centerCode,
                                                         std::string& result) {
    return comm_control_get(centerCode, kAssemblyRule, result);
}

std::optional<EDI_CONTROL_REC> MATERIAL_SEND_CONTROL_GET(const std::string& centerCode,
                                                         std::string& result) {
    return comm_control_get(centerCode, kMaterialRule, result);
}

void ASSEMBLY_SEND_JOB(const std::string& centerCode, std::int32_t runNumber,
                       std::string& endCode) {
    run_comm_step({"ASSEMBLY_SEND_JOB", "S", "1", "20"}, centerCode, runNumber, endCode,
                  checked_transfer(kAssemblyRule, assembly_send));
}

void MATERIAL_SEND_JOB(const std::string& centerCode, std::int32_t runNumber,
                       std::string& endCode) {
    run_comm_step({"MATERIAL_SEND_JOB", "S", "2", "20"}, centerCode, runNumber, endCode,
                  checked_transfer(kMaterialRule, material_send));
}

}  // namespace jobs
