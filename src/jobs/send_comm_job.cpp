#include "jobs/send_comm_job.h"

#include "core/settings.h"
#include "jobs/comm_control.h"
#include "jobs/end_codes.h"
#include "jobs/transfer_file_copy.h"
#include "jobs/transfer_table.h"
#include "jobs/work_files.h"

namespace jobs {
namespace {

const CommControlRule kAssemblyRule{"ASSEMBLY_SEND_CONTROL_GET",
                                    CommDirection::Send,
                                    std::nullopt,
                                    "ZMW",
                                    end_code::AssemblyPathMissing,
                                    true};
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

XFER_REC send_request(const JobRun& run, const EDI_CONTROL_REC& row,
                      const std::string& partner_side) {
    XFER_REC request;
    request.センターコード = run.center_code;
    request.通番 = run.run;
    request.送受信種別 = "S";
    request.送受信データ形式 = text_of(row.送受信データ形式);
    request.Pi_相手先メールアドレス = partner_side;
    return request;
}

// The mail send of both jobs: "5100" with the mail's RESULT when it fails.
void send_by_mail(const JobRun& run, const EDI_CONTROL_REC& row, core::HIST_END_REC& end) {
    XFER_REC request = send_request(run, row, text_of(row.相手先メールアドレス));
    COMM_TRANSFERS.MAIL_TRANSFER(request);
    fail_unless_done(request.RESULT, end_code::TransferFailed, request.RESULT, end);
}

// Sets the file name when the send went through.
void record_sent(const std::string& file, core::HIST_END_REC& end) {
    if (end.終了コード.empty()) end.ファイル名 = file;
}

void assembly_send(const JobRun& run, const EDI_CONTROL_REC& row, core::HIST_END_REC& end) {
    const std::string method = text_of(row.送受信方式);
    if (method == "Z") {
        COMM_REQ_REC request;
        request.センターコード = run.center_code;
        request.通番 = run.run;
        request.処理区分 = comm_kind::Send;
        request.相手先番号 = static_cast<double>(*row.VMX送信相手先番号);
        request.ファイル番号 = static_cast<double>(*row.VMX送信ファイル番号);
        // The package's own result is not looked at (see the receive job); the package
        // always takes the CII message file, whatever the partner's data format.
        COMM_TRANSFERS.COMM_PKG_RUN(request, package_path(row, CommDirection::Send));
        fail_unless_done(request.状態, end_code::SendFailed, request.状態, end);
        record_sent(send_file(run, "CII"), end);
    } else if (method == "M") {
        send_by_mail(run, row, end);
        record_sent(data_format_file(run, row), end);
    } else {  // "W"
        HANDOVER_REC request;
        request.センターコード = run.center_code;
        request.通番 = run.run;
        request.送受信種別 = "S";
        request.送受信データ形式 = text_of(row.送受信データ形式);
        request.ファイルパス = package_path(row, CommDirection::Send);
        COMM_TRANSFERS.MANUAL_FILE_TRANSFER(request);
        fail_unless_done(request.RESULT, end_code::TransferFailed, request.RESULT, end);
        record_sent(data_format_file(run, row), end);
    }
}

void material_send(const JobRun& run, const EDI_CONTROL_REC& row, core::HIST_END_REC& end) {
    if (text_of(row.送受信方式) == "Z") {
        XFER_REC request = send_request(run, row, package_path(row, CommDirection::Send));
        COMM_TRANSFERS.FILE_COPY_TRANSFER(request);
        fail_unless_done(request.RESULT, end_code::TransferFailed, detail_code::FileCopyFailed,
                         end);
    } else {  // "M"
        send_by_mail(run, row, end);
    }
    record_sent(data_format_file(run, row), end);
}

// The job's work after its step row is open: the check, then the transfer.
CommWork send_work(const CommControlRule& rule,
                   void (*send)(const JobRun&, const EDI_CONTROL_REC&, core::HIST_END_REC&)) {
    return [&rule, send](const JobRun& run, core::HIST_END_REC& end) {
        std::string check;
        const auto row = comm_control_get(run.center_code, rule, check);
        if (check != end_code::Success) {
            end.終了コード = check;
            return;
        }
        send(run, *row, end);
    };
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
                  send_work(kAssemblyRule, assembly_send));
}

void MATERIAL_SEND_JOB(const std::string& centerCode, std::int32_t runNumber,
                       std::string& endCode) {
    run_comm_step({"MATERIAL_SEND_JOB", "S", "2", "20"}, centerCode, runNumber, endCode,
                  send_work(kMaterialRule, material_send));
}

}  // namespace jobs
