// The file copy: the direction and the data format decide the work file, the file helpers
// copy or move it without ever losing the only copy.
#include "jobs/transfer_file_copy.h"

#include <exception>
#include <initializer_list>
#include <optional>

#include "core/file_helpers.h"
#include "core/name_checks.h"
#include "core/settings.h"
#include "jobs/end_codes.h"
#include "jobs/job.h"
#include "jobs/work_files.h"
#include "platform/text.h"

namespace jobs {
namespace {

// Compares the whole string, because a full-width letter takes several bytes and cannot be tested
// as a single char; "SS" therefore does not match "S".
bool any_of(const std::string& text, std::initializer_list<const char*> accepted) {
    for (const char* a : accepted) {
        if (text == a) return true;
    }
    return false;
}

bool is_send(const std::string& direction) { return any_of(direction, {"S", "s", "Ｓ", "ｓ"}); }
bool is_receive(const std::string& direction) { return any_of(direction, {"R", "r", "Ｒ", "ｒ"}); }

// The copy itself; true when it is done.
bool copy_file(const XFER_REC& request) {
    const std::string extension = DATA_FORMAT_EXT(request.送受信データ形式);
    if (extension == "Err") {
        JOB_LOG("file copy: no data format \"" + request.送受信データ形式 + "\"");
        return false;
    }
    const bool send = is_send(request.送受信種別);
    // Past this check `!send` can only mean a receive, which the choices of folder, helper and log
    // text below rely on. The direction is compared untrimmed, unlike the format letter.
    if (!send && !is_receive(request.送受信種別)) {
        JOB_LOG("file copy: no direction \"" + request.送受信種別 + "\"");
        return false;
    }
    std::optional<std::int32_t> run = run_of_serial(request.通番);
    if (!core::CENTER_CODE_CHECK(request.センターコード) || !run) {
        JOB_LOG("file copy: no work file can be named for center \"" + request.センターコード +
                "\" and run " + serial_text(request.通番));
        return false;
    }
    const std::string package_file(platform::trim_blanks(request.Pi_相手先メールアドレス));
    const std::string work =
        send ? in_folder(core::SETTING.EDIOUTFIL,
                         send_stem(*run, request.センターコード) + "." + extension)
             : in_folder(core::SETTING.EDIINFIL,
                         received_stem(*run, request.センターコード) + "." + extension);
    // Must come before either helper runs, since the run would otherwise copy or move a file onto
    // itself.
    if (same_file(package_file, work)) {
        JOB_LOG("file copy: the package-side file " + package_file + " is the work file itself");
        return false;
    }
    std::string reason;
    const std::int16_t result = send ? core::FILE_COPY_REPLACE(work, package_file, &reason)
                                     : core::FILE_MOVE(package_file, work);
    if (result == 0) return true;
    // The move is given no place for a reason, so a receive that returns 1 arrives here with empty
    // text and is logged as a missing source.
    if (result == 1 && reason.empty()) reason = "no such file";
    JOB_LOG("file copy: " +
            (send ? work + " cannot be copied to " + package_file
                  : package_file + " cannot be moved to " + work) +
            (reason.empty() ? "" : ": " + reason));
    return false;
}

}  // namespace

// "Err" is an ordinary return value, so a caller must test for it before building a work-file
// name, as copy_file does. Only the ends are trimmed: " C " gives "CII", while "CX" gives "Err".
std::string DATA_FORMAT_EXT(const std::string& letter) {
    const std::string trimmed(platform::trim_blanks(letter));
    if (any_of(trimmed, {"C", "c", "Ｃ", "ｃ"})) return "CII";
    if (any_of(trimmed, {"X", "x", "Ｘ", "ｘ"})) return "XML";
    return "Err";
}

void FILE_COPY_TRANSFER(XFER_REC& request) {
    // Starts false so that an exception, which is logged and not passed on, still ends in the
    // failure code.
    bool done = false;
    try {
        done = copy_file(request);
    } catch (const std::exception& e) {
        JOB_LOG(std::string("file copy: stopped: ") + e.what());
    }
    request.RESULT = done ? end_code::Success : end_code::Failure;
}

}  // namespace jobs
