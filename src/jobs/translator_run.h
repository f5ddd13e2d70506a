// The EDI translator's three moves, shared by the registration and extraction jobs: a
// parameter file naming the run's local record files, the operator and the status file (and,
// for extraction, the partner company); the translator started from a command line of
// EDI.ini and waited for; then the jobs read the status file it wrote (translator_status.h).
// The work variables below exist once for the program and keep their values between jobs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace jobs {

extern std::string PARAM_DIR;         // [PATH] PRPATH: the parameter file's folder
extern std::string REG_STATUS_DIR;    // [PATH] STPATH: the material registration's status folder
extern std::string TRANS_CMDLINE;     // [PATH] JVCMDLINEKR, JVCMDLINEKS or JVCMDLINEZS
extern std::string TRANS_PROG_PATH;   // [PATH] JVPATH: the material registration program
extern std::string HIST_FILE_DIR;     // [PATH] EDIINFIL or FL1102_FILE
extern std::string PARAM_FILE_NAME;   // the parameter file's name, beginning with "/"
extern std::string STATUS_FILE_NAME;  // the status file's name, beginning with "/"
extern std::string JOB_END_CODE;      // end code of the translator step
extern std::string JOB_DETAIL_CODE;   // detail code of the translator step

// A folder of EDI.ini joined to one of the names above (which begin with "/"), with one "/"
// between them.
std::string translator_path(const std::string& folder, const std::string& name);

// The parameter-file writers. Each reads its [PATH] keys into the work variables, builds the
// class list, checks every value that goes between apostrophes and writes
// PARAM_DIR + PARAM_FILE_NAME anew (CP932, CR LF lines, replaced only once complete). True
// when the file is written; otherwise nothing is written and JOB_END_CODE / JOB_DETAIL_CODE
// say why: "4100"/"0001" for a key that is not set or a file that cannot be written,
// "9999"/"0000" for a value that cannot stand in the file or an empty class list. Throws
// platform::odbc::Error when the class master cannot be read.
bool ASSEMBLY_REGISTER_PARAM_WRITE(const std::string& center_code, std::int32_t run,
                                   const std::string& partner_code);
bool ASSEMBLY_EXTRACT_PARAM_WRITE(const std::string& center_code, std::int32_t run,
                                  const std::string& partner_code);
bool MATERIAL_EXTRACT_PARAM_WRITE(const std::string& center_code, std::int32_t run,
                                  const std::string& partner_code);
bool MATERIAL_REGISTER_PARAM_WRITE(const std::string& center_code, std::int32_t run);

// The translator runners: TRANS_CMDLINE split into words without a shell, "@" + the
// parameter file's path as one more word, started in BASE_DIR and waited for without a time
// limit; pending window events run once after it ends. End and detail code "0000"/"0000"
// (the translator's exit code is not looked at), "4100"/"0001" when it cannot be started.
void ASSEMBLY_REGISTER_TRANSLATOR_RUN(std::string& end_code, std::string& detail_code);
void ASSEMBLY_EXTRACT_TRANSLATOR_RUN(std::string& end_code, std::string& detail_code);
void MATERIAL_EXTRACT_TRANSLATOR_RUN(std::string& end_code, std::string& detail_code);

// True for an information class that may stand in a parameter line and a file name: exactly
// four characters of 0-9, A-Z and a-z.
bool is_safe_class_code(const std::string& info_class);

}  // namespace jobs
