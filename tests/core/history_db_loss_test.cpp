// The database server goes away in the middle of a run: the writer reports "9999" for every
// request, nothing crashes, and after the server is back the next request either works or
// fails cleanly; a new connection works. Runs on a PostgreSQL cluster of its own, so that
// stopping it touches no other test.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "core/database.h"
#include "core/history_writer.h"
#include "support/test_db.h"

namespace fs = std::filesystem;
using namespace core;

namespace {

std::string shell_quote(const std::string& s) { return "'" + s + "'"; }

// A loopback port that nothing listens on right now.
int free_port() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    close(fd);
    return ntohs(a.sin_port);
}

// A private cluster: initdb, start, stop; run as the postgres user when we are root.
class PrivateCluster {
  public:
    explicit PrivateCluster(const fs::path& dir) : data_(dir / "data"), sock_(dir / "sock") {
        bin_ = fs::path(std::getenv("EDI_PG_CTL")).parent_path();
        fs::create_directories(data_);
        fs::create_directories(sock_);
        if (geteuid() == 0) {
            run("chown postgres:postgres " + shell_quote(data_) + " " + shell_quote(sock_), false);
        }
        port_ = free_port();
        ok_ = run(shell_quote(bin_ / "initdb") + " -D " + shell_quote(data_) +
                  " -U postgres -A trust -E UTF8 --locale=C >/dev/null 2>&1") &&
              start();
    }
    ~PrivateCluster() { stop(); }
    bool ok() const { return ok_; }
    bool start() {
        return run(shell_quote(bin_ / "pg_ctl") + " -D " + shell_quote(data_) + " -l " +
                   shell_quote(sock_ / "log") + " -w -o \"-p " + std::to_string(port_) + " -k " +
                   sock_.string() +
                   " -c listen_addresses=127.0.0.1 -c fsync=off\" start >/dev/null");
    }
    void stop() {
        run(shell_quote(bin_ / "pg_ctl") + " -D " + shell_quote(data_) +
            " -m immediate -w stop >/dev/null 2>&1");
    }
    std::string connection_string(const std::string& db) const {
        return "DRIVER={PostgreSQL Unicode};Server=127.0.0.1;Port=" + std::to_string(port_) +
               ";Database=" + db + ";UID=postgres;PWD=;";
    }

  private:
    bool run(const std::string& cmd, bool as_postgres = true) {
        std::string full = (as_postgres && geteuid() == 0)
                               ? "runuser -u postgres -- sh -c " + shell_quote(cmd)
                               : cmd;
        return std::system(full.c_str()) == 0;
    }
    fs::path bin_, data_, sock_;
    int port_ = 0;
    bool ok_ = false;
};

TEST(HistoryWriterDatabaseLoss, ServerStoppedInTheMiddle) {
    if (!std::getenv("EDI_PG_CTL")) {
        if (std::getenv("EDI_REQUIRE_PG")) FAIL() << "scripts/test did not say where pg_ctl is";
        GTEST_SKIP() << "needs the PostgreSQL binaries of scripts/test";
    }
    testsupport::TempDir tmp;
    PrivateCluster cluster(tmp.path());
    ASSERT_TRUE(cluster.ok());
    {
        auto admin = platform::odbc::Connection::open(cluster.connection_string("postgres"));
        admin.execute("CREATE DATABASE edi ENCODING 'UTF8' TEMPLATE template0");
        auto c = platform::odbc::Connection::open(cluster.connection_string("edi"));
        for (const auto& s : testsupport::split_sql_script(
                 testsupport::read_file(testsupport::source_dir() / "db" / "schema.sql"))) {
            c.execute(s);
        }
    }
    RDO_CONN = platform::odbc::Connection::open(cluster.connection_string("edi"));
    HIST_START_REC run{"S", "2", "02", "C002", 0, ""};
    HIST_INSERT_PARENT(run);
    ASSERT_EQ(run.終了コード, "0000");

    cluster.stop();
    HIST_START_REC lost{"S", "2", "02", "C002", 0, ""};
    HIST_INSERT_PARENT(lost);
    EXPECT_EQ(lost.終了コード, "9999");
    BRANCH_START_REC step;
    step.通番 = run.通番;
    HIST_INSERT_BRANCH(step);
    EXPECT_EQ(step.RESULT, "9999");
    HIST_END_REC end;
    end.通番 = run.通番;
    HIST_UPDATE_END(end);
    EXPECT_EQ(end.RESULT, "9999");

    ASSERT_TRUE(cluster.start());
    HIST_START_REC after{"S", "2", "02", "C002", 0, ""};
    HIST_INSERT_PARENT(after);  // the old connection may be dead: a clean failure is fine
    EXPECT_TRUE(after.終了コード == "0000" || after.終了コード == "9999") << after.終了コード;

    RDO_CONN = platform::odbc::Connection::open(cluster.connection_string("edi"));
    HIST_START_REC fresh{"S", "2", "02", "C002", 0, ""};
    HIST_INSERT_PARENT(fresh);
    EXPECT_EQ(fresh.終了コード, "0000");
    EXPECT_EQ(fresh.通番, after.終了コード == "0000" ? 3 : 2);
    RDO_CONN.close();
}

}  // namespace
