// The registration and extraction jobs end to end with the stand-in translator as a real
// child process in real folders: the step rows and counts per class, two partners' passes
// both reaching the send conversion, the translator's fault modes with their codes, values
// refused before the translator runs, and a conversion re-run going on to registration.
#include "jobs/translator_jobs.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "jobs/dispatcher.h"
#include "jobs/translator_run.h"
#include "translator_site.h"

namespace jobs::testing_support {
namespace {
namespace fs = std::filesystem;

// A step row with the columns the translator jobs fill.
struct Step {
    // A NULL or blank column is read as an empty string, which is why the fault tables below
    // expect rows such as 9999/ with nothing after the slash.
    std::string 処理種別, 相手先種別, 相手先企業コード, 取引情報区分, 終了コード, 詳細コード,
        ファイル名;
    long in = 0, out = 0;
    // True once the row has an end date, whatever its end code.
    bool ended = false;
};

class TranslatorJobs : public TranslatorSite {
  protected:
    void SetUp() override {
        TranslatorSite::SetUp();
        add_run(5);
    }
    std::vector<Step> steps(int run) {
        auto c = db_->connect();
        // Rows with branch number 0 are left out, so the sizes checked by the tests count steps
        // alone. The order by branch number lets them compare rows by index.
        auto rs = c.query(
            R"(SELECT * FROM "FL1102処理履歴ファイル" WHERE "通番" = ? AND "枝番" > 0
               ORDER BY "枝番")",
            {std::int64_t{run}});
        std::vector<Step> out;
        for (; !rs.eof(); rs.move_next()) {
            auto t = [&](const char* col) { return core::NVL_TRIM(rs[col], ""); };
            Step s{t("処理種別"),   t("相手先種別"), t("相手先企業コード"), t("取引情報区分"),
                   t("終了コード"), t("詳細コード"), t("ファイル名")};
            s.in = static_cast<long>(platform::odbc::to_int64(rs["入力レコード数"]));
            s.out = static_cast<long>(platform::odbc::to_int64(rs["出力レコード数"]));
            s.ended = !platform::odbc::is_null(rs["処理終了日付"]);
            out.push_back(s);
        }
        return out;
    }
    // The run's received local record file of a class, two records of the golden file.
    fs::path receive(int run, const std::string& center, const std::string& info_class) {
        const fs::path p = rcv() / (received_stem(run, center) + info_class + ".LOC");
        // The content is the same for whatever class is named; only the file name tells the
        // classes apart.
        testsupport::write_file(p, golden("loadex01.decoded.loc"));
        return p;
    }
    // A source of the stand-in's extraction: the golden local record file of class 1001 (two
    // records to PARTNER00001) under another class.
    void source(const std::string& info_class) {
        std::string text = golden("loadex01.loc");
        // The blanks on both sides keep the search from hitting 1001 inside some other field. A
        // class of four characters leaves the length unchanged, so the fixed columns after it stay
        // where they are.
        const std::string from = "     1001      ", to = "     " + info_class + "      ";
        // The search goes on behind the inserted text. Starting again at the same place would
        // never end for class 1001, where the replacement equals what is searched for.
        for (std::size_t at = text.find(from); at != std::string::npos;
             at = text.find(from, at + to.size())) {
            text.replace(at, from.size(), to);
        }
        testsupport::write_file(dir_ / "SOURCE" / (info_class + ".LOC"), text);
    }
    void set_faults(const std::map<std::string, std::string>& faults) {
        // Adds to the settings already there, so faults pile up until the fixture is set up again.
        for (const auto& [k, v] : faults) translator_settings[k] = v;
        write_settings();
    }
    std::string rerun(const std::string& proc, const std::string& direction,
                      const std::string& partner_type, const std::string& center,
                      const std::string& file = "") {
        // Repeats run 5, the one SetUp adds. The work is recorded under a new run, which is why
        // the tests look for their rows under run 6 or later.
        REPROC_PARAM_REC r{direction, partner_type, proc, 5, center, ""};
        ::testing::internal::CaptureStderr();
        // The end code comes back in the record itself; stderr is kept in log for the failure
        // messages.
        REPROC_EXEC(r, file);
        log = ::testing::internal::GetCapturedStderr();
        return r.終了コード;
    }
};

TEST_P(TranslatorJobs, AnAssemblyRegistrationRecordsOneRowPerClassLineForTheFirstPartner) {
    // Added in reverse order, so taking the first partner as inserted would give K10002.
    add_partners("C001", {"K10002", "K10001"});
    const fs::path received = receive(5, "C001", "1001");  // 1002 was not received

    EXPECT_EQ(run_job(ASSEMBLY_REGISTER_JOB, "C001", 5), "0000") << log;
    const std::vector<Step> s = steps(5);
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].処理種別, "41");
    EXPECT_EQ(s[0].相手先種別, "1");
    EXPECT_EQ(s[0].相手先企業コード, "K10001") << "the first by code, whatever the engine";
    EXPECT_EQ(s[0].取引情報区分, "1001");
    EXPECT_EQ(s[0].in, 2);
    EXPECT_EQ(s[0].out, 2);
    EXPECT_EQ(s[0].終了コード, "0000");
    EXPECT_EQ(s[0].詳細コード, "0000");
    EXPECT_EQ(s[0].ファイル名, received.string()) << "the file the translator read";
    EXPECT_TRUE(s[0].ended);
    EXPECT_EQ(testsupport::read_file(dir_ / "STORE/1001.LOC"), golden("loadex01.decoded.loc"));
    // The assembly translator gets its parameter file as an argument, the path with an at sign in
    // front.
    EXPECT_NE(transcript().find("args: @" + folder("PARAM") + "EDI00000005.INI\n"),
              std::string::npos)
        << transcript();
    EXPECT_EQ(port_.events_processed, 1);
}

TEST_P(TranslatorJobs, TheCommandLineIsSplitIntoWordsWithoutAShell) {
    add_partners("C001", {"K10001"});
    receive(5, "C001", "1001");
    // With a shell, the semicolon would end the command and touch would run as a second one.
    path_keys["JVCMDLINEKR"] = translator() + " 'first word' ; touch injected";
    write_settings();

    EXPECT_EQ(run_job(ASSEMBLY_REGISTER_JOB, "C001", 5), "0000") << log;
    // The transcript puts a bar between arguments. The quoted words arrive as one argument without
    // their quotes, the semicolon and touch as plain text, and the parameter file still comes
    // last.
    EXPECT_NE(transcript().find("args: first word|;|touch|injected|@" + folder("PARAM") +
                                "EDI00000005.INI\n"),
              std::string::npos)
        << transcript();
    EXPECT_FALSE(fs::exists(dir_ / "injected"));
    EXPECT_EQ(steps(5).size(), 1u);
}

TEST_P(TranslatorJobs, AMaterialRegistrationFillsItsOneRowFromTheFirstStatusLine) {
    add_center("M001", "2", "C");
    sections["JKBN_K_S"] = {"1001", "1002"};
    write_settings();
    const fs::path received = receive(5, "M001", "1001");
    // Both classes are received, yet the job leaves one row: where the assembly registration
    // writes a row per class line, this one uses the first line only.
    receive(5, "M001", "1002");

    EXPECT_EQ(run_job(MATERIAL_REGISTER_JOB, "M001", 5), "0000") << log;
    const std::vector<Step> s = steps(5);
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].処理種別, "41");
    EXPECT_EQ(s[0].相手先種別, "2");
    EXPECT_EQ(s[0].相手先企業コード, "OWNCOMPANY01") << "the line's partner, the file's sender";
    EXPECT_EQ(s[0].取引情報区分, "1001");
    EXPECT_EQ(s[0].in, 2);
    EXPECT_EQ(s[0].out, 2);
    EXPECT_EQ(s[0].終了コード, "0000");
    EXPECT_EQ(s[0].詳細コード, "0000");
    EXPECT_EQ(s[0].ファイル名, received.string());
    EXPECT_TRUE(s[0].ended);
    // Started without an argument, it found the run's parameter file itself.
    EXPECT_NE(transcript().find("args: \nparam: " + folder("PARAM") + "EDI00000005_RCVM001.TXT"),
              std::string::npos)
        << transcript();
    // The material registration's status file is in a folder of its own, REGSTATUS, and has Z in
    // its name where the assembly's has K.
    EXPECT_TRUE(fs::exists(dir_ / "REGSTATUS/00000005_Z_IN_STATUS.TXT"));
}

// Each fault of the translator with the codes both registrations give and the rows they
// leave, every row closed.
TEST_P(TranslatorJobs, RegistrationFaultsEndWithTheirCodesAndClosedRows) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> faults;
        std::function<void(TranslatorJobs&)> arrange;
        std::string assembly_code;
        std::vector<std::string> assembly_rows;   // 終了コード/取引情報区分 per row
        std::string material_code, material_row;  // 終了コード/詳細コード of the one row
    };
    // The assembly job judges all lines, the material job only the first, so a failing second
    // class or a short end line gives 9999 for one and 0000 for the other. A failing line does not
    // hand over its class: the row shows the class of the last good line, or none. An exit code of
    // 3 is ignored as long as the status file is there, while a crash counts like a missing status
    // file.
    const std::vector<Case> cases = {
        {"none", {}, {}, "0000", {"0000/1001", "0000/1002"}, "0000", "0000/0000"},
        {"the second class fails: its row repeats the first",
         {{"FAIL_CLASS", "1002"}},
         {},
         "9999",
         {"0000/1001", "9999/1001"},
         "0000",
         "0000/0000"},
        {"the first class fails",
         {{"FAIL_CLASS", "1001"}},
         {},
         "9999",
         {"9999/", "9999/"},
         "9999",
         "9999/0000"},
        {"no status file", {{"NO_STATUS", "1"}}, {}, "4100", {}, "4100", "4100/0002"},
        {"an end line too short for its result",
         {{"SHORT_END", "1"}},
         {},
         "9999",
         {"0000/1001", "0000/1002"},
         "0000",
         "0000/0000"},
        {"a blank count",
         {{"BLANK_COUNT", "1"}},
         {},
         "9999",
         {"9999/", "9999/"},
         "9999",
         "9999/0000"},
        {"a status file of garbage",
         {{"GARBAGE", "1"}},
         {},
         "9999",
         {"9999/", "9999/"},
         "9999",
         "9999/0000"},
        {"an exit code that is not zero",
         {{"EXIT", "3"}},
         {},
         "0000",
         {"0000/1001", "0000/1002"},
         "0000",
         "0000/0000"},
        {"a crash", {{"CRASH", "1"}}, {}, "4100", {}, "4100", "4100/0002"},
        {"a short delay",
         {{"DELAY_MS", "300"}},
         {},
         "0000",
         {"0000/1001", "0000/1002"},
         "0000",
         "0000/0000"},
        {"the translator is missing",
         {},
         [](TranslatorJobs& t) {
             // The two jobs take their command from different keys, JVCMDLINEKR for the assembly
             // and JVPATH for the material registration, so both are changed.
             t.path_keys["JVCMDLINEKR"] = t.folder("BIN") + "translator";
             t.path_keys["JVPATH"] = t.folder("BIN") + "translator";
         },
         "4100",
         {},
         "4100",
         "4100/0001"},
        {"nothing received: only the end line",
         {},
         [](TranslatorJobs& t) { t.sections["JKBN_K_J"] = t.sections["JKBN_K_S"] = {"1003"}; },
         "0000",
         {},
         "0000",
         "0000/0000"},
        {"no package folder for the registration program",
         {},
         [](TranslatorJobs& t) { core::SETTING.VMX300_PATH = t.folder("NOVMX"); },
         "0000",
         {"0000/1001", "0000/1002"},
         "4100",
         "4100/0001"},
        {"an earlier run's status file and none written now",
         {{"NO_STATUS", "1"}},
         [](TranslatorJobs& t) {
             // A well-formed line with two records in, two out and result 00. The assembly job
             // must still end with 4100 and no row, which shows that it does not take an old file
             // for the result of this run.
             const std::string good = "01001COMPANY0000100000200000200\r\n";
             testsupport::write_file(t.folder("STATUS") + "00000005_K_IN_STATUS.TXT", good);
             testsupport::write_file(t.folder("REGSTATUS") + "00000005_Z_IN_STATUS.TXT", good);
         },
         "4100",
         {},
         "4100",
         "4100/0002"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        add_center("M001", "2", "C");
        add_partners("C001", {"K10001"});
        sections["JKBN_K_S"] = {"1001", "1002"};
        set_faults(c.faults);
        // Comes after the common preparation so that a case can override it, for example with
        // sections naming only class 1003, which is not received. The settings are then written
        // once more.
        if (c.arrange) c.arrange(*this);
        write_settings();
        // The two jobs run under different numbers, and the number is part of the received file's
        // name, so each run needs its own pair of files.
        for (const auto& [run, center] : {std::pair{5, "C001"}, std::pair{6, "M001"}}) {
            receive(run, center, "1001");
            receive(run, center, "1002");
        }

        EXPECT_EQ(run_job(ASSEMBLY_REGISTER_JOB, "C001", 5), c.assembly_code) << log;
        std::vector<std::string> got;
        for (const Step& s : steps(5)) {
            got.push_back(s.終了コード + "/" + s.取引情報区分);
            EXPECT_TRUE(s.ended);
        }
        EXPECT_EQ(got, c.assembly_rows);

        // SetUp adds run 5 only. A run of its own keeps the material row apart from the assembly
        // rows.
        add_run(6);
        EXPECT_EQ(run_job(MATERIAL_REGISTER_JOB, "M001", 6), c.material_code) << log;
        const std::vector<Step> m = steps(6);
        // Stops the test here if the row is missing, since m[0] would then be read out of range.
        // The material job leaves this one row even where the assembly job leaves none.
        ASSERT_EQ(m.size(), 1u);
        EXPECT_EQ(m[0].終了コード + "/" + m[0].詳細コード, c.material_row);
        EXPECT_TRUE(m[0].ended);
    }
}

// A "42" chain per maker kind: one translator pass per partner, each appending to the run's
// local record file, which the send conversion then converts with both partners' groups.
TEST_P(TranslatorJobs, TwoPartnersExtractionsBothReachTheSendConversion) {
    struct Case {
        const char* center;
        const char* partner_type;
        std::vector<std::string> extraction_rows;  // 相手先企業コード per step "42"
    };
    const std::vector<Case> cases = {
        {"C001", "1", {"PARTNER00001", "PARTNER00003"}},
        {"M001", "2", {"PARTNER00001", "PARTNER00003"}},
    };
    std::vector<std::string> sent;
    // Both sending jobs are replaced by one that notes the center and reports success, so the
    // chain can run through to its last link without sending anything.
    CHAIN_JOBS.ASSEMBLY_SEND_JOB = CHAIN_JOBS.MATERIAL_SEND_JOB =
        [&sent](const std::string& center, std::int32_t, std::string& code) {
            sent.push_back(center);
            code = "0000";
        };
    source("1001");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.center);
        add_center(c.center, c.partner_type, "C");
        add_partners(c.center, {"PARTNER00003", "PARTNER00001"});
        add_send_classes(c.center, {"1001"});
        // Runs are numbered from 5 without gaps, so this is the number the next run gets: 6 with
        // one run present, 7 with two. The fixture is not set up again between these cases.
        const int run = static_cast<int>(run_count()) + 5;
        // Drops the calls of the case before, so that the count at the end belongs to this one.
        port_.calls.clear();

        EXPECT_EQ(rerun("42", "S", c.partner_type, c.center), "0000") << log;
        const std::string loc = (snd() / (send_stem(run, c.center) + "1001.LOC")).string();
        std::vector<std::string> partners;
        std::string kinds;
        for (const Step& s : steps(run)) {
            kinds += s.処理種別 + " ";
            EXPECT_TRUE(s.ended);
            EXPECT_EQ(s.終了コード, "0000");
            // The rows of both passes and of the conversion name the same file, because the second
            // pass appends to what the first one wrote.
            EXPECT_EQ(s.ファイル名, loc);
            // The row of step 32 has passed the common checks above; the columns below are
            // compared for the extractions only.
            if (s.処理種別 != "42") continue;
            partners.push_back(s.相手先企業コード);
            EXPECT_EQ(s.相手先種別, c.partner_type);
            EXPECT_EQ(s.取引情報区分, "1001");
            EXPECT_EQ(s.in, 2);
            EXPECT_EQ(s.out, 2);
        }
        // One extraction for each of the two partners, then a single conversion for both.
        EXPECT_EQ(kinds, "42 42 32 ");
        EXPECT_EQ(partners, c.extraction_rows);
        EXPECT_EQ(sent.back(), c.center);
        const std::string cii = testsupport::read_file(snd() / (send_stem(run, c.center) + ".CII"));
        EXPECT_NE(cii.find("PARTNER00001"), std::string::npos);
        EXPECT_NE(cii.find("PARTNER00003"), std::string::npos);
        const long busy = std::count(port_.calls.begin(), port_.calls.end(), "busy show");
        // partner_type is a plain char pointer, so one side is made a string to compare the text
        // and not the addresses.
        EXPECT_EQ(busy, c.partner_type == std::string("1") ? 4 : 0);
    }
}

TEST_P(TranslatorJobs, TheUnnumberedOutputOfClass9001IsGivenTheRunsNumber) {
    add_center("C001", "1", "C");
    add_partners("C001", {"PARTNER00001"});
    add_send_classes("C001", {"9001"});
    source("9001");
    const int run = 6;

    // No format master has class 9001: the conversion fails after the rename.
    EXPECT_EQ(rerun("42", "S", "1", "C001"), "7200") << log;
    const std::string numbered = (snd() / (send_stem(run, "C001") + "9001.LOC")).string();
    const std::vector<Step> s = steps(run);
    ASSERT_EQ(s.size(), 2u);
    // The extraction keeps its own 0000 although the chain ends with 7200, and its row already has
    // the numbered name, not the one the translator wrote.
    EXPECT_EQ(s[0].処理種別 + " " + s[0].終了コード + " " + s[0].ファイル名, "42 0000 " + numbered);
    EXPECT_EQ(s[1].処理種別 + " " + s[1].ファイル名, "32 " + numbered);
    EXPECT_TRUE(fs::exists(numbered));
    // The file was renamed and not copied, so nothing is left under the name without a number.
    EXPECT_FALSE(fs::exists(snd() / "SND_C001________9001.LOC"));
}

// Each fault with the codes both extractions give over two passes (PARTNER00001 first) and
// the rows they leave: 相手先企業コード/終了コード/詳細コード per row, every row closed.
TEST_P(TranslatorJobs, ExtractionFaultsEndWithTheirCodesAndClosedRows) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> faults;
        std::function<void(TranslatorJobs&)> arrange;
        std::string assembly_code;
        std::vector<std::string> assembly_rows;
        std::string material_code;
        std::vector<std::string> material_rows;
        // How often the translator is started per job. Two partners make two passes, so a case
        // that leaves this out gets 2; those refused before the start, or without a translator to
        // start, give 0.
        int runs = 2;
    };
    const std::string ok1 = "PARTNER00001/0000/0000", ok3 = "PARTNER00003/0000/0000";
    // With 4100 the job goes on to the next partner and keeps the code even if that pass succeeds.
    // With 9999 for a bad class it stops: the material job leaves one row, not two. A failing
    // class line marks its row 9999 but leaves the job at 0000, unlike in the registrations. Where
    // a pass fails with 4100, the material job leaves a row without a partner and the assembly job
    // none.
    const std::vector<Case> cases = {
        {"none", {}, {}, "0000", {ok1, ok3}, "0000", {ok1, ok3}},
        {"the second pass writes no status file: the first pass's is not read again",
         {{"FAULT_MAKER", "PARTNER00003"}, {"NO_STATUS", "1"}},
         {},
         "4100",
         {ok1},
         "4100",
         {ok1, "/4100/0002"}},
        {"the first pass crashes, the second succeeds",
         {{"FAULT_MAKER", "PARTNER00001"}, {"CRASH", "1"}},
         {},
         "4100",
         {ok3},
         "4100",
         {"/4100/0002", ok3}},
        {"a failing class line",
         {{"FAIL_CLASS", "1001"}},
         {},
         "0000",
         {"/9999/0000", "/9999/0000"},
         "0000",
         {"/9999/0000", "/9999/0000"}},
        {"a blank count",
         {{"BLANK_COUNT", "1"}},
         {},
         "0000",
         {"/9999/0000", "/9999/0000"},
         "0000",
         {"/9999/0000", "/9999/0000"}},
        {"an end line too short", {{"SHORT_END", "1"}}, {}, "0000", {ok1, ok3}, "0000", {ok1, ok3}},
        {"the translator is missing",
         {},
         [](TranslatorJobs& t) {
             t.path_keys["JVCMDLINEKS"] = t.path_keys["JVCMDLINEZS"] = "/no/such/translator";
         },
         "4100",
         {},
         "4100",
         {"/4100/0001", "/4100/0001"},
         0},
        {"an apostrophe in a partner code",
         {},
         [](TranslatorJobs& t) {
             // Joins the two good partners added before. The translator is not started for those
             // either, and no row is left.
             t.add_partners("C001", {"PARTNER'2"});
             t.add_partners("M001", {"PARTNER'2"});
         },
         "9999",
         {},
         "9999",
         {},
         0},
        {"a class code of the master that is no code",
         {},
         [](TranslatorJobs& t) {
             // The class belongs to the center and not to one partner, so it would spoil the
             // passes of both.
             t.add_send_classes("C001", {"10 1"});
             t.add_send_classes("M001", {"10 1"});
         },
         "9999",
         {},
         "9999",
         {"/9999/0000"},
         0},
        {"a status folder that does not exist",
         {},
         [](TranslatorJobs& t) { core::SETTING.JVSTPATH = t.folder("NOSTATUS"); },
         "4100",
         {},
         "4100",
         {"/4100/0002", "/4100/0002"}},
    };
    source("1001");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        source("1001");
        set_faults(c.faults);
        for (const char* center : {"C001", "M001"}) {
            add_partners(center, {"PARTNER00003", "PARTNER00001"});
            add_send_classes(center, {"1001"});
        }
        if (c.arrange) c.arrange(*this);
        write_settings();

        EXPECT_EQ(run_job(ASSEMBLY_EXTRACT_JOB, "C001", 5), c.assembly_code) << log;
        std::vector<std::string> got;
        for (const Step& s : steps(5)) {
            got.push_back(s.相手先企業コード + "/" + s.終了コード + "/" + s.詳細コード);
            EXPECT_TRUE(s.ended);
        }
        EXPECT_EQ(got, c.assembly_rows);
        // Counted before the second job starts. The number runs on, so the check after the
        // material job expects twice as many.
        EXPECT_EQ(translator_runs(), c.runs);

        add_run(6);
        EXPECT_EQ(run_job(MATERIAL_EXTRACT_JOB, "M001", 6), c.material_code) << log;
        got.clear();
        for (const Step& s : steps(6)) {
            got.push_back(s.相手先企業コード + "/" + s.終了コード + "/" + s.詳細コード);
            EXPECT_TRUE(s.ended);
            EXPECT_EQ(s.相手先種別, "2");
        }
        EXPECT_EQ(got, c.material_rows);
        EXPECT_EQ(translator_runs(), 2 * c.runs);
    }
}

TEST_P(TranslatorJobs, AReRunOfTheCiiStepGoesOnToRegistration) {
    add_center("C001", "1", "C");
    add_partners("C001", {"PARTNER00001"});
    // The file has the number of run 5, while the repeat works as run 6 and is told the path
    // outright.
    const fs::path old = rcv() / (received_stem(5, "C001") + ".CII");
    testsupport::write_file(old, golden("loadex01.cii"));

    EXPECT_EQ(rerun("31", "R", "1", "C001", old.string()), "0000") << log;
    const int run = 6;
    const std::vector<Step> s = steps(run);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0].処理種別 + " " + s[0].終了コード, "31 0000");
    EXPECT_EQ(s[1].処理種別 + " " + s[1].終了コード + " " + s[1].取引情報区分, "41 0000 1001");
    // The decoded file is named after the new run, and the registration reads that one, not a file
    // of run 5.
    EXPECT_EQ(s[1].ファイル名, (rcv() / (received_stem(run, "C001") + "1001.LOC")).string());
    EXPECT_EQ(s[1].in, 2);
    // The stored file equals the golden decoded one byte for byte, so conversion and registration
    // both passed the records on unchanged.
    EXPECT_EQ(testsupport::read_file(dir_ / "STORE/1001.LOC"), golden("loadex01.decoded.loc"));
}

// Runs the whole suite once for each engine in the list, with the engine in the test's name.
INSTANTIATE_TEST_SUITE_P(Engines, TranslatorJobs, ::testing::ValuesIn(testsupport::engines()),
                         engine_test_name);

}  // namespace
}  // namespace jobs::testing_support
