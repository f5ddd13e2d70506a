// The ODBC wrapper: wide calls of the driver manager, parameters bound by type, values
// read by the column's SQL type, diagnostics turned into odbc::Error.
#include "platform/odbc.h"

#include <langinfo.h>
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>

#include "platform/text.h"
#include "platform/utf16.h"
#include "platform/utf8.h"

namespace platform::odbc {
namespace {

// ---- UTF-8 <-> UTF-16 (SQLWCHAR is two bytes in unixODBC) ----

// A broken UTF-8 sequence (a lead byte with what follows it) becomes one U+FFFD.
std::basic_string<SQLWCHAR> widen(std::string_view s) {
    std::basic_string<SQLWCHAR> out;
    out.reserve(s.size());
    for (char32_t cp : utf8::decode(s)) utf16::append(out, utf8::is_scalar_value(cp) ? cp : 0xFFFD);
    return out;
}

std::string narrow(const SQLWCHAR* s, std::size_t n) {
    std::string out;
    utf16::append_to_utf8(out, s, n);  // a lone surrogate becomes U+FFFD
    return out;
}

// ---- diagnostics ----

std::string scrub(std::string text, const std::string& secret) {
    if (secret.empty()) return text;
    for (std::size_t p = text.find(secret); p != std::string::npos; p = text.find(secret, p)) {
        text.replace(p, secret.size(), "***");
        p += 3;
    }
    return text;
}

[[noreturn]] void throw_diagnostics(SQLSMALLINT type, SQLHANDLE handle, const char* what,
                                    const std::string& secret) {
    std::string state = "HY000";
    int native_first = 0;
    std::string message;
    for (SQLSMALLINT rec = 1; rec <= 5; ++rec) {
        SQLWCHAR st[6] = {};
        SQLINTEGER native = 0;
        SQLWCHAR text[1024];
        SQLSMALLINT len = 0;
        SQLRETURN r =
            SQLGetDiagRecW(type, handle, rec, st, &native, text,
                           static_cast<SQLSMALLINT>(sizeof(text) / sizeof(text[0])), &len);
        if (!SQL_SUCCEEDED(r)) break;
        if (rec == 1) {
            state = narrow(st, 5);
            native_first = static_cast<int>(native);
        }
        if (!message.empty()) message += "; ";
        std::size_t n = std::min<std::size_t>(len, sizeof(text) / sizeof(text[0]) - 1);
        message += '[';
        message += narrow(st, 5);
        message += "] ";
        message += narrow(text, n);
    }
    if (message.empty()) message = "no diagnostics";
    // The SQLite driver reports every engine error as HY000 with the engine's own code;
    // code 19 is a constraint violation, which callers tell apart by SQLSTATE class 23.
    if (state == "HY000" && native_first == 19 && message.find("[SQLite]") != std::string::npos) {
        state = "23000";
    }
    throw Error(state, native_first, scrub(std::string(what) + ": " + message, secret));
}

void check(SQLRETURN r, SQLSMALLINT type, SQLHANDLE h, const char* what,
           const std::string& secret = {}) {
    if (!SQL_SUCCEEDED(r) && r != SQL_NO_DATA) throw_diagnostics(type, h, what, secret);
}

// One environment for the process (ODBC 3 behaviour).
// Drivers without wide entry points (the SQLite driver) get the wide calls converted by the
// driver manager into the character set of the process's locale; the program keeps its text
// in UTF-8, so that character set must be UTF-8.
SQLHENV environment() {
    static SQLHENV env = [] {
        if (std::string_view(nl_langinfo(CODESET)) != "UTF-8") setlocale(LC_CTYPE, "C.UTF-8");
        SQLHENV e = SQL_NULL_HENV;
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &e))) {
            throw Error("HY001", 0, "cannot allocate the ODBC environment");
        }
        SQLSetEnvAttr(e, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        return e;
    }();
    return env;
}

// One "KEY=value" part of a connection string: its key in capitals, its value without
// braces, and its text as written.
struct ConnectionPart {
    std::string key, value, text;
};

std::vector<ConnectionPart> split_connection_string(const std::string& cs) {
    std::vector<ConnectionPart> parts;
    std::size_t i = 0;
    while (i < cs.size()) {
        std::size_t eq = cs.find('=', i);
        if (eq == std::string::npos) break;
        std::string key = cs.substr(i, eq - i);
        for (auto& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        while (!key.empty() && key.front() == ' ') key.erase(0, 1);
        std::size_t end;
        std::string value;
        if (eq + 1 < cs.size() && cs[eq + 1] == '{') {
            end = cs.find('}', eq + 2);
            while (end != std::string::npos && end + 1 < cs.size() && cs[end + 1] == '}') {
                end = cs.find('}', end + 2);
            }
            if (end == std::string::npos) end = cs.size();
            value = cs.substr(eq + 2, end - eq - 2);
            end = cs.find(';', end);
        } else {
            end = cs.find(';', eq + 1);
            value = cs.substr(eq + 1, (end == std::string::npos ? cs.size() : end) - eq - 1);
        }
        parts.push_back(
            {key, value, cs.substr(i, (end == std::string::npos ? cs.size() : end) - i)});
        if (end == std::string::npos) break;
        i = end + 1;
    }
    return parts;
}

// The value of PWD= (or PASSWORD=) of a connection string, to keep it out of messages.
std::string password_of(const std::string& cs) {
    for (const auto& part : split_connection_string(cs)) {
        if (part.key == "PWD" || part.key == "PASSWORD") return part.value;
    }
    return {};
}

// Parameter buffers that stay alive until the statement has run.
struct BoundParams {
    std::vector<std::basic_string<SQLWCHAR>> texts;
    std::vector<std::int64_t> ints;
    std::vector<double> doubles;
    std::vector<SQL_DATE_STRUCT> dates;
    std::vector<SQL_TIME_STRUCT> times;
    std::vector<SQLLEN> indicators;
};

void bind_params(SQLHSTMT stmt, const std::vector<Value>& params, BoundParams& b,
                 const std::string& secret) {
    b.texts.reserve(params.size());
    b.ints.reserve(params.size());
    b.doubles.reserve(params.size());
    b.dates.reserve(params.size());
    b.times.reserve(params.size());
    b.indicators.assign(params.size(), 0);
    for (std::size_t i = 0; i < params.size(); ++i) {
        auto n = static_cast<SQLUSMALLINT>(i + 1);
        SQLLEN* ind = &b.indicators[i];
        SQLRETURN r = SQL_SUCCESS;
        const Value& v = params[i];
        if (std::holds_alternative<std::string>(v)) {
            b.texts.push_back(widen(std::get<std::string>(v)));
            auto& t = b.texts.back();
            *ind = static_cast<SQLLEN>(t.size() * sizeof(SQLWCHAR));
            SQLULEN size = std::max<SQLULEN>(1, t.size());
            r = SQLBindParameter(stmt, n, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR, size, 0,
                                 t.data(), *ind, ind);
        } else if (std::holds_alternative<std::int64_t>(v)) {
            b.ints.push_back(std::get<std::int64_t>(v));
            r = SQLBindParameter(stmt, n, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 19, 0,
                                 &b.ints.back(), 0, ind);
        } else if (std::holds_alternative<double>(v)) {
            b.doubles.push_back(std::get<double>(v));
            r = SQLBindParameter(stmt, n, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 15, 0,
                                 &b.doubles.back(), 0, ind);
        } else if (std::holds_alternative<Date>(v)) {
            const Date& d = std::get<Date>(v);
            b.dates.push_back(SQL_DATE_STRUCT{static_cast<SQLSMALLINT>(d.year),
                                              static_cast<SQLUSMALLINT>(d.month),
                                              static_cast<SQLUSMALLINT>(d.day)});
            r = SQLBindParameter(stmt, n, SQL_PARAM_INPUT, SQL_C_TYPE_DATE, SQL_TYPE_DATE, 10, 0,
                                 &b.dates.back(), 0, ind);
        } else if (std::holds_alternative<Time>(v)) {
            const Time& t = std::get<Time>(v);
            b.times.push_back(SQL_TIME_STRUCT{static_cast<SQLUSMALLINT>(t.hour),
                                              static_cast<SQLUSMALLINT>(t.minute),
                                              static_cast<SQLUSMALLINT>(t.second)});
            r = SQLBindParameter(stmt, n, SQL_PARAM_INPUT, SQL_C_TYPE_TIME, SQL_TYPE_TIME, 8, 0,
                                 &b.times.back(), 0, ind);
        } else {
            *ind = SQL_NULL_DATA;
            r = SQLBindParameter(stmt, n, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 1, 0, nullptr,
                                 0, ind);
        }
        check(r, SQL_HANDLE_STMT, stmt, "binding a parameter", secret);
    }
}

bool parse_int(std::string_view s, int& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

Value parse_decimal(const std::string& s) {
    const std::string t(trim_blanks(s));
    std::int64_t i = 0;
    auto r = std::from_chars(t.data(), t.data() + t.size(), i);
    if (r.ec == std::errc() && r.ptr == t.data() + t.size()) return i;
    double d = 0;
    auto rd = std::from_chars(t.data(), t.data() + t.size(), d);
    if (rd.ec == std::errc() && rd.ptr == t.data() + t.size()) {
        if (std::floor(d) == d && std::fabs(d) < 9.0e15) return static_cast<std::int64_t>(d);
        return d;
    }
    return s;
}

}  // namespace

std::optional<Date> parse_date_text(std::string_view s) {
    Date d;
    if (s.size() >= 10 && (s[4] == '-' || s[4] == '/') && s[7] == s[4] &&
        parse_int(s.substr(0, 4), d.year) && parse_int(s.substr(5, 2), d.month) &&
        parse_int(s.substr(8, 2), d.day)) {
        return d;
    }
    return std::nullopt;
}

std::optional<Time> parse_time_text(std::string_view s) {
    Time t;
    if (s.size() >= 8 && s[2] == ':' && s[5] == ':' && parse_int(s.substr(0, 2), t.hour) &&
        parse_int(s.substr(3, 2), t.minute) && parse_int(s.substr(6, 2), t.second)) {
        return t;
    }
    return std::nullopt;
}

// ---- values ----

std::string to_text(const Value& v) {
    char buf[64];
    if (auto s = std::get_if<std::string>(&v)) return *s;
    if (auto i = std::get_if<std::int64_t>(&v)) return std::to_string(*i);
    if (auto d = std::get_if<double>(&v)) {
        if (std::floor(*d) == *d && std::fabs(*d) < 9.0e15) {
            return std::to_string(static_cast<std::int64_t>(*d));
        }
        std::snprintf(buf, sizeof buf, "%.15g", *d);
        return buf;
    }
    if (auto d = std::get_if<Date>(&v)) {
        std::snprintf(buf, sizeof buf, "%04d/%02d/%02d", d->year, d->month, d->day);
        return buf;
    }
    if (auto t = std::get_if<Time>(&v)) {
        std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t->hour, t->minute, t->second);
        return buf;
    }
    return {};
}

std::int64_t to_int64(const Value& v, std::int64_t null_value) {
    if (is_null(v)) return null_value;
    if (auto i = std::get_if<std::int64_t>(&v)) return *i;
    if (auto d = std::get_if<double>(&v)) return static_cast<std::int64_t>(std::llround(*d));
    if (auto s = std::get_if<std::string>(&v)) {
        Value p = parse_decimal(*s);
        if (auto i = std::get_if<std::int64_t>(&p)) return *i;
        if (auto d = std::get_if<double>(&p)) return static_cast<std::int64_t>(std::llround(*d));
    }
    throw Error("22018", 0, "value is not a number: " + to_text(v));
}

std::string quote_connection_value(std::string_view value) {
    if (value.find_first_of(";{}=") == std::string_view::npos &&
        (value.empty() || (value.front() != ' ' && value.back() != ' '))) {
        return std::string(value);
    }
    std::string out = "{";
    for (char c : value) {
        out.push_back(c);
        if (c == '}') out.push_back('}');
    }
    out.push_back('}');
    return out;
}

// ---- connection ----

// What the driver lets a result set do beyond reading one cell after another.
struct FetchCapabilities {
    bool any_column = false;  // SQLGetData on a column before the last bound one
    bool bound = false;       // SQLGetData on a bound column (to re-read a cut value)
    bool block = false;       // SQLGetData within a block of rows, after SQLSetPos
    // Without that, a row of a block fetched again on its own (a static cursor fetching by
    // absolute position), which lets SQLGetData read what its buffers cut.
    bool refetch = false;
    bool date_structs = false;  // dates and times bound as structures
};

struct Connection::Handle {
    SQLHDBC dbc = SQL_NULL_HDBC;
    bool connected = false;
    std::string secret;
    int query_timeout_s = 300;
    std::optional<FetchCapabilities> capabilities;
    ~Handle() {
        if (connected) SQLDisconnect(dbc);
        if (dbc != SQL_NULL_HDBC) SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    }
};

namespace {

std::string dbms_name_of(SQLHDBC dbc) {
    SQLWCHAR buf[128];
    SQLSMALLINT len = 0;
    if (!SQL_SUCCEEDED(SQLGetInfoW(dbc, SQL_DBMS_NAME, buf, sizeof(buf), &len))) return {};
    return narrow(buf, std::min<std::size_t>(len / sizeof(SQLWCHAR), 127));
}

FetchCapabilities fetch_capabilities(SQLHDBC dbc) {
    SQLUINTEGER gd = 0;
    if (!SQL_SUCCEEDED(SQLGetInfoW(dbc, SQL_GETDATA_EXTENSIONS, &gd, sizeof gd, nullptr))) gd = 0;
    FetchCapabilities c;
    c.any_column = (gd & SQL_GD_ANY_COLUMN) != 0;
    c.bound = (gd & SQL_GD_BOUND) != 0;
    c.block = c.bound && (gd & SQL_GD_BLOCK) != 0;
    SQLUINTEGER static_ops = 0;
    if (!SQL_SUCCEEDED(SQLGetInfoW(dbc, SQL_STATIC_CURSOR_ATTRIBUTES1, &static_ops,
                                   sizeof static_ops, nullptr))) {
        static_ops = 0;
    }
    c.refetch = c.bound && !c.block && (static_ops & SQL_CA1_ABSOLUTE) != 0;
    // SQLite keeps the text written into a date or time column as it was written, which a
    // structure may not hold, and its driver hands that text over as it is: the cheapest
    // form there. Engines that type their dates spare the driver formatting them as text.
    c.date_structs = dbms_name_of(dbc) != "SQLite";
    return c;
}

// How one column of a result set is read: from the buffers bound to it, which a fetch fills
// for a block of rows, or cell by cell with SQLGetData (a column too long to bind).
enum class ColumnRead : unsigned char { Integer, Double, DateStruct, TimeStruct, Text, Cell };

struct BoundColumn {
    SQLSMALLINT sql_type = 0;
    ColumnRead read = ColumnRead::Cell;
    SQLLEN width = 0;  // bytes of one row's value
    std::unique_ptr<char[]> data;
    std::unique_ptr<SQLLEN[]> indicators;
};

// Text columns up to this many characters are bound; longer ones are read cell by cell.
constexpr SQLULEN kMaxBoundCharacters = 1024;
// A block of rows takes at most this many bytes of buffers, and at most kMaxRowsetRows rows.
constexpr SQLULEN kRowsetBytes = 128 * 1024;
constexpr SQLULEN kMaxRowsetRows = 256;
// Dates, times and decimals bound as text take this many bytes (a date and time of day with
// fractions and zone fits).
constexpr SQLLEN kShortTextBytes = 48;

// The text a driver handed over in the program's UTF-8, a broken sequence as U+FFFD.
std::string well_formed_utf8(std::string s) {
    std::size_t i = 0;
    while (i < s.size() && static_cast<unsigned char>(s[i]) < 0x80) ++i;
    for (std::string_view rest(s.data() + i, s.size() - i); !rest.empty();) {
        std::size_t n = utf8::sequence_length(rest);
        if (utf8::code_point(rest, n, 0xFFFFFFFF) == 0xFFFFFFFF) {
            std::string out = s.substr(0, s.size() - rest.size());
            for (char32_t cp : utf8::decode(rest)) utf8::append(out, cp);
            return out;
        }
        rest.remove_prefix(n);
    }
    return s;
}

// Whether the text a driver handed over is well-formed UTF-8 (most of it is ASCII).
bool is_well_formed_utf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && static_cast<unsigned char>(s[i]) < 0x80) ++i;
    return i == s.size() || utf8::is_valid(s.substr(i));
}

// A value read into a buffer as text, typed by its column's SQL type, into the row's own
// Value: a text goes into the string the row already holds, reusing its room.
void text_into(Value& out, SQLSMALLINT sql_type, std::string_view text) {
    switch (sql_type) {
        case SQL_TYPE_DATE:
        case SQL_DATE:
            if (auto d = parse_date_text(text)) {
                out = *d;
                return;
            }
            break;
        case SQL_TYPE_TIME:
        case SQL_TIME:
            if (auto t = parse_time_text(text)) {
                out = *t;
                return;
            }
            break;
        case SQL_DECIMAL:
        case SQL_NUMERIC:
            out = parse_decimal(well_formed_utf8(std::string(text)));
            return;
        default:
            break;
    }
    if (!is_well_formed_utf8(text)) {
        out = well_formed_utf8(std::string(text));
    } else if (auto* s = std::get_if<std::string>(&out)) {
        s->assign(text);
    } else {
        out.emplace<std::string>(text);
    }
}

// A value read as text, typed by its column's SQL type.
Value typed_from_text(SQLSMALLINT sql_type, std::string_view text) {
    Value v;
    text_into(v, sql_type, text);
    return v;
}

}  // namespace

struct ResultSet::Handle {
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    std::shared_ptr<Connection::Handle> conn;
    std::vector<BoundColumn> columns;
    SQLULEN rowset = 1;   // rows one fetch fills
    SQLULEN fetched = 0;  // rows the last fetch filled
    SQLULEN current = 0;  // the row of those the set stands on
    std::unique_ptr<SQLUSMALLINT[]> row_status;
    // A static cursor: a row of the block can be fetched again on its own (refetch_row).
    bool static_cursor = false;
    SQLULEN next_start = 1;  // the position (from 1) of the next block's first row
    bool refetched = false;  // a row was fetched on its own since the block was

    ~Handle() {
        if (stmt != SQL_NULL_HSTMT) {
            SQLFreeHandle(SQL_HANDLE_STMT, stmt);
        }
    }

    void bind(const FetchCapabilities& caps, const std::vector<SQLULEN>& sizes);
    bool next_row();
    void load(std::vector<Value>& row);
    void refetch_row();
    Value cell(std::size_t i);
};

Connection::Connection() = default;
Connection::Connection(Connection&&) noexcept = default;
Connection& Connection::operator=(Connection&&) noexcept = default;
Connection::~Connection() = default;

namespace {

bool same_name_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// True when a user or system data source of that name is defined.
bool data_source_defined(SQLHENV env, std::string_view name) {
    SQLWCHAR dsn[SQL_MAX_DSN_LENGTH + 1];
    SQLWCHAR description[256];
    SQLSMALLINT dsn_len = 0, description_len = 0;
    for (SQLUSMALLINT direction = SQL_FETCH_FIRST;; direction = SQL_FETCH_NEXT) {
        SQLRETURN r = SQLDataSourcesW(env, direction, dsn, SQL_MAX_DSN_LENGTH + 1, &dsn_len,
                                      description, 256, &description_len);
        if (!SQL_SUCCEEDED(r)) return false;
        std::size_t n =
            std::min<std::size_t>(static_cast<std::size_t>(dsn_len), SQL_MAX_DSN_LENGTH);
        if (same_name_ignoring_case(narrow(dsn, n), name)) return true;
    }
}

// A connection string without a data source name (and without a driver) opens the source
// named "Default", as the Windows driver manager does; unixODBC would open the first source
// it lists instead. Without a "Default" source the connection fails.
std::string with_default_source(const std::string& cs, SQLHENV env) {
    auto parts = split_connection_string(cs);
    for (const auto& part : parts) {
        if (part.key == "DRIVER" || part.key == "FILEDSN") return cs;
        if (part.key == "DSN" && !part.value.empty()) return cs;
    }
    if (!data_source_defined(env, "Default")) {
        throw Error("IM002", 0,
                    "connecting to the database: no data source name is given and no data "
                    "source named \"Default\" is defined");
    }
    std::string out = "DSN=Default;";
    for (const auto& part : parts) {
        if (part.key != "DSN") out += part.text + ";";
    }
    return out;
}

}  // namespace

Connection Connection::open(const std::string& connection_string, ConnectOptions options) {
    static std::mutex env_mutex;
    SQLHENV env;
    std::string cs;
    {
        std::lock_guard<std::mutex> lock(env_mutex);
        env = environment();
        cs = with_default_source(connection_string, env);
    }
    auto h = std::make_shared<Handle>();
    h->secret = password_of(connection_string);
    h->query_timeout_s = options.query_timeout_s;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, env, &h->dbc))) {
        throw_diagnostics(SQL_HANDLE_ENV, env, "allocating a connection", h->secret);
    }
    // Drivers that have no login time-out refuse the attribute; the connection still opens.
    SQLSetConnectAttrW(h->dbc, SQL_ATTR_LOGIN_TIMEOUT,
                       reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(options.login_timeout_s)),
                       0);
    auto wide = widen(cs);
    SQLWCHAR out[1024];
    SQLSMALLINT out_len = 0;
    SQLRETURN r = SQLDriverConnectW(h->dbc, nullptr, wide.data(), SQL_NTS, out,
                                    static_cast<SQLSMALLINT>(sizeof(out) / sizeof(out[0])),
                                    &out_len, SQL_DRIVER_NOPROMPT);
    check(r, SQL_HANDLE_DBC, h->dbc, "connecting to the database", h->secret);
    h->connected = true;
    Connection c;
    c.h_ = std::move(h);
    c.options_ = options;
    return c;
}

bool Connection::is_open() const { return h_ && h_->connected; }

void Connection::close() { h_.reset(); }

namespace {

SQLHSTMT new_statement(SQLHDBC dbc, int query_timeout_s, const std::string& secret) {
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    check(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt), SQL_HANDLE_DBC, dbc,
          "allocating a statement", secret);
    SQLSetStmtAttrW(stmt, SQL_ATTR_QUERY_TIMEOUT,
                    reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(query_timeout_s)), 0);
    return stmt;
}

void run_statement(SQLHSTMT stmt, std::string_view sql, const std::vector<Value>& params,
                   const std::string& secret) {
    BoundParams bound;
    bind_params(stmt, params, bound, secret);
    auto wide = widen(sql);
    SQLRETURN r = SQLExecDirectW(stmt, wide.data(), SQL_NTS);
    check(r, SQL_HANDLE_STMT, stmt, "running a statement", secret);
}

}  // namespace

long Connection::execute(std::string_view sql, const std::vector<Value>& params) {
    if (!is_open()) throw Error("08003", 0, "the database connection is not open");
    ResultSet::Handle guard;  // frees the statement however this ends
    guard.stmt = new_statement(h_->dbc, h_->query_timeout_s, h_->secret);
    run_statement(guard.stmt, sql, params, h_->secret);
    SQLLEN rows = -1;
    SQLRowCount(guard.stmt, &rows);
    return static_cast<long>(rows);
}

ResultSet Connection::query(std::string_view sql, const std::vector<Value>& params) {
    if (!is_open()) throw Error("08003", 0, "the database connection is not open");
    auto rh = std::make_unique<ResultSet::Handle>();
    rh->conn = h_;
    rh->stmt = new_statement(h_->dbc, h_->query_timeout_s, h_->secret);
    if (!h_->capabilities) h_->capabilities = fetch_capabilities(h_->dbc);
    if (h_->capabilities->refetch) {
        // A driver that reads no value within a block still fetches blocks where a cut value
        // can be fetched again by its row's position. The driver may keep another cursor
        // type; then rows come one at a time.
        SQLSetStmtAttrW(rh->stmt, SQL_ATTR_CURSOR_TYPE,
                        reinterpret_cast<SQLPOINTER>(SQL_CURSOR_STATIC), 0);
        SQLULEN type = SQL_CURSOR_FORWARD_ONLY;
        rh->static_cursor =
            SQL_SUCCEEDED(SQLGetStmtAttrW(rh->stmt, SQL_ATTR_CURSOR_TYPE, &type, 0, nullptr)) &&
            type == SQL_CURSOR_STATIC;
    }
    run_statement(rh->stmt, sql, params, h_->secret);
    return ResultSet(std::move(rh), nullptr);
}

void Connection::begin() {
    if (!is_open()) throw Error("08003", 0, "the database connection is not open");
    check(SQLSetConnectAttrW(h_->dbc, SQL_ATTR_AUTOCOMMIT,
                             reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0),
          SQL_HANDLE_DBC, h_->dbc, "beginning a transaction", h_->secret);
}

static void end_transaction(SQLHDBC dbc, SQLSMALLINT how, const std::string& secret) {
    SQLRETURN r = SQLEndTran(SQL_HANDLE_DBC, dbc, how);
    SQLSetConnectAttrW(dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON),
                       0);
    check(r, SQL_HANDLE_DBC, dbc, "ending a transaction", secret);
}

void Connection::commit() {
    if (!is_open()) throw Error("08003", 0, "the database connection is not open");
    end_transaction(h_->dbc, SQL_COMMIT, h_->secret);
}

void Connection::rollback() {
    if (!is_open()) throw Error("08003", 0, "the database connection is not open");
    end_transaction(h_->dbc, SQL_ROLLBACK, h_->secret);
}

std::string Connection::dbms_name() const {
    if (!is_open()) return {};
    return dbms_name_of(h_->dbc);
}

ResultSet query_on_own_connection(const std::string& connection_string, std::string_view sql,
                                  const std::vector<Value>& params, ConnectOptions options) {
    Connection c = Connection::open(connection_string, options);
    ResultSet rs = c.query(sql, params);
    return rs;  // the set keeps the connection's handle alive and closes it with itself
}

// ---- result set ----

void ResultSet::Handle::bind(const FetchCapabilities& caps, const std::vector<SQLULEN>& sizes) {
    const std::string& secret = conn->secret;
    SQLULEN row_bytes = 0;
    bool cells = false;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        BoundColumn& c = columns[i];
        switch (c.sql_type) {
            case SQL_INTEGER:
            case SQL_SMALLINT:
            case SQL_TINYINT:
            case SQL_BIGINT:
            case SQL_BIT:
                c.read = ColumnRead::Integer;
                c.width = sizeof(std::int64_t);
                break;
            case SQL_DOUBLE:
            case SQL_FLOAT:
            case SQL_REAL:
                c.read = ColumnRead::Double;
                c.width = sizeof(double);
                break;
            case SQL_TYPE_DATE:
            case SQL_DATE:
                c.read = caps.date_structs ? ColumnRead::DateStruct : ColumnRead::Text;
                c.width = caps.date_structs ? SQLLEN{sizeof(SQL_DATE_STRUCT)} : kShortTextBytes;
                break;
            case SQL_TYPE_TIME:
            case SQL_TIME:
                c.read = caps.date_structs ? ColumnRead::TimeStruct : ColumnRead::Text;
                c.width = caps.date_structs ? SQLLEN{sizeof(SQL_TIME_STRUCT)} : kShortTextBytes;
                break;
            case SQL_DECIMAL:
            case SQL_NUMERIC:
                c.read = ColumnRead::Text;
                c.width = kShortTextBytes;
                break;
            case SQL_CHAR:
            case SQL_VARCHAR:
            case SQL_WCHAR:
            case SQL_WVARCHAR:
                if (sizes[i] > 0 && sizes[i] <= kMaxBoundCharacters) {
                    c.read = ColumnRead::Text;
                    c.width = static_cast<SQLLEN>(sizes[i] * 4 + 1);  // UTF-8 and its NUL
                }
                break;
            default:
                break;
        }
        // A value cut by its buffer is read again with SQLGetData, which the driver must
        // allow on a bound column; a driver that does not reads such columns cell by cell.
        if (c.read == ColumnRead::Text && !caps.bound) c.read = ColumnRead::Cell;
        // Without SQLGetData on any column, every column after the first one read cell by
        // cell is read that way too.
        if (cells && !caps.any_column) c.read = ColumnRead::Cell;
        if (c.read == ColumnRead::Cell) {
            cells = true;
            c.width = 0;
            continue;
        }
        row_bytes += static_cast<SQLULEN>(c.width) + sizeof(SQLLEN);
    }
    // Blocks of rows where no value needs SQLGetData, or where the driver allows it within
    // a block; otherwise one row a fetch.
    bool cut_values_possible = false;
    for (const auto& c : columns) cut_values_possible |= c.read == ColumnRead::Text;
    if (row_bytes > 0 && !cells && (caps.block || static_cursor || !cut_values_possible)) {
        rowset = std::clamp<SQLULEN>(kRowsetBytes / row_bytes, 1, kMaxRowsetRows);
    }
    if (rowset > 1) {
        SQLRETURN r =
            SQLSetStmtAttrW(stmt, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(rowset), 0);
        SQLULEN granted = 1;
        if (!SQL_SUCCEEDED(r) ||
            !SQL_SUCCEEDED(SQLGetStmtAttrW(stmt, SQL_ATTR_ROW_ARRAY_SIZE, &granted, 0, nullptr))) {
            granted = 1;
        }
        rowset = std::max<SQLULEN>(granted, 1);
    }
    if (rowset > 1) {
        row_status = std::make_unique_for_overwrite<SQLUSMALLINT[]>(rowset);
        check(SQLSetStmtAttrW(stmt, SQL_ATTR_ROW_STATUS_PTR, row_status.get(), 0), SQL_HANDLE_STMT,
              stmt, "reading the columns", secret);
        check(SQLSetStmtAttrW(stmt, SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0), SQL_HANDLE_STMT, stmt,
              "reading the columns", secret);
    }
    for (std::size_t i = 0; i < columns.size(); ++i) {
        BoundColumn& c = columns[i];
        if (c.read == ColumnRead::Cell) continue;
        SQLSMALLINT c_type = SQL_C_CHAR;  // text in the process's locale: UTF-8
        if (c.read == ColumnRead::Integer) c_type = SQL_C_SBIGINT;
        if (c.read == ColumnRead::Double) c_type = SQL_C_DOUBLE;
        if (c.read == ColumnRead::DateStruct) c_type = SQL_C_TYPE_DATE;
        if (c.read == ColumnRead::TimeStruct) c_type = SQL_C_TYPE_TIME;
        c.data = std::make_unique_for_overwrite<char[]>(rowset * static_cast<SQLULEN>(c.width));
        c.indicators = std::make_unique_for_overwrite<SQLLEN[]>(rowset);
        check(SQLBindCol(stmt, static_cast<SQLUSMALLINT>(i + 1), c_type, c.data.get(), c.width,
                         c.indicators.get()),
              SQL_HANDLE_STMT, stmt, "binding a column", secret);
    }
}

bool ResultSet::Handle::next_row() {
    if (++current < fetched) return true;
    SQLRETURN r;
    if (refetched) {
        // The cursor stands on the row fetched on its own: the next block is fetched by its
        // position, with the block's size again.
        check(
            SQLSetStmtAttrW(stmt, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(rowset), 0),
            SQL_HANDLE_STMT, stmt, "reading a row", conn->secret);
        refetched = false;
        r = SQLFetchScroll(stmt, SQL_FETCH_ABSOLUTE, static_cast<SQLLEN>(next_start));
    } else {
        r = SQLFetch(stmt);
    }
    if (r == SQL_NO_DATA) return false;
    check(r, SQL_HANDLE_STMT, stmt, "reading a row", conn->secret);
    if (rowset == 1) fetched = 1;
    current = 0;
    next_start += fetched;
    return fetched > 0;
}

// Fetches the current row of the block again, on its own, so that SQLGetData reads it. The
// buffers' first row takes it; the block's later rows stay where they are.
void ResultSet::Handle::refetch_row() {
    const std::string& secret = conn->secret;
    const SQLULEN block_rows = fetched;
    const SQLULEN position = next_start - block_rows + current;
    check(SQLSetStmtAttrW(stmt, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(1), 0),
          SQL_HANDLE_STMT, stmt, "reading a long value", secret);
    refetched = true;
    SQLRETURN r = SQLFetchScroll(stmt, SQL_FETCH_ABSOLUTE, static_cast<SQLLEN>(position));
    fetched = block_rows;
    check(r, SQL_HANDLE_STMT, stmt, "reading a long value", secret);
    if (r == SQL_NO_DATA) throw Error("24000", 0, "reading a long value: the row is gone");
}

void ResultSet::Handle::load(std::vector<Value>& row) {
    const std::string& secret = conn->secret;
    if (rowset > 1 && row_status[current] == SQL_ROW_ERROR) {
        throw_diagnostics(SQL_HANDLE_STMT, stmt, "reading a row", secret);
    }
    bool positioned = rowset == 1;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        BoundColumn& c = columns[i];
        if (c.read == ColumnRead::Cell) {
            row[i] = cell(i);
            continue;
        }
        const SQLLEN ind = c.indicators[current];
        if (ind == SQL_NULL_DATA) {
            row[i] = Null{};
            continue;
        }
        const char* p = c.data.get() + current * static_cast<SQLULEN>(c.width);
        switch (c.read) {
            case ColumnRead::Integer: {
                std::int64_t v;
                std::memcpy(&v, p, sizeof v);
                row[i] = v;
                break;
            }
            case ColumnRead::Double: {
                double v;
                std::memcpy(&v, p, sizeof v);
                row[i] = v;
                break;
            }
            case ColumnRead::DateStruct: {
                SQL_DATE_STRUCT d;
                std::memcpy(&d, p, sizeof d);
                row[i] = Date{d.year, d.month, d.day};
                break;
            }
            case ColumnRead::TimeStruct: {
                SQL_TIME_STRUCT t;
                std::memcpy(&t, p, sizeof t);
                row[i] = Time{t.hour, t.minute, t.second};
                break;
            }
            default:
                if (ind == SQL_NO_TOTAL || ind >= c.width) {
                    // Longer than its buffer: the whole value is read again from the row.
                    if (!positioned) {
                        if (static_cursor) {
                            refetch_row();
                        } else {
                            check(SQLSetPos(stmt, static_cast<SQLSETPOSIROW>(current + 1),
                                            SQL_POSITION, SQL_LOCK_NO_CHANGE),
                                  SQL_HANDLE_STMT, stmt, "reading a long value", secret);
                        }
                        positioned = true;
                    }
                    row[i] = cell(i);
                } else {
                    text_into(row[i], c.sql_type,
                              std::string_view(p, static_cast<std::size_t>(ind)));
                }
                break;
        }
    }
}

// One value read with SQLGetData: whole numbers and doubles as such, everything else as
// text in parts, typed from the column's SQL type.
Value ResultSet::Handle::cell(std::size_t i) {
    const std::string& secret = conn->secret;
    const auto col = static_cast<SQLUSMALLINT>(i + 1);
    SQLLEN ind = 0;
    switch (columns[i].sql_type) {
        case SQL_INTEGER:
        case SQL_SMALLINT:
        case SQL_TINYINT:
        case SQL_BIGINT:
        case SQL_BIT: {
            std::int64_t v = 0;
            check(SQLGetData(stmt, col, SQL_C_SBIGINT, &v, 0, &ind), SQL_HANDLE_STMT, stmt,
                  "reading a value", secret);
            return ind == SQL_NULL_DATA ? Value(Null{}) : Value(v);
        }
        case SQL_DOUBLE:
        case SQL_FLOAT:
        case SQL_REAL: {
            double v = 0;
            check(SQLGetData(stmt, col, SQL_C_DOUBLE, &v, 0, &ind), SQL_HANDLE_STMT, stmt,
                  "reading a value", secret);
            return ind == SQL_NULL_DATA ? Value(Null{}) : Value(v);
        }
        default:
            break;
    }
    std::basic_string<SQLWCHAR> text;
    SQLWCHAR buf[512];
    for (;;) {
        SQLRETURN r = SQLGetData(stmt, col, SQL_C_WCHAR, buf, sizeof(buf), &ind);
        if (r == SQL_NO_DATA) break;
        check(r, SQL_HANDLE_STMT, stmt, "reading a value", secret);
        if (ind == SQL_NULL_DATA) return Null{};
        std::size_t cap = sizeof(buf) / sizeof(buf[0]) - 1;
        std::size_t got =
            (ind == SQL_NO_TOTAL || static_cast<std::size_t>(ind) / sizeof(SQLWCHAR) > cap)
                ? cap
                : static_cast<std::size_t>(ind) / sizeof(SQLWCHAR);
        text.append(buf, got);
        if (r == SQL_SUCCESS) break;  // SQL_SUCCESS_WITH_INFO: more of the value follows
    }
    return typed_from_text(columns[i].sql_type, narrow(text.data(), text.size()));
}

ResultSet::ResultSet(std::unique_ptr<Handle> h, std::shared_ptr<void> keep_alive)
    : h_(std::move(h)), keep_alive_(std::move(keep_alive)) {
    const std::string& secret = h_->conn->secret;
    SQLSMALLINT cols = 0;
    check(SQLNumResultCols(h_->stmt, &cols), SQL_HANDLE_STMT, h_->stmt, "reading the columns",
          secret);
    std::vector<SQLULEN> sizes;
    for (SQLSMALLINT c = 1; c <= cols; ++c) {
        SQLWCHAR name[256];
        SQLSMALLINT name_len = 0, type = 0, digits = 0, nullable = 0;
        SQLULEN size = 0;
        check(SQLDescribeColW(h_->stmt, static_cast<SQLUSMALLINT>(c), name,
                              static_cast<SQLSMALLINT>(sizeof(name) / sizeof(name[0])), &name_len,
                              &type, &size, &digits, &nullable),
              SQL_HANDLE_STMT, h_->stmt, "describing a column", secret);
        // Converted names of narrow drivers may report a byte count: the name ends at its NUL.
        std::size_t n = 0;
        while (n < 255 && n < static_cast<std::size_t>(std::max<SQLSMALLINT>(name_len, 0)) &&
               name[n] != 0)
            ++n;
        names_.push_back(narrow(name, n));
        h_->columns.emplace_back().sql_type = type;
        sizes.push_back(size);
    }
    row_.resize(names_.size());
    if (cols > 0) {
        h_->bind(*h_->conn->capabilities, sizes);
    }
    fetch();
}

ResultSet::ResultSet(ResultSet&&) noexcept = default;
ResultSet& ResultSet::operator=(ResultSet&&) noexcept = default;
ResultSet::~ResultSet() = default;

void ResultSet::move_next() {
    if (!eof_) fetch();
}

void ResultSet::close() {
    h_.reset();
    keep_alive_.reset();
    eof_ = true;
}

namespace {

// The position of a column name, ASCII letters compared without regard to case; npos when
// the set has no such column.
std::size_t find_column(const std::vector<std::string>& names, std::string_view name) {
    for (std::size_t i = 0; i < names.size(); ++i) {
        const auto& n = names[i];
        if (n.size() == name.size() &&
            std::equal(n.begin(), n.end(), name.begin(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) ==
                       std::tolower(static_cast<unsigned char>(b));
            })) {
            return i;
        }
    }
    return std::string::npos;
}

}  // namespace

bool ResultSet::has_column(std::string_view name) const {
    return find_column(names_, name) != std::string::npos;
}

const Value& ResultSet::operator[](std::string_view name) const {
    std::size_t i = find_column(names_, name);
    if (i == std::string::npos) throw Error("42S22", 0, "no column named " + std::string(name));
    if (eof_) throw Error("24000", 0, "no current row for column " + std::string(name));
    return row_[i];
}

void ResultSet::fetch() {
    if (!h_ || !h_->next_row()) {
        eof_ = true;
        return;
    }
    eof_ = false;
    h_->load(row_);
}

}  // namespace platform::odbc
