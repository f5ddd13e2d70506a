// A stand-in for the outside communication package, started by the package driver in the
// package folder. It reads and checks the eleven lines of Zkeyin.dat in its working folder,
// exchanges one file with a simulated partner through folders, writes its status file
// STS/Sts1.TXT and appends one 88-byte record to LOGFL.dat. Its settings file z_tcp.conf
// beside the program (key=value lines, "#" comments) says where the partners and the
// package-side files are and which fault to show:
//   partners=FOLDER         partner N takes files from FOLDER/N/outbox/ (a receive hands over
//                           the first by name) and gets each send in FOLDER/N/inbox/
//   file.P.F=PATH           the package-side file of partner number P and file number F
//   fault=MODE              none, no_status, error_status, text_status, garbage_status,
//                           no_log, two_records, stale_status, second_log, no_new_file,
//                           exit_nonzero, crash
//   delay_ms=N              wait N milliseconds before the work
//   clock=YYYYMMDDhhmmss    the time written into the log record (default: now)
// What it saw and did is appended to z_tcp.transcript beside the program.
//
// Status codes: "0000" done, "0010" nothing to receive, "0012" the partner refused
// (fault=error_status), "0020" no file to send, "0030" no package-side file for the partner
// and file number, "0090" the request was refused.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/fd.h"
#include "platform/regular_file.h"

namespace {
namespace fs = std::filesystem;

fs::path g_transcript;

void note(const std::string& line) {
    std::ofstream out(g_transcript, std::ios::app | std::ios::binary);
    out << line << '\n';
}

std::map<std::string, std::string> read_settings(const fs::path& file) {
    std::map<std::string, std::string> settings;
    std::ifstream in(file, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        settings[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return settings;
}

// The whole content of a file; nothing when it cannot be read.
std::optional<std::string> read_whole(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

bool all_digits(const std::string& s, std::size_t at_least) {
    if (s.size() < at_least) return false;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

bool whole_number(const std::string& s) { return all_digits(s[0] == '-' ? s.substr(1) : s, 1); }

// The eleven lines of the request, each ended by CR LF; nothing (and the reason) when the
// file does not hold exactly that.
std::optional<std::vector<std::string>> read_request(const fs::path& file, std::string& why) {
    const std::optional<std::string> content = read_whole(file);
    if (!content) {
        why = "no Zkeyin.dat";
        return std::nullopt;
    }
    const std::string& bytes = *content;
    std::vector<std::string> lines;
    std::size_t from = 0;
    while (from < bytes.size()) {
        const std::size_t end = bytes.find("\r\n", from);
        if (end == std::string::npos) {
            why = "a line without CR LF";
            return std::nullopt;
        }
        lines.push_back(bytes.substr(from, end - from));
        from = end + 2;
    }
    for (std::size_t i = 0; i < lines.size(); ++i)
        note("line " + std::to_string(i + 1) + "=" + lines[i]);
    if (lines.size() != 11) {
        why = std::to_string(lines.size()) + " lines";
        return std::nullopt;
    }
    const bool ok = all_digits(lines[0], 8) && (lines[1] == "1" || lines[1] == "2") &&
                    all_digits(lines[2], 2) && all_digits(lines[3], 2) && lines[4] == "D" &&
                    lines[5] == "N" && whole_number(lines[6]) && lines[7] == "0" &&
                    lines[8] == "0" && whole_number(lines[9]) && lines[10] == "1";
    if (!ok) {
        why = "a line out of form";
        return std::nullopt;
    }
    return lines;
}

// A number of the request's digits as it is written without leading zeros ("05" -> "5").
std::string without_leading_zeros(const std::string& digits) {
    const std::size_t first = digits.find_first_not_of('0');
    return first == std::string::npos ? "0" : digits.substr(first);
}

std::string field(std::string text, std::size_t width, char pad, bool right_aligned) {
    if (text.size() > width)
        text = right_aligned ? text.substr(text.size() - width) : text.substr(0, width);
    const std::string padding(width - text.size(), pad);
    return right_aligned ? padding + text : text + padding;
}

std::string now_text() {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d%H%M%S", &tm);
    return text;
}

// One record of the transfer log, 88 bytes: time (14), kind, partner and file number (6 digits
// each), status (4), the package-side file's name (35), count (7 digits), serial (8 digits),
// separated by blanks and ended by LF.
std::string log_record(const std::string& clock, const std::vector<std::string>& request,
                       const std::string& status, const std::string& file_name, long count) {
    std::string r = field(clock, 14, '0', false) + " " + request[1] + " " +
                    field(without_leading_zeros(request[2]), 6, '0', true) + " " +
                    field(without_leading_zeros(request[3]), 6, '0', true) + " " +
                    field(status, 4, ' ', false) + " " + field(file_name, 35, ' ', false) +
                    field(std::to_string(count), 7, '0', true) + " " +
                    field(request[0], 8, '0', true) + "\n";
    return r;
}

bool append(const fs::path& file, const std::string& bytes) {
    platform::UniqueFd fd(::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644));
    return fd.get() >= 0 && platform::write_all(fd.get(), bytes) && fd.close();
}

bool copy_whole(const fs::path& from, const fs::path& to) {
    const std::optional<std::string> bytes = read_whole(from);
    return bytes && platform::write_file_replace(to, *bytes);
}

// Moves a file, across file systems too; the target is written whole before it appears.
bool move_file(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::rename(from, to, ec);
    if (!ec) return true;
    return copy_whole(from, to) && fs::remove(from, ec);
}

// The first regular file of a folder by name.
std::optional<fs::path> first_file(const fs::path& folder) {
    std::error_code ec;
    std::optional<fs::path> first;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        if (!first || it->path().filename() < first->filename()) first = it->path();
    }
    return first;
}

}  // namespace

int main(int /*argc*/, char** argv) {
    const fs::path here = fs::absolute(argv[0]).parent_path();
    g_transcript = here / "z_tcp.transcript";
    std::map<std::string, std::string> settings = read_settings(here / "z_tcp.conf");
    const std::string fault = settings.count("fault") ? settings["fault"] : "none";
    note("start in " + fs::current_path().string() + " fault=" + fault);
    std::string stale;
    std::error_code listing;
    for (fs::directory_iterator it("STS", listing), end; !listing && it != end;
         it.increment(listing)) {
        stale += " " + it->path().filename().string();
    }
    note("STS at start:" + stale);
    if (settings.count("delay_ms")) {
        std::this_thread::sleep_for(
            std::chrono::milliseconds(std::atol(settings["delay_ms"].c_str())));
    }

    std::string why;
    std::optional<std::vector<std::string>> request = read_request("Zkeyin.dat", why);
    std::string status = "0000";
    std::string file_name;
    long count = 0;
    if (!request) {
        note("request refused: " + why);
        status = "0090";
    } else {
        const std::vector<std::string>& r = *request;
        const std::string partner = without_leading_zeros(r[2]);
        const std::string key = "file." + partner + "." + without_leading_zeros(r[3]);
        const fs::path partner_folder = fs::path(settings["partners"]) / partner;
        const fs::path package_file = settings.count(key) ? settings[key] : "";
        file_name = package_file.filename().string();
        std::error_code ec;
        if (package_file.empty()) {
            status = "0030";
        } else if (fault == "error_status") {
            status = "0012";
        } else if (r[1] == "1" && fault != "no_new_file") {
            std::optional<fs::path> next = first_file(partner_folder / "outbox");
            if (!next) {
                status = "0010";
            } else {
                count = static_cast<long>(fs::file_size(*next, ec));
                if (!move_file(*next, package_file)) status = "0030";
                note("received " + next->string() + " -> " + package_file.string());
            }
        } else if (r[1] == "2") {
            if (!fs::is_regular_file(package_file, ec)) {
                status = "0020";
            } else {
                count = static_cast<long>(fs::file_size(package_file, ec));
                fs::create_directories(partner_folder / "inbox", ec);
                const fs::path target = partner_folder / "inbox" / (r[0] + "_" + file_name);
                if (!copy_whole(package_file, target)) status = "0020";
                note("sent " + package_file.string() + " -> " + target.string());
            }
        }
    }

    std::error_code ec;
    fs::create_directories("STS", ec);
    if (fault == "text_status") status = "ERR1";
    const std::string status_bytes =
        fault == "garbage_status" ? std::string(
                                        "\xFF\xFE\x01\x80"
                                        "garbage\r\n")
                                  : "\"" + status + "\"," + (request ? (*request)[0] : "") + "\r\n";
    if (fault != "no_status") platform::write_file_replace("STS/Sts1.TXT", status_bytes);
    if (fault == "stale_status") platform::write_file_replace("STS/Sts2.TXT", "\"0099\",0\r\n");
    note("status " + status);

    if (request && fault != "no_log") {
        const std::string clock = settings.count("clock") ? settings["clock"] : now_text();
        const std::string record = log_record(clock, *request, status, file_name, count);
        const fs::path log = fault == "second_log" ? "LOGFL2.dat" : "LOGFL.dat";
        if (fault == "two_records") append(log, log_record(clock, *request, status, file_name, 1));
        if (fault == "crash") {
            append(log, record.substr(0, record.size() / 2));
            note("crash");
            std::abort();
        }
        append(log, record);
        note("log " + log.string() + " " + record.substr(0, record.size() - 1));
    }
    return fault == "exit_nonzero" ? 3 : 0;
}
