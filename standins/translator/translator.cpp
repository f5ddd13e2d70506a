// A stand-in for the company's EDI translator, for the tests and the demo site. Started as
// "translator @PARAMFILE" it registers or extracts what the parameter file names; started
// without arguments it is the material makers' registration program and takes the newest
// EDI*_RCV*.TXT of its parameter folder.
//
// Its settings are the section [translator] of the file that EDI_TRANSLATOR_SETTINGS names,
// else of translator.ini beside the program:
//   EDI_IN, EDI_OUT   the folders %EDI_IN% and %EDI_OUT% stand for
//   STORE             registration: the company-side store, one file per class appended to
//   SOURCE            extraction: the company-side source, {class}.LOC per class
//   PARAM_DIR         the material registration's parameter folder
//   STATUS_DIR        the material registration's status folder
//   TRANSCRIPT        a file the arguments and the parameter file seen are appended to
// Fault modes for the tests (FAULT_MAKER=code limits them to that extraction partner):
//   NO_STATUS=1 no status file; FAIL_CLASS=cccc that class fails with result "12" and is
//   neither stored nor extracted; SHORT_END=1 the end line is two characters short;
//   BLANK_COUNT=1 the first class line's output count is blank; EXIT=n the exit code;
//   CRASH=1 the program aborts before its status file; DELAY_MS=n a wait at the start;
//   GARBAGE=1 the status file holds bytes that are no status lines.
// Status lines (CP932): kind (1), class (4), partner (12), input and output counts (6 digits
// each), result (2); "0" per class, "1" at the end.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/cp932.h"
#include "platform/executable.h"
#include "platform/file_list.h"
#include "platform/profile.h"
#include "platform/regular_file.h"

namespace {
namespace fs = std::filesystem;

struct Settings {
    std::string file;
    std::string get(const std::string& key) const {
        return platform::profile::read_string(file, "translator", key, 4096);
    }
};

Settings settings() {
    const char* env = std::getenv("EDI_TRANSLATOR_SETTINGS");
    if (env && *env) return {env};
    return {(platform::executable_path().parent_path() / "translator.ini").string()};
}

std::optional<std::string> read_bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The lines of a CP932 text file as UTF-8, CR LF or LF ended.
std::vector<std::string> text_lines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::istringstream in(bytes);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

void append_transcript(const Settings& s, const std::string& text) {
    const std::string file = s.get("TRANSCRIPT");
    if (file.empty()) return;
    std::ofstream out(file, std::ios::binary | std::ios::app);
    out << text;
}

struct ClassLine {
    std::string info_class, file;  // the file as the parameter file names it
};

struct Params {
    std::vector<ClassLine> in, out;  // %EDI_IN% and %EDI_OUT% lines
    std::string operator_code, status_file, maker;
    bool has_maker = false;
};

// "/[EDI]KEY='value'" lines.
Params parse_params(const std::vector<std::string>& lines) {
    Params p;
    for (const std::string& line : lines) {
        const std::string head = "/[EDI]";
        const std::size_t eq = line.find("='");
        if (line.rfind(head, 0) != 0 || eq == std::string::npos || line.back() != '\'') continue;
        const std::string key = line.substr(head.size(), eq - head.size());
        const std::string value = line.substr(eq + 2, line.size() - eq - 3);
        if (key == "OPERATOR") {
            p.operator_code = value;
        } else if (key == "STATUS_FILE") {
            p.status_file = value;
        } else if (key == "MAKER") {
            p.maker = value;
            p.has_maker = true;
        } else if (key.size() == 7 && key.substr(4) == "TXT") {
            if (value.rfind("%EDI_IN%", 0) == 0)
                p.in.push_back({key.substr(0, 4), value.substr(8)});
            if (value.rfind("%EDI_OUT%", 0) == 0) {
                p.out.push_back({key.substr(0, 4), value.substr(9)});
            }
        }
    }
    return p;
}

std::string joined(const std::string& folder, const std::string& name) {
    if (folder.empty() || folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

// A text cut or padded with blanks to `width` bytes.
std::string fixed(std::string text, std::size_t width) {
    text.resize(width, ' ');
    return text;
}

std::string count6(long n) {
    char digits[24];  // room for any long with its sign
    std::snprintf(digits, sizeof digits, "%06ld", n);
    return digits;
}

// The records of a local record file: its lines that are not all blanks (CP932 bytes).
std::vector<std::string> records_of(const std::string& bytes) {
    std::vector<std::string> records;
    std::istringstream in(bytes);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find_first_not_of(' ') != std::string::npos) records.push_back(line);
    }
    return records;
}

bool append_records(const fs::path& file, const std::vector<std::string>& records) {
    std::ofstream out(file, std::ios::binary | std::ios::app);
    for (const std::string& r : records) out << r << "\r\n";
    out.flush();
    return static_cast<bool>(out);
}

struct Faults {
    bool no_status = false, short_end = false, blank_count = false, crash = false, garbage = false;
    std::string fail_class;
    int exit_code = 0;
};

Faults faults_for(const Settings& s, const Params& p) {
    Faults f;
    const std::string only = s.get("FAULT_MAKER");
    f.exit_code = std::atoi(s.get("EXIT").c_str());
    if (!only.empty() && (!p.has_maker || p.maker != only)) return f;
    f.no_status = s.get("NO_STATUS") == "1";
    f.short_end = s.get("SHORT_END") == "1";
    f.blank_count = s.get("BLANK_COUNT") == "1";
    f.crash = s.get("CRASH") == "1";
    f.garbage = s.get("GARBAGE") == "1";
    f.fail_class = s.get("FAIL_CLASS");
    return f;
}

struct Status {
    std::vector<std::string> lines;
    long in = 0, out = 0;
    void add(const std::string& info_class, const std::string& partner, long n_in, long n_out,
             bool failed, bool blank_count) {
        std::string out_count = blank_count && lines.empty() ? std::string(6, ' ') : count6(n_out);
        lines.push_back("0" + fixed(info_class, 4) + fixed(partner, 12) + count6(n_in) + out_count +
                        (failed ? "12" : "00"));
        in += n_in;
        out += n_out;
    }
    std::string text(bool short_end) const {
        std::string end = "1" + std::string(16, ' ') + count6(in) + count6(out) + "00";
        if (short_end) end.resize(end.size() - 2);
        std::string all;
        for (const std::string& l : lines) all += l + "\r\n";
        return all + end + "\r\n";
    }
};

// Registration: each named local record file that exists is counted and appended to the
// store; its partner is the sender code of its first record (columns 16-27).
Status register_files(const Settings& s, const Params& p, const Faults& f) {
    Status st;
    const std::string store = s.get("STORE");
    if (!store.empty()) fs::create_directories(store);
    for (const ClassLine& c : p.in) {
        const std::string file = joined(s.get("EDI_IN"), c.file);
        std::error_code ec;
        if (!fs::is_regular_file(file, ec)) continue;  // nothing received for the class
        auto bytes = read_bytes(file);
        if (!bytes) continue;
        const std::vector<std::string> records = records_of(*bytes);
        const bool failed = c.info_class == f.fail_class;
        const std::string partner =
            records.empty() || records.front().size() < 27 ? "" : records.front().substr(15, 12);
        long stored = 0;
        if (!failed && !store.empty() &&
            append_records(joined(store, c.info_class + ".LOC"), records)) {
            stored = static_cast<long>(records.size());
        }
        st.add(c.info_class, partner, static_cast<long>(records.size()), stored, failed,
               f.blank_count);
    }
    return st;
}

// The name the translator gives a class's output: class 9001 keeps the older form without
// the run's number in front ("{SEQ8}_" dropped).
std::string output_name(const ClassLine& c) {
    fs::path p(c.file);
    std::string name = p.filename().string();
    if (c.info_class == "9001" && name.size() > 9 && name[8] == '_') name = name.substr(9);
    return (p.parent_path() / name).string();
}

// Extraction: the source's records of each class, their receiver code (columns 28-39) the
// pass's maker, appended to the run's local record file of the class.
Status extract_files(const Settings& s, const Params& p, const Faults& f) {
    Status st;
    const std::string maker12 = fixed(platform::cp932::from_utf8(p.maker), 12);
    for (const ClassLine& c : p.out) {
        auto bytes = read_bytes(joined(s.get("SOURCE"), c.info_class + ".LOC"));
        if (!bytes) continue;
        std::vector<std::string> records = records_of(*bytes);
        for (std::string& r : records) {
            if (r.size() >= 39) r.replace(27, 12, maker12);
        }
        const bool failed = c.info_class == f.fail_class;
        long written = 0;
        if (!failed && append_records(joined(s.get("EDI_OUT"), output_name(c)), records)) {
            written = static_cast<long>(records.size());
        }
        st.add(c.info_class, maker12, static_cast<long>(records.size()), written, failed,
               f.blank_count);
    }
    return st;
}

// The newest EDI*_RCV*.TXT of the parameter folder (by time, then by name).
std::optional<fs::path> newest_parameter_file(const std::string& folder) {
    std::optional<fs::path> best;
    fs::file_time_type best_time{};
    for (const std::string& name : platform::file_list::list_files(folder, "EDI*_RCV*.TXT")) {
        fs::path p = fs::path(folder) / name;
        std::error_code ec;
        auto t = fs::last_write_time(p, ec);
        if (ec) continue;
        if (!best || t >= best_time) {
            best = p;
            best_time = t;
        }
    }
    return best;
}

int run(int argc, char** argv) {
    const Settings s = settings();
    std::string args;
    for (int i = 1; i < argc; ++i) args += std::string(i > 1 ? "|" : "") + argv[i];
    append_transcript(s, "args: " + args + "\n");
    if (long ms = std::atol(s.get("DELAY_MS").c_str()); ms > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }

    const bool material_registration = argc == 1;
    fs::path param_file;
    if (material_registration) {
        auto newest = newest_parameter_file(s.get("PARAM_DIR"));
        if (!newest) {
            std::fprintf(stderr, "translator: no EDI*_RCV*.TXT in the parameter folder\n");
            return 2;
        }
        param_file = *newest;
    } else if (argv[argc - 1][0] == '@') {
        param_file = argv[argc - 1] + 1;  // the words of the command line before it are kept
    } else {
        std::fprintf(stderr, "usage: translator [WORD...] @PARAMETER_FILE\n");
        return 2;
    }
    auto bytes = read_bytes(param_file);
    if (!bytes) {
        std::fprintf(stderr, "translator: cannot read %s\n", param_file.c_str());
        return 2;
    }
    const std::string text = platform::cp932::to_utf8(*bytes);
    append_transcript(s, "param: " + param_file.string() + "\n" + text + "---\n");
    const Params p = parse_params(text_lines(text));
    const Faults f = faults_for(s, p);

    Status st;
    if (!p.out.empty() && p.has_maker) {
        st = extract_files(s, p, f);
    } else if (!p.in.empty()) {
        st = register_files(s, p, f);
    } else {
        std::fprintf(stderr, "translator: the parameter file names no class\n");
        return 2;
    }
    if (f.crash) std::abort();
    if (!f.no_status) {
        std::string status_file = p.status_file;
        if (material_registration) {
            status_file = joined(s.get("STATUS_DIR"), fs::path(status_file).filename().string());
        }
        const std::string text = f.garbage
                                     ? std::string("\x81\x40garbage\r\n\xff\xfe\x00\x01\r\n", 17)
                                     : st.text(f.short_end);
        if (!platform::write_file_replace(status_file, text)) {
            std::fprintf(stderr, "translator: cannot write %s\n", status_file.c_str());
            return 3;
        }
    }
    return f.exit_code;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "translator: %s\n", e.what());
        return 2;
    }
}
