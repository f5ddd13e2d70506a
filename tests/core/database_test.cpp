// The database helpers: connecting by data source name from RUN_ENV, the empty-set flag,
// the column readers and the category-name lookup, on both engines.
#include "core/database.h"

#include <gtest/gtest.h>

#include "core/settings.h"
#include "support/scripted_operator_port.h"
#include "support/test_db.h"

using namespace core;
using platform::odbc::Null;
using platform::odbc::Value;
using testsupport::Engine;

namespace {

// Pads with trailing blanks to 50 bytes, the width these tests give the RUN_ENV fields: "operator"
// has 8 bytes and gets 42 blanks. The argument must not exceed 50 bytes, since the unsigned
// subtraction would wrap round.
std::string fixed50(const std::string& s) { return s + std::string(50 - s.size(), ' '); }

class ConnectTest : public ::testing::TestWithParam<Engine> {
  protected:
    // The port is a fixture member, so the global pointer to it has to be cleared in TearDown
    // before the fixture is destroyed.
    void SetUp() override { platform::set_port(&port_); }
    void TearDown() override {
        platform::set_port(nullptr);
        // RDO_CONN is global and outlives the test; closing it keeps one engine's connection from
        // reaching the next test.
        RDO_CONN.close();
    }
    platform::ScriptedOperatorPort port_;
};

TEST_P(ConnectTest, OpensTheDataSourceNamedInTheSettings) {
    auto dsn = testsupport::shared_dsn(GetParam());
    RUN_ENV.DBSTRING = fixed50(dsn.dsn);
    RUN_ENV.USERID = fixed50(dsn.user);
    RUN_ENV.PASSWD = fixed50(dsn.password);
    EXPECT_EQ(DB_CONNECT(), 0);
    EXPECT_TRUE(RDO_CONN.is_open());
    // The exact comparison also shows that the padding added by fixed50 is gone from every part of
    // the string.
    EXPECT_EQ(CONN_STR, "DSN=" + dsn.dsn + ";UID=" + dsn.user + ";PWD=" + dsn.password + ";");
    EXPECT_TRUE(port_.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Engines, ConnectTest, ::testing::ValuesIn(testsupport::engines()),
                         [](const auto& info) { return testsupport::engine_name(info.param); });

TEST(Connect, ARefusedConnectionShowsTheMessageAndEndsTheProgram) {
    platform::ScriptedOperatorPort port;
    platform::set_port(&port);
    // Holds both a semicolon and a closing brace, so the expected string below must wrap the value
    // in braces and double the inner brace.
    RUN_ENV.DBSTRING = fixed50("EDI_NO;SUCH}SOURCE");
    RUN_ENV.USERID = fixed50("operator");
    RUN_ENV.PASSWD = fixed50("Secret-42");
    EXPECT_THROW(DB_CONNECT(), platform::ProgramEnded);
    // The port is a local, so it is detached before the ASSERT, which could leave the test early.
    platform::set_port(nullptr);
    ASSERT_EQ(port.messages.size(), 1u);
    EXPECT_EQ(port.messages[0].text, "接続エラー");
    EXPECT_EQ(port.messages[0].icon, platform::Icon::None);
    EXPECT_TRUE(port.ended);
    // A value that would end the connection string goes in braces.
    EXPECT_EQ(CONN_STR, "DSN={EDI_NO;SUCH}}SOURCE};UID=operator;PWD=Secret-42;");
}

class HelpersTest : public ::testing::TestWithParam<Engine> {
  protected:
    void SetUp() override {
        db_ = std::make_unique<testsupport::TestDatabase>(GetParam());
        // The helpers take no connection argument and work through this global, while the rows are
        // inserted over a second connection to the same database.
        RDO_CONN = platform::odbc::Connection::open(db_->connection_string());
        auto c = db_->connect();
        c.execute("INSERT INTO \"区分マスタ\" VALUES ('相手先種別', '1', '組立メーカ')");
        c.execute("INSERT INTO \"区分マスタ\" VALUES ('送受信種別', 'R', '受信')");
        c.execute("INSERT INTO \"区分マスタ\" VALUES ('格納モード', ' ', NULL)");
        // The blanks around the name, the numeric 12 and the column left out here are what
        // ColumnReadersTrimAndDefault reads back.
        c.execute(
            "INSERT INTO \"FL1903EDI制御マスタ\" (\"センターコード\", \"センター名\", "
            "\"VMX受信相手先番号\") VALUES ('C001', '  東京センター  ', 12)");
    }
    void TearDown() override { RDO_CONN.close(); }
    std::unique_ptr<testsupport::TestDatabase> db_;
};

TEST_P(HelpersTest, EmptySetFlagFollowsTheLastOpen) {
    SQL_TEXT.set("SELECT * FROM \"区分マスタ\" WHERE \"区分\" = ?", {std::string("無い区分")});
    auto empty = RS_OPEN();
    EXPECT_EQ(RS_EOF, "9");
    empty.close();
    EXPECT_EQ(RS_EOF, "9");  // keeps its value until the next open
    SQL_TEXT.set("SELECT * FROM \"区分マスタ\"");
    auto rows = RS_OPEN();
    EXPECT_EQ(RS_EOF, "0");
}

TEST_P(HelpersTest, ColumnReadersTrimAndDefault) {
    SQL_TEXT.set("SELECT * FROM \"FL1903EDI制御マスタ\"");
    auto rs = RS_OPEN();
    EXPECT_EQ(NVL_TRIM(rs["センター名"], ""), "東京センター");
    EXPECT_EQ(NVL_TRIM(rs["VMX受信相手先番号"], ""), "12");  // a NUMERIC column, not "12.000"
    // The fixture's INSERT leaves this column out, so the default comes back.
    EXPECT_EQ(NVL_TRIM(rs["VMX送信相手先番号"], "0"), "0");
    EXPECT_EQ(NVL_TRIM(Value{std::int64_t{12}}, ""), "12");
    EXPECT_EQ(NVL_TRIM(Value{Null{}}, ""), "");
    EXPECT_EQ(std::get<std::int64_t>(NVL(Value{Null{}}, Value{std::int64_t{0}})), 0);
    // Unlike NVL_TRIM, NVL hands a present value back as it is, blanks included.
    EXPECT_EQ(std::get<std::string>(NVL(Value{std::string(" A ")}, Value{})), " A ");
}

TEST_P(HelpersTest, CategoryNameLookup) {
    EXPECT_EQ(KBN_NAME_GET("相手先種別", "1"), "組立メーカ");
    EXPECT_EQ(KBN_NAME_GET("送受信種別", "1"), "");  // the code exists under another category
    EXPECT_EQ(KBN_NAME_GET("格納モード", " "), "");  // a Null name
    // The whole text is compared as a code and matches no row. Read as SQL, its OR would be true
    // and a name could come back.
    EXPECT_EQ(KBN_NAME_GET("相手先種別", "' OR '1'='1"), "");
    // A failure gives the empty name; the driver's reason goes to the console as one line.
    SQL_TEXT.set(R"(DROP TABLE "区分マスタ")", {});
    // With the table gone the next lookup fails in the driver instead of finding no row, so this
    // has to follow the lookups above.
    DB_EXECUTE();
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(KBN_NAME_GET("相手先種別", "1"), "");
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.rfind("edi_history: 区分マスタ lookup of 相手先種別 1 failed: ", 0), 0u) << err;
    // The message's own prefix names the table from byte 13. Searching from byte 20 skips that
    // mention, so a hit must come from later in the line.
    EXPECT_NE(err.find("区分マスタ", 20), std::string::npos)
        << "the driver names the table: " << err;
    // The first line break is also the last character, which proves there is a single line.
    EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
    RDO_CONN.close();
    EXPECT_EQ(KBN_NAME_GET("相手先種別", "1"), "");
}

TEST_P(HelpersTest, TheCodeSearchOpensItsOwnConnection) {
    // The fixture opens RDO_CONN directly and never calls DB_CONNECT, so the string ADO_RS_OPEN
    // connects with is set here.
    CONN_STR = db_->connection_string();
    SQL_TEXT.set("SELECT \"センターコード\" FROM \"FL1903EDI制御マスタ\"");
    RDO_CONN.close();  // the search does not need the program's connection
    auto rs = ADO_RS_OPEN();
    EXPECT_EQ(RS_EOF, "0");
    EXPECT_EQ(NVL_TRIM(rs["センターコード"], ""), "C001");
}

INSTANTIATE_TEST_SUITE_P(Engines, HelpersTest, ::testing::ValuesIn(testsupport::engines()),
                         [](const auto& info) { return testsupport::engine_name(info.param); });

}  // namespace
