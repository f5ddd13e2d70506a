// The parameter files name every class of the run's list; a value that would end its
// apostrophes early (and so add or override a translator parameter) is refused before
// anything is written, as is a key whose empty value would put a file at the root.
#include "jobs/translator_run.h"

#include <optional>
#include <utility>

#include "core/database.h"
#include "core/name_checks.h"
#include "core/settings.h"
#include "core/sjis_text.h"
#include "core/startup.h"
#include "jobs/end_codes.h"
#include "jobs/job.h"
#include "jobs/work_files.h"
#include "platform/operator_port.h"
#include "platform/process.h"
#include "platform/regular_file.h"
#include "platform/text.h"

namespace jobs {

// The jobs set the two file names, the writers fill the folders and commands from EDI.ini; a
// writer leaves those it does not list at their earlier values.
std::string PARAM_DIR, REG_STATUS_DIR, TRANS_CMDLINE, TRANS_PROG_PATH, HIST_FILE_DIR,
    PARAM_FILE_NAME, STATUS_FILE_NAME, JOB_END_CODE, JOB_DETAIL_CODE;

// Takes off one leading "/" so that in_folder alone supplies the separator: "/EDI1.INI" is joined
// as "EDI1.INI". The empty test comes first because front() on an empty string is undefined.
std::string translator_path(const std::string& folder, const std::string& name) {
    return in_folder(folder, name.empty() || name.front() != '/' ? name : name.substr(1));
}

// size() counts bytes, and the ranges are spelled out so that the answer does not hang on the
// locale: "01A2" passes, "012" and "01'2" do not.
bool is_safe_class_code(const std::string& info_class) {
    if (info_class.size() != 4) return false;
    for (char c : info_class) {
        const bool alnum =
            (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (!alnum) return false;
    }
    return true;
}

namespace {

// Chooses the folder variable and file stem of the class lines; Extraction also adds the MAKER
// line and therefore needs a partner code.
enum class Lines { Registration, Extraction };

// Binds one [PATH] key to the work variable that receives it; variable points at a global and is
// not owned.
struct Key {
    const char* name;
    std::string* variable;
    bool required;  // empty is a configuration failure
};

// What sets one parameter-file writer apart from the others. name and section are kept as bare
// pointers, so the text must outlive the Writer, as string literals do.
struct Writer {
    const char* name;
    std::vector<Key> keys;
    int buffer_size;
    Lines lines;
    bool classes_from_master;  // FL1914 rows first, the section when there are none
    const char* section;
};

// Always returns false, so that a check can log, set both codes and leave write_params in one
// statement.
bool refuse(const char* writer, const std::string& end, const std::string& detail,
            const std::string& why) {
    JOB_LOG(std::string(writer) + ": " + why + "; no parameter file is written");
    JOB_END_CODE = end;
    JOB_DETAIL_CODE = detail;
    return false;
}

// The FL1914 classes the center sends, by class code so that every engine gives one order.
std::vector<std::string> master_classes(const std::string& center_code) {
    std::vector<std::string> classes;
    platform::odbc::ResultSet rs = core::RS_OPEN(
        R"(SELECT "相手先企業コード", "送受信種別", "情報区分コード"
           FROM "FL1914利用情報区分マスタ"
           WHERE "相手先企業コード" = ? AND "送受信種別" = 'S'
           ORDER BY "情報区分コード")",
        {center_code});
    for (; !rs.eof(); rs.move_next()) {
        classes.push_back(platform::odbc::to_text(rs["情報区分コード"]));
    }
    return classes;
}

// A class section of EDI.ini read whole into 256 bytes: its entries up to the first that is
// "\" after trimming (or empty), untrimmed.
std::vector<std::string> section_classes(const char* section) {
    std::vector<std::string> classes;
    for (const std::string& entry : core::INI_READ_SECTION(section, 256)) {
        const std::string_view trimmed = platform::trim_blanks(entry);
        // With the entries "0101", "\" and "0202" the list is just "0101". Trimming serves this
        // test only: " 0101" is kept with its blank, is then five characters long, and makes
        // write_params refuse the whole file.
        if (trimmed.empty() || trimmed == "\\") break;
        classes.push_back(entry);
    }
    return classes;
}

// Reads the settings, checks the values, builds the class list, and writes to disk only in the
// last step. A refusal still leaves the newly read keys in the work variables. partner_code is
// null for registration and must not be null for Extraction, whose MAKER line dereferences it.
bool write_params(const Writer& w, const std::string& center_code, std::int32_t run,
                  const std::string* partner_code) {
    using namespace end_code;
    for (const Key& k : w.keys) *k.variable = core::INI_READ("PATH", k.name, w.buffer_size);
    for (const Key& k : w.keys) {
        if (k.required && k.variable->empty()) {
            return refuse(w.name, TranslatorFailed, detail_code::TranslatorRunFailed,
                          std::string("[PATH] ") + k.name + " is not set");
        }
    }
    // This folder comes from core::SETTING and not from the key table, so the loop above does not
    // cover it, though every parameter file names it.
    if (core::SETTING.JVSTPATH.empty()) {
        return refuse(w.name, TranslatorFailed, detail_code::TranslatorRunFailed,
                      "[PATH] JVSTPATH is not set");
    }
    if (!core::CENTER_CODE_CHECK(center_code)) {
        return refuse(w.name, Failure, detail_code::None,
                      "the center code of the request \"" + center_code +
                          "\" cannot stand in a parameter line");
    }
    const std::string& operator_code = core::OPERATOR.担当者コード;
    if (!core::is_safe_operator_code(operator_code)) {
        return refuse(w.name, Failure, detail_code::None,
                      "the operator code of the command line cannot stand in a parameter line");
    }
    if (partner_code && !core::is_safe_operator_code(*partner_code)) {
        return refuse(w.name, Failure, detail_code::None,
                      "the partner code \"" + *partner_code +
                          "\" of FL1915センタ利用企業マスタ cannot stand in a parameter line");
    }

    std::vector<std::string> classes;
    // source follows the origin of the list, so that the log names the place where a bad class
    // stands.
    std::string source = std::string("section [") + w.section + "]";
    if (w.classes_from_master) {
        classes = master_classes(center_code);
        if (!classes.empty()) source = "FL1914利用情報区分マスタ";
    }
    // Serves two cases: writers that do not ask the master, and centers without a matching row in
    // it.
    if (classes.empty()) classes = section_classes(w.section);
    if (classes.empty()) {
        return refuse(w.name, Failure, detail_code::None,
                      "no information class in FL1914利用情報区分マスタ or " + source);
    }
    // One bad class refuses the whole file; skipping it would leave that class out of the run
    // unnoticed.
    for (const std::string& c : classes) {
        if (!is_safe_class_code(c)) {
            return refuse(w.name, Failure, detail_code::None,
                          "the information class \"" + c + "\" of " + source +
                              " is not four letters or digits");
        }
    }

    std::string text;
    auto line = [&text](const std::string& l) { text += l + "\r\n"; };
    for (const std::string& c : classes) {
        // The %EDI_IN% and %EDI_OUT% marks go into the file as they stand and are not expanded
        // here. For registration, class 0101 gives /[EDI]0101TXT='%EDI_IN%, then the received
        // stem, then 0101.LOC'.
        if (w.lines == Lines::Registration) {
            line("/[EDI]" + c + "TXT='%EDI_IN%" + received_stem(run, center_code) + c + ".LOC'");
        } else {
            line("/[EDI]" + c + "TXT='%EDI_OUT%" + send_stem(run, center_code) + c + ".LOC'");
        }
    }
    line("/[EDI]OPERATOR='" + operator_code + "'");
    // STATUS_FILE_NAME must be set by the job before the writer is called, or this line names no
    // file of the run.
    line("/[EDI]STATUS_FILE='" + translator_path(core::SETTING.JVSTPATH, STATUS_FILE_NAME) + "'");
    if (w.lines == Lines::Extraction) line("/[EDI]MAKER='" + *partner_code + "'");

    const std::string file = translator_path(PARAM_DIR, PARAM_FILE_NAME);
    // The extraction passes of one run share a file name, so each pass replaces the parameter file
    // of the pass before.
    if (!platform::write_file_replace(file, core::STR_TO_ANSI(text))) {
        return refuse(w.name, TranslatorFailed, detail_code::TranslatorRunFailed,
                      file + " cannot be written");
    }
    return true;
}

// The two extraction jobs differ only in writer name, command key and section. The pointers in the
// result refer to literals and globals, so it can be returned by value.
Writer extract_writer(const char* name, const char* command_key, const char* section) {
    return Writer{name,
                  {{"PRPATH", &PARAM_DIR, true},
                   {command_key, &TRANS_CMDLINE, true},
                   {"FL1102_FILE", &HIST_FILE_DIR, true}},
                  225,
                  Lines::Extraction,
                  true,
                  section};
}

// Uses TRANS_CMDLINE and the parameter file's path as the last writer left them, so the matching
// writer must have returned true just before.
void translator_run(const char* runner, std::string& end_code, std::string& detail_code) {
    std::optional<std::vector<std::string>> args =
        platform::process::split_command_line(TRANS_CMDLINE);
    platform::process::Outcome outcome;
    // Without a single word to run, nothing is started and outcome keeps its initial state for the
    // test below.
    if (args && !args->empty()) {
        args->push_back("@" + translator_path(PARAM_DIR, PARAM_FILE_NAME));
        outcome = platform::process::run_and_wait(*args, core::BASE_DIR);
    }
    // An error text counts as a failure even if started is true.
    if (!outcome.started || !outcome.error.empty()) {
        JOB_LOG(std::string(runner) + ": the translator \"" + TRANS_CMDLINE +
                "\" cannot be started" + (outcome.error.empty() ? "" : ": " + outcome.error));
        end_code = end_code::TranslatorFailed;
        detail_code = detail_code::TranslatorRunFailed;
        return;
    }
    platform::port().process_events();
    end_code = end_code::Success;
    detail_code = detail_code::None;
}

}  // namespace

bool ASSEMBLY_REGISTER_PARAM_WRITE(const std::string& center_code, std::int32_t run,
                                   const std::string& /*partner_code: not written*/) {
    // Built once and reused, since it holds only settings, literals and addresses of globals.
    // EDIINFIL may be empty: its folder goes into the file names of the step rows, not into the
    // parameter file.
    static const Writer w{"ASSEMBLY_REGISTER_PARAM_WRITE",
                          {{"JVCMDLINEKR", &TRANS_CMDLINE, true},
                           {"PRPATH", &PARAM_DIR, true},
                           {"EDIINFIL", &HIST_FILE_DIR, false}},
                          256,
                          Lines::Registration,
                          false,
                          "JKBN_K_J"};
    return write_params(w, center_code, run, nullptr);
}

bool ASSEMBLY_EXTRACT_PARAM_WRITE(const std::string& center_code, std::int32_t run,
                                  const std::string& partner_code) {
    // The Writer is a temporary that lives until write_params returns, which is as long as the
    // reference to it is used.
    return write_params(extract_writer("ASSEMBLY_EXTRACT_PARAM_WRITE", "JVCMDLINEKS", "JKBN_K_S"),
                        center_code, run, &partner_code);
}

bool MATERIAL_EXTRACT_PARAM_WRITE(const std::string& center_code, std::int32_t run,
                                  const std::string& partner_code) {
    return write_params(extract_writer("MATERIAL_EXTRACT_PARAM_WRITE", "JVCMDLINEZS", "JKBN_J_S"),
                        center_code, run, &partner_code);
}

bool MATERIAL_REGISTER_PARAM_WRITE(const std::string& center_code, std::int32_t run) {
    // This writer also fills TRANS_PROG_PATH and REG_STATUS_DIR, which the material registration
    // needs after it; TRANS_CMDLINE stays as it was, because that job starts the program by its
    // path alone.
    static const Writer w{"MATERIAL_REGISTER_PARAM_WRITE",
                          {{"JVPATH", &TRANS_PROG_PATH, true},
                           {"STPATH", &REG_STATUS_DIR, true},
                           {"PRPATH", &PARAM_DIR, true},
                           {"FL1102_FILE", &HIST_FILE_DIR, true}},
                          225,
                          Lines::Registration,
                          false,
                          "JKBN_K_S"};
    return write_params(w, center_code, run, nullptr);
}

// The three runners differ only in the name they log; which translator runs depends on the writer
// called before.
void ASSEMBLY_REGISTER_TRANSLATOR_RUN(std::string& end_code, std::string& detail_code) {
    translator_run("ASSEMBLY_REGISTER_TRANSLATOR_RUN", end_code, detail_code);
}

void ASSEMBLY_EXTRACT_TRANSLATOR_RUN(std::string& end_code, std::string& detail_code) {
    translator_run("ASSEMBLY_EXTRACT_TRANSLATOR_RUN", end_code, detail_code);
}

void MATERIAL_EXTRACT_TRANSLATOR_RUN(std::string& end_code, std::string& detail_code) {
    translator_run("MATERIAL_EXTRACT_TRANSLATOR_RUN", end_code, detail_code);
}

}  // namespace jobs
