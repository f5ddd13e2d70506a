// The reasons of failures as messages show them: the common ones in Japanese, by number or by
// the system's own words, and the others as the system words them.
#include "platform/system_reason.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace platform {
namespace {

TEST(SystemReason, TheCommonReasonsReadInJapanese) {
    struct Case {
        int error;
        const char* text;
    };
    const Case cases[] = {
        {ENOENT, "ファイルまたはフォルダがありません"},
        {EACCES, "アクセス権がありません"},
        {EPERM, "アクセス権がありません"},
        {ENOSPC, "ディスクの空き容量が足りません"},
        {EROFS, "読み取り専用のファイルシステムです"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(reason_text(c.error), c.text) << c.error;
        EXPECT_EQ(reason_text(std::string_view(std::strerror(c.error))), c.text) << c.error;
    }
}

TEST(SystemReason, OtherReasonsStayAsTheSystemWordsThem) {
    EXPECT_EQ(reason_text(ETIMEDOUT), std::strerror(ETIMEDOUT));
    EXPECT_EQ(reason_text(std::string_view("the converter stopped")), "the converter stopped");
}

}  // namespace
}  // namespace platform
