// The processing-history writer against real databases: numbering, placeholders, the
// step kinds of the conversion wrappers, refused requests and a connection that went away.
#include "core/history_writer.h"

#include <gtest/gtest.h>

#include "core/database.h"
#include "platform/clock.h"
#include "support/test_db.h"

using namespace core;
using platform::odbc::Date;
using platform::odbc::Time;
using testsupport::Engine;

namespace {

// Runs the writer's requests against a new test database for each test and engine. A test fills a
// request record, passes it to the writer and reads the result code and number that come back in
// the same record, then checks the table through row() or count_rows(). The writer works on the
// process-wide RDO_CONN and the platform clock, so SetUp opens the one and fixes the other before
// any request. Failures are expected as code "9999" in the record, with the table unchanged.
class HistoryWriterTest : public ::testing::TestWithParam<Engine> {
  protected:
    void SetUp() override {
        db_ = std::make_unique<testsupport::TestDatabase>(GetParam());
        RDO_CONN = platform::odbc::Connection::open(db_->connection_string());
        // A fixed reading lets the stamped start date and time be compared exactly.
        platform::set_clock([] {
            return platform::ClockReading{Date{2026, 12, 18}, Time{9, 41, 7}};
        });
    }
    // Clock and connection are process-wide, so they are put back before the next test, and the
    // connection is closed before db_ goes with the fixture. close() must bear a second call: the
    // lost-connection test has already closed RDO_CONN.
    void TearDown() override {
        platform::set_clock({});
        RDO_CONN.close();
    }
    // Counts over a connection of its own, so neither RDO_CONN nor the statement held in SQL_TEXT
    // is touched.
    long count_rows() {
        auto c = db_->connect();
        auto rs = c.query("SELECT COUNT(*) AS \"件数\" FROM \"FL1102処理履歴ファイル\"");
        return static_cast<long>(platform::odbc::to_int64(rs["件数"]));
    }
    // Replaces whatever statement the shared SQL_TEXT held. Step 0 selects the run's own row, 1
    // and up its steps.
    platform::odbc::ResultSet row(int run, int step) {
        SQL_TEXT.set("SELECT * FROM \"FL1102処理履歴ファイル\" WHERE \"通番\" = ? AND \"枝番\" = ?",
                     {std::int64_t{run}, std::int64_t{step}});
        return RS_OPEN();
    }
    std::unique_ptr<testsupport::TestDatabase> db_;
};

// A request the writer accepts; 通番 and 終了コード are left for HIST_INSERT_PARENT to fill in.
HIST_START_REC start_request() {
    HIST_START_REC r;
    r.送受信種別 = "R";
    r.相手先種別 = "1";
    r.処理種別 = "01";
    r.センターコード = "センタ①";
    return r;
}

TEST_P(HistoryWriterTest, NumbersRunsAndStepsFromOneAndStampsTheClock) {
    HIST_START_REC run = start_request();
    HIST_INSERT_PARENT(run);
    ASSERT_EQ(run.終了コード, "0000");
    EXPECT_EQ(run.通番, 1);

    BRANCH_START_REC step;
    step.通番 = run.通番;
    step.送受信種別 = "R";
    step.相手先種別 = "1";
    step.処理種別 = "10";
    step.センターコード = "センタ①";
    HIST_INSERT_BRANCH(step);
    ASSERT_EQ(step.RESULT, "0000");
    EXPECT_EQ(step.枝番, 1);

    auto rs = row(1, 0);
    ASSERT_FALSE(rs.eof());
    EXPECT_EQ(std::get<Date>(rs["処理開始日付"]), (Date{2026, 12, 18}));
    EXPECT_EQ(std::get<Time>(rs["処理開始時刻"]), (Time{9, 41, 7}));
    EXPECT_EQ(NVL_TRIM(rs["センターコード"], ""), "センタ①");
    EXPECT_EQ(NVL_TRIM(rs["処理種別"], ""), "01");
    // The end stamp stays NULL until HIST_UPDATE_END is called for the row.
    EXPECT_TRUE(platform::odbc::is_null(rs["処理終了日付"]));

    // The record still holds 通番 1 and "0000" from the first call; both are output fields, so it
    // can be sent again and gets a new number.
    HIST_INSERT_PARENT(run);
    EXPECT_EQ(run.通番, 2);  // the highest 通番 over parent and step rows, plus one
}

TEST_P(HistoryWriterTest, NextStepFollowsTheHighestStepOfTheRun) {
    HIST_START_REC run = start_request();
    HIST_INSERT_PARENT(run);
    BRANCH_START_REC step;
    step.通番 = run.通番;
    // The same record is sent three times, so the 枝番 left from the last call must not influence
    // the next. The run's own row has 枝番 0, which makes the first step 0 + 1 = 1.
    for (int expected : {1, 2, 3}) {
        HIST_INSERT_BRANCH(step);
        EXPECT_EQ(step.枝番, expected);
    }
    BRANCH_START_REC other;
    other.通番 = 77;  // a run without any row still gets step 1
    EXPECT_EQ(HIST_NEXT_BRANCH_NO(other), 1);
}

TEST_P(HistoryWriterTest, EmptyTextsBecomePlaceholdersInRowAndRecord) {
    HIST_START_REC run = start_request();
    HIST_INSERT_PARENT(run);
    BRANCH_START_REC step;
    step.通番 = run.通番;
    HIST_INSERT_BRANCH(step);
    EXPECT_EQ(step.処理種別, " ");
    EXPECT_EQ(step.送受信種別, " ");
    EXPECT_EQ(step.相手先種別, " ");

    // Moves the clock past midnight, so an end stamp of 2026-12-19 00:00:03 cannot be mistaken for
    // the start stamp.
    platform::set_clock([] { return platform::ClockReading{Date{2026, 12, 19}, Time{0, 0, 3}}; });
    HIST_END_REC end;
    end.通番 = run.通番;
    end.枝番 = step.枝番;
    end.入力レコード数 = 12;
    end.出力レコード数 = 3;
    HIST_UPDATE_END(end);
    ASSERT_EQ(end.RESULT, "0000");
    // Codes left empty become "0000", while an empty file name or BPID becomes one blank.
    EXPECT_EQ(end.終了コード, "0000");
    EXPECT_EQ(end.詳細コード, "0000");
    EXPECT_EQ(end.ファイル名, " ");
    EXPECT_EQ(end.BPID, " ");

    auto rs = row(run.通番, step.枝番);
    ASSERT_FALSE(rs.eof());
    // Read with to_text and not NVL_TRIM, because the blank itself is what is being checked.
    EXPECT_EQ(platform::odbc::to_text(rs["処理種別"]), " ");
    EXPECT_EQ(platform::odbc::to_text(rs["ファイル名"]), " ");
    EXPECT_EQ(platform::odbc::to_text(rs["終了コード"]), "0000");
    EXPECT_EQ(platform::odbc::to_int64(rs["入力レコード数"]), 12);
    EXPECT_EQ(std::get<Date>(rs["処理終了日付"]), (Date{2026, 12, 19}));
    EXPECT_EQ(std::get<Time>(rs["処理終了時刻"]), (Time{0, 0, 3}));
}

TEST_P(HistoryWriterTest, RefusesRunZeroAndAMissingRowWithoutWriting) {
    HIST_START_REC run = start_request();
    HIST_INSERT_PARENT(run);
    long before = count_rows();

    BRANCH_START_REC step;  // 通番 0
    HIST_INSERT_BRANCH(step);
    EXPECT_EQ(step.RESULT, "9999");

    HIST_END_REC zero;
    HIST_UPDATE_END(zero);
    EXPECT_EQ(zero.RESULT, "9999");

    // Only row 0 of run 1 exists, so the update for run 5, step 9 matches nothing; an update that
    // changes no row has to count as a failure.
    HIST_END_REC missing;
    missing.通番 = 5;
    missing.枝番 = 9;
    HIST_UPDATE_END(missing);
    EXPECT_EQ(missing.RESULT, "9999");
    EXPECT_EQ(missing.終了コード, "");  // nothing replaced when nothing was written
    EXPECT_EQ(count_rows(), before);
}

TEST_P(HistoryWriterTest, NumbersBeyondTheirRangeFailWithoutWriting) {
    auto c = db_->connect();
    // The row is planted directly, as reaching 32767 through the writer would take that many
    // requests. The next step would be 32768, one past the 16-bit range.
    c.execute("INSERT INTO \"FL1102処理履歴ファイル\" (\"通番\", \"枝番\") VALUES (?, ?)",
              {std::int64_t{4}, std::int64_t{32767}});
    long before = count_rows();
    BRANCH_START_REC step;
    step.通番 = 4;
    HIST_INSERT_BRANCH(step);
    EXPECT_EQ(step.RESULT, "9999") << "a step after 32767 has no 16-bit number";

    c.execute("INSERT INTO \"FL1102処理履歴ファイル\" (\"通番\", \"枝番\") VALUES (?, ?)",
              {std::int64_t{2147483647}, std::int64_t{0}});
    HIST_START_REC run = start_request();
    HIST_INSERT_PARENT(run);
    EXPECT_EQ(run.終了コード, "9999") << "a run after 2147483647 has no 32-bit number";
    // The one additional row is the planted 2147483647; before was counted after the first planted
    // row, so the refused step and run added nothing.
    EXPECT_EQ(count_rows(), before + 1);
}

TEST_P(HistoryWriterTest, ConversionStepKindFollowsTheLastThreeCharacters) {
    struct Case {
        const char* file;
        const char* local_kind;
        const char* xml_kind;
    };
    // Only the last three characters count, in either case: "CII" gives 31 for a local step and 33
    // for an XML step, anything else 32 and 34. ".CII.bak" ends in "bak", and "II" is too short to
    // match.
    const Case cases[] = {{"/r/00000001_RCV_C001________.CII", "31", "33"},
                          {"/r/00000001_RCV_C001________.cii", "31", "33"},
                          {"/r/00000001_RCV_C001________.CII.bak", "32", "34"},
                          {"/r/00000001_SND_C001________9001.LOC", "32", "34"},
                          {"II", "32", "34"}};
    HIST_START_REC run = start_request();
    HIST_INSERT_PARENT(run);
    for (const auto& c : cases) {
        BRANCH_START_REC local;
        local.通番 = run.通番;
        LOCAL_CONV_BRANCH_ADD(c.file, local);
        EXPECT_EQ(local.処理種別, c.local_kind) << c.file;
        BRANCH_START_REC xml;
        xml.通番 = run.通番;
        XML_CONV_BRANCH_ADD(c.file, xml);
        EXPECT_EQ(xml.処理種別, c.xml_kind) << c.file;

        HIST_END_REC end;
        end.通番 = run.通番;
        // Ends the local step, not the XML step added after it, so the file name must land in the
        // row that 枝番 names and not in the run's latest one.
        end.枝番 = local.枝番;
        CONV_BRANCH_END(c.file, end);
        EXPECT_EQ(end.RESULT, "0000");
        auto rs = row(run.通番, local.枝番);
        EXPECT_EQ(platform::odbc::to_text(rs["ファイル名"]), c.file);
    }
}

TEST_P(HistoryWriterTest, ATextTheTableCannotHoldAsGivenIsRefusedAndNothingIsWritten) {
    using namespace std::string_literals;
    // This run is the target of the step and end cases, so that their refusal comes from the text
    // and not from a missing run.
    HIST_START_REC open = start_request();
    HIST_INSERT_PARENT(open);
    ASSERT_EQ(open.終了コード, "0000");
    struct Case {
        const char* name;
        // Each case sets exactly one of the three member pointers; the loop uses it to choose the
        // request and the field that receives value.
        std::string HIST_START_REC::*start_field;   // a run request with this field set
        std::string BRANCH_START_REC::*step_field;  // or a step request
        std::string HIST_END_REC::*end_field;       // or an end request
        std::string value;
    };
    // The s suffix keeps the characters after a NUL, where a plain literal would end at it. ED A0
    // 80 would decode to the surrogate U+D800, and C0 AF is a two-byte spelling of "/", which
    // UTF-8 forbids.
    const Case cases[] = {
        {"a NUL in the center code of a run", &HIST_START_REC::センターコード, nullptr, nullptr,
         "C\0D"s},
        {"a broken sequence in the center code of a step", nullptr,
         &BRANCH_START_REC::センターコード, nullptr, "C\xFF"},
        {"a surrogate's code in the file name", nullptr, nullptr, &HIST_END_REC::ファイル名,
         "/r/\xED\xA0\x80.CII"},
        {"an overlong form in the BPID", nullptr, nullptr, &HIST_END_REC::BPID, "\xC0\xAF"},
        {"a NUL in the file name", nullptr, nullptr, &HIST_END_REC::ファイル名, "/r/a\0.CII"s},
        {"thirteen characters in the center code", &HIST_START_REC::センターコード, nullptr,
         nullptr, "センタ①センタ①センタ①セン"},
        {"nine characters in the BPID", nullptr, nullptr, &HIST_END_REC::BPID, "BPID12345"},
        {"five in the end code", nullptr, nullptr, &HIST_END_REC::終了コード, "00000"},
    };
    for (const Case& c : cases) {
        const long before = count_rows();
        if (c.start_field) {
            HIST_START_REC run = start_request();
            run.*c.start_field = c.value;
            HIST_INSERT_PARENT(run);
            EXPECT_EQ(run.終了コード, "9999") << c.name;
        } else if (c.step_field) {
            BRANCH_START_REC step;
            step.通番 = open.通番;
            step.*c.step_field = c.value;
            HIST_INSERT_BRANCH(step);
            EXPECT_EQ(step.RESULT, "9999") << c.name;
        } else {
            HIST_END_REC end;
            end.通番 = open.通番;
            end.*c.end_field = c.value;
            HIST_UPDATE_END(end);
            EXPECT_EQ(end.RESULT, "9999") << c.name;
            // An end request only updates, so the row count cannot reveal a write. With 枝番 left
            // unset it aims at the run's own row, whose end date must still be NULL.
            EXPECT_TRUE(platform::odbc::is_null(row(open.通番, 0)["処理終了日付"])) << c.name;
        }
        EXPECT_EQ(count_rows(), before) << c.name;
    }

    // What the columns hold is stored as given: twelve characters, one outside the BMP.
    HIST_START_REC full = start_request();
    // 𠀋 takes two UTF-16 units, so this text is 12 characters but 13 units; a limit counted in
    // units would refuse it.
    full.センターコード = "𠀋センタ①センタ①センタ";
    HIST_INSERT_PARENT(full);
    ASSERT_EQ(full.終了コード, "0000");
    HIST_END_REC end;
    end.通番 = full.通番;
    // 5 characters before the x's, 1000 of them and 4 after make 1009, which must come back uncut.
    end.ファイル名 = "/r/𠀋_" + std::string(1000, 'x') + ".CII";
    HIST_UPDATE_END(end);
    ASSERT_EQ(end.RESULT, "0000");
    auto rs = row(full.通番, 0);
    EXPECT_EQ(platform::odbc::to_text(rs["センターコード"]), full.センターコード);
    EXPECT_EQ(platform::odbc::to_text(rs["ファイル名"]), end.ファイル名);
}

TEST_P(HistoryWriterTest, ALostConnectionGivesFailureCodes) {
    RDO_CONN.close();
    HIST_START_REC run = start_request();
    HIST_INSERT_PARENT(run);
    EXPECT_EQ(run.終了コード, "9999");
    BRANCH_START_REC step;
    // Run 0 would be refused even on a working connection, so a nonzero 通番 is needed to show that
    // the lost connection causes the "9999".
    step.通番 = 1;
    HIST_INSERT_BRANCH(step);
    EXPECT_EQ(step.RESULT, "9999");
    HIST_END_REC end;
    end.通番 = 1;
    HIST_UPDATE_END(end);
    EXPECT_EQ(end.RESULT, "9999");
}

INSTANTIATE_TEST_SUITE_P(Engines, HistoryWriterTest, ::testing::ValuesIn(testsupport::engines()),
                         [](const auto& info) { return testsupport::engine_name(info.param); });

}  // namespace
