// What every job stands on: the center's control row as a typed record, step rows opened and
// closed with the end code the writer let through, and one table of the chain's jobs.
#include <gtest/gtest.h>

#include <set>

#include "jobs/chain_table.h"
#include "jobs/end_codes.h"
#include "jobs/job_run.h"
#include "jobs/job_site.h"
#include "jobs/job_step.h"

namespace jobs::testing_support {
namespace {

using platform::odbc::Value;

// Checks three things the jobs build on, against a real database for each engine: reading a
// center's control row, opening and closing a step row, and the table of chain jobs. Rows are
// inserted with plain SQL, read or changed through the functions under test, and for steps read
// back with rows(), so a reported end code is compared with the stored one. The fixture adds a
// control row that has both filled and NULL columns.
class JobSkeleton : public JobSite {
  protected:
    void add_full_center(const std::string& code, const std::string& partner_type) {
        auto c = db_->connect();
        c.execute(
            R"(INSERT INTO "FL1903EDI制御マスタ" ("センターコード", "センター名", "相手先種別",
                        "送受信方式", "送受信データ形式", "VMX受信相手先番号", "VMX送信相手先番号",
                        "VMX受信ファイル番号", "VMX送信ファイル番号", "VMX受信ファイルパス",
                        "VMX送信ファイルパス", "相手先メールアドレス", "実行端末名")
                     VALUES (?, ?, ?, 'Z', 'C', 5, 123, 7, 8, ?, NULL, NULL, 'WS1'))",
            {code, std::string("東京センター"), partner_type, std::string(" /pkg/in ")});
    }
};

TEST_P(JobSkeleton, TheControlRowIsReadAsTypedColumnsWithNullKeptApart) {
    add_full_center("C001", "1");
    const std::optional<EDI_CONTROL_REC> row = EDI_CONTROL_READ("C001");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->センターコード, "C001");
    EXPECT_EQ(row->センター名, "東京センター");
    EXPECT_EQ(row->相手先種別, "1");
    EXPECT_EQ(row->送受信方式, "Z");
    EXPECT_EQ(row->VMX受信相手先番号, 5);
    EXPECT_EQ(row->VMX送信相手先番号, 123);
    EXPECT_EQ(row->VMX受信ファイル番号, 7);
    EXPECT_EQ(row->VMX送信ファイル番号, 8);
    EXPECT_EQ(row->VMX受信ファイルパス, " /pkg/in ") << "as stored, blanks kept";
    EXPECT_FALSE(row->VMX送信ファイルパス.has_value()) << "Null is no empty text";
    EXPECT_FALSE(row->相手先メールアドレス.has_value());
    // text_of turns the missing value into empty text, for callers that need not tell the two
    // apart.
    EXPECT_EQ(text_of(row->相手先メールアドレス), "");
    EXPECT_EQ(row->実行端末名, "WS1");
}

TEST_P(JobSkeleton, APartnerTypeNarrowsTheReadToRowsOfThatType) {
    add_full_center("C001", "1");
    EXPECT_TRUE(EDI_CONTROL_READ("C001", std::string("1")));
    // The center exists, but with type 1, so asking for type 2 gives no row.
    EXPECT_FALSE(EDI_CONTROL_READ("C001", std::string("2")));
    EXPECT_FALSE(EDI_CONTROL_READ("C002"));
    EXPECT_FALSE(EDI_CONTROL_READ("C001' OR '1'='1")) << "the code is a parameter";
}

TEST_P(JobSkeleton, AClosedStepReportsWhatItRecordedAndAnUnwrittenOneTheWritersFailure) {
    // Gives run 1 its parent row with branch 0, which is why the step opened below gets branch 1.
    add_run(1);
    const JobRun run{"C001", 1, std::nullopt};
    core::BRANCH_START_REC step = open_step(run, "R", "1", "41");
    ASSERT_TRUE(step_opened(step));
    EXPECT_EQ(step.枝番, 1);

    core::HIST_END_REC end;
    end.終了コード = "4100";
    end.詳細コード = "0002";
    bool written = false;
    EXPECT_EQ(close_step(step, end, &written), "4100");
    EXPECT_TRUE(written);
    // Ordered by branch, so index 0 is the parent and index 1 the step.
    const std::vector<HistoryRow> stored = rows(1);
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[1].処理種別, "41");
    EXPECT_EQ(stored[1].終了コード, "4100");
    EXPECT_EQ(stored[1].詳細コード, "0002");
    EXPECT_TRUE(stored[1].ended);

    EXPECT_EQ(close_step(step, core::HIST_END_REC{}), end_code::Success)
        << "an empty code is recorded and reported as 0000";

    // No row has branch 9, so the end cannot be stored. The copy keeps the real step intact.
    core::BRANCH_START_REC missing = step;
    missing.枝番 = 9;
    end.終了コード = end_code::Failure;
    EXPECT_EQ(close_step(missing, end, &written), end_code::Failure);
    EXPECT_FALSE(written) << "the job's own 9999 and the writer's failure are told apart";
    // With the job's own code at success, the 9999 returned below can come only from the failed
    // write.
    end.終了コード = end_code::Success;
    EXPECT_EQ(close_step(missing, end), end_code::Failure)
        << "a step whose end is not recorded is no success";
}

TEST_P(JobSkeleton, EveryJobOfTheChainHasOneNameAndADefault) {
    const ChainElement members[] = {
        &ChainJobs::ASSEMBLY_RECEIVE_JOB,  &ChainJobs::MATERIAL_RECEIVE_JOB,
        &ChainJobs::RECEIVE_CONVERT_JOB,   &ChainJobs::SEND_CONVERT_JOB,
        &ChainJobs::ASSEMBLY_REGISTER_JOB, &ChainJobs::MATERIAL_REGISTER_JOB,
        &ChainJobs::ASSEMBLY_EXTRACT_JOB,  &ChainJobs::MATERIAL_EXTRACT_JOB,
        &ChainJobs::ASSEMBLY_SEND_JOB,     &ChainJobs::MATERIAL_SEND_JOB,
    };
    // Empties the table first, so that the entries found below come from this reset and not from
    // the one in SetUp.
    CHAIN_JOBS = {};
    CHAIN_JOBS_RESET();
    std::set<std::string> names;
    for (ChainElement m : members) {
        EXPECT_TRUE(CHAIN_JOBS.*m) << chain_element_name(m);
        names.insert(chain_element_name(m));
    }
    // The set drops duplicates, so equal sizes mean that no two jobs share a name.
    EXPECT_EQ(names.size(), std::size(members));
    // A single job named "?" would pass the size check, so it is ruled out separately.
    EXPECT_EQ(names.count("?"), 0u);
    // RENUMBER is not among the members listed above, yet it must have a name too.
    EXPECT_EQ(chain_element_name(RENUMBER), "RENUMBER");
}

INSTANTIATE_TEST_SUITE_P(Engines, JobSkeleton, ::testing::ValuesIn(testsupport::engines()),
                         engine_test_name);

}  // namespace
}  // namespace jobs::testing_support
