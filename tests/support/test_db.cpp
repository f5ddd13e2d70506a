// Real test databases: a SQLite file in a temporary folder, or a database of its own on the
// throwaway PostgreSQL cluster that scripts/test started.
#include "support/test_db.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace testsupport {
namespace fs = std::filesystem;

namespace {

// The fallback stands in only for an unset variable; one that is set but empty comes back as "".
// The null check matters because a std::string must not be built from a null pointer.
std::string env(const char* name, const char* fallback = "") {
    const char* v = std::getenv(name);
    return v ? v : fallback;
}

// EDI_REQUIRE_PG counts only when it is exactly "1". With it set and no port, PostgreSQL is still
// listed, and the TestDatabase constructor then throws, so the tests fail instead of dropping out
// unnoticed.
bool pg_wanted() { return !env("EDI_PG_PORT").empty() || env("EDI_REQUIRE_PG") == "1"; }

std::string pg_base(const std::string& database) {
    return "DRIVER={PostgreSQL Unicode};Server=" + env("EDI_PG_HOST", "127.0.0.1") +
           ";Port=" + env("EDI_PG_PORT", "5432") + ";Database=" + database +
           ";UID=" + env("EDI_PG_USER", "postgres") + ";PWD=" + env("EDI_PG_PASSWORD") + ";";
}

// The process id separates test processes running side by side, the atomic counter separates calls
// within one process, and the random part guards against leftovers of an earlier run with the same
// process id. The result, such as 4711_0_52344, holds only digits and underscores, so it can go
// unquoted into a database name.
std::string unique_suffix() {
    static std::atomic<int> counter{0};
    std::random_device rd;
    return std::to_string(getpid()) + "_" + std::to_string(counter++) + "_" +
           std::to_string(rd() % 100000);
}

// The drivers as this machine registers them, for a private odbcinst.ini.
std::string odbcinst_text() {
    std::string sys = env("ODBCSYSINI");
    fs::path p = sys.empty() ? fs::path("/etc/odbcinst.ini") : fs::path(sys) / "odbcinst.ini";
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace

std::string engine_name(Engine e) { return e == Engine::SQLite ? "SQLite" : "PostgreSQL"; }

std::vector<Engine> engines() {
    std::vector<Engine> e{Engine::SQLite};
    if (pg_wanted()) e.push_back(Engine::PostgreSQL);
    return e;
}

fs::path source_dir() { return fs::path(EDI_SOURCE_DIR); }

// Works line by line: blank lines and lines starting with "--" are dropped, and the others gather
// in current until one ends in ";". The lines "-- x", "A;", "B" give two statements, "A" and "B"
// with its newline. A ";" in the middle of a line does not split, so "A; B;" on one line stays one
// statement.
std::vector<std::string> split_sql_script(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line, current;
    while (std::getline(in, line)) {
        // getline leaves the carriage return of a CRLF file in place, and it would hide a ";" at
        // the end of the line.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line.compare(first, 2, "--") == 0) continue;
        current += line;
        current += '\n';
        std::size_t last = line.find_last_not_of(" \t");
        // last is a valid index here, because blank lines were skipped above.
        if (line[last] == ';') {
            // The last ";" in current is the one just found, so the cut removes it together with
            // any trailing blanks and the newline.
            std::size_t semi = current.find_last_of(';');
            out.push_back(current.substr(0, semi));
            current.clear();
        }
    }
    // A last statement without a closing ";" is kept too.
    if (current.find_first_not_of(" \t\n") != std::string::npos) out.push_back(current);
    return out;
}

TestDatabase::TestDatabase(Engine engine, const std::vector<std::string>& seed_files)
    : engine_(engine) {
    dir_ = fs::temp_directory_path() / ("edi-testdb-" + unique_suffix());
    fs::create_directories(dir_);
    std::string driver_section;
    if (engine == Engine::SQLite) {
        sqlite_file_ = dir_ / "edi.sqlite";
        conn_str_ = "DRIVER={SQLite3};Database=" + sqlite_file_.string() + ";Timeout=100000;";
        // The data source, as the project's sites define theirs, never creates a missing file.
        driver_section =
            "Driver=SQLite3\nDatabase=" + sqlite_file_.string() + "\nTimeout=100000\nNoCreat=1\n";
    } else {
        if (env("EDI_PG_PORT").empty()) {
            throw std::runtime_error(
                "PostgreSQL tests need the cluster of scripts/test (EDI_PG_PORT)");
        }
        pg_database_ = "edi_t_" + unique_suffix();
        // A database is created from a connection to another one, so this goes through the
        // cluster's postgres database.
        auto admin = platform::odbc::Connection::open(pg_base("postgres"));
        // PostgreSQL accepts an encoding that differs from the template's only when copying
        // template0.
        admin.execute("CREATE DATABASE " + pg_database_ + " ENCODING 'UTF8' TEMPLATE template0");
        conn_str_ = pg_base(pg_database_);
        user_ = env("EDI_PG_USER", "postgres");
        password_ = env("EDI_PG_PASSWORD");
        driver_section =
            "Driver=PostgreSQL Unicode\nServername=" + env("EDI_PG_HOST", "127.0.0.1") +
            "\nPort=" + env("EDI_PG_PORT", "5432") + "\nDatabase=" + pg_database_ + "\n";
    }
    dsn_ = "EDI_TEST";
    odbc_dir_ = dir_ / "odbc";
    write_file(odbc_dir_ / "odbcinst.ini", odbcinst_text());
    // The section text built above for the engine goes under the name in dsn_, which is the same
    // for both engines; the folder keeps the databases apart.
    write_file(odbc_dir_ / "odbc.ini", "[" + dsn_ + "]\n" + driver_section);
    // The common schema comes first, then the PostgreSQL additions, then the seeds in the order
    // given, since later scripts may rely on earlier tables and rows.
    run_script(source_dir() / "db" / "schema.sql");
    if (engine_ == Engine::PostgreSQL) run_script(source_dir() / "db" / "schema_postgresql.sql");
    for (const auto& f : seed_files) run_script(source_dir() / f);
}

TestDatabase::~TestDatabase() {
    // The error_code overload reports a failed removal without throwing, as an exception must not
    // leave a destructor.
    std::error_code ec;
    fs::remove_all(dir_, ec);
    if (!pg_database_.empty()) {
        try {
            auto admin = platform::odbc::Connection::open(pg_base("postgres"));
            // FORCE ends sessions still connected to the database, which would otherwise make the
            // drop fail.
            admin.execute("DROP DATABASE IF EXISTS " + pg_database_ + " WITH (FORCE)");
        } catch (...) {
            // The cluster is thrown away at the end of the run anyway.
        }
    }
}

platform::odbc::Connection TestDatabase::connect() const {
    return platform::odbc::Connection::open(conn_str_);
}

void TestDatabase::run_script(const fs::path& file) const {
    // One connection serves the whole script, so its statements run in order in the same session.
    auto c = connect();
    for (const auto& stmt : split_sql_script(read_file(file))) c.execute(stmt);
}

SharedDsn shared_dsn(Engine engine) {
    if (engine == Engine::SQLite) return {"EDI_SQLITE", "", ""};
    return {"EDI_PG", env("EDI_PG_USER", "postgres"), env("EDI_PG_PASSWORD")};
}

TempDir::TempDir() {
    path_ = fs::temp_directory_path() / ("edi-test-" + unique_suffix());
    fs::create_directories(path_);
}

TempDir::~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
}

void write_file(const fs::path& p, const std::string& bytes) {
    // A bare file name has no parent folder, so there is nothing to create for it.
    if (p.has_parent_path()) fs::create_directories(p.parent_path());
    // Binary mode keeps the bytes as given, and trunc replaces an existing file's content.
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + p.string());
}

std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + p.string());
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace testsupport
