/*
 * Lets the operator carry one file between a place chosen in a dialog and the run's work folder.
 * MANUAL_FILE_TRANSFER runs hand_over and turns its bool, or an exception, into RESULT. hand_over
 * checks format, direction, center code and run number before a dialog opens, then moves the
 * chosen file in or copies the work file out. Both dialog wrappers pass the port's answer through
 * chosen, so a blank answer counts as a cancel. HANDOVER_PATH is shared state that a request
 * overwrites once its format is accepted.
 */
#include "jobs/transfer_handover.h"

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <system_error>

#include "core/file_helpers.h"
#include "core/name_checks.h"
#include "core/settings.h"
#include "jobs/job.h"
#include "jobs/transfer_file_copy.h"
#include "jobs/work_files.h"
#include "platform/operator_port.h"
#include "platform/text.h"

namespace jobs {

std::string HANDOVER_PATH;

namespace {

bool one_of(const std::string& text, std::initializer_list<const char*> letters) {
    for (const char* letter : letters) {
        if (text == letter) return true;
    }
    return false;
}

// The dialog's answer as the chosen path: blanks around it removed; nothing for a cancel or
// an empty answer.
std::optional<std::string> chosen(const std::optional<std::string>& answer) {
    if (!answer) return std::nullopt;
    std::string path(platform::trim_blanks(*answer));
    if (path.empty()) return std::nullopt;
    return path;
}

bool hand_over(HANDOVER_REC& request) {
    const std::string extension = DATA_FORMAT_EXT(request.送受信データ形式);
    if (extension == "Err") return false;
    // Splits at the last slash: "/a/b/c.xml" gives folder "/a/b" and name "c.xml", while "c.xml"
    // gives an empty folder. A path ending in "/" proposes no name.
    const auto slash = request.ファイルパス.rfind('/');
    const std::string folder =
        slash == std::string::npos ? "" : request.ファイルパス.substr(0, slash);
    std::string name =
        slash == std::string::npos ? request.ファイルパス : request.ファイルパス.substr(slash + 1);
    HANDOVER_PATH = folder;
    const bool receive = one_of(request.送受信種別, {"R", "r", "Ｒ", "ｒ"});
    const bool send = one_of(request.送受信種別, {"S", "s", "Ｓ", "ｓ"});
    if (!receive && !send) return false;
    const double run = request.通番;
    // The range is tested before the cast because converting a double outside the int32 range is
    // undefined. The comparison after it refuses fractions: 12.5 casts to 12, which differs.
    if (!core::CENTER_CODE_CHECK(request.センターコード) || run < 0 || run > 99999999 ||
        run != static_cast<double>(static_cast<std::int32_t>(run))) {
        return false;
    }
    const auto run_number = static_cast<std::int32_t>(run);

    if (receive) {
        const std::string work =
            in_folder(core::SETTING.EDIINFIL,
                      received_stem(run_number, request.センターコード) + "." + extension);
        std::string path;
        if (!OPEN_FILE_DIALOG(folder, path, name)) return false;
        // From here the variable holds a full file path, no longer a folder.
        HANDOVER_PATH = path;
        // The chosen file is copied through a temporary file and then deleted; the work
        // file itself chosen as the source is refused.
        return core::FILE_MOVE(path, work) == 0;
    }

    const std::string source = in_folder(
        core::SETTING.EDIOUTFIL, send_stem(run_number, request.センターコード) + "." + extension);
    std::error_code ec;
    // Checked before the dialog so the operator is not asked for a target when there is nothing to
    // copy; with `ec`, a failed lookup counts as missing instead of throwing.
    if (!std::filesystem::is_regular_file(source, ec)) {
        JOB_LOG("hand-over: no send work file " + source);
        return false;
    }
    // A cancel repeats the dialog in the same start folder but without a proposed name.
    std::string target;
    while (!SAVE_FILE_DIALOG(HANDOVER_PATH, target, name)) name.clear();
    std::string reason;
    if (core::FILE_COPY_REPLACE(source, target, &reason) == 0) return true;
    JOB_LOG("hand-over: " + source + " cannot be copied to " + target + ": " + reason);
    return false;
}

}  // namespace

bool OPEN_FILE_DIALOG(const std::string& start_folder, std::string& chosen_path,
                      std::string& file_name) {
    const auto path = chosen(platform::port().open_file_dialog({start_folder, file_name}));
    chosen_path = path.value_or("");
    file_name = chosen_path;
    return path.has_value();
}

bool SAVE_FILE_DIALOG(const std::string& start_folder, std::string& chosen_path,
                      std::string& file_name) {
    const auto path = chosen(platform::port().save_file_dialog({start_folder, file_name}));
    chosen_path = path.value_or("");
    // After a choice `file_name` keeps the proposed name, unlike in the open dialog, which
    // overwrites it with the full path.
    if (!path) file_name.clear();
    return path.has_value();
}

void MANUAL_FILE_TRANSFER(HANDOVER_REC& request) {
    bool done = false;
    try {
        done = hand_over(request);
    } catch (const std::exception& e) {
        JOB_LOG(std::string("hand-over: stopped: ") + e.what());
    }
    request.RESULT = done ? "0000" : "9999";
}

}  // namespace jobs
