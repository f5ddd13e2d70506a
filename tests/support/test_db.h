// Test support: real databases through the real ODBC drivers, and temporary folders.
// scripts/test starts a throwaway PostgreSQL cluster and writes odbc.ini/odbcinst.ini into a
// temporary ODBCSYSINI; every database test runs once per engine listed by engines().
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/odbc.h"

namespace testsupport {

enum class Engine { SQLite, PostgreSQL };
std::string engine_name(Engine e);  // "SQLite", "PostgreSQL" (for test names)

// The engines to test on: SQLite always; PostgreSQL when scripts/test has started the
// cluster (EDI_PG_PORT set). With EDI_REQUIRE_PG=1 a missing cluster fails the test run.
std::vector<Engine> engines();

// A fresh, empty database of its own for one test, with db/schema.sql applied (and
// optionally further SQL files from db/, such as the demo or fixture seeds).
class TestDatabase {
  public:
    explicit TestDatabase(Engine engine, const std::vector<std::string>& seed_files = {});
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    Engine engine() const { return engine_; }
    // A full ODBC connection string ("DRIVER=...;...").
    const std::string& connection_string() const { return conn_str_; }
    // The name of an ODBC data source for this database (for EDI.ini's DBSTRING), with the
    // user and password to give next to it. The source is defined in odbc_config_dir(): a
    // child process started with ODBCSYSINI=<that folder> and ODBCINI=<that folder>/odbc.ini
    // finds it (the driver manager of this process reads its own configuration).
    const std::string& dsn() const { return dsn_; }
    const std::filesystem::path& odbc_config_dir() const { return odbc_dir_; }
    const std::string& user() const { return user_; }
    const std::string& password() const { return password_; }
    // A connection of the test's own, for arranging and checking rows.
    platform::odbc::Connection connect() const;
    // Runs an SQL script (statements separated by ";" at the end of a line).
    void run_script(const std::filesystem::path& file) const;

  private:
    Engine engine_;
    std::string conn_str_, dsn_, user_, password_, pg_database_;
    std::filesystem::path dir_, sqlite_file_, odbc_dir_;
};

// A data source that scripts/test defines in the process's own odbc.ini for each engine
// ("EDI_SQLITE", "EDI_PG"), for in-process tests of connecting by data source name.
struct SharedDsn {
    std::string dsn, user, password;
};
SharedDsn shared_dsn(Engine engine);

// Splits an SQL script into statements (";" at the end of a line; "--" comment lines dropped).
std::vector<std::string> split_sql_script(const std::string& text);

// The project's source folder (for db/ and fixtures).
std::filesystem::path source_dir();

// A temporary folder removed with the object.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
};

// Writes bytes to a file (creating its folders).
void write_file(const std::filesystem::path& p, const std::string& bytes);
std::string read_file(const std::filesystem::path& p);

}  // namespace testsupport
