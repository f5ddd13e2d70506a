// The re-processing request without its screen: the job names, the question, the request
// handed to the dispatcher with the step's file name, and the outcome reported, with a
// real database, real work folders and recording jobs in the chain table.
#include "screens/reproc_request.h"

#include "jobs/dispatcher.h"
#include "jobs/job_site.h"

namespace {

using screens::REPROC_JOB_NAME;

// Types 10, 20, 41 and 42 look at the partner type: "1" gives the assembly maker's name, while
// "2", "9" and even an empty value give the material maker's. The conversions 31 to 34 have one
// name for both partners. A type outside the table gives an empty name, which the question and the
// outcome later show as a sentence without its first word.
TEST(ReprocJobName, NamesTheJobByProcessingTypeAndPartnerType) {
    struct Case {
        std::string proc, partner, name;
    };
    const std::vector<Case> cases = {
        {"10", "1", "組立メーカデータ受信"},
        {"10", "2", "材料メーカデータ受信"},
        {"20", "1", "組立メーカデータ送信"},
        {"20", "9", "材料メーカデータ送信"},
        {"31", "1", "受信データ変換"},
        {"34", "2", "受信データ変換"},
        {"32", "1", "送信データ変換"},
        {"33", "2", "送信データ変換"},
        {"41", "1", "組立メーカEDI登録"},
        {"41", "", "材料メーカEDI登録"},
        {"42", "1", "組立メーカEDI抽出"},
        {"42", "2", "材料メーカEDI抽出"},
        {"01", "1", ""},
        {"99", "2", ""},
        {" 41", "1", ""},  // compared exactly as stored
    };
    for (const Case& c : cases) {
        EXPECT_EQ(REPROC_JOB_NAME(c.proc, c.partner), c.name) << c.proc << "/" << c.partner;
    }
}

// Runs REPROC_REQUEST against run 7, with three jobs of the chain table replaced by lambdas that
// only set an end code. The entries for the material maker are left as they are, so a step of
// partner type "2" takes another path than one of type "1".
class ReprocRequest : public jobs::testing_support::JobSite {
  protected:
    ReprocRequest() : JobSite(testsupport::reset_screens) {}
    void SetUp() override {
        JobSite::SetUp();
        add_run(7);
        // The lambda reads receive_code when the job runs, not when it is installed, so a test can
        // still choose the outcome after SetUp.
        jobs::CHAIN_JOBS.ASSEMBLY_RECEIVE_JOB = [this](const std::string&, std::int32_t,
                                                       std::string& code) {
            ++receives;
            code = receive_code;
        };
        jobs::CHAIN_JOBS.RECEIVE_CONVERT_JOB = [](const std::string&, std::int32_t,
                                                  std::string& code) { code = "0000"; };
        // Copies the conversion's lambda, so this line has to follow the assignment above; the
        // registration then also ends with "0000".
        jobs::CHAIN_JOBS.ASSEMBLY_REGISTER_JOB = jobs::CHAIN_JOBS.RECEIVE_CONVERT_JOB;
    }
    core::HistoryStep step(const std::string& proc, const std::string& partner = "1") {
        core::HistoryStep s;
        s.通番 = 7;
        s.枝番 = 1;
        s.送受信種別 = "R";
        s.相手先種別 = partner;
        s.処理種別 = proc;
        s.センターコード = "C001";
        return s;
    }
    // Runs the request; what happened, in order ("ask ...", "paint", "tell ...").
    std::vector<std::string> request(const core::HistoryStep& s) {
        std::vector<std::string> seen;
        port_.messages.clear();
        // The paint callback moves the messages shown so far into the list before it adds "paint".
        // Without that, the list could not show whether the outcome came before or after the
        // repaint. What is left in the port after the call is appended last.
        ran = screens::REPROC_REQUEST(s, [&] {
            for (const auto& m : port_.messages) seen.push_back(m.text);
            port_.messages.clear();
            seen.push_back("paint");
        });
        for (const auto& m : port_.messages) seen.push_back(m.text);
        return seen;
    }
    int receives = 0;
    std::string receive_code = "0000";
    bool ran = false;
};

TEST_P(ReprocRequest, AsksThenReportsSuccess) {
    EXPECT_EQ(request(step("10")),
              (std::vector<std::string>{"組立メーカデータ受信処理を実行しますか",
                                        "組立メーカデータ受信処理は成功しました"}));
    EXPECT_TRUE(ran);
    EXPECT_EQ(receives, 1);
    // The re-processing gets a run of its own: run 7 is the one asked for, run 8 the one opened.
    EXPECT_EQ(rows(8).at(0).終了コード, "0000");
}

TEST_P(ReprocRequest, TheQuestionHasOkAndCancelAndTheOutcomeAnInformationIcon) {
    request(step("10", "2"));              // material maker: no recording receive job, fails
    ASSERT_EQ(port_.messages.size(), 1u);  // the outcome; the question was taken before paint
    EXPECT_EQ(port_.messages[0].icon, platform::Icon::Information);
    EXPECT_EQ(port_.messages[0].buttons, platform::Buttons::Ok);
    port_.messages.clear();
    port_.answers = {platform::Button::Cancel};
    // Cancel ends the request before the paint callback, so the question is still in the port and
    // can be examined there.
    request(step("10"));
    ASSERT_EQ(port_.messages.size(), 1u);
    EXPECT_EQ(port_.messages[0].icon, platform::Icon::Exclamation);
    EXPECT_EQ(port_.messages[0].buttons, platform::Buttons::OkCancel);
}

TEST_P(ReprocRequest, CancelRunsNothingPaintsNothingAndSaysNothingMore) {
    port_.answers = {platform::Button::Cancel};
    // Counted before the request, so the test holds however many runs the fixture has set up.
    const long runs = run_count();
    EXPECT_EQ(request(step("33")), std::vector<std::string>{"送信データ変換処理を実行しますか"});
    EXPECT_FALSE(ran);
    EXPECT_EQ(run_count(), runs);
}

TEST_P(ReprocRequest, AFailurePaintsTheRowBeforeItIsReported) {
    receive_code = "6101";
    EXPECT_EQ(request(step("10")),
              (std::vector<std::string>{"組立メーカデータ受信処理を実行しますか", "paint",
                                        "組立メーカデータ受信処理は失敗しました"}));
    EXPECT_TRUE(ran);
    EXPECT_EQ(rows(8).at(0).終了コード, "6101");
}

TEST_P(ReprocRequest, ATypeOutsideTheTableIsAskedWithoutANameAndFails) {
    EXPECT_EQ(request(step("99")),
              (std::vector<std::string>{"処理を実行しますか", "paint", "処理は失敗しました"}));
    // The one run counted is run 7 from SetUp.
    EXPECT_EQ(run_count(), 1);  // no run was opened
}

TEST_P(ReprocRequest, TheStepsFileNameAndRunGoToTheDispatcher) {
    // The number in front of the file name is the run's. The dispatcher opens run 8, so
    // 00000007_RCV_... has to become 00000008_RCV_..., with the rest of the name unchanged.
    const std::string name = "00000007_RCV_C001________.CII";
    testsupport::write_file(rcv() / name, "CII");
    core::HistoryStep s = step("41", "1");  // renumbering, then the recording registration
    s.ファイル名 = (rcv() / name).string();
    EXPECT_EQ(request(s).back(), "組立メーカEDI登録処理は成功しました");
    EXPECT_EQ(names_in(rcv()), std::vector<std::string>{"00000008_RCV_C001________.CII"});
    // The new run's row takes direction, partner type and center from the step handed in.
    jobs::testing_support::HistoryRow parent = rows(8).at(0);
    EXPECT_EQ(parent.送受信種別, "R");
    EXPECT_EQ(parent.相手先種別, "1");
    EXPECT_EQ(parent.センターコード, "C001");
}

INSTANTIATE_TEST_SUITE_P(Engines, ReprocRequest, ::testing::ValuesIn(testsupport::engines()),
                         jobs::testing_support::engine_test_name);

}  // namespace
