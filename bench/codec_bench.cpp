// Throughput of the CII codec on a generated local record file of the realistic order
// layout (ORDER001 of the fixture masters: dozens of items a message, nested groups, one-
// and two-byte text): encoding it into a CII message file and decoding that file again,
// next to a baseline measured in the same run, the CP932 to UTF-8 conversion of the same
// file by iconv. Reports MB/s (of local record bytes) and the peak resident memory.
// The file's size in MB comes from EDI_BENCH_MB (default 200).
#include <benchmark/benchmark.h>
#include <iconv.h>
#include <sys/resource.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "conversion/cii_codec.h"
#include "conversion/fixture_groups.h"
#include "conversion/format_master.h"
#include "conversion/generated_local_lines.h"
#include "conversion/local_record.h"
#include "core/database.h"
#include "support/test_db.h"

namespace {

namespace fs = std::filesystem;

double peak_rss_mb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB
}

double mb_per_s(std::uintmax_t bytes, std::chrono::steady_clock::time_point start) {
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    return static_cast<double>(bytes) / (1 << 20) / took.count();
}

// The database with the fixture masters and the generated local record file, made once.
struct Site {
    testsupport::TestDatabase db{testsupport::Engine::SQLite, {"db/fixtures/format_masters.sql"}};
    testsupport::TempDir dir;
    fs::path local = dir / "SND.LOC";
    fs::path cii = dir / "SND.CII";
    fs::path decoded = dir / "RCV.LOC";
    std::uintmax_t local_bytes = 0;
    std::uintmax_t lines = 0;
    double baseline_mb_s = 0;

    Site() {
        core::RDO_CONN = platform::odbc::Connection::open(db.connection_string());
        const auto group = generated::fixture_group_load("PARTNER00004", "5001", "ORDER001");
        generate(*group->lines);
    }

    void generate(generated::LineGenerator& gen) {
        const char* env = std::getenv("EDI_BENCH_MB");
        const std::uintmax_t target = static_cast<std::uintmax_t>(env ? std::atol(env) : 200) << 20;
        std::mt19937_64 rng(7);
        conversion::LocalRecordWriter out;
        if (!out.open(local)) throw std::runtime_error("cannot write " + local.string());
        while (local_bytes < target) {
            std::string line = gen.line(rng, 0.85, 0.2);
            out.write_line(line);
            local_bytes += line.size() + 2;
            ++lines;
        }
        if (!out.close()) throw std::runtime_error("cannot write " + local.string());
    }
};

Site& site() {
    static Site s;
    return s;
}

// CP932 to UTF-8 of the whole file by iconv, 1 MiB at a time.
void iconv_baseline(benchmark::State& state) {
    Site& s = site();
    std::vector<char> in(1 << 20), out(4 << 20);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        iconv_t cd = iconv_open("UTF-8", "CP932");
        std::FILE* f = std::fopen(s.local.c_str(), "rb");
        std::size_t carry = 0;
        for (;;) {
            std::size_t got = std::fread(in.data() + carry, 1, in.size() - carry, f);
            if (got == 0) break;
            char* src = in.data();
            std::size_t left = carry + got;
            char* dst = out.data();
            std::size_t room = out.size();
            if (iconv(cd, &src, &left, &dst, &room) == static_cast<std::size_t>(-1) &&
                errno != EINVAL) {
                state.SkipWithError("iconv refused the generated file");
                break;
            }
            benchmark::DoNotOptimize(out.data());
            std::copy(src, src + left, in.data());  // a character cut at the chunk's end
            carry = left;
        }
        std::fclose(f);
        iconv_close(cd);
        s.baseline_mb_s = mb_per_s(s.local_bytes, start);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(s.local_bytes * state.iterations()));
    state.counters["MB_per_s"] = s.baseline_mb_s;
    state.counters["peak_rss_MB"] = peak_rss_mb();
}

void codec(benchmark::State& state, const char* mode) {
    Site& s = site();
    const bool encode = std::string(mode) == "1";
    for (auto _ : state) {
        state.PauseTiming();
        if (encode) fs::remove(s.cii);
        fs::remove(s.dir / "RCV5001.LOC");
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        conversion::ConversionContext ctx;
        ctx.log_folder = s.dir.path();
        std::string result;
        conversion::CII_CODEC_MAIN(ctx, "", 1, mode, encode ? s.local.string() : s.cii.string(),
                                   encode ? s.cii.string() : s.decoded.string(), result);
        if (result != "0000") state.SkipWithError(("the codec answered " + result).c_str());
        const double mb_s = mb_per_s(s.local_bytes, start);
        state.counters["MB_per_s"] = mb_s;
        if (s.baseline_mb_s > 0) state.counters["of_baseline"] = mb_s / s.baseline_mb_s;
        if (!encode && fs::file_size(s.dir / "RCV5001.LOC") != s.local_bytes) {
            state.SkipWithError("the decoded file differs in size from the encoded one");
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(s.local_bytes * state.iterations()));
    state.counters["local_MB"] = static_cast<double>(s.local_bytes) / (1 << 20);
    state.counters["cii_MB"] = static_cast<double>(fs::file_size(s.cii)) / (1 << 20);
    state.counters["messages"] = static_cast<double>(s.lines);
    state.counters["peak_rss_MB"] = peak_rss_mb();
}

void register_all() {
    benchmark::RegisterBenchmark("Codec/Baseline_IconvCp932ToUtf8", iconv_baseline)
        ->Iterations(1)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Codec/EncodeLocalToCii", codec, "1")
        ->Iterations(1)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Codec/DecodeCiiToLocal", codec, "2")
        ->Iterations(1)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
    register_all();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
