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
    enum IniFile { NoIni, Cp932, Utf8WithMark, Utf8WithoutMark } ini;
    enum Dsn { TestDsn, UnknownDsn, EmptyDsn } dsn;
    // The data sources the ODBC configuration defines: the test database's own ("EDI_TEST"),
    // none at all, or the test database as the source named "Default".
    enum Sources { TestSource, NoSources, DefaultSource } sources;
    bool remove_sqlite_file;  // the SQLite file of the data source is gone (SQLite only)
    const char* minimaize;
    bool title_back_color;
    const char* operator_code;
    int exit_status;
    const char* box_line;      // the message box on the console, the last line of stderr
    const char* cause;         // the cause line before it: "edi_history: " and this beginning
    const char* cause_detail;  // a text the cause line must hold besides ("" for none)
};

void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

constexpr const char* kNoDisplay =
    "EDI処理履歴照会: start-up complete; no display to show the main window on (DISPLAY and "
    "WAYLAND_DISPLAY are unset)\n";

const Row kRows[] = {
    // Without EDI.ini the data source name is empty: the driver manager opens the source
    // named "Default", and then the missing colours end the start-up; without a "Default"
    // the connection fails, also when other sources are defined.
    // The cause line names the EDI.ini looked at and what it lacks.
    {"MissingIniFileAndNoDataSources", Row::Deep, Row::NoIni, Row::TestDsn, Row::NoSources, false,
     "1", true, "OP001", 1, "EDI処理履歴照会: 接続エラー\n", "接続エラー: data source \"\"",
     "/EDI.ini (no such file): [動作環境] DBSTRING is not given"},
    {"MissingIniFileWithADefaultDataSource", Row::Deep, Row::NoIni, Row::TestDsn,
     Row::DefaultSource, false, "1", true, "OP001", 1, "EDI処理履歴照会: INIﾌｧｲﾙ読込エラー\n",
     "INIﾌｧｲﾙ読込エラー: ", "EDI.ini (no such file): [Setting0] LabelBackColor"},
    {"EmptyDbstringWithAnotherSourceDefined", Row::Deep, Row::Cp932, Row::EmptyDsn, Row::TestSource,
     false, "1", true, "OP001", 1, "EDI処理履歴照会: 接続エラー\n", "接続エラー: data source \"\"",
     "/EDI.ini: [動作環境] DBSTRING is empty"},
    {"IniFileInUtf8WithoutAByteOrderMark", Row::Deep, Row::Utf8WithoutMark, Row::TestDsn,
     Row::TestSource, false, "1", true, "OP001", 1, "EDI処理履歴照会: 接続エラー\n",
     "接続エラー: data source \"\"",
     "/EDI.ini: [動作環境] DBSTRING was not found (the file is UTF-8 without the byte-order mark"},
    {"ShallowProgramFolder", Row::Shallow, Row::Cp932, Row::TestDsn, Row::TestSource, false, "1",
     true, "OP001", 1, "EDI処理履歴照会: INIﾌｧｲﾙ読込エラー\n", "INIﾌｧｲﾙ読込エラー: /edi-e2e-",
     "less than two levels deep"},
    {"MissingColourKey", Row::Deep, Row::Cp932, Row::TestDsn, Row::TestSource, false, "1", false,
     "OP001", 1, "EDI処理履歴照会: INIﾌｧｲﾙ読込エラー\n",
     "INIﾌｧｲﾙ読込エラー: ", "EDI.ini: [Setting0] TitleBackColor is not a number"},
    {"UnknownDataSource", Row::Deep, Row::Cp932, Row::UnknownDsn, Row::TestSource, false, "1", true,
     "OP001", 1, "EDI処理履歴照会: 接続エラー\n", "接続エラー: data source \"NO_SUCH_DSN\"",
     "IM002"},
    {"MissingSqliteFile", Row::Deep, Row::Cp932, Row::TestDsn, Row::TestSource, true, "1", true,
     "OP001", 1, "EDI処理履歴照会: 接続エラー\n", "接続エラー: data source \"EDI_TEST\"",
     "; the database file /"},
    {"MinimaizeOutOfRange", Row::Deep, Row::Cp932, Row::TestDsn, Row::TestSource, false, "70000",
     true, "OP001", 1, "EDI処理履歴照会: INIﾌｧｲﾙ読込エラー\n",
     "INIﾌｧｲﾙ読込エラー: ", "[K475525] MINIMAIZE"},
    {"OperatorCodeWithApostrophe", Row::Deep, Row::Cp932, Row::TestDsn, Row::TestSource, false, "1",
     true, "OP'1", 1, "EDI処理履歴照会: オペレータ入力エラー\n", "", ""},
    {"SuccessWithoutADisplay", Row::Deep, Row::Cp932, Row::TestDsn, Row::TestSource, false, "2.5",
     true, "OP001", 2, kNoDisplay, "", ""},
    // What an editor saves when told to use UTF-8: read as UTF-8, every other file as CP932.
    {"IniFileInUtf8WithAByteOrderMark", Row::Deep, Row::Utf8WithMark, Row::TestDsn, Row::TestSource,
     false, "1", true, "OP001", 2, kNoDisplay, "", ""},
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

    // The drivers of the test database's configuration with the data sources the row asks for.
    fs::path configuration(const testsupport::TestDatabase& db, Row::Sources sources) {
        if (sources == Row::TestSource) return db.odbc_config_dir();
        fs::path odbc = site.path() / "odbc-of-the-row";
        fs::create_directories(odbc);
        fs::copy_file(db.odbc_config_dir() / "odbcinst.ini", odbc / "odbcinst.ini");
        std::string sections;
        if (sources == Row::DefaultSource) {
            sections = testsupport::read_file(db.odbc_config_dir() / "odbc.ini");
            sections.replace(sections.find("[" + db.dsn() + "]"), db.dsn().size() + 2, "[Default]");
        }
        testsupport::write_file(odbc / "odbc.ini", sections);
        return odbc;
    }

    // The SQLite file named by the test database's data source.
    static fs::path sqlite_file_of(const testsupport::TestDatabase& db) {
        std::string ini = testsupport::read_file(db.odbc_config_dir() / "odbc.ini");
        std::size_t from = ini.find("Database=") + 9;
        return ini.substr(from, ini.find('\n', from) - from);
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
    if (row.sources == Row::DefaultSource && engine != testsupport::Engine::SQLite) {
        // Opening the default source with an empty user is up to the server's login rules.
        GTEST_SKIP() << "only a database without logins opens with an empty user";
    }
    if (row.remove_sqlite_file && engine != testsupport::Engine::SQLite) {
        GTEST_SKIP() << "a database file of its own is SQLite's";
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
    // A password of its own when the database needs none, to see that no line shows it.
    const std::string password = db.password().empty() ? "Secret-42" : db.password();
    const std::string dsn = row.dsn == Row::TestDsn      ? db.dsn()
                            : row.dsn == Row::UnknownDsn ? "NO_SUCH_DSN"
                                                         : "";
    std::string text = "[動作環境]\nDBSTRING=" + dsn + "\nUSERID=" + db.user() +
                       "\nPASSWD=" + password + "\n" +
                       settings(row.minimaize, row.title_back_color);
    if (row.ini == Row::Cp932) testsupport::write_file(ini, platform::cp932::from_utf8(text));
    if (row.ini == Row::Utf8WithMark) testsupport::write_file(ini, "\xEF\xBB\xBF" + text);
    if (row.ini == Row::Utf8WithoutMark) testsupport::write_file(ini, text);
    const fs::path sqlite_file = engine == testsupport::Engine::SQLite ? sqlite_file_of(db) : "";
    if (row.remove_sqlite_file) fs::remove(sqlite_file);

    ProgramRun r = run(program, configuration(db, row.sources), row.operator_code);
    EXPECT_EQ(r.exit_status, row.exit_status);
    EXPECT_EQ(r.out, "");
    if (*row.cause) {
        const std::string cause = std::string("edi_history: ") + row.cause;
        EXPECT_EQ(r.err.rfind(cause, 0), 0u) << r.err;
        const std::size_t line_end = r.err.find('\n');
        EXPECT_NE(r.err.substr(0, line_end).find(row.cause_detail), std::string::npos) << r.err;
        EXPECT_EQ(r.err.substr(line_end + 1), row.box_line);
    } else {
        EXPECT_EQ(r.err, row.box_line);
    }
    EXPECT_EQ(r.err.find(password), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("PWD="), std::string::npos) << r.err;
    if (row.remove_sqlite_file) {
        EXPECT_FALSE(fs::exists(sqlite_file)) << "a missing database was created empty";
    }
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
