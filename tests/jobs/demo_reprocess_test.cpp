// The demo site's two prepared runs re-run from their conversion step through the real
// codec: the demo's own data generation on a SQLite file as scripts/demo builds it.
#include "demo_site.h"

namespace {

class DemoReprocess : public jobs::testing_support::DemoSite {
  protected:
    void SetUp() override { lay_out({"db/demo_reprocess.py"}); }
};

TEST_F(DemoReprocess, TheReceiveAndTheSendRunConvertWhenReRun) {
    const std::int64_t send = last_run(), receive = send - 1;
    std::vector<core::HistoryStep> received = rerun(receive, "31");
    ASSERT_GE(received.size(), 1u);
    EXPECT_EQ(received[0].処理種別, "31");
    EXPECT_EQ(received[0].終了コード, "0000");
    EXPECT_EQ(received[0].取引情報区分, "1001");

    std::vector<core::HistoryStep> sent = rerun(send, "32");
    ASSERT_GE(sent.size(), 1u);
    EXPECT_EQ(sent[0].処理種別, "32");
    EXPECT_EQ(sent[0].終了コード, "0000");
    EXPECT_EQ(sent[0].取引情報区分, "2001");
    EXPECT_TRUE(port_.messages.empty());
}

}  // namespace
