// The format masters: loading item layouts through the real ODBC path (group lengths,
// broken layouts), the message-group and format lookups, and the finds of a layout.
#include "conversion/format_master.h"

#include <gtest/gtest.h>

#include "core/database.h"
#include "support/test_db.h"

namespace conversion {
namespace {

using testsupport::Engine;
using testsupport::TestDatabase;
using Value = platform::odbc::Value;
using platform::odbc::Null;

// One item row: level, 属性, 長さ, 小数部長さ, 繰返し数, and optionally 項目№ and マルチ明細番号.
struct Row {
    int level;
    const char* attr;
    int length;
    int decimals = 0;
    int repeat = 0;
    int item_no = 0;
    // A null pointer is stored as a database NULL by insert() and becomes "0" in table(), the same
    // value a load gives for a missing number.
    const char* multi = nullptr;
};

// The loaders take no connection as an argument and read through core::RDO_CONN, so each test
// points that global at a database of its own, once for every engine.
class LayoutLoad : public testing::TestWithParam<Engine> {
  protected:
    void SetUp() override {
        db_ = std::make_unique<TestDatabase>(GetParam());
        core::RDO_CONN = platform::odbc::Connection::open(db_->connection_string());
    }
    // Runs before the fixture's members are destroyed, so the global connection is closed while
    // its database still exists.
    void TearDown() override { core::RDO_CONN.close(); }

    // Serial numbers restart at 1 on each call and follow the order of the list. A second call for
    // the same kind would use the same numbers again, so rows of an earlier call have to be
    // deleted first.
    void insert(const std::string& kind, const std::vector<Row>& rows) {
        auto c = db_->connect();
        int serial = 0;
        for (const auto& r : rows) {
            ++serial;
            // Position and name are stored with blanks around them, so that the load has something
            // to trim.
            c.execute(
                "INSERT INTO \"FL1903レコードフォーマット情報マスタ\" (\"フォーマット種別\","
                " \"情報区分コード\", \"BPID\", \"項目通番\", \"対応項目通番\", \"レベル番号\","
                " \"項目№\", \"項目位置\", \"項目名称\", \"属性\", \"長さ\", \"小数部長さ\","
                " \"マルチ明細番号\", \"繰返し数\") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                "?)",
                {kind, std::string("1234"), std::string("BPID0001"), std::int64_t{serial},
                 std::int64_t{serial}, std::int64_t{r.level}, std::int64_t{r.item_no},
                 std::string(" 1 "), std::string(" 名称 "), std::string(r.attr),
                 std::int64_t{r.length}, std::int64_t{r.decimals},
                 r.multi ? Value(std::string(r.multi)) : Value(Null{}), std::int64_t{r.repeat}});
        }
    }

    std::unique_ptr<TestDatabase> db_;
};

TEST_P(LayoutLoad, ComputesTheLengthOfOneOccurrenceOfEveryGroup) {
    // The 999 stored for each group must be replaced by the sum of its members. Group B is 4 + 6 =
    // 10. Group A is 6 for the "9" item, whose decimals cost one place beyond its length of 5,
    // plus 2 * 10 for B and 3 for the last member, which makes 29. A's own repeat of 3 isn't
    // multiplied in, as the length is that of one occurrence.
    insert("E", {{0, "X", 10},
                 {0, "M", 999, 0, 3},
                 {1, "9", 5, 2},
                 {1, "M", 999, 0, 2, 0, " 12 "},
                 {2, "X", 4},
                 {2, "K", 6},
                 {1, "X", 3},
                 {0, "X", 8}});
    ItemTable t;
    bool sound = false;
    ASSERT_TRUE(ITEM_LAYOUT_LOAD("E", "1234", "BPID0001", t, sound));
    EXPECT_TRUE(sound) << t.layout_error();
    ASSERT_EQ(t.count(), 8);
    EXPECT_EQ(t(2).長さ, 29);  // group A
    EXPECT_EQ(t(4).長さ, 10);  // group B
    EXPECT_EQ(t(1).長さ, 10);
    EXPECT_EQ(t(4).マルチ明細番号, "12");
    EXPECT_EQ(t(2).マルチ明細番号, "0");  // no value
    EXPECT_EQ(t(1).項目位置, "1");
    EXPECT_EQ(t(1).項目名称, "名称");
    // A class with blanks after it finds the same rows.
    ItemTable again;
    EXPECT_TRUE(ITEM_LAYOUT_LOAD("E", "1234", "BPID0001  ", again, sound));
    // No "L" rows were inserted, and finding no rows is a false return, apart from the soundness
    // flag.
    EXPECT_FALSE(ITEM_LAYOUT_LOAD("L", "1234", "BPID0001", again, sound));
}

// The second inner group must start its sum afresh once the first has closed, and both must count
// in the outer one.
TEST_P(LayoutLoad, SiblingGroupsAndZeroRepeats) {
    insert("E", {{0, "M", 0, 0, 0},  // repeat 0 counts once
                 {1, "M", 0, 0, 2},
                 {2, "X", 3},
                 {1, "M", 0, 0, 4},
                 {2, "9", 2, 1},
                 {1, "X", 1}});
    ItemTable t;
    bool sound = false;
    ASSERT_TRUE(ITEM_LAYOUT_LOAD("E", "1234", "BPID0001", t, sound));
    EXPECT_TRUE(sound) << t.layout_error();
    EXPECT_EQ(t(2).長さ, 3);
    // Length 2 with decimals takes 3 places, by the same rule as above.
    EXPECT_EQ(t(4).長さ, 3);
    EXPECT_EQ(t(1).長さ, 3 * 2 + 3 * 4 + 1);
}

struct BrokenCase {
    const char* name;
    std::vector<Row> rows;
};

// The rows exist, so the load itself returns true; the fault shows in the flag and in the error
// text. The flag starts as true so that the load has to clear it.
TEST_P(LayoutLoad, FindsBrokenLayouts) {
    // In LevelJump the level-2 row follows a plain item, so no group is open for it at level 1. In
    // Overflow one inner occurrence is 100 long, and 100 * 2000000000 is far beyond 32 bits.
    const std::vector<BrokenCase> cases = {
        {"FirstRowNotAtLevel0", {{1, "X", 1}}},
        {"LevelJump", {{0, "M", 0, 0, 2}, {1, "X", 1}, {2, "X", 1}}},
        {"MemberAfterItsGroupClosed", {{0, "M", 0, 0, 2}, {1, "X", 1}, {0, "X", 1}, {1, "X", 1}}},
        {"GroupAsLastRow", {{0, "X", 1}, {0, "M", 0, 0, 2}}},
        {"GroupWithoutMembers", {{0, "M", 0, 0, 2}, {0, "X", 1}}},
        {"Overflow", {{0, "M", 0, 0, 2}, {1, "M", 0, 0, 2000000000}, {2, "X", 100}}},
    };
    for (const auto& c : cases) {
        auto conn = db_->connect();
        // All cases share one class and BPID, so rows left from the previous case would join this
        // layout.
        conn.execute("DELETE FROM \"FL1903レコードフォーマット情報マスタ\"");
        insert("E", c.rows);
        ItemTable t;
        bool sound = true;
        ASSERT_TRUE(ITEM_LAYOUT_LOAD("E", "1234", "BPID0001", t, sound)) << c.name;
        EXPECT_FALSE(sound) << c.name;
        EXPECT_FALSE(t.layout_error().empty()) << c.name;
    }
    // A required column without a value.
    auto conn = db_->connect();
    conn.execute("DELETE FROM \"FL1903レコードフォーマット情報マスタ\"");
    insert("E", {{0, "X", 1}});
    // insert() binds a number for the repeat count in every row, so the NULL has to be put in
    // afterwards.
    conn.execute("UPDATE \"FL1903レコードフォーマット情報マスタ\" SET \"繰返し数\" = NULL");
    ItemTable t;
    bool sound = true;
    ASSERT_TRUE(ITEM_LAYOUT_LOAD("E", "1234", "BPID0001", t, sound));
    EXPECT_FALSE(sound);
}

TEST_P(LayoutLoad, MessageGroupAndFormatLookups) {
    auto c = db_->connect();
    // The partner code is stored without trailing blanks and the own company with them, so one
    // lookup covers both ways of storing.
    c.execute(
        "INSERT INTO \"FL1916メッセージグループ情報マスタ\" (\"相手先コード\", \"自社コード\","
        " \"情報区分\", \"BPID\", \"格納モード\", \"発信者コード\") VALUES (?, ?, ?, ?, ?, ?)",
        {std::string("PARTNER"), std::string("OWN001      "), std::string("1234"),
         std::string("BPID0001"), std::string(" "), std::string("送信者 ")});
    c.execute(
        "INSERT INTO \"FL1902フォーマット情報マスタ\" (\"情報区分コード\", \"BPID\", "
        "\"格納モード\","
        " \"XML文字コード\") VALUES (?, ?, ?, ?)",
        {std::string("1234"), std::string("BPID0001"), std::string(" "), std::string("U")});
    MESSAGE_GROUP_REC g;
    // The line's fields carry their blanks; the stored codes may or may not.
    ASSERT_TRUE(MESSAGE_GROUP_LOOKUP("PARTNER     ", "OWN001      ", "1234", g));
    EXPECT_EQ(g.BPID, "BPID0001");
    // A single blank is a value here and must come back as it is, not trimmed to an empty string.
    EXPECT_EQ(g.格納モード, " ");
    EXPECT_EQ(g.発信者コード, "送信者 ");  // as stored
    EXPECT_EQ(g.受信者コード, "");         // no value
    // The partner and class still match, so this fails on the own company alone.
    EXPECT_FALSE(MESSAGE_GROUP_LOOKUP("PARTNER     ", "OWN002      ", "1234", g));

    FORMAT_INFO_REC f;
    ASSERT_TRUE(FORMAT_INFO_LOOKUP("1234", "BPID0001", f));
    EXPECT_EQ(f.格納モード, " ");
    EXPECT_EQ(f.XML文字コード, "U");
    // The column was left out of the insert, and a missing value reads as an empty string.
    EXPECT_EQ(f.様式識別, "");
    EXPECT_FALSE(FORMAT_INFO_LOOKUP("1234", "OTHER", f));
}

INSTANTIATE_TEST_SUITE_P(Engines, LayoutLoad, testing::ValuesIn(testsupport::engines()),
                         [](const auto& info) { return testsupport::engine_name(info.param); });

// ---- Finds on a table built in memory -------------------------------------------------------

ItemTable table(const std::vector<Row>& rows) {
    // Builds the table without a database. The decimals and repeat of a row aren't carried over,
    // so they have no effect on these finds.
    ItemTable t;
    int serial = 0;
    for (const auto& r : rows) {
        FORMAT_ITEM_REC e;
        e.項目通番 = ++serial;
        e.レベル番号 = r.level;
        e.属性 = r.attr;
        e.長さ = r.length;
        e.項目No = r.item_no;
        e.マルチ明細番号 = r.multi ? r.multi : "0";
        t.push_back(e);
    }
    t.finish_load();
    return t;
}

// Positions count from 1, and a start of 0 means the first row. The search looks at the start row
// itself, skips deeper rows and gives up at a shallower one, which keeps a search for a member
// inside its group.
TEST(Finds, ItemFindPassesOverDeeperLevelsAndStopsAtALowerOne) {
    ItemTable t = table({{0, "X", 1, 0, 0, 1},
                         {0, "M", 0, 0, 2, 0, "1"},
                         {1, "X", 1, 0, 0, 2},
                         {1, "M", 0, 0, 2, 0, "2"},
                         {2, "X", 1, 0, 0, 3},
                         {1, "X", 1, 0, 0, 4},
                         {0, "X", 1, 0, 0, 5}});
    std::int32_t idx = 0;
    EXPECT_EQ(CII_ITEM_FIND(t, idx, 5, 0), 1);
    EXPECT_EQ(idx, 7);
    idx = 3;
    EXPECT_EQ(CII_ITEM_FIND(t, idx, 4, 1), 1);  // passes over the level-2 member
    EXPECT_EQ(idx, 6);
    idx = 3;
    EXPECT_EQ(CII_ITEM_FIND(t, idx, 5, 1), 0);  // stops at row 7, level 0
    // A find that stops at a shallower row leaves the caller's position where it was.
    EXPECT_EQ(idx, 3);
    idx = 0;
    EXPECT_EQ(CII_ITEM_FIND(t, idx, 3, 1), 0);  // row 1 is of a lower level
    // Even a failed find turns a start of 0 into 1.
    EXPECT_EQ(idx, 1);
    idx = 6;
    EXPECT_EQ(CII_ITEM_FIND(t, idx, 4, 1), 1);  // the same entry matches again
    EXPECT_EQ(idx, 6);
    // A start beyond the seven rows is answered with 0, not read.
    idx = 99;
    EXPECT_EQ(CII_ITEM_FIND(t, idx, 1, 0), 0);
}

// The fourth argument chooses between matching by number (1) and taking the first group at the
// level (0). Numbers are compared by value, so "012" answers to 12.
TEST(Finds, GroupFindByNumberAndLetter) {
    ItemTable t = table({{0, "M", 0, 0, 2, 0, "A"},
                         {1, "X", 1},
                         {0, "M", 0, 0, 2, 0, "012"},
                         {1, "M", 0, 0, 2, 0, "12"},
                         {2, "X", 1},
                         {0, "M", 0, 0, 2, 0, "12"},
                         {1, "X", 1}});
    std::int32_t idx = 0;
    EXPECT_EQ(CII_GROUP_FIND(t, idx, 0, 1, 12), 1);
    EXPECT_EQ(idx, 3);  // "012", not "A", and not the nested "12"
    idx = 4;
    // Row 4 also has the number 12 but lies at level 1, so the search at level 0 goes on to row 6.
    EXPECT_EQ(CII_GROUP_FIND(t, idx, 0, 1, 12), 1);
    EXPECT_EQ(idx, 6);
    idx = 0;
    EXPECT_EQ(CII_GROUP_FIND(t, idx, 0, 0, 0), 1);
    EXPECT_EQ(idx, 1);
    idx = 0;
    EXPECT_EQ(CII_GROUP_FIND(t, idx, 0, 1, 0), 0);  // "A" has no number
    idx = 2;
    // The search runs forward only: from row 2 the "A" in row 1 is already behind it.
    EXPECT_EQ(CII_GROUP_FIND_LETTER(t, idx, 0, 'A'), 0);
    idx = 1;
    EXPECT_EQ(CII_GROUP_FIND_LETTER(t, idx, 0, 'A'), 1);
    EXPECT_EQ(idx, 1);
}

// Returns the place found, not a 1 as the other finds do, and 0 when there is none, also on an
// empty table. Serial number and position are equal in this table.
TEST(Finds, LocalItemFind) {
    ItemTable empty;
    EXPECT_EQ(LOCAL_ITEM_FIND(empty, 1), 0);
    ItemTable t = table({{0, "X", 1}, {0, "X", 1}});
    EXPECT_EQ(LOCAL_ITEM_FIND(t, 2), 2);
    EXPECT_EQ(LOCAL_ITEM_FIND(t, 3), 0);
}

// Blanks between digits are skipped, so " 12 3abc" is 123, and leading_integer drops the fraction.
// Rounding takes an exact half to the even neighbour: 12.5 gives 12 but 13.5 gives 14. Text
// without a number is 0 for leading_integer, while group_number_of returns no value, so that a
// letter group isn't taken for group 0.
TEST(Numbers, LeadingNumbers) {
    EXPECT_EQ(leading_integer(" 12 3abc"), 123);
    EXPECT_EQ(leading_integer("-0001.50"), -1);
    EXPECT_EQ(leading_integer("abc"), 0);
    EXPECT_EQ(leading_integer(""), 0);
    EXPECT_EQ(leading_number_rounded("12.5"), 12);
    EXPECT_EQ(leading_number_rounded("13.5"), 14);
    EXPECT_EQ(leading_number_rounded("12.51"), 13);
    EXPECT_EQ(group_number_of("012"), 12);
    EXPECT_EQ(group_number_of("A"), std::nullopt);
    EXPECT_EQ(group_number_of(""), std::nullopt);
}

}  // namespace
}  // namespace conversion
