#include "jobs/receive_comm_job.h"

#include "core/settings.h"
#include "jobs/comm_control.h"
#include "jobs/end_codes.h"
#include "jobs/transfer_file_copy.h"
#include "jobs/transfer_table.h"
#include "jobs/work_files.h"

namespace jobs {
namespace {

const CommControlRule kAssemblyRule{"ASSEMBLY_RECEIVE_CONTROL_GET",
                                    CommDirection::Receive,
                                    std::nullopt,
                                    "ZMW",
                                    end_code::AssemblyPathMissing,
                                    true};
const CommControlRule kMaterialRule{"MATERIAL_RECEIVE_CONTROL_GET",
                                    CommDirection::Receive,
                                    std::string("2"),
                                    "ZM",
                                    end_code::AssemblyPathMissing,
                                    false};

XFER_REC receive_request(const JobRun& run, const EDI_CONTROL_REC& row,
                         const std::string& partner_side) {
    XFER_REC request;
    request.センターコード = run.center_code;
    request.通番 = run.run;
    request.送受信種別 = "R";
    request.送受信データ形式 = text_of(row.送受信データ形式);
    request.Pi_相手先メールアドレス = partner_side;
    return request;
}

// The mail receive of both jobs: "5100" with the mail's RESULT when it fails.
void receive_by_mail(const JobRun& run, const EDI_CONTROL_REC& row, core::HIST_END_REC& end) {
    XFER_REC request = receive_request(run, row, text_of(row.相手先メールアドレス));
    COMM_TRANSFERS.MAIL_TRANSFER(request);
    fail_unless_done(request.RESULT, end_code::TransferFailed, request.RESULT, end);
}

void assembly_receive(const JobRun& run, const EDI_CONTROL_REC& row, core::HIST_END_REC& end) {
    const std::string method = text_of(row.送受信方式);
    if (method == "Z") {
        COMM_REQ_REC request;
        request.センターコード = run.center_code;
        request.通番 = run.run;
        request.処理区分 = comm_kind::Receive;
        request.相手先番号 = static_cast<double>(*row.VMX受信相手先番号);
        request.ファイル番号 = static_cast<double>(*row.VMX受信ファイル番号);
        // The package's own result is not looked at: 状態 is set only when the run got as
        // far as reading the package's status, so an early stop leaves it empty.
        COMM_TRANSFERS.COMM_PKG_RUN(request, package_path(row, CommDirection::Receive));
        fail_unless_done(request.状態, end_code::ReceiveFailed, request.状態, end);
    } else if (method == "M") {
        receive_by_mail(run, row, end);
    } else {  // "W"
        HANDOVER_REC request;
        request.センターコード = run.center_code;
        request.通番 = run.run;
        request.送受信種別 = "R";
        request.送受信データ形式 = text_of(row.送受信データ形式);
        request.ファイルパス = package_path(row, CommDirection::Receive);
        COMM_TRANSFERS.MANUAL_FILE_TRANSFER(request);
        fail_unless_done(request.RESULT, end_code::TransferFailed, request.RESULT, end);
    }
}

void material_receive(const JobRun& run, const EDI_CONTROL_REC& row, core::HIST_END_REC& end) {
    if (text_of(row.送受信方式) == "Z") {
        XFER_REC request = receive_request(run, row, package_path(row, CommDirection::Receive));
        COMM_TRANSFERS.FILE_COPY_TRANSFER(request);
        fail_unless_done(request.RESULT, end_code::ReceiveFailed, request.RESULT, end);
    } else {  // "M"
        receive_by_mail(run, row, end);
    }
}

// The name of the file the material maker's transfers write: EDIINFIL, the run's receive
// stem and the data format's extension; nothing for a format without one.
std::string material_receive_file(const JobRun& run, const EDI_CONTROL_REC& row) {
    const std::string extension = DATA_FORMAT_EXT(text_of(row.送受信データ形式));
    if (extension == "Err") return {};
    return in_folder(core::SETTING.EDIINFIL,
                     received_stem(run.run, run.center_code) + "." + extension);
}

}  // namespace

std::optional<EDI_CONTROL_REC> ASSEMBLY_RECEIVE_CONTROL_GET(const std::string& centerCode,
                                                            std::string& result) {
    return comm_control_get(centerCode, kAssemblyRule, result);
}

std::optional<EDI_CONTROL_REC> MATERIAL_RECEIVE_CONTROL_GET(const std::string& centerCode,
                                                            std::string& result) {
    return comm_control_get(centerCode, kMaterialRule, result);
}

void ASSEMBLY_RECEIVE_JOB(const std::string& centerCode, std::int32_t runNumber,
                          std::string& endCode) {
    run_comm_step({"ASSEMBLY_RECEIVE_JOB", "R", "1", "10"}, centerCode, runNumber, endCode,
                  [](const JobRun& run, core::HIST_END_REC& end) {
                      std::string check;
                      const auto row = ASSEMBLY_RECEIVE_CONTROL_GET(run.center_code, check);
                      if (check != end_code::Success) {
                          end.終了コード = check;
                          return;
                      }
                      assembly_receive(run, *row, end);
                  });
}

void MATERIAL_RECEIVE_JOB(const std::string& centerCode, std::int32_t runNumber,
                          std::string& endCode) {
    run_comm_step({"MATERIAL_RECEIVE_JOB", "R", "2", "10"}, centerCode, runNumber, endCode,
                  [](const JobRun& run, core::HIST_END_REC& end) {
                      std::string check;
                      const auto row = MATERIAL_RECEIVE_CONTROL_GET(run.center_code, check);
                      if (row) end.ファイル名 = material_receive_file(run, *row);
                      if (check != end_code::Success) {
                          end.終了コード = check;
                          return;
                      }
                      material_receive(run, *row, end);
                  });
}

}  // namespace jobs
