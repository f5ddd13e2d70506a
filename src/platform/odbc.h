// A small RAII wrapper over the ODBC driver manager (unixODBC, wide API).
// One code path for every driver: statements carry every outside value as a bound
// parameter, result sets are read by column name with Null visible, and failures are
// thrown as odbc::Error with the driver's SQLSTATE and message.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform::odbc {

struct Date {
    int year = 0, month = 0, day = 0;
    friend bool operator==(const Date&, const Date&) = default;
};
struct Time {
    int hour = 0, minute = 0, second = 0;
    friend bool operator==(const Time&, const Time&) = default;
};
struct Null {
    friend bool operator==(const Null&, const Null&) = default;
};

// A column value or a parameter. Text is UTF-8.
using Value = std::variant<Null, std::string, std::int64_t, double, Date, Time>;

inline bool is_null(const Value& v) { return std::holds_alternative<Null>(v); }

// The value as text: integers in decimal, doubles without trailing zeros ("12", "1.5"),
// dates as yyyy/mm/dd, times as hh:mm:ss, Null as "".
std::string to_text(const Value& v);

// A date or time in the text form the drivers hand back: "yyyy-mm-dd" (or with "/"), and
// "hh:mm:ss" with fractions of a second dropped; nothing for any other text.
std::optional<Date> parse_date_text(std::string_view s);
std::optional<Time> parse_time_text(std::string_view s);

// The value as a whole number (text holding a number too); Null gives null_value. Throws
// odbc::Error for a value that is not a number.
std::int64_t to_int64(const Value& v, std::int64_t null_value = 0);

// A failure reported by the driver manager or a driver. The message never holds the
// password of the connection string.
class Error : public std::runtime_error {
  public:
    Error(std::string sqlstate, int native, const std::string& message)
        : std::runtime_error(message), sqlstate_(std::move(sqlstate)), native_(native) {}
    const std::string& sqlstate() const { return sqlstate_; }
    int native_error() const { return native_; }
    // True for the SQLSTATE class of a unique-key or other integrity violation ("23").
    bool is_constraint_violation() const { return sqlstate_.rfind("23", 0) == 0; }

  private:
    std::string sqlstate_;
    int native_;
};

class Connection;

// A forward-only result set positioned on its first row, if any. Owns its statement.
class ResultSet {
  public:
    ResultSet(ResultSet&&) noexcept;
    ResultSet& operator=(ResultSet&&) noexcept;
    ~ResultSet();

    bool eof() const { return eof_; }
    void move_next();
    void close();

    // Columns of the set, by name (compared without regard to ASCII case) or position.
    std::size_t column_count() const { return names_.size(); }
    const std::string& column_name(std::size_t i) const { return names_.at(i); }
    bool has_column(std::string_view name) const;
    const Value& operator[](std::string_view name) const;
    const Value& at(std::size_t i) const { return row_.at(i); }

  private:
    friend class Connection;
    struct Handle;
    ResultSet(std::unique_ptr<Handle> h, std::shared_ptr<void> keep_alive);
    void fetch();

    std::unique_ptr<Handle> h_;
    std::shared_ptr<void> keep_alive_;  // a connection that the set opened for itself
    std::vector<std::string> names_;
    std::vector<Value> row_;
    bool eof_ = true;
};

struct ConnectOptions {
    int login_timeout_s = 120;
    int query_timeout_s = 300;
};

// One open connection. Movable, not copyable; closed by the destructor.
class Connection {
  public:
    Connection();
    Connection(Connection&&) noexcept;
    Connection& operator=(Connection&&) noexcept;
    ~Connection();

    // Opens a connection by connection string, never prompting.
    static Connection open(const std::string& connection_string, ConnectOptions options = {});

    bool is_open() const;
    void close();

    // Runs a statement without a result; returns the number of rows it changed (or -1).
    long execute(std::string_view sql, const std::vector<Value>& params = {});

    // Runs a query and hands back its result set, positioned on the first row.
    ResultSet query(std::string_view sql, const std::vector<Value>& params = {});

    // Transactions: autocommit is on unless a transaction is open.
    void begin();
    void commit();
    void rollback();

    // The name the driver gives its database system ("SQLite", "PostgreSQL").
    std::string dbms_name() const;

  private:
    struct Handle;
    std::shared_ptr<Handle> h_;
    ConnectOptions options_;
    friend class ResultSet;
    friend ResultSet query_on_own_connection(const std::string&, std::string_view,
                                             const std::vector<Value>&, ConnectOptions);
};

// Opens a connection for one result set alone; the connection closes with the set.
ResultSet query_on_own_connection(const std::string& connection_string, std::string_view sql,
                                  const std::vector<Value>& params, ConnectOptions options = {});

// A connection-string value in braces when it holds a character that would end it.
std::string quote_connection_value(std::string_view value);

}  // namespace platform::odbc
