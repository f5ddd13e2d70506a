// The real program started as a child process from fixture sites: the program is copied to
// <site>/EDI/BIN/ (a copy, because the program finds EDI.ini from its own path and a link
// would resolve to the build folder), EDI.ini is written in CP932 and the data source comes
// from the test database's own ODBC configuration. One row per way the start-up can end.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "platform/cp932.h"
#include "platform/process.h"
#include "support/test_db.h"

namespace {
namespace fs = std::filesystem;

std::string settings(const std::string& minimaize, bool with_title_back_color) {
    std::string s =
        "[Setting0]\nFormBackColor=12632256\nTitleForeColor=0\n" +
        std::string(with_title_back_color ? "TitleBackColor=16777215\n" : "") +
        "TitleFontName=ＭＳ ゴシック\nTitleFontSize=9\nTextForeColor=0\nTextBackColor=16777215\n"
        "TextFocusColor=65535\nTextFontName=ＭＳ 明朝\nTextFontSize=10\nLabelForeColor=0\n"
        "LabelBackColor=12632256\nLabelFontName=ＭＳ ゴシック\nLabelFontSize=9\n"
        "[K475525]\nMINIMAIZE=" +
        minimaize + "\nDEMOMODE=0\n[PATH]\nEDIINFIL=/tmp/RCV/\nEDIOUTFIL=/tmp/SND/\n";
    return s;
}

struct ProgramRun {
    int exit_status = -1;
    std::string out, err;
};

struct Row {
    const char* name;
    enum Layout { Deep, Shallow } layout;
    bool write_ini;
    bool no_data_sources;  // an ODBC configuration that defines no data source at all
    bool good_dsn;
    const char* minimaize;
    bool title_back_color;
    const char* operator_code;
    int exit_status;
    const char* stderr_text;  // the message box on the console
    const char* stdout_text;
};

void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

const Row kRows[] = {
    // Without EDI.ini the data source name is empty and the driver manager decides: with no
    // data source defined the connection fails; unixODBC opens the first one defined, and
    // then the missing colours end the start-up.
    {"MissingIniFileAndNoDataSources", Row::Deep, false, true, true, "1", true, "OP001", 1,
     "EDI処理履歴照会: 接続エラー\n", ""},
    {"MissingIniFileWithTheDriverManagersDefault", Row::Deep, false, false, true, "1", true,
     "OP001", 1, "EDI処理履歴照会: INIﾌｧｲﾙ読込エラー\n", ""},
    {"ShallowProgramFolder", Row::Shallow, true, false, true, "1", true, "OP001", 1,
     "EDI処理履歴照会: INIﾌｧｲﾙ読込エラー\n", ""},
    {"MissingColourKey", Row::Deep, true, false, true, "1", false, "OP001", 1,
     "EDI処理履歴照会: INIﾌｧｲﾙ読込エラー\n", ""},
    {"UnknownDataSource", Row::Deep, true, false, false, "1", true, "OP001", 1,
     "EDI処理履歴照会: 接続エラー\n", ""},
    {"MinimaizeOutOfRange", Row::Deep, true, false, true, "70000", true, "OP001", 1,
     "EDI処理履歴照会: INIﾌｧｲﾙ読込エラー\n", ""},
    {"OperatorCodeWithApostrophe", Row::Deep, true, false, true, "1", true, "OP'1", 1,
     "EDI処理履歴照会: オペレータ入力エラー\n", ""},
    {"SuccessWithoutADisplay", Row::Deep, true, false, true, "2.5", true, "OP001", 2,
     "EDI処理履歴照会: start-up complete; no display to show the main window on (DISPLAY and "
     "WAYLAND_DISPLAY are unset)\n",
     ""},
};

class StartupEndToEnd : public ::testing::TestWithParam<std::tuple<testsupport::Engine, Row>> {
  protected:
    // A folder directly under "/" for a program less than two levels deep; removed after.
    struct RootFolder {
        fs::path path;
        ~RootFolder() {
            std::error_code ec;
            if (!path.empty()) fs::remove_all(path, ec);
        }
    };

    fs::path place_program(const fs::path& folder) {
        fs::create_directories(folder);
        fs::path program = folder / "edi_history";
        fs::copy_file(EDI_PROGRAM, program, fs::copy_options::overwrite_existing);
        fs::permissions(program, fs::perms::owner_all);
        return program;
    }

    // The drivers of the test database's configuration and an empty odbc.ini.
    fs::path configuration_without_sources(const testsupport::TestDatabase& db) {
        fs::path odbc = site.path() / "odbc-empty";
        fs::create_directories(odbc);
        fs::copy_file(db.odbc_config_dir() / "odbcinst.ini", odbc / "odbcinst.ini");
        testsupport::write_file(odbc / "odbc.ini", "");
        return odbc;
    }

    // Runs the program without any display (the console start-up), or with `platform` as
    // QT_QPA_PLATFORM and at most `seconds` long (timeout's status 124 when it still ran).
    ProgramRun run(const fs::path& program, const fs::path& odbc, const std::string& arg,
                   const std::string& platform = "", int seconds = 0) {
        fs::path out = site.path() / "stdout.txt", err = site.path() / "stderr.txt";
        std::vector<std::string> args = {"/usr/bin/env",    "-u", "DISPLAY",        "-u",
                                         "WAYLAND_DISPLAY", "-u", "QT_QPA_PLATFORM"};
        if (!platform.empty()) args.push_back("QT_QPA_PLATFORM=" + platform);
        args.insert(args.end(),
                    {"ODBCSYSINI=" + odbc.string(), "ODBCINI=" + (odbc / "odbc.ini").string()});
        if (seconds > 0) args.insert(args.end(), {"/usr/bin/timeout", std::to_string(seconds)});
        // The shell only redirects; every path and argument reaches it as a positional value.
        args.insert(args.end(),
                    {"/bin/sh", "-c", "out=$1 err=$2; shift 2; exec \"$@\" >\"$out\" 2>\"$err\"",
                     "sh", out.string(), err.string(), program.string(), arg});
        auto outcome = platform::process::run_and_wait(args, site.path().string());
        ProgramRun r;
        r.exit_status = outcome.started ? outcome.exit_status : -1;
        r.out = testsupport::read_file(out);
        r.err = testsupport::read_file(err);
        return r;
    }

    testsupport::TempDir site;
};

TEST_P(StartupEndToEnd, EndsAsTheTableSays) {
    const auto& [engine, row] = GetParam();
    if (!row.write_ini && !row.no_data_sources && engine != testsupport::Engine::SQLite) {
        // Opening the default source with an empty user is up to the server's login rules.
        GTEST_SKIP() << "only a database without logins opens with an empty user";
    }
    testsupport::TestDatabase db(engine);
    RootFolder root;
    fs::path program;
    if (row.layout == Row::Shallow) {
        char pattern[] = "/edi-e2e-XXXXXX";
        if (!mkdtemp(pattern)) GTEST_SKIP() << "needs a folder directly under /";
        root.path = pattern;
        program = place_program(root.path);
    } else {
        program = place_program(site.path() / "EDI" / "BIN");
    }
    fs::path ini = (row.layout == Row::Shallow ? root.path : site.path()) / "EDI.ini";
    if (row.write_ini) {
        std::string text = "[動作環境]\nDBSTRING=" + (row.good_dsn ? db.dsn() : "NO_SUCH_DSN") +
                           "\nUSERID=" + db.user() + "\nPASSWD=" + db.password() + "\n" +
                           settings(row.minimaize, row.title_back_color);
        testsupport::write_file(ini, platform::cp932::from_utf8(text));
    }
    fs::path odbc = row.no_data_sources ? configuration_without_sources(db) : db.odbc_config_dir();
    ProgramRun r = run(program, odbc, row.operator_code);
    EXPECT_EQ(r.exit_status, row.exit_status);
    EXPECT_EQ(r.err, row.stderr_text);
    EXPECT_EQ(r.out, row.stdout_text);
}

// On the offscreen platform the real entry takes its window path: the start-up succeeds, the
// main window is shown and the program waits in its event loop, silent, until it is ended.
class WindowStartEndToEnd : public StartupEndToEnd {};

TEST_P(WindowStartEndToEnd, OffscreenPlatformStartsTheWindowAndRunsItsEventLoop) {
    const auto engine = std::get<0>(GetParam());
    testsupport::TestDatabase db(engine);
    fs::path program = place_program(site.path() / "EDI" / "BIN");
    std::string text = "[動作環境]\nDBSTRING=" + db.dsn() + "\nUSERID=" + db.user() +
                       "\nPASSWD=" + db.password() + "\n" + settings("1", true);
    testsupport::write_file(site.path() / "EDI.ini", platform::cp932::from_utf8(text));
    // The category rows of the window's defaults, so that no message box waits for an answer.
    auto c = db.connect();
    c.execute(R"(INSERT INTO "区分マスタ" VALUES ('相手先種別', '1', '組立メーカ'))");
    c.execute(R"(INSERT INTO "区分マスタ" VALUES ('送受信種別', 'R', '受信'))");
    ProgramRun r = run(program, db.odbc_config_dir(), "OP001", "offscreen", 8);
    EXPECT_EQ(r.exit_status, 124) << "the program ended by itself: " << r.err;
    // Qt's own notes on the platform may appear; the program's console lines may not.
    EXPECT_EQ(r.err.find("EDI処理履歴照会"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
}

INSTANTIATE_TEST_SUITE_P(Engines, WindowStartEndToEnd,
                         ::testing::Combine(::testing::ValuesIn(testsupport::engines()),
                                            ::testing::Values(kRows[0])),
                         [](const auto& info) {
                             return testsupport::engine_name(std::get<0>(info.param));
                         });

INSTANTIATE_TEST_SUITE_P(Rows, StartupEndToEnd,
                         ::testing::Combine(::testing::ValuesIn(testsupport::engines()),
                                            ::testing::ValuesIn(kRows)),
                         [](const auto& info) {
                             return testsupport::engine_name(std::get<0>(info.param)) + "_" +
                                    std::get<1>(info.param).name;
                         });

}  // namespace
