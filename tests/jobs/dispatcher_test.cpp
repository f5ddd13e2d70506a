// The dispatcher with recording jobs in the chain table: which elements run for every
// processing type and partner type, the stop at the first element that fails, the new
// run's parent row, and the requests that are refused before any run is opened.
#include "jobs/dispatcher.h"

#include <map>
#include <optional>
#include <stdexcept>

#include "job_site.h"
#include "jobs/work_files.h"
#include "platform/text.h"

namespace jobs {
namespace {

using testing_support::HistoryRow;

// Sends requests through REPROC_EXEC and checks which jobs run, the end code in the request, the
// parent row in the history and the work files in the folders. The fixture fills CHAIN_JOBS with
// recorders that note their call in `calls` and answer with a code from `codes`, and some tests
// put their own job over a recorder. The case table below serves both the test of full chains and
// the test of failing ones. Its "RENUMBER" entry is the renaming of the work file to the new run's
// number, which is no job of the table and so shows in the folder, not in `calls`.
struct ChainCase {
    const char* name;
    std::string proc_type, partner_type;
    std::vector<std::string> chain;  // the elements expected to run, in order
};

// A chain must have at least one element, because the first test calls front() on it. Types 31 to
// 34 are listed with a third kind of partner too, whose chain ends after the conversion.
const std::vector<ChainCase>& chain_cases() {
    static const std::vector<ChainCase> cases = {
        {"receive_assembly",
         "10",
         "1",
         {"ASSEMBLY_RECEIVE_JOB", "RECEIVE_CONVERT_JOB", "ASSEMBLY_REGISTER_JOB"}},
        {"receive_material",
         "10",
         "2",
         {"MATERIAL_RECEIVE_JOB", "RECEIVE_CONVERT_JOB", "MATERIAL_REGISTER_JOB"}},
        {"extract_assembly",
         "42",
         "1",
         {"ASSEMBLY_EXTRACT_JOB", "SEND_CONVERT_JOB", "ASSEMBLY_SEND_JOB"}},
        {"extract_material",
         "42",
         "2",
         {"MATERIAL_EXTRACT_JOB", "SEND_CONVERT_JOB", "MATERIAL_SEND_JOB"}},
        {"cii_to_local_assembly",
         "31",
         "1",
         {"RENUMBER", "RECEIVE_CONVERT_JOB", "ASSEMBLY_REGISTER_JOB"}},
        {"cii_to_local_material",
         "31",
         "2",
         {"RENUMBER", "RECEIVE_CONVERT_JOB", "MATERIAL_REGISTER_JOB"}},
        {"cii_to_local_other", "31", "3", {"RENUMBER", "RECEIVE_CONVERT_JOB"}},
        {"xml_to_cii_assembly",
         "34",
         "1",
         {"RENUMBER", "RECEIVE_CONVERT_JOB", "ASSEMBLY_REGISTER_JOB"}},
        {"xml_to_cii_material",
         "34",
         "2",
         {"RENUMBER", "RECEIVE_CONVERT_JOB", "MATERIAL_REGISTER_JOB"}},
        {"xml_to_cii_other", "34", "", {"RENUMBER", "RECEIVE_CONVERT_JOB"}},
        {"local_to_cii_assembly", "32", "1", {"RENUMBER", "SEND_CONVERT_JOB", "ASSEMBLY_SEND_JOB"}},
        {"local_to_cii_material", "32", "2", {"RENUMBER", "SEND_CONVERT_JOB", "MATERIAL_SEND_JOB"}},
        {"local_to_cii_other", "32", "9", {"RENUMBER", "SEND_CONVERT_JOB"}},
        {"cii_to_xml_assembly", "33", "1", {"RENUMBER", "SEND_CONVERT_JOB", "ASSEMBLY_SEND_JOB"}},
        {"cii_to_xml_material", "33", "2", {"RENUMBER", "SEND_CONVERT_JOB", "MATERIAL_SEND_JOB"}},
        {"cii_to_xml_other", "33", "3", {"RENUMBER", "SEND_CONVERT_JOB"}},
        {"register_assembly", "41", "1", {"RENUMBER", "ASSEMBLY_REGISTER_JOB"}},
        {"register_material", "41", "2", {"RENUMBER", "MATERIAL_REGISTER_JOB"}},
        {"register_with_leading_blank", " 41", " 2 ", {"RENUMBER", "MATERIAL_REGISTER_JOB"}},
        {"send_assembly", "20", "1", {"RENUMBER", "ASSEMBLY_SEND_JOB"}},
        {"send_material", "20", "2", {"RENUMBER", "MATERIAL_SEND_JOB"}},
    };
    return cases;
}

class Dispatcher : public testing_support::JobSite {
  protected:
    // The base class goes first because add_run needs its database. Run 1 is the earlier run that
    // request() names by default.
    void SetUp() override {
        JobSite::SetUp();
        add_run(1);
        install_recorders();
    }

    // Every job of the table records its call and ends with its code from `codes`
    // ("0000" when it has none).
    void install_recorders() {
        // The name is captured by value because the returned job outlives this call. `codes` is
        // looked up when the job runs, so a test can still set a code after SetUp.
        auto recorder = [this](const std::string& name) {
            return [this, name](const std::string& center, std::int32_t run, std::string& code) {
                calls.push_back(name);
                seen_center = center;
                seen_run = run;
                auto it = codes.find(name);
                code = it == codes.end() ? "0000" : it->second;
            };
        };
        CHAIN_JOBS.ASSEMBLY_RECEIVE_JOB = recorder("ASSEMBLY_RECEIVE_JOB");
        CHAIN_JOBS.MATERIAL_RECEIVE_JOB = recorder("MATERIAL_RECEIVE_JOB");
        CHAIN_JOBS.RECEIVE_CONVERT_JOB = recorder("RECEIVE_CONVERT_JOB");
        CHAIN_JOBS.SEND_CONVERT_JOB = recorder("SEND_CONVERT_JOB");
        CHAIN_JOBS.ASSEMBLY_REGISTER_JOB = recorder("ASSEMBLY_REGISTER_JOB");
        CHAIN_JOBS.MATERIAL_REGISTER_JOB = recorder("MATERIAL_REGISTER_JOB");
        CHAIN_JOBS.ASSEMBLY_EXTRACT_JOB = recorder("ASSEMBLY_EXTRACT_JOB");
        CHAIN_JOBS.MATERIAL_EXTRACT_JOB = recorder("MATERIAL_EXTRACT_JOB");
        CHAIN_JOBS.ASSEMBLY_SEND_JOB = recorder("ASSEMBLY_SEND_JOB");
        CHAIN_JOBS.MATERIAL_SEND_JOB = recorder("MATERIAL_SEND_JOB");
    }

    // The work file of run `owner` in the receive folder, alone there.
    void place_work_file(int owner) {
        // A renumbering leaves the file under the new run's number, so a loop has to clear the
        // folder before its next pass.
        for (const auto& name : names_in(rcv())) std::filesystem::remove(rcv() / name);
        // The center code is filled up with underscores to 12 places: "C001" and eight of them.
        testsupport::write_file(rcv() / (SEQ8(owner) + "_RCV_C001________.CII"), "CII");
    }

    // The defaults describe a receive request for run 1, the run that SetUp adds.
    REPROC_PARAM_REC request(const std::string& proc, const std::string& partner, int run = 1,
                             const std::string& direction = "R") {
        REPROC_PARAM_REC r;
        r.送受信種別 = direction;
        r.相手先種別 = partner;
        r.処理種別 = proc;
        r.通番 = run;
        r.センターコード = "C001";
        return r;
    }

    // Runs the request with the file name; the recorded calls.
    std::vector<std::string> run(REPROC_PARAM_REC& r, const std::string& file_name = "") {
        // Only the calls are cleared; `codes`, seen_center, seen_run and the port's records keep
        // what earlier requests left.
        calls.clear();
        REPROC_EXEC(r, file_name);
        return calls;
    }

    // Takes the highest run number as the newest run. It uses a connection of its own, so it still
    // works after a test has closed core::RDO_CONN. After a refused request it gives an older run.
    int last_run() {
        auto c = db_->connect();
        auto rs = c.query("SELECT MAX(\"通番\") AS \"最大\" FROM \"FL1102処理履歴ファイル\"");
        return static_cast<int>(platform::odbc::to_int64(rs["最大"]));
    }

    std::vector<std::string> calls;
    std::map<std::string, std::string> codes;
    // These two hold the arguments of the last recorder that ran.
    std::string seen_center;
    std::int32_t seen_run = 0;
};

TEST_P(Dispatcher, RunsTheChainOfEveryProcessingTypeAndPartnerType) {
    for (const ChainCase& c : chain_cases()) {
        SCOPED_TRACE(c.name);
        place_work_file(1);
        REPROC_PARAM_REC r = request(c.proc_type, c.partner_type);
        std::vector<std::string> ran = run(r);
        const int new_run = last_run();
        std::vector<std::string> expected = c.chain;
        // The renaming records no call, so it is taken off the expected list and proved by the
        // folder: the file of run 1 must now carry the new run's number and be the only one there.
        if (expected.front() == "RENUMBER") {
            expected.erase(expected.begin());
            EXPECT_EQ(names_in(rcv()),
                      std::vector<std::string>{SEQ8(new_run) + "_RCV_C001________.CII"});
        }
        EXPECT_EQ(ran, expected);
        EXPECT_EQ(r.終了コード, "0000");
        // Without a recorded call, seen_run and seen_center would still be those of an earlier
        // pass.
        if (!ran.empty()) {
            EXPECT_EQ(seen_run, new_run);
            EXPECT_EQ(seen_center, "C001");
        }
        std::vector<HistoryRow> rows_of_run = rows(new_run);
        ASSERT_EQ(rows_of_run.size(), 1u);  // the recording jobs write no steps
        EXPECT_EQ(rows_of_run[0].終了コード, "0000");
        EXPECT_TRUE(rows_of_run[0].ended);
    }
}

TEST_P(Dispatcher, StopsAtTheFirstElementThatFailsAndClosesTheRunWithItsCode) {
    for (const ChainCase& c : chain_cases()) {
        // Every element of every chain gets its turn as the failing one, with a fresh work file
        // each time.
        for (std::size_t failing = 0; failing < c.chain.size(); ++failing) {
            SCOPED_TRACE(std::string(c.name) + " failing at " + c.chain[failing]);
            place_work_file(1);
            // A code left from the previous pass would make an earlier element fail as well.
            codes.clear();
            port_.messages.clear();
            std::string expected_code = "7300";
            // The renaming has no entry in `codes`. It is made to fail by taking its file away,
            // which ends the run with 5100 instead of the recorders' 7300.
            if (c.chain[failing] == "RENUMBER") {
                std::filesystem::remove(rcv() / (SEQ8(1) + "_RCV_C001________.CII"));
                expected_code = "5100";
            } else {
                codes[c.chain[failing]] = "7300";
            }
            REPROC_PARAM_REC r = request(c.proc_type, c.partner_type);
            std::vector<std::string> ran = run(r);
            std::vector<std::string> expected;
            // The failing element itself still counts as run. With RENUMBER, RECEIVE_CONVERT_JOB,
            // ASSEMBLY_REGISTER_JOB and `failing` 1, only RECEIVE_CONVERT_JOB is expected; with 0
            // the list stays empty.
            for (std::size_t i = 0; i <= failing; ++i) {
                if (c.chain[i] != "RENUMBER") expected.push_back(c.chain[i]);
            }
            EXPECT_EQ(ran, expected);  // later elements do not run
            EXPECT_EQ(r.終了コード, expected_code);
            std::vector<HistoryRow> rows_of_run = rows(last_run());
            ASSERT_EQ(rows_of_run.size(), 1u);
            EXPECT_EQ(rows_of_run[0].終了コード, expected_code);
            EXPECT_EQ(rows_of_run[0].詳細コード, "");  // " " on the parent row
            EXPECT_TRUE(rows_of_run[0].ended);
        }
    }
}

TEST_P(Dispatcher, TheParentRowTakesTheKindsOfTheRequest) {
    struct Case {
        const char* name;
        std::string direction, partner, parent;
    };
    // The parent's type follows from direction and partner, not from the requested type, which is
    // "10" throughout. Partner 2 gives "03" both ways; partner 1 gives "01" for R and "02"
    // otherwise. Blanks around the direction are ignored but its case is not, so "r" counts as a
    // send.
    const std::vector<Case> cases = {
        {"receive_assembly", "R", "1", "01"}, {"receive_material", "R", "2", "03"},
        {"send_assembly", "S", "1", "02"},    {"send_material", "S", "2", "03"},
        {"blank_before_r", " R", "1", "01"},  {"small_r_is_send", "r", "1", "02"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        REPROC_PARAM_REC r = request("10", c.partner, 1, c.direction);
        run(r);
        HistoryRow parent = rows(last_run()).at(0);
        EXPECT_EQ(parent.処理種別, c.parent);
        // The row stores the direction without its blanks, so " R" is kept as "R".
        EXPECT_EQ(parent.送受信種別, std::string(platform::trim_blanks(c.direction)));
        EXPECT_EQ(parent.相手先種別, c.partner);
        EXPECT_EQ(parent.センターコード, "C001");
    }
}

TEST_P(Dispatcher, OnlyAnExactRRenumbersInTheReceiveFolder) {
    // " R" opens a receive run but looks for the work file in the send folder.
    testsupport::write_file(snd() / (SEQ8(1) + "_SND_C001________.CII"), "CII");
    // A file of the same run also lies in the receive folder, so a renaming in the wrong folder
    // would show there.
    place_work_file(1);
    // Partner 3 keeps the chain to the renaming and the conversion.
    REPROC_PARAM_REC r = request("31", "3", 1, " R");
    run(r);
    EXPECT_EQ(r.終了コード, "0000");
    EXPECT_EQ(names_in(snd()),
              std::vector<std::string>{SEQ8(last_run()) + "_SND_C001________.CII"});
    // The receive folder's file must still carry number 1.
    EXPECT_EQ(names_in(rcv()), std::vector<std::string>{SEQ8(1) + "_RCV_C001________.CII"});
}

TEST_P(Dispatcher, TheCallerSeesOnlyTheEndCodeChange) {
    // The blank before 41 is ignored when the chain is chosen, yet it must still be in the
    // caller's request afterwards.
    REPROC_PARAM_REC r = request(" 41", "1");
    place_work_file(1);
    r.終了コード = "";
    // The copy is the measure for the five fields that must come back unchanged.
    REPROC_PARAM_REC before = r;
    run(r);
    EXPECT_EQ(r.送受信種別, before.送受信種別);
    EXPECT_EQ(r.相手先種別, before.相手先種別);
    EXPECT_EQ(r.処理種別, before.処理種別);
    EXPECT_EQ(r.通番, before.通番);
    EXPECT_EQ(r.センターコード, before.センターコード);
    EXPECT_EQ(r.終了コード, "0000");
}

TEST_P(Dispatcher, RequestsTheTableDoesNotServeOpenNoRun) {
    struct Case {
        const char* name;
        std::string proc, partner;
    };
    // Types 10, 20, 41 and 42 need partner 1 or 2, and "01" is a type of parent rows, not one that
    // can be requested.
    const std::vector<Case> cases = {
        {"parent_type", "01", "1"},
        {"unknown_type", "99", "1"},
        {"empty_type", "", "1"},
        {"receive_other_partner", "10", "3"},
        {"extract_blank_partner", "42", " "},
        {"register_other_partner", "41", "3"},
        {"send_empty_partner", "20", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const long runs = run_count();
        REPROC_PARAM_REC r = request(c.proc, c.partner);
        EXPECT_TRUE(run(r).empty());
        EXPECT_EQ(r.終了コード, "9999");
        // The unchanged count shows that the refusal came before a parent row was written.
        EXPECT_EQ(run_count(), runs);
    }
}

TEST_P(Dispatcher, ACenterCodeThatCannotStandInAFileNameOpensNoRun) {
    // Covers path separators, wildcards, a quote, percent signs, dots, control characters and a
    // code of 13 letters, one more than the 12 places in the work-file name. The code with a zero
    // byte is built with its length 3, since the text would otherwise end at that byte; its
    // literal is split so that the digit 1 is not read as part of the octal escape.
    const std::vector<std::string> refused = {"../C001",
                                              "C0/1",
                                              "C0\\1",
                                              "C*",
                                              "C?",
                                              "O'NEIL",
                                              "C..1",
                                              "%EDI_OUT%",
                                              "C.01",
                                              "ABCDEFGHIJKLM",
                                              std::string("C\0"
                                                          "1",
                                                          3),
                                              "C\t1"};
    for (const std::string& code : refused) {
        SCOPED_TRACE(code);
        const long runs = run_count();
        REPROC_PARAM_REC r = request("41", "1");
        r.センターコード = code;
        ::testing::internal::CaptureStderr();
        EXPECT_TRUE(run(r).empty());
        const std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(r.終了コード, "9999");
        EXPECT_EQ(run_count(), runs);
        EXPECT_NE(log.find("cannot stand in a work-file name"), std::string::npos) << log;
    }
    // A blank inside the code is allowed, and the job receives the code with the blank still in
    // it.
    REPROC_PARAM_REC inner_blank = request("10", "1");
    inner_blank.センターコード = "C 04";
    run(inner_blank);
    EXPECT_EQ(inner_blank.終了コード, "0000");
    EXPECT_EQ(seen_center, "C 04");
}

TEST_P(Dispatcher, ARequestWhileAJobRunsIsRefusedAndTheRunningOneEndsAsItsOwn) {
    // The inner request is a valid one that would be served on its own, so its refusal can only
    // come from the job already running.
    REPROC_PARAM_REC inner = request("41", "2");
    int runs_inside = 0;
    CHAIN_JOBS.ASSEMBLY_RECEIVE_JOB = [&](const std::string&, std::int32_t, std::string& code) {
        // Counted once the outer run has its parent row, so any increase after the inner call
        // would be a run opened for the inner request.
        runs_inside = static_cast<int>(run_count());
        ::testing::internal::CaptureStderr();
        REPROC_EXEC(inner, "");  // a job's event handling reaches the dispatcher again
        const std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("is refused"), std::string::npos) << log;
        EXPECT_EQ(run_count(), runs_inside) << "no run was opened for it";
        // A code other than "0000" ends the outer chain here, so its conversion and registration
        // recorders do not run either.
        code = "6101";
    };
    REPROC_PARAM_REC outer = request("10", "1");
    run(outer);
    EXPECT_EQ(inner.終了コード, "9999");
    EXPECT_EQ(inner.処理種別, "41");
    EXPECT_EQ(outer.処理種別, "10") << "the outer request comes back as its own";
    EXPECT_EQ(outer.相手先種別, "1");
    EXPECT_EQ(outer.終了コード, "6101");
    std::vector<HistoryRow> parent = rows(last_run());
    ASSERT_EQ(parent.size(), 1u);
    EXPECT_TRUE(parent[0].ended);
    EXPECT_EQ(parent[0].終了コード, "6101");
    // The replaced receive job does not record itself and the outer chain stops at it, so any
    // entry here could only come from the inner request.
    EXPECT_EQ(calls, std::vector<std::string>{}) << "the inner request's chain never ran";
}

TEST_P(Dispatcher, AParentRowThatCannotBeOpenedRunsNoJob) {
    auto c = db_->connect();
    // Without the history table no parent row can be written. The request then ends with 9999
    // before the first job, and the operator gets no message.
    c.execute("DROP TABLE \"FL1102処理履歴ファイル\"");
    REPROC_PARAM_REC r = request("10", "1");
    EXPECT_TRUE(run(r).empty());
    EXPECT_EQ(r.終了コード, "9999");
    EXPECT_TRUE(port_.messages.empty());
}

TEST_P(Dispatcher, ARunWhoseEndCannotBeRecordedIsNoSuccess) {
    CHAIN_JOBS.ASSEMBLY_RECEIVE_JOB = [](const std::string&, std::int32_t, std::string& code) {
        // The job still reports success, but the end of the run can no longer be written. The
        // caller must get 9999, as a "0000" would hide a run that stays open in the history.
        core::RDO_CONN.close();  // the database goes away in the middle of the chain
        code = "0000";
    };
    REPROC_PARAM_REC r = request("10", "1");
    run(r);
    EXPECT_EQ(r.終了コード, "9999");
    EXPECT_FALSE(rows(last_run()).at(0).ended);
}

TEST_P(Dispatcher, EveryJobOfTheTableIsOneOfTheProgramsOwn) {
    // SetUp has put recorders in the table, so the program's own jobs have to be put back before
    // they are checked.
    CHAIN_JOBS_RESET();
    using JobFunction = void (*)(const std::string&, std::int32_t, std::string&);
    // std::function::target gives a pointer only when the stored callable has exactly the type
    // asked for. A plain function with the job signature passes; a lambda, such as a recorder,
    // gives null even with the same parameters.
    for (Job ChainJobs::*member :
         {&ChainJobs::ASSEMBLY_RECEIVE_JOB, &ChainJobs::MATERIAL_RECEIVE_JOB,
          &ChainJobs::RECEIVE_CONVERT_JOB, &ChainJobs::SEND_CONVERT_JOB,
          &ChainJobs::ASSEMBLY_REGISTER_JOB, &ChainJobs::MATERIAL_REGISTER_JOB,
          &ChainJobs::ASSEMBLY_EXTRACT_JOB, &ChainJobs::MATERIAL_EXTRACT_JOB,
          &ChainJobs::ASSEMBLY_SEND_JOB, &ChainJobs::MATERIAL_SEND_JOB}) {
        // A job of the program is a function; the stand-in for a missing one is not.
        EXPECT_NE((CHAIN_JOBS.*member).target<JobFunction>(), nullptr)
            << chain_element_name(member);
    }
}

TEST_P(Dispatcher, AnEmptyJobInTheTableEndsTheChainWith9999AndALogLine) {
    // Calling an empty std::function would throw std::bad_function_call. The dispatcher has to end
    // the run in order instead, with 9999 in the request and in the parent row and the element's
    // name in the log.
    CHAIN_JOBS.ASSEMBLY_RECEIVE_JOB = {};
    ::testing::internal::CaptureStderr();
    REPROC_PARAM_REC r = request("10", "1");
    REPROC_EXEC(r, "");
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(r.終了コード, "9999");
    EXPECT_NE(log.find("ASSEMBLY_RECEIVE_JOB is not available"), std::string::npos) << log;
    EXPECT_EQ(rows(last_run()).at(0).終了コード, "9999");
}

TEST_P(Dispatcher, AnExceptionEndsTheJobWith9999ButTheProgramEndPassesOn) {
    CHAIN_JOBS.ASSEMBLY_RECEIVE_JOB = [](const std::string&, std::int32_t, std::string&) {
        // An ordinary exception from a job is turned into the end code 9999, and the parent row is
        // still closed with it.
        throw std::runtime_error("disk gone");
    };
    REPROC_PARAM_REC r = request("10", "1");
    ::testing::internal::CaptureStderr();
    run(r);
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(r.終了コード, "9999");
    EXPECT_EQ(rows(last_run()).at(0).終了コード, "9999");

    CHAIN_JOBS.ASSEMBLY_RECEIVE_JOB = [](const std::string&, std::int32_t, std::string&) {
        // With this port, ending the program arrives as a ProgramEnded exception. It must not be
        // turned into an end code like other exceptions, or the program would carry on.
        platform::port().end_program(3);
    };
    REPROC_PARAM_REC ending = request("10", "1");
    EXPECT_THROW(run(ending), platform::ProgramEnded);
    // The running state has to be cleared on this way out as well, not just after a normal return.
    EXPECT_FALSE(platform::port().job_running());
}

TEST_P(Dispatcher, TheJobRunningStateCoversTheChainAndTheBusyWindowIsHiddenAfterIt) {
    bool running_inside = false;
    CHAIN_JOBS.ASSEMBLY_RECEIVE_JOB = [&](const std::string&, std::int32_t, std::string& code) {
        running_inside = platform::port().job_running();
        // The job shows the busy window and does not hide it, so the "busy hide" expected below
        // has to come from the dispatcher.
        platform::port().show_busy_window();
        code = "6101";
    };
    REPROC_PARAM_REC r = request("10", "1");
    run(r);
    EXPECT_TRUE(running_inside);
    EXPECT_FALSE(port_.job_running());
    // The order matters: the window is hidden while the job still counts as running, and that
    // state ends last.
    EXPECT_EQ(port_.calls,
              (std::vector<std::string>{"job running", "busy show", "busy hide", "job ended"}));

    // Cleared so that the list can hold only what the refused request causes, which must be
    // nothing.
    port_.calls.clear();
    REPROC_PARAM_REC outside = request("01", "1");  // no run, no chain
    run(outside);
    EXPECT_TRUE(port_.calls.empty());
}

// Runs every test of the suite once for each database engine that testsupport::engines() gives,
// with the engine in the test's name.
INSTANTIATE_TEST_SUITE_P(Engines, Dispatcher, ::testing::ValuesIn(testsupport::engines()),
                         testing_support::engine_test_name);

}  // namespace
}  // namespace jobs
