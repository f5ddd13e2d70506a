// Re-runs of conversion steps end to end with the real codec, in real folders: the files
// written, the new run's history rows, a class that fails among classes that convert, a
// center code with an inner blank, and the bad inputs that end with their codes.
#include <filesystem>

#include "job_site.h"
#include "jobs/dispatcher.h"
#include "jobs/receive_convert_job.h"
#include "jobs/send_convert_job.h"
#include "jobs/work_files.h"

namespace jobs {
namespace {

using testing_support::HistoryRow;
namespace fs = std::filesystem;

// Reads from the source tree, not from the site, so the golden files are shared with the
// conversion tests and must not be written to.
std::string golden(const std::string& name) {
    return testsupport::read_file(testsupport::source_dir() / "tests" / "conversion" / "golden" /
                                  name);
}

// The golden local record file of class 1001 with its lines moved to another class.
std::string loadex_lines_of_class(const std::string& info_class) {
    std::string text = golden("loadex01.loc");
    // The first line has no line break before it, so its class is found directly, at offset 5
    // behind five blanks. Later lines are found by their CR LF, five blanks and class, which keeps
    // a "1001" inside the data untouched.
    for (std::size_t at = text.find("1001"); at != std::string::npos;
         at = text.find("\r\n     1001", at)) {
        if (at != 5) at += 7;  // past CR LF and the five blanks
        // The new class has to be four characters long like the old one, or the fields behind it
        // would shift.
        text.replace(at, 4, info_class);
    }
    return text;
}

// Fixture that runs the real conversion jobs but replaces the jobs that would follow them. The old
// run is number 7, so the first re-run becomes run 8. Tests go either through rerun, which creates
// a new run with a parent row, or call a convert job directly with a run number, in which case no
// parent row exists.
class ConversionJobs : public testing_support::JobSite {
  protected:
    void SetUp() override {
        // The base class has to set up the site before a run can be added to it.
        JobSite::SetUp();
        add_run(7);
        // The jobs after the conversion are recorded, so that the chain ends with them.
        auto next = [this](const char* name) {
            // The name is captured by value because the outer call is over when the job runs. The
            // captured this ties the replacements to the current fixture.
            return [this, name](const std::string&, std::int32_t, std::string& code) {
                after_conversion.push_back(name);
                // Reporting success lets the parent row end with the conversion's own result.
                code = "0000";
            };
        };
        // Partner type and direction decide which of the four follows, so after_conversion also
        // shows that the chain took the right branch.
        CHAIN_JOBS.ASSEMBLY_REGISTER_JOB = next("ASSEMBLY_REGISTER_JOB");
        CHAIN_JOBS.MATERIAL_REGISTER_JOB = next("MATERIAL_REGISTER_JOB");
        CHAIN_JOBS.ASSEMBLY_SEND_JOB = next("ASSEMBLY_SEND_JOB");
        CHAIN_JOBS.MATERIAL_SEND_JOB = next("MATERIAL_SEND_JOB");
    }

    // Starts the re-run below the screen, without question or boxes, and returns the end code that
    // REPROC_EXEC leaves in the record. The old run is fixed to 7, so the file passed in should
    // bear that run's name.
    std::string rerun(const std::string& proc, const std::string& direction,
                      const std::string& center, const fs::path& file,
                      const std::string& partner = "1") {
        REPROC_PARAM_REC r;
        r.送受信種別 = direction;
        r.相手先種別 = partner;
        r.処理種別 = proc;
        r.通番 = 7;
        r.センターコード = center;
        REPROC_EXEC(r, file.string());
        return r.終了コード;
    }
    // A step "42" of `run`: its chain ran the extraction.
    void add_extraction_step(int run) {
        // Branch number 1 places the row ahead of the conversion's own rows, which is why tests
        // find "42" first. SEND_CONVERT_JOB takes a file without a run number only if the run has
        // such a step.
        db_->connect().execute(
            "INSERT INTO \"FL1102処理履歴ファイル\" (\"通番\", \"枝番\", \"送受信種別\", "
            "\"相手先種別\", \"処理種別\", \"センターコード\", \"終了コード\") VALUES (?, 1, 'S', "
            "'1', '42', 'C001', '0000')",
            {std::int64_t{run}});
    }
    // Names of the follow-on jobs in the order they were called; empty when the chain stopped at
    // the conversion.
    std::vector<std::string> after_conversion;
};

TEST_P(ConversionJobs, AReRunOfTheCiiStepDecodesTheRenumberedFile) {
    // The second center has an inner blank, which must survive both in the file names and in the
    // history row.
    for (const std::string center : {"C001", "C 04"}) {
        SCOPED_TRACE(center);
        add_center(center, "1", "C");
        // One run so far gives 8, and the second round gives 9.
        const int run = static_cast<int>(run_count()) + 7;
        const std::string old_stem = received_stem(7, center), stem = received_stem(run, center);
        // The file lies under the old run's name. The re-run has to give it the new number before
        // decoding it.
        testsupport::write_file(rcv() / (old_stem + ".CII"), golden("loadex01.cii"));
        // The list would otherwise still hold the job of the first round.
        after_conversion.clear();

        EXPECT_EQ(rerun("31", "R", center, rcv() / (old_stem + ".CII")), "0000");
        EXPECT_EQ(after_conversion, std::vector<std::string>{"ASSEMBLY_REGISTER_JOB"});
        // The exact list shows that the old file was renamed and not copied, and that no temporary
        // file remains.
        EXPECT_EQ(names_in(rcv()), (std::vector<std::string>{stem + ".CII", stem + "1001.LOC"}));
        EXPECT_EQ(testsupport::read_file(rcv() / (stem + "1001.LOC")),
                  golden("loadex01.decoded.loc"));

        std::vector<HistoryRow> rows_of_run = rows(run);
        // The parent and one step. The rows are indexed below, so a wrong count must stop the
        // test.
        ASSERT_EQ(rows_of_run.size(), 2u);
        EXPECT_EQ(rows_of_run[0].処理種別, "01");
        EXPECT_EQ(rows_of_run[0].終了コード, "0000");
        const HistoryRow& step = rows_of_run[1];
        EXPECT_EQ(step.処理種別, "31");
        EXPECT_EQ(step.送受信種別, "R");
        EXPECT_EQ(step.相手先種別, "1");
        EXPECT_EQ(step.センターコード, center);
        EXPECT_EQ(step.BPID, "LOADEX01");
        EXPECT_EQ(step.取引情報区分, "1001");
        EXPECT_EQ(step.格納モード, "M");
        EXPECT_EQ(step.終了コード, "0000");
        EXPECT_EQ(step.詳細コード, "0000");
        EXPECT_EQ(step.ファイル名, (rcv() / (stem + ".CII")).string());
        EXPECT_TRUE(step.ended);
        // Empties the folder, because the next round compares its complete contents.
        for (const auto& n : names_in(rcv())) fs::remove(rcv() / n);
    }
}

TEST_P(ConversionJobs, TheNewRunsRowsHoldEveryColumnAsWritten) {
    add_center("C001", "1", "C");
    const std::string stem = received_stem(8, "C001");
    testsupport::write_file(rcv() / (received_stem(7, "C001") + ".CII"), golden("loadex01.cii"));
    // The checks below read what this run stored, so there is no point in going on if it fails.
    ASSERT_EQ(rerun("31", "R", "C001", rcv() / (received_stem(7, "C001") + ".CII")), "0000");

    // Every column of both rows as stored, dates and times as text, in column order.
    auto c = db_->connect();
    // The branch number puts the parent, 0, ahead of its step, 1.
    auto rs =
        c.query("SELECT * FROM \"FL1102処理履歴ファイル\" WHERE \"通番\" = 8 ORDER BY \"枝番\"");
    // Columns are read by these names, and the expected rows below follow the same order; change
    // both together.
    const char* columns[] = {"通番",
                             "枝番",
                             "送受信種別",
                             "相手先種別",
                             "処理種別",
                             "処理開始日付",
                             "処理開始時刻",
                             "処理終了日付",
                             "処理終了時刻",
                             "センターコード",
                             "相手先企業コード",
                             "BPID",
                             "取引情報区分",
                             "最終シーケンス番号",
                             "入力レコード数",
                             "入力ファイルサイズ",
                             "出力レコード数",
                             "出力ファイルサイズ",
                             "格納モード",
                             "終了コード",
                             "詳細コード",
                             "ファイル名"};
    std::vector<std::vector<std::string>> stored;
    for (; !rs.eof(); rs.move_next()) {
        std::vector<std::string> row;
        // Converting every value to text lets numbers, dates and times be compared in the same way
        // on each engine.
        for (const char* column : columns) row.push_back(platform::odbc::to_text(rs[column]));
        stored.push_back(row);
    }
    const std::string cii = (rcv() / (stem + ".CII")).string();
    using Row = std::vector<std::string>;
    // Columns without a value hold a single blank, not an empty string or NULL, and the counters
    // hold 0, in the step's row as well. Start and end carry the same time, which relies on the
    // jobs' clock standing still.
    EXPECT_EQ(
        stored,
        (std::vector<Row>{
            {"8",        "0",    "R", "1",    "01", "2002/11/25", "09:05:07", "2002/11/25",
             "09:05:07", "C001", " ", " ",    " ",  "0",          "0",        "0",
             "0",        "0",    " ", "0000", " ",  " "},
            {"8",        "1",    "R", "1",        "31",   "2002/11/25", "09:05:07", "2002/11/25",
             "09:05:07", "C001", " ", "LOADEX01", "1001", "0",          "0",        "0",
             "0",        "0",    "M", "0000",     "0000", cii},
        }));
}

TEST_P(ConversionJobs, ACiiFileCutShortStopsTheDecodingWithItsCode) {
    add_center("C001", "2", "C");
    const std::string cii = golden("loadex01.cii");
    // Half of the file is enough for the decoder to start but not to finish.
    testsupport::write_file(rcv() / (received_stem(7, "C001") + ".CII"),
                            cii.substr(0, cii.size() / 2));
    // The run reports "9999", while the decoder's own code "0007" is kept in the step's row, as
    // end and as detail code. Partner type "2" makes the parent row "03".
    EXPECT_EQ(rerun("31", "R", "C001", rcv() / (received_stem(7, "C001") + ".CII"), "2"), "9999");
    // Neither registration nor sending may follow a failed conversion.
    EXPECT_TRUE(after_conversion.empty());
    std::vector<HistoryRow> rows_of_run = rows(8);
    ASSERT_EQ(rows_of_run.size(), 2u);
    EXPECT_EQ(rows_of_run[0].処理種別, "03");
    EXPECT_EQ(rows_of_run[0].終了コード, "9999");
    EXPECT_EQ(rows_of_run[1].終了コード, "0007");
    EXPECT_EQ(rows_of_run[1].詳細コード, "0007");
    EXPECT_TRUE(rows_of_run[1].ended);
}

TEST_P(ConversionJobs, AReRunOfALocalStepEncodesEveryFileOfTheRunIntoOneCiiFile) {
    for (const std::string center : {"C001", "C 04"}) {
        SCOPED_TRACE(center);
        add_center(center, "1", "C");
        // As for receiving: 8 in the first round, 9 in the second.
        const int run = static_cast<int>(run_count()) + 7;
        const std::string old_stem = send_stem(7, center), stem = send_stem(run, center);
        testsupport::write_file(snd() / (old_stem + "1001.LOC"), golden("loadex01.loc"));
        // A leftover under the new run's name. The comparison with the golden file below shows
        // that it is replaced and not appended to.
        testsupport::write_file(snd() / (stem + ".CII"), "an earlier attempt's output");
        after_conversion.clear();

        // The file handed in bears run 7's name; the conversion works on it under the new number.
        EXPECT_EQ(rerun("32", "S", center, snd() / (old_stem + "1001.LOC")), "0000");
        EXPECT_EQ(after_conversion, std::vector<std::string>{"ASSEMBLY_SEND_JOB"});
        EXPECT_EQ(names_in(snd()), (std::vector<std::string>{stem + ".CII", stem + "1001.LOC"}));
        EXPECT_EQ(testsupport::read_file(snd() / (stem + ".CII")), golden("loadex01.cii"));

        std::vector<HistoryRow> rows_of_run = rows(run);
        ASSERT_EQ(rows_of_run.size(), 2u);
        EXPECT_EQ(rows_of_run[0].処理種別, "02");
        EXPECT_EQ(rows_of_run[0].終了コード, "0000");
        const HistoryRow& step = rows_of_run[1];
        EXPECT_EQ(step.処理種別, "32");
        EXPECT_EQ(step.送受信種別, "S");
        EXPECT_EQ(step.BPID, "LOADEX01");
        EXPECT_EQ(step.取引情報区分, "1001");
        EXPECT_EQ(step.格納モード, "M");
        EXPECT_EQ(step.終了コード, "0000");
        // The row names the local file that was read, not the CII file that was written.
        EXPECT_EQ(step.ファイル名, (snd() / (stem + "1001.LOC")).string());
        // The next round lists the whole folder again.
        for (const auto& n : names_in(snd())) fs::remove(snd() / n);
    }
}

TEST_P(ConversionJobs, AClassThatFailsAmongClassesThatConvertFailsTheJob) {
    add_center("C001", "1", "C");
    const std::string stem = send_stem(8, "C001");
    // Lets the job take the file without a run number that is written below.
    add_extraction_step(8);
    testsupport::write_file(snd() / (stem + "1001.LOC"), golden("loadex01.loc"));
    testsupport::write_file(snd() / (stem + ".CII"), "the CII file of an earlier attempt");
    // The translator's output without a run number: class 9001 has no message group.
    testsupport::write_file(snd() / "SND_C001________9001.LOC", loadex_lines_of_class("9001"));
    std::string code;
    // Called directly, so the history gets the step rows but no parent row for run 8.
    SEND_CONVERT_JOB("C001", 8, code);
    EXPECT_EQ(code, "7200");
    // The waiting file now bears the run's number although its conversion failed.
    EXPECT_EQ(names_in(snd()),
              (std::vector<std::string>{stem + ".CII", stem + "1001.LOC", stem + "9001.LOC"}))
        << "no temporary file is left";
    EXPECT_EQ(testsupport::read_file(snd() / (stem + ".CII")), "the CII file of an earlier attempt")
        << "a failed conversion keeps the file there was";
    std::vector<HistoryRow> rows_of_run = rows(8);
    // The extraction row from above, then one row for each local file.
    ASSERT_EQ(rows_of_run.size(), 3u);
    EXPECT_EQ(rows_of_run[0].処理種別, "42");
    EXPECT_EQ(rows_of_run[1].ファイル名, (snd() / (stem + "1001.LOC")).string());
    // The class that converts keeps its own success, although the job as a whole ends with "7200".
    EXPECT_EQ(rows_of_run[1].終了コード, "0000");
    EXPECT_EQ(rows_of_run[2].ファイル名, (snd() / (stem + "9001.LOC")).string());
    EXPECT_EQ(rows_of_run[2].処理種別, "32");
    EXPECT_EQ(rows_of_run[2].終了コード, "0001");
    EXPECT_EQ(rows_of_run[2].BPID, "");  // nothing left over from the class before
}

TEST_P(ConversionJobs, TheTranslatorsOutputIsTakenOnlyInARunThatRanTheExtraction) {
    add_center("C001", "1", "C");
    // A name without the leading run number: the numbered form would be
    // 00000008_SND_C001________9001.LOC.
    const std::string waiting = "SND_C001________9001.LOC";
    // Holds the records of class 1001 despite the 9001 in its name, so it can be converted once a
    // run takes it.
    testsupport::write_file(snd() / waiting, golden("loadex01.loc"));
    testsupport::write_file(snd() / (send_stem(8, "C001") + "1001.LOC"), golden("loadex01.loc"));
    // Run 8 ran no extraction: its own file is converted, the waiting one is left alone.
    std::string code;
    ::testing::internal::CaptureStderr();
    SEND_CONVERT_JOB("C001", 8, code);
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, "0000");
    // Leaving the file alone does not fail the job, so the log is the place where it is reported.
    EXPECT_NE(log.find(waiting + " is left alone"), std::string::npos) << log;
    EXPECT_EQ(testsupport::read_file(snd() / waiting), golden("loadex01.loc"));
    // The run's own file alone; the waiting one gets no row.
    EXPECT_EQ(rows(8).size(), 1u);
    // Run 9 ran it: the waiting file becomes the run's.
    add_extraction_step(9);
    SEND_CONVERT_JOB("C001", 9, code);
    EXPECT_EQ(code, "0000");
    // The file is renamed, so a later run cannot take it a second time.
    EXPECT_FALSE(fs::exists(snd() / waiting));
    EXPECT_EQ(testsupport::read_file(snd() / (send_stem(9, "C001") + "9001.LOC")),
              golden("loadex01.loc"));
    EXPECT_EQ(testsupport::read_file(snd() / (send_stem(9, "C001") + ".CII")),
              golden("loadex01.cii"));
    // The extraction row and the one conversion.
    EXPECT_EQ(rows(9).size(), 2u);
}

TEST_P(ConversionJobs, AFirstFileThatFailsFailsTheJobThoughTheLastConverts) {
    add_center("C001", "1", "C");
    const std::string old_stem = send_stem(7, "C001"), stem = send_stem(8, "C001");
    testsupport::write_file(snd() / (old_stem + "1001.LOC"), golden("loadex01.loc"));
    // A file of the run that lists before it, of a class without a message group.
    testsupport::write_file(snd() / (stem + "0901.LOC"), loadex_lines_of_class("0901"));
    EXPECT_EQ(rerun("32", "S", "C001", snd() / (old_stem + "1001.LOC")), "7200");
    // The sending job must not start, even though the last file converted.
    EXPECT_TRUE(after_conversion.empty());
    std::vector<HistoryRow> rows_of_run = rows(8);
    ASSERT_EQ(rows_of_run.size(), 3u);
    EXPECT_EQ(rows_of_run[0].終了コード, "7200");
    // The rows follow the order of the file names.
    EXPECT_EQ(rows_of_run[1].ファイル名, (snd() / (stem + "0901.LOC")).string());
    EXPECT_EQ(rows_of_run[1].終了コード, "0001");
    EXPECT_EQ(rows_of_run[2].ファイル名, (snd() / (stem + "1001.LOC")).string());
    EXPECT_EQ(rows_of_run[2].終了コード, "0000");
    // The success after the failure is recorded with its own data.
    EXPECT_EQ(rows_of_run[2].BPID, "LOADEX01");
}

TEST_P(ConversionJobs, AConversionStepWhoseRowCannotBeClosedFailsTheJob) {
    // The database refuses to close the conversion steps' rows; the conversions themselves
    // succeed.
    auto c = db_->connect();
    // Each engine needs its own form: PostgreSQL a function that the trigger calls, the other
    // branch a trigger with its statement inside. Both fire before an UPDATE of a "31" or "32"
    // row, so a step can still be inserted but not ended.
    if (GetParam() == testsupport::Engine::PostgreSQL) {
        c.execute(
            "CREATE FUNCTION refuse_end() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'refused'; "
            "END $$ LANGUAGE plpgsql");
        c.execute(
            "CREATE TRIGGER refuse_end BEFORE UPDATE ON \"FL1102処理履歴ファイル\" FOR EACH ROW "
            "WHEN (OLD.\"処理種別\" IN ('31', '32')) EXECUTE FUNCTION refuse_end()");
    } else {
        c.execute(
            "CREATE TRIGGER refuse_end BEFORE UPDATE ON \"FL1102処理履歴ファイル\" WHEN "
            "OLD.\"処理種別\" IN ('31', '32') BEGIN SELECT RAISE(ABORT, 'refused'); END");
    }
    add_center("C001", "1", "C");
    // The jobs are called directly for run 8, so the files already bear its number.
    testsupport::write_file(rcv() / (received_stem(8, "C001") + ".CII"), golden("loadex01.cii"));
    testsupport::write_file(snd() / (send_stem(8, "C001") + "1001.LOC"), golden("loadex01.loc"));
    const std::vector<std::pair<const char*, Job>> jobs = {{"31", RECEIVE_CONVERT_JOB},
                                                           {"32", SEND_CONVERT_JOB}};
    for (const auto& [step, job] : jobs) {
        SCOPED_TRACE(step);
        // A value no job returns, so a job that leaves the code unset is noticed.
        std::string code = "?";
        job("C001", 8, code);
        EXPECT_EQ(code, "9999");
        std::vector<HistoryRow> steps = rows(8);
        // The row was opened, and it stays open because the refused update would have ended it.
        ASSERT_EQ(steps.size(), 1u);
        EXPECT_EQ(steps[0].処理種別, step);
        EXPECT_FALSE(steps[0].ended);
        // The triggers react to updates and let this through. The second job then starts with no
        // rows of run 8.
        c.execute("DELETE FROM \"FL1102処理履歴ファイル\" WHERE \"通番\" = 8");
    }
    EXPECT_EQ(testsupport::read_file(rcv() / (received_stem(8, "C001") + "1001.LOC")),
              golden("loadex01.decoded.loc"))
        << "the conversion itself succeeded";
}

// A table of bad inputs. Each case runs one job for run 8 and gives the end code and the number of
// history rows it should leave. The cases share one site, so whatever a case changes has to be put
// back before the next.
TEST_P(ConversionJobs, TheJobsEndWithTheirCodesOnBadInput) {
    add_center("C001", "1", "C");
    add_center("X001", "1", "X");
    // The number of rows includes those the arrangement itself inserts, and is 0 for jobs that
    // stop before opening a step.
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::function<void(std::string&)> job;
        std::string code;
        std::size_t step_rows = 0;
    };
    // The center is captured by value, since the job runs long after this call has returned.
    auto receive = [](const std::string& center) {
        return [center](std::string& code) { RECEIVE_CONVERT_JOB(center, 8, code); };
    };
    auto send = [](const std::string& center) {
        return [center](std::string& code) { SEND_CONVERT_JOB(center, 8, code); };
    };
    // The number after the code is the expected row count. A receive without its CII file has
    // opened its step and leaves one row, while a missing control row stops the job earlier and
    // leaves none.
    const std::vector<Case> cases = {
        {"receive_without_control_row", [] {}, receive("NONE"), "9999"},
        {"xml_partner_without_documents", [] {}, receive("X001"), "7200"},
        {"receive_without_cii_file", [] {}, receive("C001"), "9999", 1},
        {"send_without_control_row", [] {}, send("NONE"), "9999"},
        {"send_without_local_files", [] {}, send("C001"), "7200"},
        {"send_folder_not_set", [] { core::SETTING.EDIOUTFIL.clear(); }, send("C001"), "9999"},
        {"database_gone", [] { core::RDO_CONN.close(); }, receive("C001"), "9999"},
        {"numbered_output_already_there",
         [this] {
             // With the extraction step in place the job tries to give the waiting file its
             // number, but that name is taken. The one row expected is this "42" row; no
             // conversion step is opened.
             add_extraction_step(8);
             testsupport::write_file(snd() / "SND_C001________9001.LOC", "new");
             testsupport::write_file(snd() / "00000008_SND_C001________9001.LOC", "old");
         },
         send("C001"), "9999", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Kept because one case empties the setting.
        const std::string folder = core::SETTING.EDIOUTFIL;
        c.arrange();
        std::string code = "?";
        ::testing::internal::CaptureStderr();
        c.job(code);
        ::testing::internal::GetCapturedStderr();
        core::SETTING.EDIOUTFIL = folder;
        // One case closes the shared connection; it is opened again here for the cases that
        // follow.
        if (!core::RDO_CONN.is_open()) {
            core::RDO_CONN = platform::odbc::Connection::open(db_->connection_string());
        }
        EXPECT_EQ(code, c.code);
        std::vector<HistoryRow> steps = rows(8);
        ASSERT_EQ(steps.size(), c.step_rows);
        for (const HistoryRow& step : steps) {
            // The "42" row comes from the arrangement with "0000" and says nothing about the job
            // under test.
            if (step.処理種別 != "42") {  // the job's own rows
                EXPECT_EQ(step.終了コード, "9999");
            }
        }
        // Every case uses run 8, so its rows must go or the next count would include them.
        db_->connect().execute("DELETE FROM \"FL1102処理履歴ファイル\" WHERE \"通番\" = 8");
    }
    // Neither file was renamed over or changed: the job gave up before touching the older output.
    EXPECT_EQ(testsupport::read_file(snd() / "SND_C001________9001.LOC"), "new");
    EXPECT_EQ(testsupport::read_file(snd() / "00000008_SND_C001________9001.LOC"), "old");
}

// Runs the whole suite once for each database engine.
INSTANTIATE_TEST_SUITE_P(Engines, ConversionJobs, ::testing::ValuesIn(testsupport::engines()),
                         testing_support::engine_test_name);

}  // namespace
}  // namespace jobs
