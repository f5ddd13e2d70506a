// The program's one database connection and the statement helpers: every query builds the
// current statement SQL_TEXT and runs it through one of these.
#include "core/database.h"

#include <chrono>
#include <filesystem>
#include <memory>

#include "core/settings.h"
#include "platform/diagnostics.h"
#include "platform/odbc_sources.h"
#include "platform/operator_port.h"
#include "platform/text.h"

namespace core {

SqlStatement SQL_TEXT;
std::string RS_EOF = "9";
std::string CONN_STR;
platform::odbc::Connection RDO_CONN;

namespace {

using platform::trim_blanks;

platform::odbc::ConnectOptions connect_options() { return {120, 300}; }

void set_eof(const ResultSet& rs) { RS_EOF = rs.eof() ? "9" : "0"; }

bool starting_up = false;

std::unique_ptr<platform::SlowWaitNotice> startup_wait_notice() {
    if (!starting_up) return nullptr;
    using namespace std::chrono_literals;
    return std::make_unique<platform::SlowWaitNotice>(
        "waiting for the database (data source \"" + std::string(trim_blanks(RUN_ENV.DBSTRING)) +
            "\") ...",
        2s);
}

// What the driver's reason leaves out: why the data source name is empty (no EDI.ini, no
// DBSTRING in it, a file the program cannot read as Shift_JIS), or that the database file a
// data source names does not exist.
std::string connect_failure_note(const std::string& dsn) {
    try {
        if (dsn.empty()) return INI_EMPTY_CAUSE("動作環境", "DBSTRING");
    } catch (const std::exception&) {
        return {};
    }
    const std::string file = platform::odbc::data_source_setting(dsn, "Database");
    std::error_code ec;
    if (!file.empty() && file.front() == '/' && !std::filesystem::exists(file, ec)) {
        return "the database file " + file + " does not exist";
    }
    return {};
}

}  // namespace

int DB_CONNECT() {
    using platform::odbc::quote_connection_value;
    // A value holding ";" or "}" would end the connection string early: such values go in braces.
    CONN_STR = "DSN=" + quote_connection_value(trim_blanks(RUN_ENV.DBSTRING)) +
               ";UID=" + quote_connection_value(trim_blanks(RUN_ENV.USERID)) +
               ";PWD=" + quote_connection_value(trim_blanks(RUN_ENV.PASSWD)) + ";";
    try {
        auto notice = startup_wait_notice();
        RDO_CONN = platform::odbc::Connection::open(CONN_STR, connect_options());
    } catch (const std::exception& e) {
        // The driver's reason, never the connection string (it holds the password).
        const std::string dsn(trim_blanks(RUN_ENV.DBSTRING));
        const std::string note = connect_failure_note(dsn);
        platform::diagnostic("接続エラー: data source \"" + dsn + "\": " + e.what() +
                             (note.empty() ? "" : "; " + note));
        platform::message_box("接続エラー");
        platform::port().end_program(1);
        return 9;  // only a port that does not end the program comes back here
    }
    return 0;
}

void set_starting_up(bool starting) { starting_up = starting; }

ResultSet RS_OPEN() {
    auto notice = startup_wait_notice();
    ResultSet rs = RDO_CONN.query(SQL_TEXT.text, SQL_TEXT.params);
    set_eof(rs);
    return rs;
}

ResultSet RS_OPEN(std::string text, std::vector<Value> params) {
    SQL_TEXT.set(std::move(text), std::move(params));
    return RS_OPEN();
}

ResultSet RS_OPEN_UPDATE() { return RS_OPEN(); }

ResultSet ADO_RS_OPEN() {
    auto notice = startup_wait_notice();
    ResultSet rs = platform::odbc::query_on_own_connection(CONN_STR, SQL_TEXT.text, SQL_TEXT.params,
                                                           connect_options());
    set_eof(rs);
    return rs;
}

ResultSet ADO_RS_OPEN(std::string text, std::vector<Value> params) {
    SQL_TEXT.set(std::move(text), std::move(params));
    return ADO_RS_OPEN();
}

long DB_EXECUTE() {
    auto notice = startup_wait_notice();
    return RDO_CONN.execute(SQL_TEXT.text, SQL_TEXT.params);
}

long DB_EXECUTE(std::string text, std::vector<Value> params) {
    SQL_TEXT.set(std::move(text), std::move(params));
    return DB_EXECUTE();
}

void DB_CLOSE() { RDO_CONN.close(); }

std::string NVL_TRIM(const Value& value, const std::string& default_text) {
    if (platform::odbc::is_null(value)) return default_text;
    return std::string(trim_blanks(platform::odbc::to_text(value)));
}

Value NVL(const Value& value, const Value& default_value) {
    return platform::odbc::is_null(value) ? default_value : value;
}

std::string KBN_NAME_GET(const std::string& category, const std::string& code) {
    try {
        ResultSet rs =
            RS_OPEN(R"(SELECT "区分名称" FROM "区分マスタ" WHERE "区分" = ? AND "区分コード" = ?)",
                    {category, code});
        if (rs.eof()) return {};
        return platform::odbc::to_text(rs["区分名称"]);
    } catch (const std::exception& e) {
        // The screens show a failure as "not found"; the cause goes to the console.
        platform::diagnostic("区分マスタ lookup of " + category + " " + code +
                             " failed: " + e.what());
        return {};
    }
}

}  // namespace core
