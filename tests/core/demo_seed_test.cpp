// The demo seed loads on every engine and names every code the program relies on.
#include <gtest/gtest.h>

#include "core/database.h"
#include "support/test_db.h"

namespace {

class DemoSeedTest : public ::testing::TestWithParam<testsupport::Engine> {};

TEST_P(DemoSeedTest, NamesEveryCodeOfEveryCategory) {
    testsupport::TestDatabase db(GetParam(), {"db/masters.sql", "db/demo_seed.sql"});
    // KBN_NAME_GET reads through this global, so it must be set before the first lookup.
    core::RDO_CONN = db.connect();
    const std::pair<const char*, std::vector<const char*>> categories[] = {
        {"相手先種別", {"1", "2"}},
        {"送受信種別", {"R", "S"}},
        {"処理種別", {"01", "02", "03", "10", "20", "31", "32", "33", "34", "41", "42"}},
        {"送受信方式", {"Z", "M", "W"}},
        {"格納モード", {" ", "M", "S"}},
    };
    for (const auto& [category, codes] : categories) {
        for (const char* code : codes) {
            // An empty name stands for a missing row, a Null name or a failed lookup alike, so
            // this one check catches all three.
            EXPECT_NE(core::KBN_NAME_GET(category, code), "") << category << " '" << code << "'";
        }
    }
    // Shows that the lookup does not simply return a name for any code.
    EXPECT_EQ(core::KBN_NAME_GET("処理種別", "99"), "");
    // Releases the global connection while db still exists, as db is destroyed when the test
    // returns.
    core::RDO_CONN = {};
}

INSTANTIATE_TEST_SUITE_P(Engines, DemoSeedTest, ::testing::ValuesIn(testsupport::engines()),
                         [](const auto& info) { return testsupport::engine_name(info.param); });

}  // namespace
