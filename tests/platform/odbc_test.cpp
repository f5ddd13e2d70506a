// The ODBC wrapper against the real drivers: typed values and Japanese names round-trip,
// Null stays visible, failures carry the SQLSTATE and never the password.
#include "platform/odbc.h"

#include <gtest/gtest.h>

#include <set>

#include "support/test_db.h"

using namespace platform::odbc;
using testsupport::Engine;

// Runs each TEST_P once per engine, on a table that SetUp creates through conn_. The tests write
// rows with bound parameters, read them back through a ResultSet and compare the typed value or
// its text form. CREATE TABLE has no IF NOT EXISTS, so each test needs a database that does not
// hold this table yet.
class OdbcTest : public ::testing::TestWithParam<Engine> {
  protected:
    void SetUp() override {
        db_ = std::make_unique<testsupport::TestDatabase>(GetParam());
        conn_ = db_->connect();
        conn_.execute(
            "CREATE TABLE \"試験表\" (\"番号\" INTEGER PRIMARY KEY, \"名称\" VARCHAR(2000), "
            "\"金額\" DOUBLE PRECISION, \"日付\" DATE, \"時刻\" TIME, \"数\" NUMERIC(10, 3))");
    }
    std::unique_ptr<testsupport::TestDatabase> db_;
    // Declared after db_ so that it is destroyed first: the connection goes before the database
    // object it came from.
    Connection conn_;
};

TEST_P(OdbcTest, TypedValuesAndJapaneseTextRoundTrip) {
    std::string long_text(1500, 'x');
    // 1505 characters in all, which fits the 2000 the column declares; the wide ones come last, so
    // a text cut short would lose them.
    long_text += "㈱髙橋①～";
    conn_.execute("INSERT INTO \"試験表\" VALUES (?, ?, ?, ?, ?, ?)",
                  {std::int64_t{1}, long_text, 1234.5, Date{2026, 12, 18}, Time{23, 59, 58}, 12.0});
    // Only the key is given, so the other columns of this row are Null.
    conn_.execute("INSERT INTO \"試験表\" (\"番号\") VALUES (?)", {std::int64_t{2}});

    ResultSet rs = conn_.query("SELECT * FROM \"試験表\" ORDER BY \"番号\"");
    ASSERT_FALSE(rs.eof());
    EXPECT_EQ(std::get<std::int64_t>(rs["番号"]), 1);
    EXPECT_EQ(std::get<std::string>(rs["名称"]), long_text);
    EXPECT_DOUBLE_EQ(std::get<double>(rs["金額"]), 1234.5);
    EXPECT_EQ(std::get<Date>(rs["日付"]), (Date{2026, 12, 18}));
    EXPECT_EQ(std::get<Time>(rs["時刻"]), (Time{23, 59, 58}));
    // The column has three decimals, yet the text form shows no trailing zeros.
    EXPECT_EQ(to_text(rs["数"]), "12");
    rs.move_next();
    ASSERT_FALSE(rs.eof());
    EXPECT_TRUE(is_null(rs["名称"]));
    EXPECT_TRUE(is_null(rs["日付"]));
    EXPECT_TRUE(is_null(rs["数"]));
    rs.move_next();
    EXPECT_TRUE(rs.eof());
}

TEST_P(OdbcTest, ParametersAreDataNotSql) {
    // The leading quote would end a literal if the text were pasted into the SQL. As a parameter
    // it is stored as it stands, and the query below finds it only if the table still exists.
    const std::string hostile = "'; DROP TABLE \"試験表\"; --";
    conn_.execute("INSERT INTO \"試験表\" (\"番号\", \"名称\") VALUES (?, ?)",
                  {std::int64_t{7}, hostile});
    ResultSet rs = conn_.query("SELECT \"名称\" FROM \"試験表\" WHERE \"名称\" = ?", {hostile});
    ASSERT_FALSE(rs.eof());
    EXPECT_EQ(to_text(rs["名称"]), hostile);
}

TEST_P(OdbcTest, DateParameterComparesAsADate) {
    for (int d : {16, 17, 18}) {
        conn_.execute("INSERT INTO \"試験表\" (\"番号\", \"日付\") VALUES (?, ?)",
                      {std::int64_t{d}, Date{2026, 12, d}});
    }
    ResultSet rs = conn_.query("SELECT COUNT(*) AS \"件数\" FROM \"試験表\" WHERE \"日付\" >= ?",
                               {Date{2026, 12, 17}});
    // Of the 16th, 17th and 18th, the bound itself and the day after it match.
    EXPECT_EQ(to_int64(rs["件数"]), 2);
}

TEST_P(OdbcTest, FailuresCarrySqlState) {
    conn_.execute("INSERT INTO \"試験表\" (\"番号\") VALUES (1)");
    try {
        // The same key again breaks the primary key. No transaction is open, so the failed
        // statement does not hold up those that follow.
        conn_.execute("INSERT INTO \"試験表\" (\"番号\") VALUES (1)");
        FAIL() << "a duplicate key was accepted";
    } catch (const Error& e) {
        EXPECT_TRUE(e.is_constraint_violation())
            << e.sqlstate() << " " << e.native_error() << " " << e.what();
    }
    try {
        conn_.query("SELECT \"番号\" FROM \"無い表\"");
        FAIL() << "an unknown column was accepted";
    } catch (const Error& e) {
        // Other failures carry an SQLSTATE too, but must not pass for a constraint violation, or a
        // caller would take a missing table for a duplicate key.
        EXPECT_FALSE(e.sqlstate().empty());
        EXPECT_FALSE(e.is_constraint_violation());
    }
    ResultSet rs = conn_.query("SELECT \"番号\" FROM \"試験表\"");
    // The table has this column but the query did not select it: asking for it throws instead of
    // giving Null.
    EXPECT_THROW(rs["名称"], Error);
}

INSTANTIATE_TEST_SUITE_P(Engines, OdbcTest, ::testing::ValuesIn(testsupport::engines()),
                         [](const auto& info) { return testsupport::engine_name(info.param); });

TEST(OdbcConnect, RefusedConnectionKeepsThePasswordOutOfTheMessage) {
    try {
        // The password is part of the connection string, so an error text that quoted the string
        // would show it.
        Connection::open("DSN=EDI_NO_SUCH_SOURCE;UID=operator;PWD=Secret-Pw-42;");
        FAIL() << "an unknown data source was accepted";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()).find("Secret-Pw-42"), std::string::npos) << e.what();
        EXPECT_FALSE(e.sqlstate().empty());
    }
}

TEST(OdbcConnect, ValuesThatWouldEndTheConnectionStringAreBraced) {
    EXPECT_EQ(quote_connection_value("plain"), "plain");
    EXPECT_EQ(quote_connection_value("a;b"), "{a;b}");
    // A closing brace inside the value is doubled, since a single one would end the braced part
    // early: x}y becomes {x}}y}.
    EXPECT_EQ(quote_connection_value("x}y"), "{x}}y}");
    EXPECT_EQ(quote_connection_value(""), "");
}

TEST(OdbcValue, TextForms) {
    EXPECT_EQ(to_text(Value{std::int64_t{12}}), "12");
    EXPECT_EQ(to_text(Value{12.0}), "12");
    EXPECT_EQ(to_text(Value{1.25}), "1.25");
    EXPECT_EQ(to_text(Value{Date{2026, 1, 2}}), "2026/01/02");
    EXPECT_EQ(to_text(Value{Time{9, 5, 0}}), "09:05:00");
    EXPECT_EQ(to_text(Value{Null{}}), "");
    EXPECT_EQ(to_int64(Value{std::string("41")}), 41);
    // The whole text must be a number: "4x" throws and is not read as 4.
    EXPECT_THROW(to_int64(Value{std::string("4x")}), Error);
}

// Every column type the tables use, Null parameters of each type, and texts far longer than
// one read of the driver, with double-byte and four-byte characters across every boundary.
TEST_P(OdbcTest, EveryColumnTypeAndLongTextsReadBack) {
    conn_.execute(
        "CREATE TABLE \"型表\" (\"整数\" INTEGER, \"小整数\" SMALLINT, \"長整数\" BIGINT, "
        "\"固定\" CHAR(4), \"可変\" VARCHAR(10), \"長文\" TEXT, \"数値\" NUMERIC(12, 2), "
        "\"日付\" DATE, \"時刻\" TIME)");
    std::string long_text;
    // 400 rounds of a three-byte, a one-byte and a four-byte character give 3200 bytes of UTF-8,
    // or 1600 UTF-16 units, as 𠮷 takes a surrogate pair.
    for (int i = 0; i < 1200; ++i) long_text += (i % 3 == 0) ? "漢" : (i % 3 == 1) ? "a" : "𠮷";
    // The integers include the lowest values of their columns. 9007199254740993 is 2^53 + 1, which
    // a double cannot hold, so a detour through double would change it.
    conn_.execute("INSERT INTO \"型表\" VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                  {std::int64_t{-2147483647 - 1}, std::int64_t{-32768},
                   std::int64_t{9007199254740993}, std::string("ab"), std::string(""), long_text,
                   std::string("1234567890.25"), Date{1999, 1, 31}, Time{0, 0, 0}});
    conn_.execute("INSERT INTO \"型表\" VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                  {Null{}, Null{}, Null{}, Null{}, Null{}, Null{}, Null{}, Null{}, Null{}});

    ResultSet rs = conn_.query("SELECT * FROM \"型表\" ORDER BY \"整数\"");
    ASSERT_FALSE(rs.eof());
    if (is_null(rs["整数"])) rs.move_next();  // engines differ in where Null sorts
    ASSERT_FALSE(rs.eof());
    EXPECT_EQ(to_int64(rs["整数"]), -2147483648LL);
    EXPECT_EQ(to_int64(rs["小整数"]), -32768);
    EXPECT_EQ(to_int64(rs["長整数"]), 9007199254740993LL);
    // CHAR(4) may come back padded with spaces, so only the two characters written are compared.
    EXPECT_EQ(to_text(rs["固定"]).substr(0, 2), "ab");
    EXPECT_EQ(to_text(rs["可変"]), "");
    EXPECT_FALSE(is_null(rs["可変"])) << "an empty text is no Null";
    EXPECT_EQ(to_text(rs["長文"]), long_text);
    EXPECT_EQ(to_text(rs["数値"]), "1234567890.25");
    EXPECT_EQ(std::get<Date>(rs["日付"]), (Date{1999, 1, 31}));
    EXPECT_EQ(std::get<Time>(rs["時刻"]), (Time{0, 0, 0}));

    ResultSet nulls = conn_.query("SELECT * FROM \"型表\" WHERE \"整数\" IS NULL");
    ASSERT_FALSE(nulls.eof());
    for (std::size_t i = 0; i < nulls.column_count(); ++i) {
        EXPECT_TRUE(is_null(nulls.at(i))) << nulls.column_name(i);
    }
}

// Text that is not well-formed UTF-8 (a surrogate's code, a code above Unicode, a stray
// byte) goes to the driver as U+FFFD, never as broken UTF-16.
TEST_P(OdbcTest, BrokenUtf8TextIsStoredAsReplacementCharacters) {
    // ED A0 80 would decode to U+D800 and F7 BF BF BF to 0x1FFFFF, while FF starts no sequence.
    // Each broken sequence becomes one U+FFFD as a whole, not one per byte.
    const std::string broken =
        "a\xED\xA0\x80"
        "b\xF7\xBF\xBF\xBF"
        "c\xFF";
    conn_.execute("INSERT INTO \"試験表\" (\"番号\", \"名称\") VALUES (?, ?)",
                  {std::int64_t{1}, broken});
    ResultSet rs = conn_.query("SELECT \"名称\" FROM \"試験表\"");
    ASSERT_FALSE(rs.eof());
    EXPECT_EQ(to_text(rs["名称"]),
              "a\xEF\xBF\xBD"
              "b\xEF\xBF\xBD"
              "c\xEF\xBF\xBD");
}

// Rows come in blocks: every row of a set far longer than one block reads back its own
// values, Nulls included, in order.
TEST_P(OdbcTest, EveryRowOfALongSetReadsBackItsOwnValues) {
    // One transaction holds all 1500 inserts, so they are not committed one by one.
    conn_.begin();
    for (int i = 1; i <= 1500; ++i) {
        // Every seventh row is Null except for its key, so Nulls fall at changing places in a
        // block.
        const bool null_row = i % 7 == 0;
        // The values follow from i with different periods, so a value taken from another row shows
        // up. Row 8 gets 8.5, 2008-09-09, 08:08:56 and "8.25". Days stay within 1 to 28, valid in
        // every month.
        conn_.execute(
            "INSERT INTO \"試験表\" VALUES (?, ?, ?, ?, ?, ?)",
            {std::int64_t{i}, null_row ? Value(Null{}) : Value("名" + std::to_string(i)),
             null_row ? Value(Null{}) : Value(i + 0.5),
             null_row ? Value(Null{}) : Value(Date{2000 + i % 30, 1 + i % 12, 1 + i % 28}),
             null_row ? Value(Null{}) : Value(Time{i % 24, i % 60, (i * 7) % 60}),
             null_row ? Value(Null{}) : Value(std::to_string(i) + ".25")});
    }
    conn_.commit();
    ResultSet rs = conn_.query(
        "SELECT \"番号\", \"名称\", \"金額\", \"日付\", \"時刻\", \"数\" FROM \"試験表\" ORDER BY "
        "\"番号\"");
    int i = 0;
    for (; !rs.eof(); rs.move_next()) {
        ++i;
        ASSERT_EQ(to_int64(rs["番号"]), i);
        if (i % 7 == 0) {
            // Starts at 1 because column 0 is the key, which is set in every row.
            for (std::size_t c = 1; c < rs.column_count(); ++c) {
                EXPECT_TRUE(is_null(rs.at(c))) << i << " " << rs.column_name(c);
            }
            continue;
        }
        EXPECT_EQ(to_text(rs["名称"]), "名" + std::to_string(i));
        EXPECT_DOUBLE_EQ(std::get<double>(rs["金額"]), i + 0.5);
        EXPECT_EQ(std::get<Date>(rs["日付"]), (Date{2000 + i % 30, 1 + i % 12, 1 + i % 28}));
        EXPECT_EQ(std::get<Time>(rs["時刻"]), (Time{i % 24, i % 60, (i * 7) % 60}));
        EXPECT_EQ(to_text(rs["数"]), std::to_string(i) + ".25");
    }
    // The loop would also end quietly on a set cut short; the count catches that.
    EXPECT_EQ(i, 1500);
}

// A value longer than its column's declared size (SQLite keeps whatever is written; an
// expression's size is the driver's guess) is read whole, wherever it falls in a block: a
// block's first and last rows, rows side by side, two in one row, the set's first and last.
TEST_P(OdbcTest, ValuesLongerThanTheirDeclaredSizeAreReadWhole) {
    std::string long_text;
    // 350 times 髙 and 350 times 𠮷x make 1050 characters, within the 2000 the test table declares
    // but far beyond the 4 of the narrow table below.
    for (int i = 0; i < 700; ++i) long_text += (i % 2 == 0) ? "髙" : "𠮷x";
    // The rows lie on both sides of 256 and 512, with neighbours such as 300 and 301 next to each
    // other.
    const std::set<int> long_rows = {1, 2, 255, 256, 257, 300, 301, 511, 512, 513, 600};
    const auto name_of = [&](int i) {
        // The row number at the end tells the long texts apart, so one row's text cannot pass for
        // another's.
        return long_rows.count(i) ? long_text + std::to_string(i) : "短" + std::to_string(i);
    };
    conn_.begin();
    for (int i = 1; i <= 600; ++i) {
        conn_.execute("INSERT INTO \"試験表\" (\"番号\", \"名称\") VALUES (?, ?)",
                      {std::int64_t{i}, name_of(i)});
    }
    conn_.commit();
    // The cast has no length, so the result column does not carry the declared 2000.
    const std::string cast =
        GetParam() == Engine::SQLite ? "\"名称\"" : "CAST(\"名称\" AS VARCHAR)";
    if (GetParam() == Engine::SQLite) {
        conn_.execute(
            "CREATE TABLE \"狭表\" (\"番号\" INTEGER, \"名称\" VARCHAR(4), \"日付\" DATE)");
        conn_.execute("INSERT INTO \"狭表\" SELECT \"番号\", \"名称\", NULL FROM \"試験表\"");
        // SQLite does not enforce the column type, so a DATE column takes this text. Row 301 now
        // has two long values, row 302 only this one.
        conn_.execute("UPDATE \"狭表\" SET \"日付\" = ? WHERE \"番号\" IN (301, 302, 512)",
                      {long_text});
        // A real date right after two long texts must still come back as a Date.
        conn_.execute("UPDATE \"狭表\" SET \"日付\" = '2024-06-01' WHERE \"番号\" = 303");
    }
    const std::string table = GetParam() == Engine::SQLite ? "\"狭表\"" : "\"試験表\"";
    ResultSet rs = conn_.query("SELECT \"番号\", " + cast + " AS \"名称\", \"日付\" FROM " + table +
                               " ORDER BY \"番号\"");
    int i = 0;
    for (; !rs.eof(); rs.move_next()) {
        ++i;
        ASSERT_EQ(to_int64(rs["番号"]), i);
        EXPECT_EQ(to_text(rs["名称"]), name_of(i)) << i;
        // The other engines read the first table, whose date column was never filled, so the
        // checks below are for SQLite only.
        if (GetParam() != Engine::SQLite) continue;
        if (i == 301 || i == 302 || i == 512) {
            EXPECT_EQ(to_text(rs["日付"]), long_text) << i;
        } else if (i == 303) {
            EXPECT_EQ(std::get<Date>(rs["日付"]), (Date{2024, 6, 1}));
        } else {
            EXPECT_TRUE(is_null(rs["日付"])) << i;
        }
    }
    EXPECT_EQ(i, 600);
}

// Bytes that are no UTF-8, which SQLite keeps as they were written into a text column, read
// back as U+FFFD: the program's text is always well-formed.
TEST(OdbcSqlite, BrokenBytesInTheDatabaseReadBackAsReplacementCharacters) {
    testsupport::TestDatabase db(Engine::SQLite);
    Connection c = db.connect();
    c.execute("CREATE TABLE \"生表\" (\"名称\" VARCHAR(20))");
    // The bytes are a, FF, b and the three bytes of 漢; only the FF is replaced, and the text after
    // it survives.
    c.execute("INSERT INTO \"生表\" VALUES (CAST(X'61FF62E6BCA2' AS TEXT))");
    // The first two bytes of a three-byte character: the cut sequence gives one U+FFFD, not two.
    c.execute("INSERT INTO \"生表\" VALUES (CAST(X'E6BC' AS TEXT))");
    // SQLite compares text by its stored bytes by default, so the row starting with 61 comes
    // before the one starting with E6.
    ResultSet rs = c.query("SELECT \"名称\" FROM \"生表\" ORDER BY \"名称\"");
    ASSERT_FALSE(rs.eof());
    EXPECT_EQ(to_text(rs["名称"]),
              "a\xEF\xBF\xBD"
              "b漢");
    rs.move_next();
    ASSERT_FALSE(rs.eof());
    EXPECT_EQ(to_text(rs["名称"]), "\xEF\xBF\xBD");
}
