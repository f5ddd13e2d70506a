// Throughput and memory of the XML converter on a CII message file generated with the codec
// benchmark's layout (ORDER001 of the fixture masters, its documents in Shift_JIS): CII to XML
// and XML to CII, next to the codec's encoding and decoding of the same messages and to
// libxml2's bare streaming walk of the same document (its reader node by node, and its push
// parser without callbacks over the UTF-8 that the converter's reader decodes and feeds it,
// with the declared encoding ignored: the parser's part of XML to CII), all in the same run.
// Reports MB/s of the CII side and of the XML side, and the peak resident memory of each
// conversion, which runs in a child process of its own (this program with --convert) so that
// nothing else counts; CII to XML also as a share of the codec's decode of the same file
// (of_codec_decode), XML to CII of the bare push parse (of_bare_push_parse), both by wall time
// and by processor time. Each benchmark makes the inputs it needs. The CII file's size in MB
// comes from EDI_BENCH_MB (default 200; at least that).
#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlreader.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "conversion/cii_codec.h"
#include "conversion/fixture_groups.h"
#include "conversion/format_master.h"
#include "conversion/generated_local_lines.h"
#include "conversion/local_record.h"
#include "conversion/xml_codec.h"
#include "conversion/xml_encoding.h"
#include "core/database.h"
#include "support/test_db.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double mb(std::uintmax_t bytes) { return static_cast<double>(bytes) / (1 << 20); }

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The database, the generated local record file and its CII message file, made once.
struct Site {
    testsupport::TestDatabase db{testsupport::Engine::SQLite, {"db/fixtures/format_masters.sql"}};
    testsupport::TempDir dir;
    fs::path local = dir / "SND.LOC", cii = dir / "SND.CII", xml = dir / "SND.xml",
             utf8 = dir / "SND.utf8.xml", back = dir / "BACK.CII", decoded = dir / "RCV.LOC";
    std::uintmax_t cii_bytes = 0, xml_bytes = 0;
    double walk_mb_s = 0;
    // The bare push parse, MB/s of CII by wall time and by processor time.
    double push_mb_s = 0, push_cpu_mb_s = 0;

    Site() {
        core::RDO_CONN = platform::odbc::Connection::open(db.connection_string());
        const auto group = generated::fixture_group_load("PARTNER00004", "5001", "ORDER001");
        generated::LineGenerator& gen = *group->lines;
        const char* env = std::getenv("EDI_BENCH_MB");
        const std::uintmax_t target = static_cast<std::uintmax_t>(env ? std::atol(env) : 200) << 20;
        std::mt19937_64 rng(7);
        // Local lines until their CII message file reaches the target size: a first part
        // tells how many CII bytes a local byte makes.
        conversion::LocalRecordWriter out;
        if (!out.open(local)) throw std::runtime_error("cannot write " + local.string());
        std::uintmax_t local_bytes = 0, want = 32 << 20;
        for (;;) {
            while (local_bytes < want) {
                std::string line = gen.line(rng, 0.85, 0.2);
                out.write_line(line);
                local_bytes += line.size() + 2;
            }
            if (!out.close() || !codec("1", local, cii)) {
                throw std::runtime_error("cannot encode " + local.string());
            }
            const std::uintmax_t made = fs::file_size(cii);
            if (made >= target) break;
            want = static_cast<std::uintmax_t>(static_cast<double>(local_bytes) * target / made *
                                               1.02);
            if (!out.open(local)) throw std::runtime_error("cannot write " + local.string());
        }
        cii_bytes = fs::file_size(cii);
    }

    bool codec(const char* mode, const fs::path& in, const fs::path& to) {
        fs::remove(to);
        conversion::ConversionContext ctx;
        ctx.log_folder = dir.path();
        std::string result;
        conversion::CII_CODEC_MAIN(ctx, "", 1, mode, in.string(), to.string(), result);
        return result == "0000";
    }
};

Site& site() {
    static Site s;
    return s;
}

// Wall and processor seconds of one piece of work in this process.
struct Timed {
    double secs = 0, cpu_secs = 0;
};
template <typename F>
Timed timed(F&& work) {
    const auto start = Clock::now();
    const std::clock_t cpu = std::clock();
    work();
    return {seconds_since(start), static_cast<double>(std::clock() - cpu) / CLOCKS_PER_SEC};
}

struct ChildRun {
    double peak_rss_mb = -1;  // -1: the conversion failed
    double cpu_seconds = 0;   // user and system time of the child
};

// Runs one XML conversion in a child process of its own.
ChildRun convert_in_child(const fs::path& in, const fs::path& out) {
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    std::vector<std::string> args = {self, "--convert", in.string(), out.string()};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    setenv("EDI_BENCH_CONNECTION", site().db.connection_string().c_str(), 1);
    pid_t pid = 0;
    if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return {};
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return {};
    }
    auto secs = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return {static_cast<double>(usage.ru_maxrss) / 1024.0,  // ru_maxrss is in KiB
            secs(usage.ru_utime) + secs(usage.ru_stime)};
}

// Rates by the child's own processor time too: the machine may be shared.
void report_child(benchmark::State& state, const ChildRun& run) {
    Site& s = site();
    state.counters["peak_rss_MB"] = run.peak_rss_mb;
    if (run.cpu_seconds <= 0) return;
    state.counters["cii_MB_per_cpu_s"] = mb(s.cii_bytes) / run.cpu_seconds;
    state.counters["xml_MB_per_cpu_s"] = mb(s.xml_bytes) / run.cpu_seconds;
}

// The child's part: one XML_CODEC_MAIN; exit code 0 when it ended without a code.
int convert_main(const char* in, const char* out) {
    core::RDO_CONN = platform::odbc::Connection::open(std::getenv("EDI_BENCH_CONNECTION"));
    conversion::ConversionContext ctx;
    ctx.log_folder = fs::path(out).parent_path();
    conversion::XML_CODEC_MAIN(ctx, in, out, 1);
    if (!ctx.CONV_ERR_CODE.empty())
        std::fprintf(stderr, "XML_CODEC_MAIN: %s\n", ctx.CONV_ERR_CODE.c_str());
    return ctx.CONV_ERR_CODE.empty() ? 0 : 1;
}

void report(benchmark::State& state, double secs) {
    Site& s = site();
    state.counters["cii_MB"] = mb(s.cii_bytes);
    state.counters["cii_MB_per_s"] = mb(s.cii_bytes) / secs;
    if (s.xml_bytes > 0) {
        state.counters["xml_MB"] = mb(s.xml_bytes);
        state.counters["xml_MB_per_s"] = mb(s.xml_bytes) / secs;
    }
}

void codec_decode(benchmark::State& state) {
    Site& s = site();
    for (auto _ : state) {
        const auto start = Clock::now();
        const std::clock_t cpu = std::clock();
        if (!s.codec("2", s.cii, s.decoded)) state.SkipWithError("the codec did not decode");
        report(state, seconds_since(start));
        state.counters["cii_MB_per_cpu_s"] =
            mb(s.cii_bytes) / (static_cast<double>(std::clock() - cpu) / CLOCKS_PER_SEC);
    }
}

void codec_encode(benchmark::State& state) {
    Site& s = site();
    const fs::path again = s.dir / "AGAIN.CII";
    for (auto _ : state) {
        const auto start = Clock::now();
        const std::clock_t cpu = std::clock();
        if (!s.codec("1", s.local, again)) state.SkipWithError("the codec did not encode");
        report(state, seconds_since(start));
        state.counters["cii_MB_per_cpu_s"] =
            mb(s.cii_bytes) / (static_cast<double>(std::clock() - cpu) / CLOCKS_PER_SEC);
    }
    fs::remove(again);
}

void cii_to_xml(benchmark::State& state) {
    Site& s = site();
    for (auto _ : state) {
        // The codec's decode of the same file, just before, for the share.
        bool decoded = false;
        const Timed codec = timed([&] { decoded = s.codec("2", s.cii, s.decoded); });
        if (!decoded) state.SkipWithError("the codec did not decode");
        fs::remove(s.xml);
        const auto start = Clock::now();
        const ChildRun run = convert_in_child(s.cii, s.xml);
        const double secs = seconds_since(start);
        if (run.peak_rss_mb < 0) state.SkipWithError("CII to XML failed");
        s.xml_bytes = fs::exists(s.xml) ? fs::file_size(s.xml) : 0;
        report(state, secs);
        report_child(state, run);
        state.counters["of_codec_decode"] = codec.secs / secs;
        if (run.cpu_seconds > 0)
            state.counters["of_codec_decode_cpu"] = codec.cpu_secs / run.cpu_seconds;
    }
}

// The document, made by the converter when no benchmark before made it.
bool ensure_xml(Site& s) {
    if (!fs::exists(s.xml) && convert_in_child(s.cii, s.xml).peak_rss_mb < 0) return false;
    s.xml_bytes = fs::file_size(s.xml);
    return true;
}

// The document as the converter's reader hands it to the parser: decoded to UTF-8 by the
// reader's own decoder.
bool ensure_utf8(Site& s) {
    if (fs::exists(s.utf8)) return true;
    if (!ensure_xml(s)) return false;
    std::FILE* in = std::fopen(s.xml.c_str(), "rb");
    std::FILE* out = std::fopen(s.utf8.c_str(), "wb");
    bool ok = in && out;
    std::string head(1 << 16, '\0'), text;
    head.resize(ok ? std::fread(head.data(), 1, head.size(), in) : 0);
    const auto sniff = conversion::xml::sniff_encoding(head);
    conversion::xml::TextDecoder decoder(sniff.encoding);
    std::string piece = head.substr(sniff.bom_length);
    while (ok && !piece.empty()) {
        text.clear();
        ok = decoder.decode(piece, text) &&
             std::fwrite(text.data(), 1, text.size(), out) == text.size();
        piece.resize(1 << 16);
        piece.resize(std::fread(piece.data(), 1, piece.size(), in));
    }
    ok = ok && decoder.finish();
    if (in) std::fclose(in);
    if (out && std::fclose(out) != 0) ok = false;
    return ok;
}

// libxml2's streaming reader over the document, node by node, doing nothing with the nodes.
void bare_walk(benchmark::State& state) {
    Site& s = site();
    if (!ensure_xml(s)) return state.SkipWithError("no document to walk");
    for (auto _ : state) {
        const auto start = Clock::now();
        const std::clock_t cpu = std::clock();
        xmlTextReaderPtr reader = xmlReaderForFile(s.xml.c_str(), nullptr, XML_PARSE_NONET);
        std::int64_t nodes = 0;
        int r;
        while ((r = xmlTextReaderRead(reader)) == 1) {
            benchmark::DoNotOptimize(xmlTextReaderConstValue(reader));
            ++nodes;
        }
        xmlFreeTextReader(reader);
        const double secs = seconds_since(start);
        if (r != 0) state.SkipWithError("libxml2 could not read the document");
        const double cpu_secs = static_cast<double>(std::clock() - cpu) / CLOCKS_PER_SEC;
        s.walk_mb_s = mb(s.xml_bytes) / cpu_secs;
        report(state, secs);
        state.counters["cii_MB_per_cpu_s"] = mb(s.cii_bytes) / cpu_secs;
        state.counters["xml_MB_per_cpu_s"] = s.walk_mb_s;
        state.counters["nodes"] = static_cast<double>(nodes);
    }
}

// libxml2's push parser, 64 KiB at a time and with no SAX callback at all, over the document
// in UTF-8 with its declared encoding ignored, as the converter's reader feeds it.
void bare_push_parse(benchmark::State& state) {
    Site& s = site();
    if (!ensure_utf8(s)) return state.SkipWithError("no UTF-8 document to parse");
    for (auto _ : state) {
        const auto start = Clock::now();
        const std::clock_t cpu = std::clock();
        xmlSAXHandler sax{};
        sax.initialized = XML_SAX2_MAGIC;
        xmlParserCtxtPtr parser = xmlCreatePushParserCtxt(&sax, nullptr, nullptr, 0, nullptr);
        xmlCtxtUseOptions(parser, XML_PARSE_NONET | XML_PARSE_IGNORE_ENC);
        xmlSwitchEncoding(parser, XML_CHAR_ENCODING_UTF8);
        std::FILE* f = std::fopen(s.utf8.c_str(), "rb");
        std::vector<char> chunk(1 << 16);
        int r = 0;
        for (;;) {
            const std::size_t got = std::fread(chunk.data(), 1, chunk.size(), f);
            r = xmlParseChunk(parser, chunk.data(), static_cast<int>(got), got == 0 ? 1 : 0);
            if (r != 0 || got == 0) break;
        }
        std::fclose(f);
        xmlFreeParserCtxt(parser);
        const double secs = seconds_since(start);
        const double cpu_secs = static_cast<double>(std::clock() - cpu) / CLOCKS_PER_SEC;
        if (r != 0) state.SkipWithError("libxml2 could not parse the document");
        report(state, secs);
        state.counters["cii_MB_per_cpu_s"] = mb(s.cii_bytes) / cpu_secs;
        state.counters["xml_MB_per_cpu_s"] = mb(s.xml_bytes) / cpu_secs;
        s.push_mb_s = mb(s.cii_bytes) / secs;
        s.push_cpu_mb_s = mb(s.cii_bytes) / cpu_secs;
    }
}

void xml_to_cii(benchmark::State& state) {
    Site& s = site();
    if (!ensure_xml(s)) return state.SkipWithError("no document to read");
    for (auto _ : state) {
        fs::remove(s.back);
        const auto start = Clock::now();
        const ChildRun run = convert_in_child(s.xml, s.back);
        const double secs = seconds_since(start);
        if (run.peak_rss_mb < 0) state.SkipWithError("XML to CII failed");
        if (fs::file_size(s.back) != s.cii_bytes) {
            state.SkipWithError("the CII file that came back differs in size");
        }
        report(state, secs);
        report_child(state, run);
        if (s.walk_mb_s > 0 && run.cpu_seconds > 0) {
            state.counters["of_bare_walk"] = mb(s.xml_bytes) / run.cpu_seconds / s.walk_mb_s;
        }
        if (s.push_mb_s > 0)
            state.counters["of_bare_push_parse"] = mb(s.cii_bytes) / secs / s.push_mb_s;
        if (s.push_cpu_mb_s > 0 && run.cpu_seconds > 0) {
            state.counters["of_bare_push_parse_cpu"] =
                mb(s.cii_bytes) / run.cpu_seconds / s.push_cpu_mb_s;
        }
    }
}

void register_all() {
    for (auto [name, fn] : std::vector<std::pair<const char*, void (*)(benchmark::State&)>>{
             {"Xml/CodecDecodeCiiToLocal", codec_decode},
             {"Xml/CodecEncodeLocalToCii", codec_encode},
             {"Xml/CiiToXml", cii_to_xml},
             {"Xml/Baseline_Libxml2BareStreamingWalk", bare_walk},
             {"Xml/Baseline_Libxml2BarePushParseOfUtf8", bare_push_parse},
             {"Xml/XmlToCii", xml_to_cii}}) {
        benchmark::RegisterBenchmark(name, fn)->Iterations(1)->UseRealTime()->Unit(
            benchmark::kMillisecond);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--convert") return convert_main(argv[2], argv[3]);
    register_all();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
