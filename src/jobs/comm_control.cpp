/*
 * Brackets a communication job's work between the opening and the closing of its step row, and
 * supplies the usual work itself. run_comm_step opens the row, calls the work and closes the row;
 * checked_transfer builds a work that reads the center's control row, checks it and passes it to
 * one of the transfer functions. Each of these fills a request from the row, calls an entry of
 * COMM_TRANSFERS and turns the outcome into codes. The HIST_END_REC travels through all of them:
 * an end code still empty at the closing means that nothing failed.
 */
#include "jobs/comm_control.h"

#include <cstring>
#include <exception>

#include "jobs/end_codes.h"
#include "jobs/job.h"
#include "jobs/job_step.h"
#include "jobs/transfer_table.h"
#include "platform/text.h"

namespace jobs {
namespace {

// Logs the reason and gives the code back, so that each failed check is a single return.
std::string refused(const CommControlRule& rule, const std::string& centerCode,
                    const std::string& why, const char* code) {
    JOB_LOG(std::string(rule.check_name) + ": center \"" + centerCode + "\": " + why +
            ", the step ends with " + code);
    return code;
}

// The check of a row that was found: "0000", the path code or "7002".
std::string check_row(const EDI_CONTROL_REC& row, const CommControlRule& rule,
                      const std::string& centerCode) {
    const std::string method = text_of(row.送受信方式);
    // The length is tested first: strchr also finds the terminating NUL, so an empty method would
    // otherwise pass as a served letter.
    if (method.size() != 1 || !std::strchr(rule.methods, method[0])) {
        return refused(rule, centerCode,
                       row.送受信方式 ? "送受信方式 \"" + method + "\" is not one this job serves"
                                      : "送受信方式 is Null",
                       end_code::NoControlRow);
    }
    const bool receive = rule.direction == CommDirection::Receive;
    // This comes before the column checks, so a "Z" row that lacks both its path and its partner
    // number ends with the rule's path code, not with "7002".
    if (method == "Z" && package_path(row, rule.direction).empty()) {
        return refused(
            rule, centerCode,
            std::string(receive ? "VMX受信ファイルパス" : "VMX送信ファイルパス") + " is empty",
            rule.path_code);
    }
    // The first missing column is the one named. A "Z" row that drives the package needs its two
    // numbers but no data format; a "Z" row that is copied falls through to the data format check
    // like the other methods.
    const char* null_column = nullptr;
    if (method == "Z" && rule.package_run) {
        if (!(receive ? row.VMX受信相手先番号 : row.VMX送信相手先番号)) {
            null_column = receive ? "VMX受信相手先番号" : "VMX送信相手先番号";
        } else if (!(receive ? row.VMX受信ファイル番号 : row.VMX送信ファイル番号)) {
            null_column = receive ? "VMX受信ファイル番号" : "VMX送信ファイル番号";
        }
    } else if (!row.送受信データ形式) {
        null_column = "送受信データ形式";
    } else if (method == "M" && !row.相手先メールアドレス) {
        null_column = "相手先メールアドレス";
    }
    if (null_column) {
        return refused(rule, centerCode, std::string(null_column) + " is Null",
                       end_code::NoControlRow);
    }
    return end_code::Success;
}

}  // namespace

// `result` is set on every return, and a std::exception from the read becomes "7002" here. Callers
// must test `result` and not the optional, since a row that failed on its path is returned as
// well.
std::optional<EDI_CONTROL_REC> comm_control_get(const std::string& centerCode,
                                                const CommControlRule& rule, std::string& result) {
    std::optional<EDI_CONTROL_REC> row;
    try {
        row = EDI_CONTROL_READ(centerCode, rule.partner_type);
    } catch (const std::exception& e) {
        result =
            refused(rule, centerCode, std::string("the control row cannot be read: ") + e.what(),
                    end_code::NoControlRow);
        return std::nullopt;
    }
    if (!row) {
        result = refused(rule, centerCode,
                         rule.partner_type ? "no control row of 相手先種別 " + *rule.partner_type
                                           : std::string("no control row"),
                         end_code::NoControlRow);
        return std::nullopt;
    }
    result = check_row(*row, rule, centerCode);
    // Only "7002" withholds the row; with the rule's path code the caller still gets it.
    if (result == end_code::NoControlRow) return std::nullopt;
    return row;
}

std::string package_path(const EDI_CONTROL_REC& row, CommDirection direction) {
    const std::optional<std::string>& path =
        direction == CommDirection::Receive ? row.VMX受信ファイルパス : row.VMX送信ファイルパス;
    return std::string(platform::trim_blanks(text_of(path)));
}

// When the row cannot be written, a failure of the work outranks the writer's code: an end code of
// "5001" is returned as "5001", while an empty or "0000" one gives way to what close_step
// returned.
std::string close_comm_step(const core::BRANCH_START_REC& step, const core::HIST_END_REC& end) {
    bool written = false;
    const std::string code = close_step(step, end, &written);
    if (!written && !end.終了コード.empty() && end.終了コード != end_code::Success) {
        return end.終了コード;
    }
    return code;
}

// Two guards are nested: the inner one keeps an exception of the work away from the closing, and
// the outer one covers the opening and the closing themselves.
void run_comm_step(const CommStep& step, const std::string& centerCode, std::int32_t runNumber,
                   std::string& endCode, const CommWork& work) {
    // The job counts as failed until the closing gives its code.
    endCode = end_code::Failure;
    run_guarded(step.job_name, endCode, [&] {
        const JobRun run{centerCode, runNumber, std::nullopt};
        const core::BRANCH_START_REC opened =
            open_step(run, step.direction, step.partner_type, step.proc_type);
        if (!step_opened(opened)) {
            // An empty RESULT is replaced, so the caller does not get an empty code for a row that
            // did not open.
            endCode = opened.RESULT.empty() ? end_code::Failure : opened.RESULT;
            return;
        }
        core::HIST_END_REC end;
        std::string work_code = end_code::Success;
        run_guarded(step.job_name, work_code, [&] { work(run, end); });
        // The work may have filled the record before it threw. Its end code is overridden and its
        // detail dropped, so that a half-done transfer's detail does not stand beside the guard's
        // code.
        if (work_code != end_code::Success) {
            end.終了コード = work_code;
            end.詳細コード.clear();
        }
        endCode = close_comm_step(opened, end);
    });
}

// On "0000" the record is left as it is. Any other result is a failure, the empty one included,
// which is how a package run that stopped before its status was read gets recorded.
void fail_unless_done(const std::string& result, const char* code, const std::string& detail,
                      core::HIST_END_REC& end) {
    if (result == end_code::Success) return;
    end.終了コード = code;
    end.詳細コード = detail;
}

// The rule is captured by reference and the transfer pointer by value, so the rule must outlive
// the returned work; a temporary must not be passed.
CommWork checked_transfer(const CommControlRule& rule, CommTransfer transfer) {
    return [&rule, transfer](const JobRun& run, core::HIST_END_REC& end) {
        std::string check;
        const std::optional<EDI_CONTROL_REC> row = comm_control_get(run.center_code, rule, check);
        // The code is tested rather than the row, because a row with a path code is present too.
        // With "0000" the row is there, so it can be dereferenced below.
        if (check != end_code::Success) {
            end.終了コード = check;
            return;
        }
        transfer(run, *row, end);
    };
}

namespace {

const char* direction_letter(CommDirection direction) {
    return direction == CommDirection::Receive ? "R" : "S";
}

// `partner_side` goes into the mail address field whatever the transfer: the mail puts the address
// there, the file copy the package path.
XFER_REC xfer_request(const JobRun& run, const EDI_CONTROL_REC& row, CommDirection direction,
                      const std::string& partner_side) {
    XFER_REC request;
    request.センターコード = run.center_code;
    request.通番 = run.run;
    request.送受信種別 = direction_letter(direction);
    request.送受信データ形式 = text_of(row.送受信データ形式);
    request.Pi_相手先メールアドレス = partner_side;
    return request;
}

}  // namespace

// The numbers are dereferenced without a test. The row must have passed check_row as "Z" under a
// rule with package_run set and the same direction; otherwise they may be Null.
void transfer_by_package(const JobRun& run, const EDI_CONTROL_REC& row, CommDirection direction,
                         core::HIST_END_REC& end) {
    const bool receive = direction == CommDirection::Receive;
    COMM_REQ_REC request;
    request.センターコード = run.center_code;
    request.通番 = run.run;
    request.処理区分 = receive ? comm_kind::Receive : comm_kind::Send;
    request.相手先番号 =
        static_cast<double>(receive ? *row.VMX受信相手先番号 : *row.VMX送信相手先番号);
    request.ファイル番号 =
        static_cast<double>(receive ? *row.VMX受信ファイル番号 : *row.VMX送信ファイル番号);
    // The package's own result is not looked at: 状態 is set only when the run got as far as
    // reading the package's status, so an early stop leaves it empty.
    COMM_TRANSFERS.COMM_PKG_RUN(request, package_path(row, direction));
    // The package's status serves as result and as detail: a receive that leaves 状態 empty ends
    // with "5001" and an empty detail.
    fail_unless_done(request.状態, receive ? end_code::ReceiveFailed : end_code::SendFailed,
                     request.状態, end);
}

void transfer_by_mail(const JobRun& run, const EDI_CONTROL_REC& row, CommDirection direction,
                      core::HIST_END_REC& end) {
    XFER_REC request = xfer_request(run, row, direction, text_of(row.相手先メールアドレス));
    COMM_TRANSFERS.MAIL_TRANSFER(request);
    fail_unless_done(request.RESULT, end_code::TransferFailed, request.RESULT, end);
}

// check_row asks for a path only when the method is "Z", so for another letter ファイルパス can be empty
// here.
void transfer_by_handover(const JobRun& run, const EDI_CONTROL_REC& row, CommDirection direction,
                          core::HIST_END_REC& end) {
    HANDOVER_REC request;
    request.センターコード = run.center_code;
    request.通番 = run.run;
    request.送受信種別 = direction_letter(direction);
    request.送受信データ形式 = text_of(row.送受信データ形式);
    request.ファイルパス = package_path(row, direction);
    COMM_TRANSFERS.MANUAL_FILE_TRANSFER(request);
    fail_unless_done(request.RESULT, end_code::TransferFailed, request.RESULT, end);
}

// `code` and `detail` come from the caller because the jobs record a failed copy differently; a
// null `detail` lets the copy's own RESULT through.
void transfer_by_file_copy(const JobRun& run, const EDI_CONTROL_REC& row, CommDirection direction,
                           const char* code, const char* detail, core::HIST_END_REC& end) {
    XFER_REC request = xfer_request(run, row, direction, package_path(row, direction));
    COMM_TRANSFERS.FILE_COPY_TRANSFER(request);
    fail_unless_done(request.RESULT, code, detail ? detail : request.RESULT, end);
}

}  // namespace jobs
