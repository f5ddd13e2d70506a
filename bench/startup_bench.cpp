// Start-up on the demo site (scripts/demo --layout-only lays it out): the system
// initialisation in-process against the connect alone as its baseline, and the whole
// program started as a child process until its start-up ends, against starting /bin/true.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>

#include "core/database.h"
#include "core/settings.h"
#include "core/startup.h"
#include "demo_site.h"
#include "platform/process.h"
#include "support/test_db.h"

namespace {

using bench::demo_dir;
using bench::demo_program;
using bench::demo_ready;

void connect_only(benchmark::State& state) {
    if (!demo_ready(state)) return;
    for (auto _ : state) {
        auto c = platform::odbc::Connection::open("DSN=EDI_DEMO;UID=;PWD=;", {120, 300});
        benchmark::DoNotOptimize(c);
    }
}

void system_init(benchmark::State& state) {
    if (!demo_ready(state)) return;
    core::set_executable_path(demo_program().string());
    for (auto _ : state) {
        core::SYSTEM_INIT();
        benchmark::DoNotOptimize(core::SETTING.EDIINFIL.data());
    }
    core::RDO_CONN = {};
    core::set_executable_path("");
}

// Without a display the program runs its start-up alone and ends with status 2 once it is
// complete; with one it would show its window and wait for the operator. Every way to a
// display is taken from it (scripts/with-databases sets the offscreen platform), and a
// program that waits all the same is ended after a time limit and reported.
constexpr int kStartupCompleteWithoutDisplay = 2;
constexpr const char* kStartupTimeLimit = "60";
constexpr int kTimedOut = 124;  // timeout(1)'s status when the limit ended the program

void start_process(benchmark::State& state, bool baseline) {
    if (!demo_ready(state)) return;
    std::vector<std::string> args{"/bin/true"};
    if (!baseline) {
        args = {"/usr/bin/timeout",
                "--kill-after=5",
                kStartupTimeLimit,
                "/usr/bin/env",
                "-u",
                "DISPLAY",
                "-u",
                "WAYLAND_DISPLAY",
                "-u",
                "QT_QPA_PLATFORM",
                "/bin/sh",
                "-c",
                "exec \"$0\" OP001 >/dev/null 2>&1",
                demo_program().string()};
    }
    const int expected = baseline ? 0 : kStartupCompleteWithoutDisplay;
    for (auto _ : state) {
        auto out = platform::process::run_and_wait(args, demo_dir().string());
        if (out.started && out.exit_status == kTimedOut) {
            state.SkipWithError("the program did not end its start-up within the time limit");
            break;
        }
        if (!out.started || out.exit_status != expected) {
            state.SkipWithError("the program did not complete its start-up");
            break;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    // The demo's data source, for this process and the programs it starts.
    setenv("ODBCSYSINI", (demo_dir() / "odbc").c_str(), 1);
    setenv("ODBCINI", (demo_dir() / "odbc/odbc.ini").c_str(), 1);
    benchmark::RegisterBenchmark("Startup/ConnectOnly_Baseline", connect_only)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Startup/SystemInit", system_init)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Startup/ProcessTrue_Baseline", start_process, true)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Startup/ProgramToEndOfStartup", start_process, false)
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
