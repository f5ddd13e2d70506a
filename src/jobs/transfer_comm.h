// The communication-package driver: one receive or send of an assembly maker's run through
// the outside communication package. The program talks to the package only through files in
// the package's folder (core::package_folder()): it writes the request file Zkeyin.dat, for
// a send puts the run's CII message file at the package-side path, starts the package and
// waits for it, reads the first status file STS/Sts*.TXT and the run's record of the
// transfer log LOGFL.dat (or LOGFL2.dat), and for a receive takes the received file into the
// receive work folder. One run at a time per workstation: a lock file in the package folder
// keeps a second run, of this program or another, away from the shared file names.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace jobs {

// The request and its answer.
struct COMM_REQ_REC {
    std::string センターコード;  // center code of the run
    double 通番 = 0;             // serial number of the run (a whole number)
    std::string 処理区分;        // "1" receive, "2" send
    double 相手先番号 = 0;       // the package's partner number (VMX受信/送信相手先番号)
    double ファイル番号 = 0;     // the package's file number (VMX受信/送信ファイル番号)
    double 件数 = 0;             // out: count field of the run's transfer-log record
    // out: the package's status, "0000" success; unchanged when the run stops early.
    std::string 状態;
};

// 処理区分 values.
namespace comm_kind {
inline constexpr char Receive[] = "1";
inline constexpr char Send[] = "2";
}  // namespace comm_kind

// The eleven lines of Zkeyin.dat, without their line ends.
using COMM_KEYIN_REC = std::array<std::string, 11>;

// Module state, kept between runs and overwritten by each run.
extern COMM_KEYIN_REC KEYIN_LINES;  // filled by COMM_KEYIN_SET, written by COMM_KEYIN_WRITE
extern std::string COMM_STATUS;     // status of the last run that read one
extern std::int32_t COMM_COUNT;     // count of the last run that found its log record
extern std::string COMM_WORK_DIR;   // the package's folder of the current run

// Runs one transfer: 0 when the run went through to the end (the request's 状態 then tells
// whether the package succeeded, 件数 carries its count), 9 when it stopped early with the
// request unchanged. `packageFilePath` is the package-side file (VMX受信ファイルパス for a
// receive, VMX送信ファイルパス for a send); blanks around it are removed. Never throws.
std::int16_t COMM_PKG_RUN(COMM_REQ_REC& request, const std::string& packageFilePath);

// ---- The steps of a run ----

// Deletes every status file COMM_WORK_DIR/STS/Sts*.TXT: 0 when none is left (also when there
// was none), 9 when a deletion failed.
std::int16_t COMM_STATUS_CLEAR();
// Deletes the old request file at `path` and writes the new one for the request: 0 or 9.
std::int16_t COMM_KEYIN_MAKE(const std::string& path, const COMM_REQ_REC& request);
// Fills KEYIN_LINES for the request: 9 when a number is not finite or a line would hold a
// line end, else 0.
std::int16_t COMM_KEYIN_SET(const COMM_REQ_REC& request);
// Writes KEYIN_LINES to `path` in Shift_JIS, each ended by CR LF, through a temporary file
// renamed into place (the package never reads half a request): 0 or 9.
std::int16_t COMM_KEYIN_WRITE(const std::string& path);
// 9 when no regular file matches the path (wildcards in its last part), else 0.
std::int16_t FILE_ABSENT_CHECK(const std::string& path);
// Reads the first status file listed for the pattern into COMM_STATUS ("0000" when its
// leading number is 0, else its first four characters) and, from the end of the transfer log
// in `work_dir`, the count of the last record whose key is the request's 通番 into
// COMM_COUNT: 0, or 9 when a file cannot be read, the status does not begin with a number,
// the log is cut inside a record or holds no record for the run.
std::int16_t COMM_RESULT_READ(const std::string& status_pattern, const std::string& work_dir,
                              const COMM_REQ_REC& request);
// The copy of the run's CII message file by 処理区分 (blanks removed): "1" moves the
// package-side file to EDIINFIL/{SEQ8}_RCV_{CENTER12}.CII, "2" copies
// EDIOUTFIL/{SEQ8}_SND_{CENTER12}.CII to the package-side file, each replacing a file there
// through a temporary file; another value copies nothing. 0 or 9.
std::int16_t COMM_FILE_COPY(const COMM_REQ_REC& request, const std::string& packageFilePath);

}  // namespace jobs
