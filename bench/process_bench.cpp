// What waiting on a child costs beyond the child itself: run_and_wait of /bin/true next to
// a baseline measured in the same run, posix_spawn and a blocking waitpid of the same
// program (nothing repaints there). A longer child (sleep 0.2) shows the windows still
// repainting while it runs (repaints per second of the wait).
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/operator_port.h"
#include "platform/process.h"

extern char** environ;

namespace {

// A port that only counts its repaints.
class CountingPort : public platform::OperatorPort {
  public:
    platform::Button message(const platform::MessageRequest& r) override {
        return platform::default_answer(r);
    }
    void process_events() override {}
    void end_program(int) override {}
    void repaint() override { ++repaints; }
    long repaints = 0;
};

double spawn_and_block_us(const char* program) {
    const auto start = std::chrono::steady_clock::now();
    char* argv[] = {const_cast<char*>(program), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, program, nullptr, nullptr, argv, environ) != 0) return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
    }
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
        .count();
}

// Baseline: the child started and waited for without anything in between.
void spawn_and_blocking_wait(benchmark::State& state) {
    for (auto _ : state) {
        if (spawn_and_block_us("/bin/true") < 0) state.SkipWithError("cannot start /bin/true");
    }
}

// run_and_wait of the same child; over_baseline_us is its time less the baseline's, both
// measured here, alternately, so that both see the same machine.
void run_and_wait_short_child(benchmark::State& state) {
    CountingPort port;
    platform::set_port(&port);
    double ours = 0, baseline = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto out = platform::process::run_and_wait({"/bin/true"}, "/");
        ours += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                    .count();
        if (!out.started || out.exit_status != 0) state.SkipWithError("/bin/true failed");
        state.PauseTiming();
        baseline += spawn_and_block_us("/bin/true");
        state.ResumeTiming();
    }
    platform::set_port(nullptr);
    const double n = static_cast<double>(state.iterations());
    state.counters["baseline_us"] = baseline / n;
    state.counters["over_baseline_us"] = (ours - baseline) / n;
    state.counters["repaints"] = static_cast<double>(port.repaints) / n;
}

// A child of 0.2 s: the windows repaint all along the wait.
void run_and_wait_long_child(benchmark::State& state) {
    CountingPort port;
    platform::set_port(&port);
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto out = platform::process::run_and_wait({"sleep", "0.2"}, "/");
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!out.started || out.exit_status != 0) state.SkipWithError("sleep failed");
    }
    platform::set_port(nullptr);
    state.counters["repaints_per_s"] = static_cast<double>(port.repaints) / seconds;
}

}  // namespace

BENCHMARK(spawn_and_blocking_wait)
    ->Name("Process/Baseline_SpawnAndBlockingWait")
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(run_and_wait_short_child)
    ->Name("Process/RunAndWait_BinTrue")
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(run_and_wait_long_child)
    ->Name("Process/RunAndWait_Sleep200ms")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

BENCHMARK_MAIN();
