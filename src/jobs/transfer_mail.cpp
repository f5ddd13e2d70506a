#include "jobs/transfer_mail.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <limits>
#include <system_error>

#include "core/name_checks.h"
#include "core/settings.h"
#include "core/sjis_text.h"
#include "jobs/job.h"
#include "jobs/transfer_mail_profile.h"
#include "jobs/work_files.h"
#include "platform/clock.h"
#include "platform/fd.h"
#include "platform/file_list.h"
#include "platform/operator_port.h"
#include "platform/regular_file.h"

namespace jobs {

std::unique_ptr<mail::Session> MAPI_SESSION;
std::optional<mail::OutgoingMessage> MAPI_MESSAGES;
std::string MAPI_PROFILE;
std::string MAPI_PASSWORD;
std::string MAIL_TEXT;
std::int16_t MAIL_FILE_COUNT = 0;
std::string MAIL_PATTERN;
std::vector<std::string> MAIL_FILE_NAMES;

namespace {

// The numbers of the transfer's own failures (the mail layer's start at 1000).
constexpr int PathNotFound = 76;     // the send folder is missing
constexpr int FileNotReadable = 75;  // a send file cannot be read
constexpr int FileNotWritable = 70;  // the receive file cannot be written
constexpr int NoAttachment = 31;     // a matching message carries no attachment

void error_box(const mail::Error& error) {
    platform::message_box("Error " + std::to_string(error.number) + ": " + error.description,
                          platform::Icon::None, platform::Buttons::Ok);
}

// A failure of the transfer itself: its message box, then 99.
std::int16_t failed(int number, const char* description) {
    error_box(mail::Error{number, description});
    return 99;
}

std::int32_t run_of(const XFER_REC& request) { return static_cast<std::int32_t>(request.通番); }

std::string two(int value) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

std::time_t local_time_of(const platform::ClockReading& now) {
    std::tm tm{};
    tm.tm_year = now.date.year - 1900;
    tm.tm_mon = now.date.month - 1;
    tm.tm_mday = now.date.day;
    tm.tm_hour = now.time.hour;
    tm.tm_min = now.time.minute;
    tm.tm_sec = now.time.second;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

// The bytes into a hidden temporary file beside the target, flushed to disk and renamed
// onto the target, so a reader never sees half a file under its name.
bool store_file(const std::string& target, const std::string& bytes) {
    const std::filesystem::path path(target);
    const std::filesystem::path temporary =
        path.parent_path() /
        ("." + path.filename().string() + "." + std::to_string(::getpid()) + ".tmp");
    const int fd =
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) return false;
    bool ok = true;
    std::size_t done = 0;
    while (ok && done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
            ok = false;
        else
            done += static_cast<std::size_t>(n);
    }
    if (ok && ::fsync(fd) != 0) ok = false;
    if (::close(fd) != 0) ok = false;
    if (ok && ::rename(temporary.c_str(), target.c_str()) != 0) ok = false;
    if (!ok) ::unlink(temporary.c_str());
    return ok;
}

// A send file whole; false when it cannot be read or is no regular file (a FIFO put under
// the file's name after the listing would otherwise hold the transfer).
bool read_file(const std::string& path, std::string& bytes) {
    platform::UniqueFd fd(platform::open_regular_file(path));
    if (fd.get() < 0) return false;
    const std::optional<std::uint64_t> length = platform::file_length(fd.get());
    if (!length || *length > std::numeric_limits<std::size_t>::max()) return false;
    std::optional<std::string> read =
        platform::read_at(fd.get(), 0, static_cast<std::size_t>(*length));
    if (!read || read->size() != *length) return false;
    bytes = std::move(*read);
    return true;
}

}  // namespace

std::string ESC_NEWLINE_EXPAND(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out += "\r\n";
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

void MAIL_LOG_ADD(const std::string& line) { platform::port().progress_add(line); }
void MAIL_LOG_CLEAR() { platform::port().progress_clear(); }
void MAIL_FORM_SHOW() { platform::port().progress_open(); }
void MAIL_FORM_UNLOAD() { platform::port().progress_close(); }

std::int16_t MAIL_PARAM_CHECK(const XFER_REC& request) {
    if (request.センターコード.empty() || !core::CENTER_CODE_CHECK(request.センターコード))
        return 99;
    const double run = request.通番;
    if (!std::isfinite(run) || run != std::floor(run) || run < 0 || run > 99999999) return 99;
    if (request.送受信種別 != "R" && request.送受信種別 != "S") return 99;
    if (request.送受信データ形式 != "X" && request.送受信データ形式 != "C") return 99;
    if (request.Pi_相手先メールアドレス.empty()) return 99;
    return 0;
}

bool MAIL_INI_READ() {
    try {
        // INI_READ gives "" for a missing file: the file is checked first.
        platform::UniqueFd probe(platform::open_regular_file(core::ini_file()));
        if (probe.get() < 0) throw core::IniError("EDI.ini not readable");
        MAPI_PROFILE = core::INI_READ("MAPI", "ProfileName", 64);
        MAPI_PASSWORD = core::INI_READ("MAPI", "Password", 64);
        MAIL_TEXT = ESC_NEWLINE_EXPAND(core::INI_READ("MAIL", "MAIL-TEXT", 64));
        return true;
    } catch (const std::exception&) {
        platform::message_box("INIﾌｧｲﾙ読込エラー", platform::Icon::None, platform::Buttons::Ok);
        return false;
    }
}

std::int16_t MAPI_LOGON(mail::Service service) {
    MAPI_LOGOFF();
    mail::Account account;
    if (auto error = mail_profile_read(MAPI_PROFILE, MAPI_PASSWORD, account)) {
        error_box(*error);
        return 99;
    }
    auto session = std::make_unique<mail::Session>(std::move(account));
    if (auto error = session->logon(service)) {
        error_box(*error);
        return 99;
    }
    MAPI_SESSION = std::move(session);
    return 0;
}

std::int16_t MAPI_ATTACH_SET() {
    if (!MAPI_MESSAGES) return failed(mail::error_number::NotLoggedOn, "no message composed");
    for (const std::string& name : MAIL_FILE_NAMES) {
        mail::Attachment attachment{name, {}};
        if (!read_file(in_folder(core::SETTING.EDIOUTFIL, name), attachment.bytes)) {
            return failed(FileNotReadable, "send file not readable");
        }
        MAPI_MESSAGES->attachments.push_back(std::move(attachment));
    }
    return 0;
}

std::int16_t MAPI_SEND() {
    if (!MAPI_SESSION || !MAPI_MESSAGES)
        return failed(mail::error_number::NotLoggedOn, "no mail session");
    if (auto error = MAPI_SESSION->send(*MAPI_MESSAGES)) {
        error_box(*error);
        return 99;
    }
    return 0;
}

std::int16_t MAPI_LOGOFF() {
    if (MAPI_SESSION) MAPI_SESSION->logoff();
    MAPI_SESSION.reset();
    MAPI_MESSAGES.reset();
    return 0;
}

std::int16_t MAIL_SEND(XFER_REC& request) {
    MAIL_FILE_NAMES.clear();
    // The whole name, without regard to case: the send file itself, never a copy of it
    // with an added ending.
    const std::string stem = core::REGEX_ESCAPE(send_stem(run_of(request), request.センターコード));
    MAIL_PATTERN = request.送受信データ形式 == "C" ? "^" + stem + "\\.CII$"
                                                   : "^" + stem + "([0-9]{4})?\\.XML$";
    std::error_code ec;
    if (!std::filesystem::is_directory(core::SETTING.EDIOUTFIL, ec))
        return failed(PathNotFound, "Path not found");
    for (const std::string& name : platform::file_list::list_files(core::SETTING.EDIOUTFIL, "*")) {
        if (core::REGEX_MATCH(MAIL_PATTERN, name)) {
            MAIL_FILE_NAMES.push_back(name);
            ++MAIL_FILE_COUNT;
        }
    }
    if (MAIL_FILE_NAMES.empty()) {
        MAIL_LOG_ADD("送信添付ファイルなし");
        return 99;
    }
    if (MAPI_LOGON(mail::Service::Submission) != 0) return 99;
    MAIL_LOG_ADD("ログオン");

    const platform::ClockReading now = platform::now();
    mail::OutgoingMessage message;
    message.subject = "EDIデータ" + std::to_string(now.date.year) + "/" + two(now.date.month) +
                      "/" + two(now.date.day) + " " + two(now.time.hour) + ":" +
                      two(now.time.minute) + ":" + two(now.time.second) + "送信";
    message.body = MAIL_TEXT;
    message.date = local_time_of(now);
    MAPI_MESSAGES = std::move(message);
    MAIL_LOG_ADD("メッセージを作成");

    // The recipient: the partner's address as it stands, which must be a plain address.
    if (!mail::plain_address(request.Pi_相手先メールアドレス)) {
        return failed(mail::error_number::BadAddress, "mail address not usable");
    }
    MAPI_MESSAGES->to = request.Pi_相手先メールアドレス;
    MAIL_LOG_ADD("Pi_Rec.Pi_相手先メールアドレス");
    MAIL_LOG_ADD(MAPI_MESSAGES->to);
    MAIL_LOG_ADD("受信者オブジェクトの作成");

    if (MAPI_ATTACH_SET() != 0) return 99;
    MAIL_LOG_ADD("添付ファイル作成");
    if (MAPI_SEND() != 0) return 99;
    MAIL_LOG_ADD("送信");
    MAPI_LOGOFF();
    MAIL_LOG_ADD("ログオフ");
    return 0;
}

std::int16_t MAIL_RECEIVE(XFER_REC& request) {
    if (MAPI_LOGON(mail::Service::Mailbox) != 0) return 99;
    MAIL_LOG_ADD("ログオン");

    // One message per receive: the oldest unread one from the partner. It is marked read
    // only when its attachment is stored; the later ones wait for the next runs.
    std::optional<std::uint32_t> uid;
    if (auto error = MAPI_SESSION->oldest_unread_from(request.Pi_相手先メールアドレス, uid)) {
        error_box(*error);
        return 99;
    }
    MAIL_LOG_ADD("受信トレイ検索");
    if (uid) {
        mail::ReceivedMessage message;
        if (auto error = MAPI_SESSION->fetch(*uid, message)) {
            error_box(*error);
            return 99;
        }
        if (!message.attachment) return failed(NoAttachment, "no attachment");
        // The attachment's own name is never used: its bytes become the run's receive file.
        const std::string extension = request.送受信データ形式 == "C" ? ".CII" : ".XML";
        const std::string target =
            in_folder(core::SETTING.EDIINFIL,
                      received_stem(run_of(request), request.センターコード) + extension);
        if (!store_file(target, message.attachment->bytes))
            return failed(FileNotWritable, "receive file not writable");
        if (auto error = MAPI_SESSION->mark_read(*uid)) {
            error_box(*error);
            return 99;
        }
    }
    MAIL_LOG_ADD("添付ファイル格納");
    MAPI_LOGOFF();
    MAIL_LOG_ADD("ログオフ");
    return 0;
}

std::int16_t MAIL_TRANSFER(XFER_REC& request) {
    std::int16_t result = 99;
    try {
        MAIL_LOG_CLEAR();
        MAIL_FORM_SHOW();
        if (MAIL_PARAM_CHECK(request) == 0) {
            MAIL_LOG_ADD("パラメータチェック");
            MAIL_FILE_COUNT = 0;
            if (MAIL_INI_READ()) {
                MAIL_LOG_ADD("INIファイル読込み");
                if (request.送受信種別 == "S") {
                    MAIL_LOG_ADD("送信処理開始");
                    result = MAIL_SEND(request);
                } else {
                    MAIL_LOG_ADD("受信処理開始");
                    result = MAIL_RECEIVE(request);
                }
            }
        }
    } catch (const std::exception& e) {
        JOB_LOG(std::string("mail transfer: stopped: ") + e.what());
        result = 99;
    }
    // The session is closed on every path, a failure after the logon included, and the
    // password is not kept past the transfer.
    MAPI_LOGOFF();
    MAPI_PASSWORD.assign(MAPI_PASSWORD.size(), '\0');
    MAPI_PASSWORD.clear();
    try {
        MAIL_FORM_UNLOAD();
    } catch (const std::exception& e) {
        JOB_LOG(std::string("mail transfer: progress window: ") + e.what());
    }
    request.RESULT = result == 0 ? "0000" : "9999";
    return result == 0 ? 0 : 9;
}

}  // namespace jobs
