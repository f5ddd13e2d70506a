// The demo site that the start-up benchmarks run on (scripts/demo --layout-only lays it out;
// EDI_DEMO_DIR names another one).
#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "support/test_db.h"

namespace bench {

inline std::filesystem::path demo_dir() {
    const char* own = std::getenv("EDI_DEMO_DIR");
    return own ? std::filesystem::path(own) : testsupport::source_dir() / "demo";
}

inline std::filesystem::path demo_program() { return demo_dir() / "site/EDI/BIN/edi_history"; }

// False, with the benchmark marked as skipped, when the demo site is not laid out.
inline bool demo_ready(benchmark::State& state) {
    if (std::filesystem::exists(demo_program())) return true;
    state.SkipWithError("no demo site: run scripts/demo --layout-only first");
    return false;
}

}  // namespace bench
