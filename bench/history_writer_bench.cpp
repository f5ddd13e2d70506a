// Throughput of the processing-history writer: opening and ending 10,000 steps of one run
// on each engine, through the real ODBC drivers.
#include <benchmark/benchmark.h>

#include "core/database.h"
#include "core/history_writer.h"
#include "support/history_steps.h"
#include "support/test_db.h"

namespace {

// `options` are appended to the connection string (the SQLite journal settings).
void open_and_end_steps(benchmark::State& state, testsupport::Engine engine, std::string options) {
    testsupport::TestDatabase db(engine);
    core::RDO_CONN = platform::odbc::Connection::open(db.connection_string() + options);
    core::HIST_START_REC run{"R", "1", "01", "C001", 0, ""};
    core::HIST_INSERT_PARENT(run);
    for (auto _ : state) {
        if (!testsupport::open_and_end_step(run.通番)) state.SkipWithError("a request failed");
    }
    state.SetItemsProcessed(state.iterations());
    core::RDO_CONN.close();
}

void register_all() {
    struct Variant {
        testsupport::Engine engine;
        std::string name, options;
    };
    std::vector<Variant> variants;
    for (auto engine : testsupport::engines()) {
        variants.push_back({engine, testsupport::engine_name(engine), ""});
        if (engine == testsupport::Engine::SQLite) {
            // The demo's data source: write-ahead log, synchronised at checkpoints.
            variants.push_back({engine, "SQLite-WAL", "JournalMode=WAL;SyncPragma=NORMAL;"});
        }
    }
    for (const auto& v : variants) {
        benchmark::RegisterBenchmark(("HistoryWriter/OpenAndEndStep/" + v.name).c_str(),
                                     open_and_end_steps, v.engine, v.options)
            ->Iterations(10000)
            ->UseRealTime()
            ->Unit(benchmark::kMicrosecond);
    }
}

}  // namespace

int main(int argc, char** argv) {
    register_all();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
