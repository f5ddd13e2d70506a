// SHELL_WAIT on real child processes in a real package folder.
#include "core/shell_wait.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/settings.h"
#include "support/scripted_operator_port.h"
#include "support/test_db.h"

namespace {
namespace fs = std::filesystem;
using testsupport::read_file;

// Each test runs against its own temporary folder and scripted port. The port and `SETTING` are
// process-wide, so `TearDown` detaches the pointer while the port member still exists; members are
// destroyed only afterwards.
class ShellWaitTest : public ::testing::Test {
  protected:
    void SetUp() override {
        platform::set_port(&port);
        core::SETTING = {};
        core::SETTING.VMX300_PATH = (dir / "vmx").string() + "/";
        fs::create_directories(dir / "vmx");
    }
    void TearDown() override {
        platform::set_port(nullptr);
        core::SETTING = {};
    }
    platform::ScriptedOperatorPort port;
    testsupport::TempDir dir;
};

TEST_F(ShellWaitTest, RunsInThePackageFolderWaitsAndLetsEventsRunOnce) {
    // Starts at -1 so that a status that was not written cannot pass for the expected 3.
    int status = -1;
    fs::path before = fs::current_path();
    // The relative `done.txt` proves the working folder of the child, and the 0.2 second sleep
    // makes a call that returns early find no file. The return value 0 says that the program ran;
    // its own exit code 3 comes back through the pointer.
    EXPECT_EQ(core::SHELL_WAIT("/bin/sh -c 'sleep 0.2; pwd > done.txt; exit 3'", 1, &status), 0);
    EXPECT_EQ(read_file(dir / "vmx/done.txt"), (dir / "vmx").string() + "\n");
    EXPECT_EQ(status, 3) << "kept, though not part of the result";
    EXPECT_EQ(port.events_processed, 1);
    EXPECT_EQ(fs::current_path(), before);
}

TEST_F(ShellWaitTest, FailuresGiveNine) {
    // A program that cannot start, an empty line, an unclosed quote and a missing folder share one
    // result, with no event pass and no message to the operator.
    EXPECT_EQ(core::SHELL_WAIT("/no/such/program", 1), 9);
    EXPECT_EQ(core::SHELL_WAIT("", 1), 9);
    EXPECT_EQ(core::SHELL_WAIT("/bin/true 'unclosed", 1), 9);
    core::SETTING.VMX300_PATH = (dir / "missing").string() + "/";
    EXPECT_EQ(core::SHELL_WAIT("/bin/true", 1), 9);
    EXPECT_EQ(port.events_processed, 0);
    EXPECT_TRUE(port.messages.empty());
}

TEST_F(ShellWaitTest, AnArgumentVectorReachesTheProgramAsItIsInAFolderWithABlank) {
    core::SETTING.VMX300_PATH = (dir / "pkg dir").string() + "/";
    fs::create_directories(dir / "pkg dir");
    int status = -1;
    // The "sh" after the script becomes `$0`, so `"$@"` holds the last three elements. `printf`
    // writes a bar after each one, and the empty element shows as the second of the two closing
    // bars.
    EXPECT_EQ(core::SHELL_WAIT({"/bin/sh", "-c", "printf '%s|' \"$@\" > args.txt; exit 4", "sh",
                                "a b", "'q'", ""},
                               1, &status),
              0);
    EXPECT_EQ(read_file(dir / "pkg dir/args.txt"), "a b|'q'||");
    EXPECT_EQ(status, 4);
    EXPECT_EQ(port.events_processed, 1);
    // The type is spelled out to pick the vector overload; an empty vector fails like an empty
    // command line.
    EXPECT_EQ(core::SHELL_WAIT(std::vector<std::string>{}, 1), 9);
    EXPECT_EQ(core::SHELL_WAIT(std::vector<std::string>{"/no/such/program", "x"}, 1), 9);
    EXPECT_EQ(core::package_folder(), core::SETTING.VMX300_PATH);
    core::SETTING.VMX300_PATH.clear();
    EXPECT_EQ(core::package_folder(), core::kDefaultPackageFolder);
}

TEST_F(ShellWaitTest, ThePackagesProgramLiesInThePackageFolder) {
    struct Case {
        const char* folder;
        const char* program;
        const char* path;
    } cases[] = {
        {"/site/vmx/", "", "/site/vmx/z_tcp"},
        {"/site/vmx", "", "/site/vmx/z_tcp"},
        {"/site/vmx 1/", " vmx_tcp ", "/site/vmx 1/vmx_tcp"},
        {"", "", "/opt/vmx/300rnet/z_tcp"},
    };
    // The cases cover a slash added when the folder lacks one, blanks trimmed from the program
    // name, and the defaults for an empty name or folder.
    for (const Case& c : cases) {
        core::SETTING.VMX300_PATH = c.folder;
        core::SETTING.VMX300_PROGRAM = c.program;
        EXPECT_EQ(core::package_program(), c.path) << c.folder << "|" << c.program;
    }
}

TEST_F(ShellWaitTest, AValueInTheCommandLineNeverReachesAShell) {
    // Split without a shell, the line gives echo the arguments "x;", "touch" and "injected", so
    // echo succeeds and no file appears.
    EXPECT_EQ(core::SHELL_WAIT("/bin/echo x; touch injected", 1), 0);
    EXPECT_FALSE(fs::exists(dir / "vmx/injected"));
}

}  // namespace
