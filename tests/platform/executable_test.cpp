// The executable's path: the running program's own, or the override a test sets.
#include "platform/executable.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(ExecutablePath, TheOverrideWhenSetElseTheRunningProgram) {
    const auto own = platform::executable_path();
    ASSERT_FALSE(own.empty());
    EXPECT_TRUE(std::filesystem::equivalent(own, "/proc/self/exe"));

    platform::set_executable_path("/opt/site/EDI/BIN/edi_history");
    EXPECT_EQ(platform::executable_path(), "/opt/site/EDI/BIN/edi_history");
    platform::set_executable_path("");
    EXPECT_EQ(platform::executable_path(), own);
}

}  // namespace
