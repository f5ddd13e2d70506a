// The history list over 1,000,000 history rows (250,000 runs of three steps each, 1,000
// days, ten centers): the time from Enter on the center code to the filled grid for one
// day's runs (100) and for 100,000 runs, on each engine, with the process's peak memory.
// Baseline: the bare query read to its end without the window, and under it the floor: the
// engine's own client (sqlite3, psql) returning the same rows, measured in the same run.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <QApplication>
#include <QKeyEvent>
#include <QWindow>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "core/database.h"
#include "core/settings.h"
#include "forms/input_fields.h"
#include "forms/screen_style.h"
#include "screens/g4785253.h"
#include "support/scripted_operator_port.h"
#include "support/test_db.h"

extern char** environ;

namespace {

using testsupport::Engine;

constexpr int kRuns = 250000;

// One statement per engine that writes the runs and their steps in the database itself.
std::string fill_statement(Engine engine) {
    const std::string cols =
        "INSERT INTO \"FL1102処理履歴ファイル\" (\"通番\", \"枝番\", \"送受信種別\", "
        "\"相手先種別\", "
        "\"処理種別\", \"処理開始日付\", \"処理開始時刻\", \"センターコード\", \"終了コード\") ";
    if (engine == Engine::SQLite) {
        return cols + "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
               std::to_string(kRuns) +
               "), b(j) AS (SELECT 0 UNION ALL SELECT j + 1 FROM b WHERE j < 3) "
               "SELECT i, j, CASE WHEN i % 2 = 1 THEN 'R' ELSE 'S' END, "
               "CASE WHEN i % 5 = 0 THEN '2' ELSE '1' END, CASE WHEN j = 0 THEN '01' ELSE '10' "
               "END, "
               "date('2022-01-01', '+' || ((i - 1) / 250) || ' days'), "
               "printf('%02d:%02d:00', 8 + (i % 250) / 30, (i % 250) % 30 * 2), "
               "'C00' || (i % 10), '0000' FROM n, b";
    }
    return cols +
           "SELECT i, j, CASE WHEN i % 2 = 1 THEN 'R' ELSE 'S' END, "
           "CASE WHEN i % 5 = 0 THEN '2' ELSE '1' END, CASE WHEN j = 0 THEN '01' ELSE '10' END, "
           "DATE '2022-01-01' + (i - 1) / 250, "
           "TIME '08:00:00' + make_interval(mins => (i % 250) / 30 * 60 + (i % 250) % 30 * 2), "
           "'C00' || (i % 10), '0000' FROM generate_series(1, " +
           std::to_string(kRuns) + ") i, generate_series(0, 3) j";
}

// A database of 1,000,000 history rows per engine, made once.
testsupport::TestDatabase& history_database(Engine engine) {
    static std::map<Engine, std::unique_ptr<testsupport::TestDatabase>> dbs;
    auto& db = dbs[engine];
    if (!db) {
        db = std::make_unique<testsupport::TestDatabase>(engine);
        auto c = db->connect();
        c.execute("INSERT INTO \"区分マスタ\" VALUES ('相手先種別', '1', '組立メーカ')");
        c.execute("INSERT INTO \"区分マスタ\" VALUES ('送受信種別', 'R', '受信')");
        for (int i = 0; i < 10; ++i) {
            c.execute(
                "INSERT INTO \"FL1903EDI制御マスタ\" (\"センターコード\", \"センター名\") VALUES "
                "(?, ?)",
                {"C00" + std::to_string(i), "センター" + std::to_string(i)});
        }
        c.execute(fill_statement(engine));
        if (engine == Engine::PostgreSQL) {
            // Statistics, and the pages marked all-visible as autovacuum keeps a site's table:
            // the first pass after the fill leaves that mark to a second one.
            c.execute("VACUUM ANALYZE");
            c.execute("VACUUM");
        }
    }
    return *db;
}

// Presses and releases a key on a control, as the window system delivers it.
void press(QWidget* w, Qt::Key key) {
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, "\r");
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, "\r");
    QApplication::sendEvent(w, &down);
    QApplication::sendEvent(w, &up);
}

void wait_until_exposed(QWidget& w) {
    for (int i = 0; i < 1000 && !(w.windowHandle() && w.windowHandle()->isExposed()); ++i) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

long kilobytes(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::string(field).size()));
    }
    return 0;
}

void reset_peak_memory() { std::ofstream("/proc/self/clear_refs") << "5"; }

void set_style() {
    auto& s = core::SETTING;
    s.FormBackColor = "12632256";
    s.TextBackColor = 0xFFFFFF;
    s.TextFocusColor = 0x00FFFF;
    for (auto* n : {&s.TextFontName, &s.LabelFontName, &s.TitleFontName}) *n = "IPAGothic";
    for (auto* z : {&s.TextFontSize, &s.LabelFontSize, &s.TitleFontSize}) *z = "10";
    for (auto* f :
         {&s.TextFontBold, &s.TextFontItalic, &s.TextFontStrikethru, &s.TextFontUnderline,
          &s.LabelFontBold, &s.LabelFontItalic, &s.LabelFontStrikethru, &s.LabelFontUnderline,
          &s.TitleFontBold, &s.TitleFontItalic, &s.TitleFontStrikethru, &s.TitleFontUnderline}) {
        *f = "False";
    }
}

// Enter on CNTCD with the date typed, through to the grid filled and drawn.
void enter_to_filled_grid(benchmark::State& state, Engine engine, const char* from, int expected) {
    auto& db = history_database(engine);
    core::RDO_CONN = platform::odbc::Connection::open(db.connection_string());
    platform::ScriptedOperatorPort port;
    platform::set_port(&port);
    set_style();
    screens::G4785253 window;
    forms::CUR_FORM = &window;
    forms::FORM_STYLE_SET(&window);
    window.HIST_SCREEN_START("OP001");
    wait_until_exposed(window);
    reset_peak_memory();
    const long rss_before = kilobytes("VmRSS:");
    for (auto _ : state) {
        window.SDATE->setText(from);
        window.activateWindow();
        window.CNTCD->setFocus();
        QApplication::processEvents();
        press(window.CNTCD, Qt::Key_Return);
        QApplication::processEvents();
        if (window.GRID_ROWS->rowCount() != expected || !port.messages.empty()) {
            state.SkipWithError("the grid does not hold the expected runs");
            break;
        }
    }
    state.counters["rows"] = window.GRID_ROWS->rowCount();
    state.counters["peak_rss_MB"] = kilobytes("VmHWM:") / 1024.0;
    state.counters["rss_growth_MB"] = (kilobytes("VmRSS:") - rss_before) / 1024.0;
    platform::set_port(nullptr);
    forms::CUR_FORM = nullptr;
    core::RDO_CONN.close();
}

// The list's query, its values as parameters ("?") or written in for a client (as_literals).
std::string list_query(const char* from, bool as_literals) {
    const std::string date =
        std::string(from, 4) + "-" + std::string(from + 5, 2) + "-" + std::string(from + 8, 2);
    return std::string(
               "SELECT \"H\".\"通番\", CAST(\"H\".\"処理開始日付\" AS VARCHAR(10)), "
               "CAST(\"H\".\"処理開始時刻\" AS VARCHAR(8)), "
               "\"H\".\"センターコード\", \"M\".\"センター名\" FROM \"FL1102処理履歴ファイル\" "
               "\"H\" INNER JOIN \"FL1903EDI制御マスタ\" \"M\" ON \"H\".\"センターコード\" = "
               "\"M\".\"センターコード\" WHERE \"H\".\"相手先種別\" = ") +
           (as_literals ? "'1'" : "?") +
           " AND \"H\".\"送受信種別\" = " + (as_literals ? "'R'" : "?") +
           " AND \"H\".\"処理開始日付\" >= " + (as_literals ? "DATE '" + date + "'" : "?") +
           " AND \"H\".\"枝番\" = 0 ORDER BY \"H\".\"通番\" DESC";
}

// The value of one KEY= part of a connection string (keys compared as written).
std::string connection_value(const std::string& cs, const std::string& key) {
    const std::size_t at = cs.find(key + "=");
    if (at == std::string::npos) return {};
    const std::size_t from = at + key.size() + 1;
    return cs.substr(from, cs.find(';', from) - from);
}

// The engine's own client running the query with its rows written to /dev/null.
std::vector<std::string> client_command(const testsupport::TestDatabase& db, const char* from) {
    const std::string& cs = db.connection_string();
    std::string sql = list_query(from, true);
    if (db.engine() == Engine::SQLite) {
        // SQLite has no DATE literal: the dates are kept as their text.
        const std::string literal = "DATE '";
        sql.replace(sql.find(literal), literal.size(), "'");
        return {"sqlite3", "-batch", "-cmd", ".output /dev/null", connection_value(cs, "Database"),
                sql};
    }
    // psql itself, not the wrapper script that picks a version, when the cluster's own
    // programs are known.
    const char* pg_ctl = std::getenv("EDI_PG_CTL");
    const std::string psql =
        pg_ctl ? (std::filesystem::path(pg_ctl).parent_path() / "psql").string() : "psql";
    return {psql,
            "-X",
            "-q",
            "-A",
            "-t",
            "-h",
            connection_value(cs, "Server"),
            "-p",
            connection_value(cs, "Port"),
            "-U",
            connection_value(cs, "UID"),
            "-d",
            connection_value(cs, "Database"),
            "-o",
            "/dev/null",
            "-c",
            sql};
}

// One run of the engine's own client, in milliseconds, started and waited for without
// anything in between; 0 when it fails.
double client_run_ms(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return 0;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return 0;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return 0;
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// Baseline: the same query read to its end, no window; beside it the engine's own client,
// which the bare query is to stay within 1.5 times of (of_client). The client runs between
// the query's runs (outside the timing, at most kClientRuns times), so that both see the
// machine in the same state; both figures are medians.
constexpr std::size_t kClientRuns = 15;

void bare_query(benchmark::State& state, Engine engine, const char* from, int expected) {
    auto& db = history_database(engine);
    auto c = platform::odbc::Connection::open(db.connection_string());
    const int y = std::stoi(std::string(from, 4)), m = std::stoi(std::string(from + 5, 2)),
              d = std::stoi(std::string(from + 8, 2));
    const std::string sql = list_query(from, false);
    const std::vector<std::string> client = client_command(db, from);
    std::vector<double> ms, client_ms;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        {
            auto rs =
                c.query(sql, {std::string("1"), std::string("R"), platform::odbc::Date{y, m, d}});
            int n = 0;
            for (; !rs.eof(); rs.move_next()) ++n;
            ms.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count());
            if (n != expected) state.SkipWithError("unexpected row count");
            state.PauseTiming();
        }
        if (client_ms.size() < kClientRuns) {
            const double run = client_run_ms(client);
            if (run <= 0) {
                state.SkipWithError("the engine's own client failed");
                state.ResumeTiming();
                break;
            }
            client_ms.push_back(run);
        }
        state.ResumeTiming();
    }
    if (client_ms.empty()) return;
    state.counters["client_ms"] = median(client_ms);
    state.counters["of_client"] = median(ms) / median(client_ms);
}

void register_all() {
    struct Case {
        const char* name;
        const char* from;
        int rows;
    };
    const Case cases[] = {{"OneDay", "2024/09/26", 100}, {"Runs100000", "2022/01/01", 100000}};
    for (auto engine : testsupport::engines()) {
        const std::string e = testsupport::engine_name(engine);
        for (const Case& c : cases) {
            // A list of 100,000 runs is timed in five repetitions, of which the median counts:
            // a few iterations of a third of a second each are at the mercy of the machine.
            const int repetitions = c.rows > 1000 ? 5 : 1;
            benchmark::RegisterBenchmark(
                ("HistoryList/" + std::string(c.name) + "/BareQuery_Baseline/" + e).c_str(),
                bare_query, engine, c.from, c.rows)
                ->Unit(benchmark::kMillisecond)
                ->Repetitions(repetitions)
                ->ReportAggregatesOnly(repetitions > 1)
                ->UseRealTime();
            benchmark::RegisterBenchmark(
                ("HistoryList/" + std::string(c.name) + "/EnterToFilledGrid/" + e).c_str(),
                enter_to_filled_grid, engine, c.from, c.rows)
                ->Unit(benchmark::kMillisecond)
                ->Repetitions(repetitions)
                ->ReportAggregatesOnly(repetitions > 1)
                ->UseRealTime();
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setStyle("Fusion");
    register_all();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
