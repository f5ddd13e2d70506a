// The program's one database connection and the helpers every query goes through.
// A caller builds the current statement SQL_TEXT completely (its text with "?" for every
// value from outside the program, and those values in order) and then calls one helper.
// Identifiers are written in double quotes ("FL1102処理履歴ファイル"."通番") so that the
// same text runs on SQLite and PostgreSQL.
#pragma once

#include <string>
#include <vector>

#include "platform/odbc.h"

namespace core {

using platform::odbc::Value;
using ResultSet = platform::odbc::ResultSet;

struct SqlStatement {
    std::string text;
    std::vector<Value> params;
    void set(std::string t, std::vector<Value> p = {}) {
        text = std::move(t);
        params = std::move(p);
    }
};

// The current statement: the next helper call runs it.
extern SqlStatement SQL_TEXT;
// "9" when the set that a helper has just opened has no row, else "0".
extern std::string RS_EOF;
// The ODBC connection string, password included: never logged, shown or put in a message.
extern std::string CONN_STR;
// The program's one connection, open from start-up to exit.
extern platform::odbc::Connection RDO_CONN;

// Builds CONN_STR from RUN_ENV and opens RDO_CONN (login time-out 120 s, query time-out
// 300 s). Returns 0; on failure shows "接続エラー" and ends the program.
int DB_CONNECT();

// Opens the current statement on RDO_CONN, read-only; sets RS_EOF. Throws odbc::Error.
ResultSet RS_OPEN();
// Makes `text` with `params` the current statement and opens it as RS_OPEN() does. Callers
// read the end of the set they get (ResultSet::eof), not RS_EOF.
ResultSet RS_OPEN(std::string text, std::vector<Value> params = {});
// The same for a set whose row the caller will change (the history writer).
ResultSet RS_OPEN_UPDATE();
// Opens the current statement on a connection of its own made from CONN_STR (the code
// search); sets RS_EOF. Throws odbc::Error.
ResultSet ADO_RS_OPEN();
// The same with `text` and `params` made the current statement first.
ResultSet ADO_RS_OPEN(std::string text, std::vector<Value> params = {});
// Runs the current statement on RDO_CONN without a result; answers the rows it changed.
// Throws odbc::Error.
long DB_EXECUTE();
// The same with `text` and `params` made the current statement first.
long DB_EXECUTE(std::string text, std::vector<Value> params = {});

// While the program starts, no window shows yet: a connection or statement that waits longer
// than two seconds (a database locked by another program, a server that does not answer)
// says so on the console. Set for the start-up by Main.
void set_starting_up(bool starting);
// Closes RDO_CONN.
void DB_CLOSE();

// The default when the value is Null, else its text with blanks (U+0020) removed at both
// ends; numbers in plain decimal ("12" also from a DECIMAL "12.000").
std::string NVL_TRIM(const Value& value, const std::string& default_text);
// The default when the value is Null, else the value.
Value NVL(const Value& value, const Value& default_value);

// The 区分名称 of (区分, 区分コード) in 区分マスタ; "" when missing, Null or on failure.
std::string KBN_NAME_GET(const std::string& category, const std::string& code);

}  // namespace core
