// Throughput of the CII codec on a generated local record file of the realistic order
// layout (ORDER001 of the fixture masters: dozens of items a message, nested groups, one-
// and two-byte text): encoding it into a CII message file and decoding that file again,
// next to baselines measured in the same run, the CP932 to UTF-8 conversion of the same
// file by iconv. Reports MB/s (of local record bytes) and the peak resident memory.
// The codec's outputs are durable: written beside their file, flushed to the disk, renamed
// into place and the folder flushed (platform::OutputFile), and the wait for the disk at the
// end is part of the codec's time. So there are two baselines: the bare conversion, which
// drops its UTF-8 (of_baseline), and the same conversion writing its UTF-8 through the same
// durable output as the codec (of_durable_baseline), so that both sides pay the same disk
// cost and the ratio is the conversion's own, not the load on the disk.
// The file's size in MB comes from EDI_BENCH_MB (default 200). Each benchmark makes what it
// reads itself (the decode encodes its own CII file first), so they run in any order.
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
#include "platform/output_file.h"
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
    std::uintmax_t local_bytes = 0;
    std::uintmax_t lines = 0;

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

// One run of the codec from `in` to `out` in a folder of its own; "" or the code it answered.
std::string run_codec(const char* mode, const fs::path& in, const fs::path& out) {
    conversion::ConversionContext ctx;
    ctx.log_folder = out.parent_path();
    std::string result;
    conversion::CII_CODEC_MAIN(ctx, "", 1, mode, in.string(), out.string(), result);
    return result == "0000" ? std::string() : "the codec answered " + result;
}

// CP932 to UTF-8 of the whole file by iconv, 1 MiB at a time; MB/s, or 0 when iconv refuses
// or the UTF-8 cannot be written. With `durable` the UTF-8 goes to a file of the site's
// folder as the codec's output does, else it is dropped.
double iconv_pass(const Site& s, bool durable) {
    std::vector<char> in(1 << 20), out(4 << 20);
    const fs::path utf8_file = s.dir / "UTF8.TXT";
    fs::remove(utf8_file);
    const auto start = std::chrono::steady_clock::now();
    platform::OutputFile utf8;
    if (durable && !utf8.open(utf8_file, platform::OutputFile::Start::Empty, 1u << 20)) return 0;
    iconv_t cd = iconv_open("UTF-8", "CP932");
    std::FILE* f = std::fopen(s.local.c_str(), "rb");
    std::size_t carry = 0;
    bool refused = false;
    for (;;) {
        std::size_t got = std::fread(in.data() + carry, 1, in.size() - carry, f);
        if (got == 0) break;
        char* src = in.data();
        std::size_t left = carry + got;
        char* dst = out.data();
        std::size_t room = out.size();
        if (iconv(cd, &src, &left, &dst, &room) == static_cast<std::size_t>(-1) &&
            errno != EINVAL) {
            refused = true;
            break;
        }
        benchmark::DoNotOptimize(out.data());
        if (durable && !utf8.write(std::string_view(out.data(), out.size() - room))) {
            refused = true;
            break;
        }
        std::copy(src, src + left, in.data());  // a character cut at the chunk's end
        carry = left;
    }
    std::fclose(f);
    iconv_close(cd);
    if (durable && !refused && !utf8.commit()) refused = true;
    return refused ? 0 : mb_per_s(s.local_bytes, start);
}

// Each baseline's latest figure in this process: the bare one, the durable one.
double latest_baseline_mb_s[2] = {0, 0};

// A baseline's latest figure, measured first when it has not run yet (called before a
// benchmark's timed loop).
double baseline_mb_s(const Site& s, bool durable) {
    if (latest_baseline_mb_s[durable] <= 0) latest_baseline_mb_s[durable] = iconv_pass(s, durable);
    return latest_baseline_mb_s[durable];
}

void iconv_baseline(benchmark::State& state, bool durable) {
    Site& s = site();
    double mb_s = 0;
    for (auto _ : state) {
        mb_s = iconv_pass(s, durable);
        if (mb_s <= 0)
            state.SkipWithError("iconv refused the generated file or it cannot be written");
        latest_baseline_mb_s[durable] = mb_s;
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(s.local_bytes * state.iterations()));
    state.counters["MB_per_s"] = mb_s;
    state.counters["peak_rss_MB"] = peak_rss_mb();
}

// Local records to CII, from the site's generated file into a folder of its own.
void encode(benchmark::State& state) {
    Site& s = site();
    testsupport::TempDir work;
    const fs::path cii = work / "SND.CII";
    const double baseline = baseline_mb_s(s, false);
    const double durable_baseline = baseline_mb_s(s, true);
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove(cii);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        if (auto failed = run_codec("1", s.local, cii); !failed.empty()) {
            state.SkipWithError(failed.c_str());
            break;
        }
        const double mb_s = mb_per_s(s.local_bytes, start);
        state.counters["MB_per_s"] = mb_s;
        state.counters["of_baseline"] = mb_s / baseline;
        state.counters["of_durable_baseline"] = mb_s / durable_baseline;
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(s.local_bytes * state.iterations()));
    state.counters["local_MB"] = static_cast<double>(s.local_bytes) / (1 << 20);
    if (fs::exists(cii))
        state.counters["cii_MB"] = static_cast<double>(fs::file_size(cii)) / (1 << 20);
    state.counters["messages"] = static_cast<double>(s.lines);
    state.counters["peak_rss_MB"] = peak_rss_mb();
}

// CII to local records, from a CII file this benchmark encodes first (untimed).
void decode(benchmark::State& state) {
    Site& s = site();
    testsupport::TempDir work;
    const fs::path cii = work / "SND.CII";
    const fs::path decoded = work / "RCV.LOC";
    const fs::path written = work / "RCV5001.LOC";  // the name the codec gives its output
    if (auto failed = run_codec("1", s.local, cii); !failed.empty()) {
        state.SkipWithError(("making the CII file: " + failed).c_str());
        return;
    }
    const double baseline = baseline_mb_s(s, false);
    const double durable_baseline = baseline_mb_s(s, true);
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove(written);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        if (auto failed = run_codec("2", cii, decoded); !failed.empty()) {
            state.SkipWithError(failed.c_str());
            break;
        }
        const double mb_s = mb_per_s(s.local_bytes, start);
        state.counters["MB_per_s"] = mb_s;
        state.counters["of_baseline"] = mb_s / baseline;
        state.counters["of_durable_baseline"] = mb_s / durable_baseline;
        if (fs::file_size(written) != s.local_bytes) {
            state.SkipWithError("the decoded file differs in size from the encoded one");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(s.local_bytes * state.iterations()));
    state.counters["local_MB"] = static_cast<double>(s.local_bytes) / (1 << 20);
    state.counters["cii_MB"] = static_cast<double>(fs::file_size(cii)) / (1 << 20);
    state.counters["messages"] = static_cast<double>(s.lines);
    state.counters["peak_rss_MB"] = peak_rss_mb();
}

void register_all() {
    benchmark::RegisterBenchmark("Codec/Baseline_IconvCp932ToUtf8", iconv_baseline, false)
        ->Iterations(1)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Codec/Baseline_IconvCp932ToUtf8File", iconv_baseline, true)
        ->Iterations(1)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Codec/EncodeLocalToCii", encode)
        ->Iterations(1)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Codec/DecodeCiiToLocal", decode)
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
