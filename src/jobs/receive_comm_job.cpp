/*
 * Supplies the two receive jobs as bodies for run_comm_step: each checks the center's control row
 * against its rule, then lets 送受信方式 choose the transfer, which reports its outcome in the end
 * record. The assembly job leaves the joining of check and transfer to checked_transfer. The
 * material job does it in its own lambda, because it records the file name between the two.
 */
#include "jobs/receive_comm_job.h"

#include "core/settings.h"
#include "jobs/comm_control.h"
#include "jobs/end_codes.h"
#include "jobs/transfer_file_copy.h"
#include "jobs/work_files.h"

namespace jobs {
namespace {

const CommControlRule kAssemblyRule{"ASSEMBLY_RECEIVE_CONTROL_GET",
                                    CommDirection::Receive,
                                    std::nullopt,
                                    "ZMW",
                                    end_code::AssemblyPathMissing,
                                    true};
// The "2" limits the lookup to rows of that 相手先種別, and "ZM" leaves out the hand-over, which is why
// material_receive has no branch for "W".
const CommControlRule kMaterialRule{"MATERIAL_RECEIVE_CONTROL_GET",
                                    CommDirection::Receive,
                                    std::string("2"),
                                    "ZM",
                                    end_code::AssemblyPathMissing,
                                    false};

constexpr auto kReceive = CommDirection::Receive;

void assembly_receive(const JobRun& run, const EDI_CONTROL_REC& row, core::HIST_END_REC& end) {
    const std::string method = text_of(row.送受信方式);
    if (method == "Z") {
        transfer_by_package(run, row, kReceive, end);
    } else if (method == "M") {
        transfer_by_mail(run, row, kReceive, end);
    } else {  // "W"
        // Takes whatever is neither "Z" nor "M", relying on the rule's "ZMW" having been checked
        // before. A letter added to the rule needs its own branch here, or it would be handled as
        // a hand-over.
        transfer_by_handover(run, row, kReceive, end);
    }
}

void material_receive(const JobRun& run, const EDI_CONTROL_REC& row, core::HIST_END_REC& end) {
    if (text_of(row.送受信方式) == "Z") {
        // With nullptr in place of a fixed detail code, a failed copy records its own RESULT as
        // the detail.
        transfer_by_file_copy(run, row, kReceive, end_code::ReceiveFailed, nullptr, end);
    } else {  // "M"
        transfer_by_mail(run, row, kReceive, end);
    }
}

// The name of the file the material maker's transfers write: EDIINFIL, the run's receive
// stem and the data format's extension; nothing for a format without one.
std::string material_receive_file(const JobRun& run, const EDI_CONTROL_REC& row) {
    const std::string extension = DATA_FORMAT_EXT(text_of(row.送受信データ形式));
    // "Err" is the answer for a data format without an extension; it must not end up in a file
    // name, so the name stays empty.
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
                  checked_transfer(kAssemblyRule, assembly_receive));
}

void MATERIAL_RECEIVE_JOB(const std::string& centerCode, std::int32_t runNumber,
                          std::string& endCode) {
    // The row records the receive work file once the center's row is found, whatever the
    // transfer's outcome.
    run_comm_step({"MATERIAL_RECEIVE_JOB", "R", "2", "10"}, centerCode, runNumber, endCode,
                  [](const JobRun& run, core::HIST_END_REC& end) {
                      std::string check;
                      const auto row = MATERIAL_RECEIVE_CONTROL_GET(run.center_code, check);
                      // The row and the check are tested separately, so a row that comes back with
                      // a failing check still gets its file name recorded.
                      if (row) end.ファイル名 = material_receive_file(run, *row);
                      if (check != end_code::Success) {
                          end.終了コード = check;
                          return;
                      }
                      // The row is dereferenced without a test: a check of "0000" has to mean that
                      // a row was found.
                      material_receive(run, *row, end);
                  });
}

}  // namespace jobs
