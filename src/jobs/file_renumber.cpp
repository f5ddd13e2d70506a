// The work file is found in one of two ways, then renamed in its folder without ever
// replacing a file: the recorded path, which must lie in the work folder itself (or, for a
// received XML document, in the center's receive folder of the package), or (no recorded
// name) the first file by name in the work folder that begins with the old run's number.
#include "jobs/file_renumber.h"

#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "core/file_helpers.h"
#include "core/settings.h"
#include "jobs/end_codes.h"
#include "jobs/job.h"
#include "jobs/job_run.h"
#include "jobs/reproc_param.h"
#include "jobs/work_files.h"
#include "platform/file_list.h"
#include "platform/operator_port.h"
#include "platform/text.h"

namespace jobs {
namespace fs = std::filesystem;

namespace {

enum class Lookup { Found, Missing, Refused };

struct Source {
    Lookup lookup = Lookup::Missing;
    std::string folder;  // the folder it lies in, one of the accepted ones
    std::string name;    // the file's name inside that folder
};

bool is_plain_regular_file(const fs::path& p) {
    std::error_code ec;
    return fs::symlink_status(p, ec).type() == fs::file_type::regular;
}

std::string trimmed(const std::string& s) { return std::string(platform::trim_blanks(s)); }

// The folders a recorded work file may lie in: the work folder of the request's direction
// and, for a received XML document ("34"), the center's receive folder of the package, where
// the receive conversion looks for documents first.
std::vector<std::string> accepted_folders(const std::string& work_folder) {
    std::vector<std::string> folders{work_folder};
    if (trimmed(REPROC_PARAM.処理種別) != "34") return folders;
    const auto control = EDI_CONTROL_READ(REPROC_PARAM.センターコード);
    const std::string receive_folder =
        control ? trimmed(text_of(control->VMX受信ファイルパス)) : "";
    if (!receive_folder.empty()) folders.push_back(receive_folder);
    return folders;
}

// The recorded path, taken literally: a hidden file or one that is not there is missing.
Source recorded_source(const std::vector<std::string>& folders, const std::string& recorded) {
    const fs::path p(recorded);
    const std::string name = p.filename().string();
    if (!p.is_absolute() || name.empty() || name.front() == '.' || !is_plain_regular_file(p)) {
        return {Lookup::Missing, {}, {}};
    }
    for (const std::string& folder : folders) {
        if (same_folder(p.parent_path().string(), folder)) return {Lookup::Found, folder, name};
    }
    return {Lookup::Refused, {}, name};
}

// The first file by name that begins with the old number; hidden files do not count.
Source first_numbered_source(const std::string& folder, const std::string& old_number) {
    for (const std::string& name : platform::file_list::list_files(folder, old_number + "*.*")) {
        if (!name.empty() && name.front() != '.') return {Lookup::Found, folder, name};
    }
    return {Lookup::Missing, {}, {}};
}

std::string replace_all(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// A recorded file that cannot be given to the new run: the reason, with the file and where
// it should be, so that the operator can put it there.
void refuse(const std::string& reason, const std::string& detail) {
    REPROC_PARAM.終了コード = end_code::NoWorkFile;
    JOB_LOG("renumbering: " + reason + ": " + detail);
    platform::message_box(
        "処理対象のEDIファイルを再処理に使えません\r\n" + reason + "\r\n" + detail,
        platform::Icon::Exclamation);
}

std::string joined(const std::vector<std::string>& folders) {
    std::string out;
    for (const std::string& f : folders) out += (out.empty() ? "" : " または ") + f;
    return out;
}

}  // namespace

void REPROC_FILE_RENUMBER(const std::string& fileName) {
    const std::string& folder =
        REPROC_PARAM.送受信種別 == "R" ? core::SETTING.EDIINFIL : core::SETTING.EDIOUTFIL;
    const std::string old_number = SEQ8(REPROC_PARAM.通番);
    const std::string recorded = trimmed(fileName);
    if (folder.empty()) {
        JOB_LOG("renumbering: the work folder is not set");
        REPROC_PARAM.終了コード = end_code::NoWorkFile;
        return;
    }

    const std::vector<std::string> folders = accepted_folders(folder);
    Source source = recorded.empty() ? first_numbered_source(folder, old_number)
                                     : recorded_source(folders, recorded);
    if (source.lookup == Lookup::Missing) {
        REPROC_PARAM.終了コード = end_code::NoWorkFile;
        platform::message_box(
            "処理対象のEDIファイルが存在しません\r\nEDIファイルを復元してから再処理を実行して下さ"
            "い",
            platform::Icon::Exclamation);
        return;
    }
    if (source.lookup == Lookup::Refused) {
        refuse("フォルダ " + joined(folders) + " にあるファイルではありません", recorded);
        return;
    }
    if (source.name.find(old_number) == std::string::npos) {
        refuse("ファイル名に通番 " + old_number + " がありません",
               in_folder(source.folder, source.name));
        return;
    }
    const std::string new_name = replace_all(source.name, old_number, SEQ8(REPROC_SEQ));
    if (!core::FILE_RENAME_NO_REPLACE(in_folder(source.folder, source.name),
                                      in_folder(source.folder, new_name))) {
        JOB_LOG("renumbering: \"" + source.name + "\" cannot be renamed to \"" + new_name + "\"");
        REPROC_PARAM.終了コード = end_code::NoWorkFile;
    }
}

}  // namespace jobs
