// The communication-package driver: the steps of one run in their order, each reporting
// 0 or 9; the first 9 ends the run with the request unchanged.
#include "jobs/transfer_comm.h"

#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "core/file_helpers.h"
#include "core/name_checks.h"
#include "core/settings.h"
#include "core/shell_wait.h"
#include "core/sjis_text.h"
#include "jobs/job.h"
#include "jobs/work_files.h"
#include "platform/fd.h"
#include "platform/file_list.h"
#include "platform/file_lock.h"
#include "platform/regular_file.h"
#include "platform/text.h"
#include "platform/utf8.h"

namespace jobs {

COMM_KEYIN_REC KEYIN_LINES;
std::string COMM_STATUS;
std::int32_t COMM_COUNT = 0;
std::string COMM_WORK_DIR;

namespace {
namespace fs = std::filesystem;

constexpr char kRequestFile[] = "Zkeyin.dat";
constexpr char kStatusFiles[] = "STS/Sts*.TXT";
constexpr char kLog[] = "LOGFL.dat";
constexpr char kSecondLog[] = "LOGFL2.dat";
constexpr char kLockFile[] = "Zkeyin.lck";  // held while a run uses the package's files
// The package's status for a transfer that went through.
constexpr char kDone[] = "0000";

// A transfer-log record: 88 bytes; counting from 0, the count at 71 (7 bytes) and the key,
// the run's serial number, at 79 (8 bytes).
constexpr std::size_t kRecordLength = 88;
constexpr std::size_t kCountOffset = 71, kCountLength = 7;
constexpr std::size_t kKeyOffset = 79, kKeyLength = 8;
// The log is read from its end in pieces of this many records.
constexpr std::size_t kRecordsPerRead = 512;

// The first line of a status file is read up to this many bytes; its first item ends far
// sooner.
constexpr std::size_t kStatusLineLimit = 4096;

std::string status_pattern() { return in_folder(COMM_WORK_DIR, kStatusFiles); }

std::string kind_of(const COMM_REQ_REC& request) {
    return std::string(platform::trim_blanks(request.処理区分));
}

// The run's CII message file in its work folder for the kind: the received file for a
// receive, the send file for a send, "" for another kind. Nothing when the center code
// cannot stand inside a file name or the serial number is no run number.
std::optional<std::string> work_file(const COMM_REQ_REC& request) {
    if (!core::CENTER_CODE_CHECK(request.センターコード)) return std::nullopt;
    std::optional<std::int32_t> run = run_of_serial(request.通番);
    if (!run) return std::nullopt;
    const std::string kind = kind_of(request);
    if (kind == comm_kind::Receive) {
        return in_folder(core::SETTING.EDIINFIL,
                         received_stem(*run, request.センターコード) + ".CII");
    }
    if (kind == comm_kind::Send) {
        return in_folder(core::SETTING.EDIOUTFIL, send_stem(*run, request.センターコード) + ".CII");
    }
    return std::string();
}

// A number of the request as at least `width` digits with leading zeros, rounded to a whole
// number (a larger number keeps all its digits); nothing when it is not finite.
std::optional<std::string> zero_padded(double value, int width) {
    if (!std::isfinite(value)) return std::nullopt;
    char text[400];
    std::snprintf(text, sizeof text, "%0*.0f", width, std::round(value));
    return std::string(text);
}

// The first item of a status file's first line (CP932 bytes): the text up to the first comma
// or the line end, blanks around it removed; an item in double quotes without them.
std::string first_item(std::string_view line) {
    line = line.substr(0, std::min(line.find('\r'), line.find('\n')));
    std::size_t i = 0;
    while (i < line.size() && line[i] == ' ') ++i;
    if (i < line.size() && line[i] == '"') {
        const std::size_t close = line.find('"', i + 1);
        return std::string(line.substr(
            i + 1, close == std::string_view::npos ? std::string_view::npos : close - i - 1));
    }
    return std::string(platform::trim_blanks(line.substr(0, line.find(','))));
}

// The status: the first four characters of the first status file's first item. Nothing
// when the file cannot be read.
std::optional<std::string> read_status(const std::string& pattern) {
    platform::file_list::FolderAndPattern where = platform::file_list::split_pattern_path(pattern);
    std::vector<std::string> names = platform::file_list::list_files(where.folder, where.pattern);
    if (names.empty()) return std::nullopt;
    const fs::path file = fs::path(where.folder) / names.front();
    platform::UniqueFd fd(platform::open_regular_file(file));
    std::optional<std::string> head;
    if (fd.get() >= 0) head = platform::read_at(fd.get(), 0, kStatusLineLimit);
    if (!head) {
        JOB_LOG("communication package: the status file " + file.string() + " cannot be read");
        return std::nullopt;
    }
    const std::string item = core::STR_TO_UNICODE(first_item(*head));
    return item.substr(0, platform::utf8::offset_after(item, 4));
}

// The count of the last record of the log whose key is `serial`: nothing when the log cannot
// be read, is cut inside a record, holds no such record or that record's count is no number.
std::optional<std::int64_t> read_count(const fs::path& log, std::int64_t serial) {
    platform::UniqueFd fd(platform::open_regular_file(log));
    std::optional<std::uint64_t> length;
    if (fd.get() >= 0) length = platform::file_length(fd.get());
    if (!length) {
        JOB_LOG("communication package: the transfer log " + log.string() + " cannot be read");
        return std::nullopt;
    }
    if (*length % kRecordLength != 0) {
        JOB_LOG("communication package: the transfer log " + log.string() +
                " ends inside a record (" + std::to_string(*length) + " bytes)");
        return std::nullopt;
    }
    std::uint64_t end = *length;  // the records before `end` are still to be searched
    while (end > 0) {
        const std::uint64_t piece = std::min<std::uint64_t>(end, kRecordLength * kRecordsPerRead);
        std::optional<std::string> bytes =
            platform::read_at(fd.get(), end - piece, static_cast<std::size_t>(piece));
        if (!bytes || bytes->size() != piece) {
            JOB_LOG("communication package: the transfer log " + log.string() + " cannot be read");
            return std::nullopt;
        }
        for (std::size_t at = static_cast<std::size_t>(piece); at > 0; at -= kRecordLength) {
            std::string_view record(bytes->data() + at - kRecordLength, kRecordLength);
            std::optional<std::int64_t> key =
                core::strict_leading_number(record.substr(kKeyOffset, kKeyLength));
            if (!key || *key != serial) continue;
            std::optional<std::int64_t> count =
                core::strict_leading_number(record.substr(kCountOffset, kCountLength));
            if (!count) {
                JOB_LOG("communication package: the log record of run " + std::to_string(serial) +
                        " carries no count");
            }
            return count;
        }
        end -= piece;
    }
    JOB_LOG("communication package: the transfer log holds no record of run " +
            std::to_string(serial));
    return std::nullopt;
}

std::int16_t run_package(COMM_REQ_REC& request, const std::string& packageFilePath) {
    COMM_STATUS = kDone;
    COMM_WORK_DIR = core::package_folder();
    std::error_code ec;
    if (!fs::is_directory(COMM_WORK_DIR, ec)) {
        JOB_LOG("communication package: the folder " + COMM_WORK_DIR + " does not exist");
        return 9;
    }
    platform::FileLock lock;
    if (!lock.try_lock(in_folder(COMM_WORK_DIR, kLockFile))) {
        JOB_LOG("communication package: another run is using " + COMM_WORK_DIR);
        return 9;
    }
    const std::string package_file(platform::trim_blanks(packageFilePath));
    std::optional<std::string> work = work_file(request);
    if (!work) {
        JOB_LOG("communication package: no work file can be named for center \"" +
                request.センターコード + "\" and run " + serial_text(request.通番));
        return 9;
    }
    if (same_file(package_file, *work)) {
        JOB_LOG("communication package: the package-side file " + package_file +
                " is the work file itself");
        return 9;
    }
    if (COMM_STATUS_CLEAR() != 0) return 9;
    if (COMM_KEYIN_MAKE(in_folder(COMM_WORK_DIR, kRequestFile), request) != 0) return 9;
    if (FILE_ABSENT_CHECK(status_pattern()) == 0 && COMM_STATUS_CLEAR() != 0) return 9;
    const std::string kind = kind_of(request);
    if (kind == comm_kind::Send && COMM_FILE_COPY(request, package_file) != 0) return 9;

    int exit_status = 0;
    // An argument vector, never a command line split again: the folder may hold blanks.
    const std::vector<std::string> program{core::package_program()};
    if (core::SHELL_WAIT(program, 1, &exit_status) != 0) {
        JOB_LOG("communication package: " + core::package_program() + " cannot be started");
    }
    if (FILE_ABSENT_CHECK(status_pattern()) != 0) {
        JOB_LOG("communication package: no status file after the run (exit status " +
                std::to_string(exit_status) + ")");
        return 9;
    }
    if (COMM_RESULT_READ(status_pattern(), COMM_WORK_DIR, request) != 0) return 9;
    if (COMM_STATUS == kDone && kind == comm_kind::Receive &&
        COMM_FILE_COPY(request, package_file) != 0) {
        return 9;
    }
    request.件数 = COMM_COUNT;
    request.状態 = COMM_STATUS;
    return 0;
}

}  // namespace

std::int16_t COMM_PKG_RUN(COMM_REQ_REC& request, const std::string& packageFilePath) {
    try {
        return run_package(request, packageFilePath);
    } catch (const std::exception& e) {
        JOB_LOG(std::string("communication package: the run stopped: ") + e.what());
        return 9;
    }
}

std::int16_t COMM_STATUS_CLEAR() {
    if (core::FILE_DELETE(status_pattern()) != 9) return 0;
    JOB_LOG("communication package: the old status files " + status_pattern() +
            " cannot be deleted");
    return 9;
}

std::int16_t COMM_KEYIN_MAKE(const std::string& path, const COMM_REQ_REC& request) {
    if (core::FILE_DELETE(path) == 9) {
        JOB_LOG("communication package: the old request file " + path + " cannot be deleted");
        return 9;
    }
    if (COMM_KEYIN_SET(request) != 0) return 9;
    return COMM_KEYIN_WRITE(path);
}

std::int16_t COMM_KEYIN_SET(const COMM_REQ_REC& request) {
    std::optional<std::string> serial = zero_padded(request.通番, 8);
    std::optional<std::string> partner = zero_padded(request.相手先番号, 2);
    std::optional<std::string> file = zero_padded(request.ファイル番号, 2);
    if (!serial || !partner || !file) {
        JOB_LOG("communication package: a number of the request is not finite");
        return 9;
    }
    COMM_KEYIN_REC lines = {*serial,
                            request.処理区分,
                            *partner,
                            *file,
                            "D",
                            "N",
                            std::to_string(core::SETTING.MINIMAIZE),
                            "0",
                            "0",
                            std::to_string(core::SETTING.DEMOMODE),
                            "1"};
    for (const std::string& line : lines) {
        if (line.find_first_of("\r\n") != std::string::npos) {
            JOB_LOG("communication package: a request line would hold a line end");
            return 9;
        }
    }
    KEYIN_LINES = lines;
    return 0;
}

std::int16_t COMM_KEYIN_WRITE(const std::string& path) {
    std::string bytes;
    for (const std::string& line : KEYIN_LINES) bytes += core::STR_TO_ANSI(line) + "\r\n";
    if (platform::write_file_replace(path, bytes)) return 0;
    JOB_LOG("communication package: the request file " + path + " cannot be written");
    return 9;
}

std::int16_t FILE_ABSENT_CHECK(const std::string& path) {
    platform::file_list::FolderAndPattern where = platform::file_list::split_pattern_path(path);
    return platform::file_list::list_files(where.folder, where.pattern).empty() ? 9 : 0;
}

std::int16_t COMM_RESULT_READ(const std::string& status_pattern, const std::string& work_dir,
                              const COMM_REQ_REC& request) {
    std::optional<std::string> status = read_status(status_pattern);
    if (!status) return 9;
    std::optional<std::int64_t> number = core::strict_leading_number(*status);
    if (!number) {
        JOB_LOG("communication package: the status \"" + *status + "\" is no number");
        return 9;
    }
    COMM_STATUS = *number == 0 ? kDone : *status;

    std::error_code ec;
    fs::path log = in_folder(work_dir, kLog);
    if (!fs::exists(log, ec)) log = in_folder(work_dir, kSecondLog);
    std::optional<std::int32_t> serial = run_of_serial(request.通番);
    if (!serial) return 9;
    std::optional<std::int64_t> count = read_count(log, *serial);
    if (!count || *count < INT32_MIN || *count > INT32_MAX) return 9;
    COMM_COUNT = static_cast<std::int32_t>(*count);
    return 0;
}

std::int16_t COMM_FILE_COPY(const COMM_REQ_REC& request, const std::string& packageFilePath) {
    std::optional<std::string> work = work_file(request);
    if (!work) return 9;
    if (work->empty()) return 0;  // neither a receive nor a send: nothing to copy
    const std::string package_file(platform::trim_blanks(packageFilePath));
    std::string reason;
    std::int16_t result;
    if (kind_of(request) == comm_kind::Receive) {
        result = core::FILE_MOVE(package_file, *work);
        if (result == 1) reason = "the package put no file there";
    } else {
        result = core::FILE_COPY_REPLACE(*work, package_file, &reason);
    }
    if (result == 0) return 0;
    JOB_LOG("communication package: " +
            (kind_of(request) == comm_kind::Receive
                 ? "the received file " + package_file + " cannot be moved to " + *work
                 : "the send file " + *work + " cannot be copied to " + package_file) +
            (reason.empty() ? "" : ": " + reason));
    return 9;
}

}  // namespace jobs
