// The four communication jobs with recording transfers in the transfer table: the control
// check and the method choice of each job as one table (transfer methods, partner types,
// Null and blank columns, transfer outcomes), the requests the transfers get, the step row
// each run records, and the failures of the history writer and the control query.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "job_site.h"
#include "jobs/receive_comm_job.h"
#include "jobs/send_comm_job.h"
#include "jobs/transfer_table.h"
#include "jobs/work_files.h"

namespace jobs {
namespace {

using testing_support::HistoryRow;

// Runs the jobs against a database, with the transfers replaced by recorders. A case goes through
// put_row into the control table, run_job calls the job for center C001 and run 8, and the job
// picks a function of the global COMM_TRANSFERS; the recorder notes the call in calls and ends it
// as outcome says. The tests then compare the call, the end code and the step row that rows(8)
// reads back. SetUp must open the parent row and install the recorders before a job runs. Some
// tests close core::RDO_CONN to make the history writes fail.
constexpr char kReceivePath[] = " /vmx/RECV/C001.CII  ";  // blanks around it are removed
constexpr char kSendPath[] = "  /vmx/SEND/C001.CII ";

// How a recording transfer ends.
enum class Outcome {
    Done,   // "0000"
    Fails,  // RESULT "9999"; the package reports status "0203"
    Stops,  // the package stops before reading a status (状態 stays empty); others "9999"
};

// The center's control row; each case changes the columns it names.
struct ControlRow {
    std::optional<std::string> 相手先種別 = "1", 送受信方式 = "Z", 送受信データ形式 = "C",
                               VMX受信ファイルパス = kReceivePath, VMX送信ファイルパス = kSendPath,
                               相手先メールアドレス = "partner@example.com";
    // The receive and send numbers differ (5 and 1 against 123 and 2), so a job that took the
    // other direction's columns would show in the recorded call.
    std::optional<std::int64_t> VMX受信相手先番号 = 5, VMX受信ファイル番号 = 1,
                                VMX送信相手先番号 = 123, VMX送信ファイル番号 = 2;
};

enum class Which { AssemblyReceive, MaterialReceive, AssemblySend, MaterialSend };

// A case reads as: control row, changes to it, how the transfer ends, then what must come out. In
// mr_file_copy_blank_path the format C is already known when the blank path is found, so no call
// is made and the code is 6101, yet the step row still names the .CII file.
struct ControlCase {
    const char* name;
    Which job;
    // The row: partner type, method, data format; then the columns set to Null ("-name") or
    // to blanks ("_name").
    std::optional<std::string> partner_type, method, data_format;
    std::vector<std::string> changed;
    Outcome outcome;
    // Expected: the transfer call as the recorder writes it ("" none), end and detail code
    // of the step row, its file name (without the work folder).
    std::string call, end_code, detail, file;
};

// An empty optional, which put_row stores as SQL NULL, unlike a text of blanks, which is stored as
// it is.
const std::optional<std::string> Null;
constexpr auto AR = Which::AssemblyReceive;
constexpr auto MR = Which::MaterialReceive;
constexpr auto AS = Which::AssemblySend;
constexpr auto MS = Which::MaterialSend;
constexpr auto Done = Outcome::Done;
constexpr auto Fails = Outcome::Fails;
constexpr auto Stops = Outcome::Stops;

// Compared character by character with what the recorders write, so a change to their wording must
// be made here too. Kind 1 is a receive and kind 2 a send.
const std::string kPkgReceive =
    "COMM_PKG_RUN C001 run 8 kind 1 partner 5 file 1 /vmx/RECV/C001.CII";
const std::string kPkgSend = "COMM_PKG_RUN C001 run 8 kind 2 partner 123 file 2 /vmx/SEND/C001.CII";
const std::string kMailR = "MAIL_TRANSFER C001 run 8 R C partner@example.com";
const std::string kMailRX = "MAIL_TRANSFER C001 run 8 R X partner@example.com";
const std::string kMailS = "MAIL_TRANSFER C001 run 8 S C partner@example.com";
const std::string kMailSX = "MAIL_TRANSFER C001 run 8 S X partner@example.com";
const std::string kHandR = "MANUAL_FILE_TRANSFER C001 run 8 R C /vmx/RECV/C001.CII";
// Ends in a blank because the recorder writes one before the path, and the path is empty here: a
// hand-over without a path is still carried out, while the package receive refuses it with 6101.
const std::string kHandRNoPath = "MANUAL_FILE_TRANSFER C001 run 8 R C ";
const std::string kHandS = "MANUAL_FILE_TRANSFER C001 run 8 S X /vmx/SEND/C001.CII";
const std::string kCopyR = "FILE_COPY_TRANSFER C001 run 8 R C /vmx/RECV/C001.CII";
const std::string kCopyRX = "FILE_COPY_TRANSFER C001 run 8 R X /vmx/RECV/C001.CII";
const std::string kCopyS = "FILE_COPY_TRANSFER C001 run 8 S C /vmx/SEND/C001.CII";
const std::string kCopySX = "FILE_COPY_TRANSFER C001 run 8 S X /vmx/SEND/C001.CII";
// The run number in eight digits, the direction, the center code filled with underscores to twelve
// characters, and an extension from the data format, C giving .CII and X giving .XML.
const std::string kRcvC = "00000008_RCV_C001________.CII";
const std::string kRcvX = "00000008_RCV_C001________.XML";
const std::string kSndC = "00000008_SND_C001________.CII";
const std::string kSndX = "00000008_SND_C001________.XML";

// clang-format off
const std::vector<ControlCase>& control_cases() {
    // Built on the first call, when the strings above exist. The expected codes follow a pattern:
    // 7002 when the control row cannot serve the job, 6101 for a path that a package run or file
    // copy lacks (6102 in the material send), and 5001, 5002 or 5100 when the transfer fails. The
    // detail code stays 0000 unless a transfer reports a failure. The sends record a file name
    // only after success, the material receive as soon as the row has passed the checks for 7002,
    // and the assembly receive not at all.
    static const std::vector<ControlCase> cases = {
        // The assembly maker's receive: package, mail, hand-over.
        {"ar_package", AR, "1", "Z", "C", {}, Done, kPkgReceive, "0000", "0000", ""},
        {"ar_package_xml_partner_takes_cii", AR, "1", "Z", "X", {}, Done, kPkgReceive, "0000", "0000", ""},
        {"ar_package_status", AR, "1", "Z", "C", {}, Fails, kPkgReceive, "5001", "0203", ""},
        {"ar_package_stopped_early", AR, "1", "Z", "C", {}, Stops, kPkgReceive, "5001", "0000", ""},
        {"ar_package_blank_path", AR, "1", "Z", "C", {"_VMX受信ファイルパス"}, Done, "", "6101", "0000", ""},
        {"ar_package_null_path", AR, "1", "Z", "C", {"-VMX受信ファイルパス"}, Done, "", "6101", "0000", ""},
        {"ar_package_null_partner_number", AR, "1", "Z", "C", {"-VMX受信相手先番号"}, Done, "", "7002", "0000", ""},
        {"ar_package_null_file_number", AR, "1", "Z", "C", {"-VMX受信ファイル番号"}, Done, "", "7002", "0000", ""},
        {"ar_package_needs_no_format_or_send_columns", AR, "1", "Z", Null, {"-VMX送信ファイルパス", "-VMX送信相手先番号", "-相手先メールアドレス"}, Done, kPkgReceive, "0000", "0000", ""},
        {"ar_partner_type_not_filtered", AR, "2", "Z", "C", {}, Done, kPkgReceive, "0000", "0000", ""},
        {"ar_mail", AR, "1", "M", "C", {}, Done, kMailR, "0000", "0000", ""},
        {"ar_mail_xml", AR, "1", "M", "X", {}, Done, kMailRX, "0000", "0000", ""},
        {"ar_mail_fails", AR, "1", "M", "C", {}, Fails, kMailR, "5100", "9999", ""},
        {"ar_mail_null_address", AR, "1", "M", "C", {"-相手先メールアドレス"}, Done, "", "7002", "0000", ""},
        {"ar_mail_null_format", AR, "1", "M", Null, {}, Done, "", "7002", "0000", ""},
        {"ar_mail_blank_package_path_is_no_fault", AR, "1", "M", "C", {"_VMX受信ファイルパス"}, Done, kMailR, "0000", "0000", ""},
        {"ar_handover", AR, "1", "W", "C", {}, Done, kHandR, "0000", "0000", ""},
        {"ar_handover_null_path", AR, "1", "W", "C", {"-VMX受信ファイルパス"}, Done, kHandRNoPath, "0000", "0000", ""},
        {"ar_handover_cancelled", AR, "1", "W", "C", {}, Fails, kHandR, "5100", "9999", ""},
        {"ar_handover_null_format", AR, "1", "W", Null, {}, Done, "", "7002", "0000", ""},
        {"ar_lower_case_method", AR, "1", "z", "C", {}, Done, "", "7002", "0000", ""},
        {"ar_unknown_method", AR, "1", "Q", "C", {}, Done, "", "7002", "0000", ""},
        {"ar_empty_method", AR, "1", "", "C", {}, Done, "", "7002", "0000", ""},
        {"ar_null_method", AR, "1", Null, "C", {}, Done, "", "7002", "0000", ""},

        // The material maker's receive: file copy, mail; only a row of partner type "2".
        {"mr_file_copy", MR, "2", "Z", "C", {}, Done, kCopyR, "0000", "0000", kRcvC},
        {"mr_file_copy_xml", MR, "2", "Z", "X", {}, Done, kCopyRX, "0000", "0000", kRcvX},
        {"mr_file_copy_fails", MR, "2", "Z", "C", {}, Fails, kCopyR, "5001", "9999", kRcvC},
        {"mr_file_copy_blank_path", MR, "2", "Z", "C", {"_VMX受信ファイルパス"}, Done, "", "6101", "0000", kRcvC},
        {"mr_file_copy_null_path", MR, "2", "Z", "C", {"-VMX受信ファイルパス"}, Done, "", "6101", "0000", kRcvC},
        {"mr_file_copy_null_format", MR, "2", "Z", Null, {}, Done, "", "7002", "0000", ""},
        {"mr_file_copy_needs_no_package_numbers", MR, "2", "Z", "C", {"-VMX受信相手先番号", "-VMX受信ファイル番号"}, Done, kCopyR, "0000", "0000", kRcvC},
        {"mr_mail", MR, "2", "M", "C", {}, Done, kMailR, "0000", "0000", kRcvC},
        {"mr_mail_xml_fails", MR, "2", "M", "X", {}, Fails, kMailRX, "5100", "9999", kRcvX},
        {"mr_mail_null_address", MR, "2", "M", "C", {"-相手先メールアドレス"}, Done, "", "7002", "0000", ""},
        {"mr_handover_is_not_served", MR, "2", "W", "C", {}, Done, "", "7002", "0000", ""},
        {"mr_unknown_method", MR, "2", " ", "C", {}, Done, "", "7002", "0000", ""},
        {"mr_assembly_row_is_none", MR, "1", "Z", "C", {}, Done, "", "7002", "0000", ""},
        {"mr_null_partner_type_is_none", MR, Null, "Z", "C", {}, Done, "", "7002", "0000", ""},

        // The assembly maker's send: package (always the CII file), mail, hand-over.
        {"as_package", AS, "1", "Z", "C", {}, Done, kPkgSend, "0000", "0000", kSndC},
        {"as_package_xml_partner_sends_cii", AS, "1", "Z", "X", {}, Done, kPkgSend, "0000", "0000", kSndC},
        {"as_package_status", AS, "1", "Z", "C", {}, Fails, kPkgSend, "5002", "0203", ""},
        {"as_package_stopped_early", AS, "1", "Z", "C", {}, Stops, kPkgSend, "5002", "0000", ""},
        {"as_package_blank_path", AS, "1", "Z", "C", {"_VMX送信ファイルパス"}, Done, "", "6101", "0000", ""},
        {"as_package_null_path", AS, "1", "Z", "C", {"-VMX送信ファイルパス"}, Done, "", "6101", "0000", ""},
        {"as_package_null_partner_number", AS, "1", "Z", "C", {"-VMX送信相手先番号"}, Done, "", "7002", "0000", ""},
        {"as_package_null_file_number", AS, "1", "Z", "C", {"-VMX送信ファイル番号"}, Done, "", "7002", "0000", ""},
        {"as_package_needs_no_receive_columns", AS, "1", "Z", "C", {"-VMX受信ファイルパス", "-VMX受信相手先番号"}, Done, kPkgSend, "0000", "0000", kSndC},
        {"as_partner_type_not_filtered", AS, "2", "Z", "C", {}, Done, kPkgSend, "0000", "0000", kSndC},
        {"as_mail", AS, "1", "M", "C", {}, Done, kMailS, "0000", "0000", kSndC},
        {"as_mail_xml", AS, "1", "M", "X", {}, Done, kMailSX, "0000", "0000", kSndX},
        {"as_mail_fails", AS, "1", "M", "C", {}, Fails, kMailS, "5100", "9999", ""},
        {"as_mail_null_address", AS, "1", "M", "C", {"-相手先メールアドレス"}, Done, "", "7002", "0000", ""},
        {"as_handover_xml", AS, "1", "W", "X", {}, Done, kHandS, "0000", "0000", kSndX},
        {"as_handover_fails", AS, "1", "W", "X", {}, Fails, kHandS, "5100", "9999", ""},
        {"as_handover_null_format", AS, "1", "W", Null, {}, Done, "", "7002", "0000", ""},
        {"as_lower_case_method", AS, "1", "w", "C", {}, Done, "", "7002", "0000", ""},
        {"as_null_method", AS, "1", Null, "C", {}, Done, "", "7002", "0000", ""},

        // The material maker's send: file copy (detail "0002"), mail; any partner type.
        {"ms_file_copy", MS, "2", "Z", "C", {}, Done, kCopyS, "0000", "0000", kSndC},
        {"ms_file_copy_xml", MS, "2", "Z", "X", {}, Done, kCopySX, "0000", "0000", kSndX},
        {"ms_file_copy_fails", MS, "2", "Z", "C", {}, Fails, kCopyS, "5100", "0002", ""},
        {"ms_file_copy_blank_path", MS, "2", "Z", "C", {"_VMX送信ファイルパス"}, Done, "", "6102", "0000", ""},
        {"ms_file_copy_null_path", MS, "2", "Z", "C", {"-VMX送信ファイルパス"}, Done, "", "6102", "0000", ""},
        {"ms_file_copy_null_format", MS, "2", "Z", Null, {}, Done, "", "7002", "0000", ""},
        {"ms_file_copy_needs_no_package_numbers", MS, "2", "Z", "C", {"-VMX送信相手先番号", "-VMX送信ファイル番号"}, Done, kCopyS, "0000", "0000", kSndC},
        {"ms_partner_type_not_filtered", MS, "1", "Z", "C", {}, Done, kCopyS, "0000", "0000", kSndC},
        {"ms_mail_xml", MS, "2", "M", "X", {}, Done, kMailSX, "0000", "0000", kSndX},
        {"ms_mail_fails", MS, "2", "M", "C", {}, Fails, kMailS, "5100", "9999", ""},
        {"ms_mail_null_format", MS, "2", "M", Null, {}, Done, "", "7002", "0000", ""},
        {"ms_handover_is_not_served", MS, "2", "W", "C", {}, Done, "", "7002", "0000", ""},
        {"ms_empty_method", MS, "2", "", "C", {}, Done, "", "7002", "0000", ""},
    };
    return cases;
}
// clang-format on

struct JobOf {
    Job job;
    // What the step row must hold for this job, whatever the control row says.
    const char *direction, *partner_type, *proc_type;
};

JobOf job_of(Which which) {
    switch (which) {
        case Which::AssemblyReceive:
            return {ASSEMBLY_RECEIVE_JOB, "R", "1", "10"};
        case Which::MaterialReceive:
            return {MATERIAL_RECEIVE_JOB, "R", "2", "10"};
        case Which::AssemblySend:
            return {ASSEMBLY_SEND_JOB, "S", "1", "20"};
        case Which::MaterialSend:
            break;
    }
    return {MATERIAL_SEND_JOB, "S", "2", "20"};
}

class CommJobs : public testing_support::JobSite {
  protected:
    void SetUp() override {
        JobSite::SetUp();
        add_run(7);
        open_run(8);
        install_recorders();
    }

    // Run `run`'s parent row, open, as the dispatcher leaves it for its jobs.
    void open_run(int run) {
        auto c = db_->connect();
        c.execute(
            "INSERT INTO \"FL1102処理履歴ファイル\" (\"通番\", \"枝番\", \"送受信種別\", "
            "\"相手先種別\", \"処理種別\", \"センターコード\") VALUES (?, 0, 'R', '1', '01', "
            "'C001')",
            {std::int64_t{run}});
    }

    // The recorders capture this, so they are good only while the fixture lives; each test's SetUp
    // puts new ones in the global table. The helper text is captured by copy because the local
    // lambda is gone when the jobs call.
    void install_recorders() {
        auto text = [](double serial) { return "run " + serial_text(serial); };
        COMM_TRANSFERS.COMM_PKG_RUN = [this, text](COMM_REQ_REC& r, const std::string& path) {
            // For the default row and a receive this gives "COMM_PKG_RUN C001 run 8 kind 1 partner
            // 5 file 1 /vmx/RECV/C001.CII". The path arrives without the blanks of kReceivePath,
            // so the comparison also covers the trimming.
            calls.push_back("COMM_PKG_RUN " + r.センターコード + " " + text(r.通番) + " kind " +
                            r.処理区分 + " partner " + serial_text(r.相手先番号) + " file " +
                            serial_text(r.ファイル番号) + " " + path);
            after_transfer();
            // Leaves before 状態 is set, so the job has no status to pass on and the step row is
            // expected to show detail 0000.
            if (outcome == Outcome::Stops) return std::int16_t{9};
            // A failed package run still returns 0: the job has to see the failure in 状態, and 0203
            // must reach the detail code unchanged.
            r.状態 = outcome == Outcome::Done ? "0000" : "0203";
            return std::int16_t{0};
        };
        auto xfer = [this, text](const char* name, XFER_REC& r) {
            // Pi_相手先メールアドレス holds the mail address for a mail transfer but the file path for a
            // file copy, as kMailR and kCopyR show.
            calls.push_back(std::string(name) + " " + r.センターコード + " " + text(r.通番) + " " +
                            r.送受信種別 + " " + r.送受信データ形式 + " " +
                            r.Pi_相手先メールアドレス);
            after_transfer();
            r.RESULT = outcome == Outcome::Done ? "0000" : "9999";
        };
        COMM_TRANSFERS.FILE_COPY_TRANSFER = [xfer](XFER_REC& r) { xfer("FILE_COPY_TRANSFER", r); };
        COMM_TRANSFERS.MAIL_TRANSFER = [xfer](XFER_REC& r) {
            xfer("MAIL_TRANSFER", r);
            return static_cast<std::int16_t>(r.RESULT == "0000" ? 0 : 9);
        };
        COMM_TRANSFERS.MANUAL_FILE_TRANSFER = [this, text](HANDOVER_REC& r) {
            calls.push_back("MANUAL_FILE_TRANSFER " + r.センターコード + " " + text(r.通番) + " " +
                            r.送受信種別 + " " + r.送受信データ形式 + " " + r.ファイルパス);
            after_transfer();
            r.RESULT = outcome == Outcome::Done ? "0000" : "9999";
        };
    }
    // What happens while a transfer runs (the history's connection lost, for one test).
    void after_transfer() {
        // Runs after the step row has been opened and before the job closes it, so the loss hits
        // the closing write. Tests that leave the flag false keep the connection.
        if (lose_connection_in_transfer) core::RDO_CONN.close();
    }

    void put_row(const ControlRow& row) {
        auto c = db_->connect();
        // Leaves the case's row as the only control row, so nothing of the previous case is left
        // over.
        c.execute("DELETE FROM \"FL1903EDI制御マスタ\"");
        auto text = [](const std::optional<std::string>& v) {
            return v ? platform::odbc::Value{*v} : platform::odbc::Value{};
        };
        auto number = [](const std::optional<std::int64_t>& v) {
            return v ? platform::odbc::Value{*v} : platform::odbc::Value{};
        };
        // The ten values are bound by position, and the package columns alternate between receive
        // and send. The two columns of such a pair take the same kind of value, so the database
        // would not notice a swap; keep both lists in the same order.
        c.execute(
            "INSERT INTO \"FL1903EDI制御マスタ\" (\"センターコード\", \"センター名\", "
            "\"相手先種別\", \"送受信方式\", \"送受信データ形式\", \"VMX受信相手先番号\", "
            "\"VMX送信相手先番号\", \"VMX受信ファイル番号\", \"VMX送信ファイル番号\", "
            "\"VMX受信ファイルパス\", \"VMX送信ファイルパス\", \"相手先メールアドレス\", "
            "\"実行端末名\") VALUES ('C001', 'センタ', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'WS01')",
            {text(row.相手先種別), text(row.送受信方式), text(row.送受信データ形式),
             number(row.VMX受信相手先番号), number(row.VMX送信相手先番号),
             number(row.VMX受信ファイル番号), number(row.VMX送信ファイル番号),
             text(row.VMX受信ファイルパス), text(row.VMX送信ファイルパス),
             text(row.相手先メールアドレス)});
    }

    // Starts from the default row, replaces the three columns that each case gives and then
    // applies the changes. With "-VMX受信ファイルパス" the path becomes Null, with "_VMX受信ファイルパス" three
    // blanks.
    static ControlRow row_of(const ControlCase& c) {
        ControlRow row;
        row.相手先種別 = c.partner_type;
        row.送受信方式 = c.method;
        row.送受信データ形式 = c.data_format;
        for (const std::string& change : c.changed) {
            const bool null = change[0] == '-';
            const std::string column = change.substr(1);
            const std::optional<std::string> blank =
                null ? std::nullopt : std::optional<std::string>("   ");
            // The number columns further down are reset whichever mark is given, since a number
            // cannot hold blanks. A name that matches no branch fails the test, which would
            // otherwise go on with an unchanged row.
            if (column == "VMX受信ファイルパス")
                row.VMX受信ファイルパス = blank;
            else if (column == "VMX送信ファイルパス")
                row.VMX送信ファイルパス = blank;
            else if (column == "相手先メールアドレス")
                row.相手先メールアドレス = blank;
            else if (column == "VMX受信相手先番号")
                row.VMX受信相手先番号.reset();
            else if (column == "VMX受信ファイル番号")
                row.VMX受信ファイル番号.reset();
            else if (column == "VMX送信相手先番号")
                row.VMX送信相手先番号.reset();
            else if (column == "VMX送信ファイル番号")
                row.VMX送信ファイル番号.reset();
            else
                ADD_FAILURE() << "no column " << column;
        }
        return row;
    }

    // Runs the job for run 8 and gives its end code.
    std::string run_job(Which which) {
        calls.clear();
        // A value that no case expects, so a job that left the code unset would be noticed.
        std::string code = "junk";
        job_of(which).job("C001", 8, code);
        return code;
    }

    std::vector<std::string> calls;
    Outcome outcome = Outcome::Done;
    bool lose_connection_in_transfer = false;
};

TEST_P(CommJobs, ChecksTheControlRowAndChoosesTheTransferByItsMethod) {
    for (const ControlCase& c : control_cases()) {
        SCOPED_TRACE(c.name);
        // PostgreSQL keeps 送受信方式 to one character, as the table declares it.
        put_row(row_of(c));
        outcome = c.outcome;
        // Step rows of the earlier cases stay under run 8, so the new one is found by counting
        // before and after, not by expecting a fixed number.
        const int steps_before = static_cast<int>(rows(8).size());
        const std::string code = run_job(c.job);

        // Compares the whole list, so a second transfer fails the case just as a missing one does.
        EXPECT_EQ(calls,
                  c.call.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.call});
        EXPECT_EQ(code, c.end_code);
        const std::vector<HistoryRow> run_rows = rows(8);
        // Must stop the test here: without a new row, back() would give the parent or an earlier
        // case's step.
        ASSERT_EQ(static_cast<int>(run_rows.size()), steps_before + 1) << "one step row";
        const HistoryRow& step = run_rows.back();
        const JobOf job = job_of(c.job);
        EXPECT_EQ(step.送受信種別, job.direction);
        // Comes from the job and not from the control row: ar_partner_type_not_filtered has type 2
        // there and still expects 1 here.
        EXPECT_EQ(step.相手先種別, job.partner_type);
        EXPECT_EQ(step.処理種別, job.proc_type);
        EXPECT_EQ(step.センターコード, "C001");
        EXPECT_EQ(step.終了コード, c.end_code);
        EXPECT_EQ(step.詳細コード, c.detail);
        const std::string folder =
            job.direction == std::string("R") ? core::SETTING.EDIINFIL : core::SETTING.EDIOUTFIL;
        EXPECT_EQ(step.ファイル名, c.file.empty() ? "" : folder + c.file);
        // Holds for the failing cases too: the job closes its row however the transfer ends.
        EXPECT_TRUE(step.ended);
    }
}

TEST_P(CommJobs, AStepRowThatCannotBeOpenedEndsWith9999AndNoTransfer) {
    put_row(ControlRow{});
    // The control row is valid, so the closed connection is the only reason for 9999.
    core::RDO_CONN.close();
    for (Which which : {AR, MR, AS, MS}) {
        EXPECT_EQ(run_job(which), "9999");
        EXPECT_TRUE(calls.empty());
    }
}

TEST_P(CommJobs, AControlQueryThatFailsIs7002InTheStepRow) {
    db_->connect().execute("DROP TABLE \"FL1903EDI制御マスタ\"");
    for (Which which : {AR, MR, AS, MS}) {
        EXPECT_EQ(run_job(which), "7002");
        EXPECT_TRUE(calls.empty());
        EXPECT_EQ(rows(8).back().終了コード, "7002");
    }
}

TEST_P(CommJobs, AnEndThatCannotBeWrittenIs9999UnlessTheTransferFailed) {
    ControlRow row;
    // With mail a failed transfer gives 5100, which can be told from the 9999 of a failed history
    // write.
    row.送受信方式 = "M";
    for (Outcome o : {Outcome::Done, Outcome::Fails}) {
        SCOPED_TRACE(o == Outcome::Done ? "done" : "fails");
        put_row(row);
        outcome = o;
        lose_connection_in_transfer = true;
        // The transfer's own failure wins: a good transfer whose end cannot be recorded becomes
        // 9999, while a failed one keeps 5100.
        EXPECT_EQ(run_job(AR), o == Outcome::Done ? "9999" : "5100");
        // Opened again because the recorder closed it and the next pass has to open a step row
        // first.
        core::RDO_CONN = platform::odbc::Connection::open(db_->connection_string());
        EXPECT_FALSE(rows(8).back().ended) << "the writer could not close the row";
    }
}

TEST_P(CommJobs, TheChainTableRunsTheCommunicationJobs) {
    put_row(ControlRow{});
    std::string code;
    CHAIN_JOBS.ASSEMBLY_RECEIVE_JOB("C001", 8, code);
    CHAIN_JOBS.ASSEMBLY_SEND_JOB("C001", 8, code);
    ControlRow material;
    material.相手先種別 = "2";
    // The material receive takes only a row of partner type 2, so with the default row it would
    // end in 7002 and kCopyR would be missing.
    put_row(material);
    CHAIN_JOBS.MATERIAL_RECEIVE_JOB("C001", 8, code);
    CHAIN_JOBS.MATERIAL_SEND_JOB("C001", 8, code);
    // The four jobs fill calls in turn, since run_job, which clears it, is not used here. The
    // method is Z throughout: the assembly jobs turn it into a package run, the material jobs into
    // a file copy.
    EXPECT_EQ(calls, (std::vector<std::string>{kPkgReceive, kPkgSend, kCopyR, kCopyS}));
}

INSTANTIATE_TEST_SUITE_P(Engines, CommJobs, ::testing::ValuesIn(testsupport::engines()),
                         testing_support::engine_test_name);

}  // namespace
}  // namespace jobs
