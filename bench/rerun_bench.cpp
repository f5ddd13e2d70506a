// Whole re-runs with the stand-ins, on each engine: a receive step "10" of an assembly maker
// (the stand-in package delivers a CII message file of about 10 MB, the receive conversion
// decodes it, the stand-in translator registers it) and an extraction step "42" (the
// translator extracts a local record file of the same size, the send conversion encodes it,
// the package sends it). Each job of the chain is timed, next to the codec's own time for
// the same file measured in the same run, so that what the chain adds (history writes, child
// processes and their polling, copies) shows against the conversion itself. The local file's
// size in MB comes from EDI_BENCH_RERUN_MB (default 10).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <stdexcept>
#include <string>

#include "conversion/cii_codec.h"
#include "conversion/conversion_context.h"
#include "conversion/fixture_groups.h"
#include "core/database.h"
#include "core/settings.h"
#include "jobs/chain_table.h"
#include "jobs/dispatcher.h"
#include "jobs/program_state.h"
#include "jobs/work_files.h"
#include "platform/cp932.h"
#include "support/scripted_operator_port.h"
#include "support/test_db.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void write(const fs::path& p, const std::string& bytes) { testsupport::write_file(p, bytes); }

// A site of one engine: the database with the fixture masters, center C001 (assembly maker,
// package "Z", CII) with partner company PARTNER00004 and class 5001, the work folders, the
// package folder with the stand-in package, EDI.ini with the translator's keys and the
// stand-in translator's settings; the generated files and the codec's own times.
struct Site {
    testsupport::TestDatabase db;
    testsupport::TempDir dir;
    testsupport::ScriptedOperatorPort port;
    fs::path local = dir / "sample.LOC", cii = dir / "sample.CII";
    std::uintmax_t local_bytes = 0;
    double decode_s = 0, encode_s = 0;

    explicit Site(testsupport::Engine engine) : db(engine, {"db/fixtures/format_masters.sql"}) {
        for (const char* d : {"RCV", "SND", "VMX/STS", "PARAM", "STATUS", "REGSTATUS", "STORE",
                              "SOURCE", "SIDE", "PARTNERS"}) {
            fs::create_directories(dir / d);
        }
        fs::create_symlink(PACKAGE_STANDIN, dir / "VMX/z_tcp");
        write(dir / "VMX/z_tcp.conf",
              "partners=" + folder("PARTNERS") + "\nfile.5.1=" + (dir / "SIDE/recv.CII").string() +
                  "\nfile.6.2=" + (dir / "SIDE/send.CII").string() + "\nfault=none\n");
        const std::string t = TRANSLATOR_STANDIN;
        write(dir / "EDI.ini",
              platform::cp932::from_utf8(
                  "[PATH]\r\nPRPATH=" + folder("PARAM") + "\r\nJVCMDLINEKR=" + t +
                  "\r\nJVCMDLINEKS=" + t + "\r\nJVCMDLINEZS=" + t + "\r\nJVPATH=" + t +
                  "\r\nSTPATH=" + folder("REGSTATUS") + "\r\nFL1102_FILE=" + folder("SND") +
                  "\r\nEDIINFIL=" + folder("RCV") + "\r\n[JKBN_K_J]\r\n5001\r\n[JKBN_K_S]\r\n" +
                  "5001\r\n[JKBN_J_S]\r\n5001\r\n"));
        write(dir / "translator.ini",
              "[translator]\nEDI_IN=" + folder("RCV") + "\nEDI_OUT=" + folder("SND") +
                  "\nSTORE=" + folder("STORE") + "\nSOURCE=" + folder("SOURCE") +
                  "\nPARAM_DIR=" + folder("PARAM") + "\nSTATUS_DIR=" + folder("REGSTATUS") + "\n");
        ::setenv("EDI_TRANSLATOR_SETTINGS", (dir / "translator.ini").c_str(), 1);
        auto c = db.connect();
        c.execute(R"(INSERT INTO "FL1903EDI制御マスタ" ("センターコード", "相手先種別",
                       "送受信方式", "送受信データ形式", "VMX受信相手先番号", "VMX受信ファイル番号",
                       "VMX送信相手先番号", "VMX送信ファイル番号", "VMX受信ファイルパス",
                       "VMX送信ファイルパス") VALUES ('C001', '1', 'Z', 'C', 5, 1, 6, 2, ?, ?))",
                  {(dir / "SIDE/recv.CII").string(), (dir / "SIDE/send.CII").string()});
        c.execute(R"(INSERT INTO "FL1915センタ利用企業マスタ" ("センターコード", "相手先企業コード")
                     VALUES ('C001', 'PARTNER00004'))");
        c.execute(R"(INSERT INTO "FL1914利用情報区分マスタ" ("相手先企業コード", "送受信種別",
                     "情報区分コード") VALUES ('PARTNER00004', 'S', '5001'))");
        open();
        generate();
        measure_codec();
    }
    ~Site() {
        ::unsetenv("EDI_TRANSLATOR_SETTINGS");
        jobs::reset_state();
        core::RDO_CONN.close();
        platform::set_port(nullptr);
    }

    std::string folder(const std::string& name) const { return (dir / name).string() + "/"; }

    // The program's settings and connection for this site.
    void open() {
        core::RDO_CONN = platform::odbc::Connection::open(db.connection_string());
        core::SETTING = {};
        core::SETTING.EDIINFIL = folder("RCV");
        core::SETTING.EDIOUTFIL = folder("SND");
        core::SETTING.VMX300_PATH = folder("VMX");
        core::SETTING.JVSTPATH = folder("STATUS");
        core::set_executable_path((dir / "EDI/BIN/edi_history").string());
        core::BASE_DIR = dir.path().string();
        core::OPERATOR = {};
        core::OPERATOR.担当者コード = "OP001";
        conversion::CONVERSION.log_folder = dir.path();
        platform::set_port(&port);
        jobs::CHAIN_JOBS_RESET();
    }

    // The local record file of class 5001 (orders to PARTNER00004) and its CII message file.
    void generate() {
        const char* env = std::getenv("EDI_BENCH_RERUN_MB");
        const std::uintmax_t target = static_cast<std::uintmax_t>(env ? std::atol(env) : 10) << 20;
        const auto group = generated::fixture_group_load("PARTNER00004", "5001", "ORDER001");
        std::mt19937_64 rng(7);
        conversion::LocalRecordWriter out;
        if (!out.open(local)) throw std::runtime_error("cannot write " + local.string());
        while (local_bytes < target) {
            std::string line = group->lines->line(rng, 0.85, 0.2);
            out.write_line(line);
            local_bytes += line.size() + 2;
        }
        if (!out.close()) throw std::runtime_error("cannot write " + local.string());
    }

    // The codec alone on the same files: encoding the local file, decoding its CII file.
    void measure_codec() {
        for (const bool encode : {true, false}) {
            conversion::ConversionContext ctx;
            ctx.log_folder = dir.path();
            std::string result;
            const auto start = Clock::now();
            conversion::CII_CODEC_MAIN(
                ctx, "C001", 1, encode ? "1" : "2", encode ? local.string() : cii.string(),
                encode ? cii.string() : (dir / "decoded.LOC").string(), result);
            (encode ? encode_s : decode_s) = seconds_since(start);
            if (result != "0000") throw std::runtime_error("the codec answered " + result);
        }
    }

    // Removes what a run left in the work folders, the store and the package's partners.
    void clear_run_files() {
        for (const char* d : {"RCV", "SND", "STORE", "PARTNERS"}) {
            fs::remove_all(dir / d);
            fs::create_directories(dir / d);
        }
    }
};

// Times each job of the chain under its name.
std::map<std::string, double> g_job_s;
void time_jobs() {
    using jobs::ChainJobs;
    for (jobs::Job ChainJobs::*member :
         {&ChainJobs::ASSEMBLY_RECEIVE_JOB, &ChainJobs::RECEIVE_CONVERT_JOB,
          &ChainJobs::ASSEMBLY_REGISTER_JOB, &ChainJobs::ASSEMBLY_EXTRACT_JOB,
          &ChainJobs::SEND_CONVERT_JOB, &ChainJobs::ASSEMBLY_SEND_JOB}) {
        const std::string name = jobs::chain_element_name(member);
        jobs::Job job = jobs::CHAIN_JOBS.*member;
        jobs::CHAIN_JOBS.*
            member = [name, job](const std::string& center, std::int32_t run, std::string& code) {
            const auto start = Clock::now();
            job(center, run, code);
            g_job_s[name] += seconds_since(start);
        };
    }
}

void rerun(benchmark::State& state, testsupport::Engine engine, const char* proc) {
    Site site(engine);
    time_jobs();
    const bool receive = std::string(proc) == "10";
    std::int32_t old_run = 1;
    g_job_s.clear();
    double total_s = 0;
    for (auto _ : state) {
        state.PauseTiming();
        site.clear_run_files();
        if (receive) {
            fs::create_directories(site.dir / "PARTNERS/5/outbox");
            fs::copy_file(site.cii, site.dir / "PARTNERS/5/outbox/0001.CII");
        } else {
            fs::copy_file(site.local, site.dir / "SOURCE/5001.LOC",
                          fs::copy_options::overwrite_existing);
        }
        state.ResumeTiming();
        const auto start = Clock::now();
        jobs::REPROC_PARAM_REC r{receive ? "R" : "S", "1", proc, old_run, "C001", ""};
        jobs::REPROC_EXEC(r, "");
        total_s += seconds_since(start);
        if (r.終了コード != "0000") {
            state.SkipWithError(("the re-run ended with " + r.終了コード).c_str());
            break;
        }
        ++old_run;
    }
    const double n = static_cast<double>(state.iterations());
    const double codec_s = receive ? site.decode_s : site.encode_s;
    for (const auto& [name, s] : g_job_s) state.counters[name + "_s"] = s / n;
    state.counters["whole_s"] = total_s / n;
    state.counters["codec_alone_s"] = codec_s;
    state.counters["chain_adds_s"] = total_s / n - codec_s;
    state.counters["adds_of_codec"] = (total_s / n - codec_s) / codec_s;
    state.counters["local_MB"] = static_cast<double>(site.local_bytes) / (1 << 20);
    state.counters["cii_MB"] = static_cast<double>(fs::file_size(site.cii)) / (1 << 20);
}

void register_all() {
    for (testsupport::Engine engine : testsupport::engines()) {
        const std::string e = testsupport::engine_name(engine);
        for (const char* proc : {"10", "42"}) {
            benchmark::RegisterBenchmark(
                ("Rerun/" + std::string(proc == std::string("10") ? "Receive10" : "Extract42") +
                 "/" + e)
                    .c_str(),
                rerun, engine, proc)
                ->Iterations(3)
                ->UseRealTime()
                ->Unit(benchmark::kMillisecond);
        }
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
