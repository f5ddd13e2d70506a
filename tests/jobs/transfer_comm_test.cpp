// The communication-package driver against the stand-in package, a real child process, in
// real folders: a package folder whose name holds a blank, the receive and send work folders,
// and a simulated partner beside them.
#include "jobs/transfer_comm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "core/settings.h"
#include "core/shell_wait.h"
#include "jobs/work_files.h"
#include "platform/file_lock.h"
#include "platform/process.h"
#include "support/scripted_operator_port.h"
#include "support/test_db.h"

namespace {
namespace fs = std::filesystem;
using jobs::COMM_PKG_RUN;
using jobs::COMM_REQ_REC;
using testsupport::read_file;
using testsupport::write_file;

constexpr char kClock[] = "20021125090507";

// One record of the stand-in's transfer log, as its settings' clock makes it.
std::string log_record(const std::string& kind, const std::string& partner, const std::string& file,
                       const std::string& status, const std::string& name, const std::string& count,
                       const std::string& key) {
    std::string r = std::string(kClock) + " " + kind + " " + partner + " " + file + " " + status +
                    " " + name + std::string(35 - name.size(), ' ') + count + " " + key + "\n";
    EXPECT_EQ(r.size(), 88u);
    return r;
}

class CommPackageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        platform::set_port(&port);
        fs::create_directories(pkg / "STS");
        fs::create_directories(rcv);
        fs::create_directories(snd);
        fs::create_directories(side);
        fs::create_symlink(PACKAGE_STANDIN, pkg / "z_tcp");
        core::SETTING = {};
        core::SETTING.VMX300_PATH = pkg.string() + "/";
        core::SETTING.EDIINFIL = rcv.string() + "/";
        core::SETTING.EDIOUTFIL = snd.string() + "/";
        core::SETTING.MINIMAIZE = 1;
        core::SETTING.DEMOMODE = 0;
        configure("none");
    }
    void TearDown() override {
        platform::set_port(nullptr);
        core::SETTING = {};
    }

    // The stand-in's settings: partners 5 and 123 with their package-side files, a fault.
    void configure(const std::string& fault, const std::string& more = "") {
        write_file(pkg / "z_tcp.conf", "partners=" + (dir / "partners").string() +
                                           "\nfile.5.1=" + receive_side().string() +
                                           "\nfile.123.2=" + send_side().string() +
                                           "\nclock=" + kClock + "\nfault=" + fault + "\n" + more);
    }
    fs::path receive_side() const { return side / "recv.CII"; }
    fs::path send_side() const { return side / "send.CII"; }
    // Puts a file into partner 5's outbox for the next receive.
    void partner_sends(const std::string& name, const std::string& bytes) {
        write_file(dir / "partners/5/outbox" / name, bytes);
    }
    fs::path received(int run) const { return rcv / (jobs::received_stem(run, "C001") + ".CII"); }
    fs::path send_file(int run) const { return snd / (jobs::send_stem(run, "C001") + ".CII"); }
    std::string transcript() const {
        return fs::exists(pkg / "z_tcp.transcript") ? read_file(pkg / "z_tcp.transcript") : "";
    }

    // A request as the jobs build it; 状態 and 件数 carry marks that show when they are kept.
    static COMM_REQ_REC receive_request(double run = 123) {
        COMM_REQ_REC r;
        r.センターコード = "C001";
        r.通番 = run;
        r.処理区分 = "1";
        r.相手先番号 = 5;
        r.ファイル番号 = 1;
        r.件数 = -1;
        r.状態 = "kept";
        return r;
    }
    static COMM_REQ_REC send_request(double run = 123) {
        COMM_REQ_REC r = receive_request(run);
        r.処理区分 = "2";
        r.相手先番号 = 123;
        r.ファイル番号 = 2;
        return r;
    }
    static void expect_unchanged(const COMM_REQ_REC& r) {
        EXPECT_EQ(r.状態, "kept");
        EXPECT_EQ(r.件数, -1);
    }

    testsupport::TempDir dir;
    const fs::path pkg = dir / "vmx 300rnet";  // a blank in the package folder's name
    const fs::path rcv = dir / "RCV", snd = dir / "SND", side = dir / "package side";
    platform::ScriptedOperatorPort port;
};

TEST_F(CommPackageTest, ReceiveTakesThePartnersFileIntoTheReceiveFolder) {
    partner_sends("a.CII", "CII message 1");
    COMM_REQ_REC r = receive_request();
    EXPECT_EQ(COMM_PKG_RUN(r, receive_side().string() + "  "), 0) << "blanks around the path";
    EXPECT_EQ(r.状態, "0000");
    EXPECT_EQ(r.件数, 13);
    EXPECT_EQ(read_file(received(123)), "CII message 1");
    EXPECT_FALSE(fs::exists(receive_side())) << "the package-side file is taken, not copied";
    EXPECT_EQ(read_file(pkg / "Zkeyin.dat"),
              "00000123\r\n1\r\n05\r\n01\r\nD\r\nN\r\n1\r\n0\r\n0\r\n0\r\n1\r\n");
    EXPECT_EQ(read_file(pkg / "LOGFL.dat"),
              log_record("1", "000005", "000001", "0000", "recv.CII", "0000013", "00000123"));
    EXPECT_EQ(port.events_processed, 1) << "pending events run once after the package";
    EXPECT_EQ(jobs::COMM_STATUS, "0000");
    EXPECT_EQ(jobs::COMM_COUNT, 13);
}

TEST_F(CommPackageTest, SendPutsTheWorkFileWhereThePackageTakesItToThePartner) {
    write_file(send_file(123), "CII to send");
    write_file(send_side(), "the previous send");
    core::SETTING.MINIMAIZE = -2;
    core::SETTING.DEMOMODE = 7;
    COMM_REQ_REC r = send_request();
    EXPECT_EQ(COMM_PKG_RUN(r, send_side().string()), 0);
    EXPECT_EQ(r.状態, "0000");
    EXPECT_EQ(r.件数, 11);
    EXPECT_EQ(read_file(dir / "partners/123/inbox/00000123_send.CII"), "CII to send");
    EXPECT_EQ(read_file(send_side()), "CII to send") << "the previous send file is replaced";
    EXPECT_TRUE(fs::exists(send_file(123))) << "the work file stays";
    EXPECT_EQ(read_file(pkg / "Zkeyin.dat"),
              "00000123\r\n2\r\n123\r\n02\r\nD\r\nN\r\n-2\r\n0\r\n0\r\n7\r\n1\r\n");
}

TEST_F(CommPackageTest, StaleStatusFilesAreDeletedBeforeTheRunAndOnlyTheFirstListedIsRead) {
    write_file(pkg / "STS/Sts1.TXT", "\"0099\",1\r\n");
    write_file(pkg / "STS/Sts2.TXT", "\"0099\",1\r\n");
    configure("stale_status");  // the package leaves Sts1.TXT "0000" and Sts2.TXT "0099"
    partner_sends("a.CII", "data");
    COMM_REQ_REC r = receive_request();
    EXPECT_EQ(COMM_PKG_RUN(r, receive_side().string()), 0);
    EXPECT_NE(transcript().find("STS at start:\n"), std::string::npos) << transcript();
    EXPECT_EQ(r.状態, "0000");
    EXPECT_EQ(read_file(received(123)), "data");
}

TEST_F(CommPackageTest, TheRecordNearestTheEndOfTheLogGivesTheCount) {
    // Earlier runs' records, then two of this run's: the later one counts.
    write_file(pkg / "LOGFL.dat",
               log_record("1", "000005", "000001", "0000", "recv.CII", "0000077", "00000122"));
    partner_sends("a.CII", "12345");
    configure("two_records");
    COMM_REQ_REC r = receive_request();
    EXPECT_EQ(COMM_PKG_RUN(r, receive_side().string()), 0);
    EXPECT_EQ(r.件数, 5) << "not the count 1 of the first record of the run";
    EXPECT_EQ(fs::file_size(pkg / "LOGFL.dat"), 3u * 88);
}

TEST_F(CommPackageTest, TheSecondLogIsReadOnlyWhenTheFirstIsMissing) {
    partner_sends("a.CII", "abc");
    configure("second_log");
    COMM_REQ_REC r = receive_request();
    EXPECT_EQ(COMM_PKG_RUN(r, receive_side().string()), 0);
    EXPECT_EQ(r.件数, 3);
    EXPECT_FALSE(fs::exists(pkg / "LOGFL.dat"));

    // With LOGFL.dat there (holding another run) the run's record in LOGFL2.dat is not seen.
    write_file(pkg / "LOGFL.dat",
               log_record("1", "000005", "000001", "0000", "recv.CII", "0000077", "00000122"));
    partner_sends("b.CII", "abc");
    COMM_REQ_REC again = receive_request(124);
    EXPECT_EQ(COMM_PKG_RUN(again, receive_side().string()), 9);
    expect_unchanged(again);
    EXPECT_FALSE(fs::exists(received(124)));
    EXPECT_EQ(read_file(receive_side()), "abc") << "the received file stays at the package";
}

// Each fault of the package ends the run with the Part's result; no file is lost.
TEST_F(CommPackageTest, EachFaultOfThePackageGivesItsResult) {
    struct Case {
        const char* fault;
        std::int16_t result;
        const char* state;  // the request's 状態 afterwards
        bool received;      // the partner's file reached the receive folder
    } cases[] = {
        {"none", 0, "0000", true},
        {"no_status", 9, "kept", false},
        {"error_status", 0, "0012", false},  // no failure of the driver; nothing copied
        {"text_status", 9, "kept", false},   // "ERR1" is no number, never success
        {"garbage_status", 9, "kept", false},
        {"no_log", 9, "kept", false},
        {"no_new_file", 9, "kept", false},
        {"exit_nonzero", 0, "0000", true},  // the exit status is not looked at
        {"crash", 9, "kept", false},        // it dies half-way through its log record
    };
    int run = 200;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        ++run;
        fs::remove(pkg / "LOGFL.dat");
        fs::remove(receive_side());
        configure(c.fault, "delay_ms=50\n");
        partner_sends("m" + std::to_string(run) + ".CII", "message " + std::to_string(run));
        COMM_REQ_REC r = receive_request(run);
        EXPECT_EQ(COMM_PKG_RUN(r, receive_side().string()), c.result);
        EXPECT_EQ(r.状態, c.state);
        EXPECT_EQ(fs::exists(received(run)), c.received);
        if (c.received) {
            EXPECT_EQ(read_file(received(run)), "message " + std::to_string(run));
        }
        // The partner's file is at the package side or in the receive folder, never lost.
        const bool at_package = fs::exists(receive_side());
        const bool at_partner =
            fs::exists(dir / "partners/5/outbox" / ("m" + std::to_string(run) + ".CII"));
        EXPECT_EQ(at_package + at_partner + fs::exists(received(run)), 1);
        fs::remove_all(dir / "partners/5/outbox");
    }
}

TEST_F(CommPackageTest, ALaterRunWithoutANewFileNeverReceivesThePreviousRunsDataAgain) {
    partner_sends("a.CII", "first");
    COMM_REQ_REC first = receive_request(300);
    ASSERT_EQ(COMM_PKG_RUN(first, receive_side().string()), 0);
    ASSERT_EQ(read_file(received(300)), "first");
    COMM_REQ_REC second = receive_request(301);  // the partner has nothing more
    EXPECT_EQ(COMM_PKG_RUN(second, receive_side().string()), 0);
    EXPECT_EQ(second.状態, "0010") << "the package's own no-data status";
    configure("no_new_file");  // a package that says success but wrote nothing
    COMM_REQ_REC third = receive_request(302);
    EXPECT_EQ(COMM_PKG_RUN(third, receive_side().string()), 9);
    expect_unchanged(third);
    EXPECT_FALSE(fs::exists(received(302)));
}

TEST_F(CommPackageTest, AMissingSendFileStopsTheRunBeforeThePackageStarts) {
    COMM_REQ_REC r = send_request();
    EXPECT_EQ(COMM_PKG_RUN(r, send_side().string()), 9);
    expect_unchanged(r);
    EXPECT_EQ(read_file(pkg / "Zkeyin.dat"),
              "00000123\r\n2\r\n123\r\n02\r\nD\r\nN\r\n1\r\n0\r\n0\r\n0\r\n1\r\n")
        << "the request file is written already";
    EXPECT_EQ(transcript(), "") << "the package never ran";
    EXPECT_EQ(port.events_processed, 0);
}

TEST_F(CommPackageTest, SerialAndPartnerNumbersAreWrittenWithLeadingZeros) {
    struct Case {
        double serial, partner, file;
        const char* lines;  // the first four lines
    } cases[] = {
        {123, 5, 1, "00000123\r\n1\r\n05\r\n01\r\n"},
        {123, 123, 10, "00000123\r\n1\r\n123\r\n10\r\n"},
        {12345678.4, 0, 7, "12345678\r\n1\r\n00\r\n07\r\n"},
        {123456789, 5, 1, "123456789\r\n1\r\n05\r\n01\r\n"},  // a larger number keeps its digits
    };
    for (const Case& c : cases) {
        COMM_REQ_REC r = receive_request(c.serial);
        r.相手先番号 = c.partner;
        r.ファイル番号 = c.file;
        ASSERT_EQ(jobs::COMM_KEYIN_SET(r), 0);
        ASSERT_EQ(jobs::COMM_KEYIN_WRITE((pkg / "Zkeyin.dat").string()), 0);
        EXPECT_EQ(read_file(pkg / "Zkeyin.dat").substr(0, std::string(c.lines).size()), c.lines);
    }
    COMM_REQ_REC bad = receive_request();
    bad.処理区分 = "1\r\n2";  // would put a twelfth line into the request
    EXPECT_EQ(jobs::COMM_KEYIN_SET(bad), 9);
    bad = receive_request(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(jobs::COMM_KEYIN_SET(bad), 9);
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(pkg)) names.push_back(e.path().filename());
    EXPECT_EQ(std::count_if(names.begin(), names.end(),
                            [](const std::string& n) { return n.find("Zkeyin.dat.") != n.npos; }),
              0)
        << "no temporary request file is left";
}

// The log as the driver reads it, from its end, in 88-byte records.
TEST_F(CommPackageTest, TheLogIsSearchedFromItsEndForTheRunsKey) {
    auto record = [](const std::string& count, const std::string& key) {
        return std::string(71, 'x') + count + "|" + key + "\n";
    };
    struct Case {
        const char* name;
        std::string log;
        std::int16_t result;
        std::int32_t count;
    } cases[] = {
        {"last record", record("0000007", "00000123"), 0, 7},
        {"nearest the end",
         record("0000007", "00000123") + record("0000008", "00000123") +
             record("0000009", "00000124"),
         0, 8},
        {"key with blanks before it", record("     42", "     123"), 0, 42},
        {"signed count", record("-000003", "00000123"), 0, -3},
        {"no record of the run", record("0000007", "00000124"), 9, 0},
        {"key that is no number", record("0000007", "0000O123"), 9, 0},
        {"key whose digits start late", record("0000007", "x0000123"), 9, 0},
        {"count that is no number", record("ABCDEFG", "00000123"), 9, 0},
        {"cut inside a record", "x" + record("0000007", "00000123"), 9, 0},
        {"empty", "", 9, 0},
    };
    write_file(pkg / "STS/Sts1.TXT", "0000\r\n");
    jobs::COMM_WORK_DIR = pkg.string() + "/";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_file(pkg / "LOGFL.dat", c.log);
        jobs::COMM_COUNT = 0;
        EXPECT_EQ(jobs::COMM_RESULT_READ((pkg / "STS/Sts*.TXT").string(), pkg.string() + "/",
                                         receive_request()),
                  c.result);
        EXPECT_EQ(jobs::COMM_COUNT, c.count);
    }
    fs::remove(pkg / "LOGFL.dat");
    EXPECT_EQ(jobs::COMM_RESULT_READ((pkg / "STS/Sts*.TXT").string(), pkg.string() + "/",
                                     receive_request()),
              9)
        << "no log at all";
}

// The status item: its first four characters; a leading number 0 is success.
TEST_F(CommPackageTest, TheStatusItemIsReadAsTextWithALeadingNumber) {
    struct Case {
        std::string first_line;
        std::int16_t result;
        const char* status;
    } cases[] = {
        {"\"0000\",123", 0, "0000"},
        {"0000", 0, "0000"},
        {"0", 0, "0000"},
        {" 00 ,x", 0, "0000"},
        {"0012,x", 0, "0012"},  // leading zeros stay
        {"\"1,5\",x", 0, "1,5"},
        {"12ab", 0, "12ab"},
        {"123456", 0, "1234"},
        {"ERR1", 9, ""},  // no number: a failure, never success
        {"E001", 9, ""},
        {"", 9, ""},
        {",0000", 9, ""},
        {"\xFF\xFE\x01garbage", 9, ""},
    };
    write_file(pkg / "LOGFL.dat",
               log_record("1", "000005", "000001", "0000", "recv.CII", "0000013", "00000123"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first_line);
        write_file(pkg / "STS/Sts1.TXT", c.first_line + "\r\nsecond line\r\n");
        jobs::COMM_STATUS.clear();
        EXPECT_EQ(jobs::COMM_RESULT_READ((pkg / "STS/Sts*.TXT").string(), pkg.string() + "/",
                                         receive_request()),
                  c.result);
        EXPECT_EQ(jobs::COMM_STATUS, c.status);
    }
}

TEST_F(CommPackageTest, ASecondRunIsRefusedWhileOneHoldsThePackage) {
    write_file(pkg / "STS/Sts1.TXT", "0099\r\n");
    partner_sends("a.CII", "data");
    {
        platform::FileLock other;  // another run of this program
        ASSERT_TRUE(other.try_lock(pkg / "Zkeyin.lck"));
        COMM_REQ_REC r = receive_request();
        EXPECT_EQ(COMM_PKG_RUN(r, receive_side().string()), 9);
        expect_unchanged(r);
    }
    // Another instance of the program on the workstation: a process that holds the lock
    // for a second (flock(1) takes it, then marks that it has it).
    platform::process::Outcome holder = platform::process::run_and_wait(
        {"/bin/sh", "-c",
         "flock -n \"$1\" sh -c 'touch \"$2\"; sleep 1' sh \"$1\" \"$2\" & "
         "for i in $(seq 500); do [ -e \"$2\" ] && break; sleep 0.01; done",
         "sh", (pkg / "Zkeyin.lck").string(), (dir / "taken").string()},
        dir.path().string());
    ASSERT_TRUE(holder.started);
    ASSERT_TRUE(fs::exists(dir / "taken"));
    COMM_REQ_REC r = receive_request();
    EXPECT_EQ(COMM_PKG_RUN(r, receive_side().string()), 9);
    expect_unchanged(r);
    EXPECT_EQ(read_file(pkg / "STS/Sts1.TXT"), "0099\r\n") << "nothing deleted";
    EXPECT_FALSE(fs::exists(pkg / "Zkeyin.dat")) << "nothing written";
    EXPECT_EQ(transcript(), "");

    // The lock goes with its holder: the run goes through once the other process has ended.
    for (int i = 0; i < 300; ++i) {
        platform::FileLock probe;
        if (probe.try_lock(pkg / "Zkeyin.lck")) break;
        platform::process::run_and_wait({"/bin/sleep", "0.01"}, dir.path().string());
    }
    EXPECT_EQ(COMM_PKG_RUN(r, receive_side().string()), 0);
    EXPECT_EQ(r.状態, "0000");
}

TEST_F(CommPackageTest, AMissingFolderOrProgramOrAWorkFileAsPackageSideFileFails) {
    write_file(pkg / "STS/Sts1.TXT", "0099\r\n");
    write_file(send_file(123), "CII to send");
    COMM_REQ_REC r = receive_request();

    core::SETTING.VMX300_PATH = (dir / "no such folder").string() + "/";
    EXPECT_EQ(COMM_PKG_RUN(r, receive_side().string()), 9);
    core::SETTING.VMX300_PATH.clear();  // the default folder, absent on a test machine
    ASSERT_FALSE(fs::exists(core::kDefaultPackageFolder));
    EXPECT_EQ(COMM_PKG_RUN(r, receive_side().string()), 9);
    core::SETTING.VMX300_PATH = pkg.string();  // no trailing "/": still this folder
    core::SETTING.VMX300_PROGRAM = "no_such_program";
    partner_sends("a.CII", "data");
    EXPECT_EQ(COMM_PKG_RUN(r, receive_side().string()), 9);
    EXPECT_FALSE(fs::exists(pkg / "STS/Sts1.TXT")) << "this folder's status files went";
    EXPECT_TRUE(fs::exists(pkg / "Zkeyin.dat"));
    expect_unchanged(r);
    core::SETTING.VMX300_PROGRAM.clear();

    // A package-side path that names the work file itself.
    fs::remove(pkg / "Zkeyin.dat");
    COMM_REQ_REC s = send_request();
    EXPECT_EQ(COMM_PKG_RUN(s, (snd / "." / send_file(123).filename()).string()), 9);
    EXPECT_EQ(read_file(send_file(123)), "CII to send");
    EXPECT_FALSE(fs::exists(pkg / "Zkeyin.dat")) << "refused before anything is written";
    EXPECT_EQ(COMM_PKG_RUN(r, received(123).string()), 9);
    // A package-side path in a folder that does not exist: the send stops before the package.
    COMM_REQ_REC t = send_request();
    EXPECT_EQ(COMM_PKG_RUN(t, (dir / "no such folder/send.CII").string()), 9);
    expect_unchanged(t);
    // A center code that cannot stand in a file name.
    r.センターコード = "../C001";
    EXPECT_EQ(COMM_PKG_RUN(r, receive_side().string()), 9);
    expect_unchanged(r);
    EXPECT_EQ(transcript(), "");
}

// The stand-in checks what it is given: a request out of form gets its refusal status.
TEST_F(CommPackageTest, TheStandInRefusesARequestOutOfForm) {
    const std::string good = "00000123\r\n1\r\n05\r\n01\r\nD\r\nN\r\n1\r\n0\r\n0\r\n0\r\n1\r\n";
    struct Case {
        const char* name;
        std::string request;
        const char* status;
    } cases[] = {
        {"as the driver writes it", good, "\"0010\",00000123\r\n"},  // the partner has nothing
        {"ten lines", good.substr(0, good.size() - 3), "\"0090\",\r\n"},
        {"LF line ends", "00000123\n1\n05\n01\nD\nN\n1\n0\n0\n0\n1\n", "\"0090\",\r\n"},
        {"serial of seven digits", good.substr(1), "\"0090\",\r\n"},
        {"partner of one digit", "00000123\r\n1\r\n5\r\n" + good.substr(17), "\"0090\",\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_file(pkg / "Zkeyin.dat", c.request);
        platform::process::Outcome out =
            platform::process::run_and_wait({(pkg / "z_tcp").string()}, pkg.string());
        ASSERT_TRUE(out.started);
        EXPECT_EQ(read_file(pkg / "STS/Sts1.TXT"), c.status);
    }
}

}  // namespace
