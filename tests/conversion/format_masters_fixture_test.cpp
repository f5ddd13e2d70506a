// The fixture format masters load on every engine and hold together: each "E" row has its
// "L" row and back, the local positions follow from the lengths as the loader computes them,
// and the rows cover every attribute, tag form, storage mode and character set.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/test_db.h"

namespace {

using platform::odbc::to_int64;
using platform::odbc::to_text;

// One master row. The position and the multi number are trimmed, but attr is kept as read, so
// tests such as attr == "M" only match a stored value without padding.
struct Row {
    std::int64_t serial, corresponding, level, item_no, length, decimals, repeat;
    std::string position, attr, multi;
};

using Layout = std::vector<Row>;

// Cuts blanks only, not tabs or line ends. For a string of blanks the first erase takes
// everything, and the second then gets npos + 1, which is 0, on an empty string.
std::string trim(std::string s) {
    s.erase(0, s.find_first_not_of(' '));
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

class FormatMasters : public ::testing::TestWithParam<testsupport::Engine> {
  protected:
    FormatMasters() : db_(GetParam(), {"db/fixtures/format_masters.sql"}), conn_(db_.connect()) {}

    // Answers an empty layout when the format has no rows of that kind. The order by serial
    // matters to walk, which expects the members of a group right after the group's own row.
    Layout layout(const std::string& kind, const std::string& cls, const std::string& bpid) {
        Layout rows;
        auto rs = conn_.query(
            "SELECT * FROM \"FL1903レコードフォーマット情報マスタ\" WHERE \"フォーマット種別\" = ? "
            "AND \"情報区分コード\" = ? AND \"BPID\" = ? ORDER BY \"項目通番\"",
            {kind, cls, bpid});
        for (; !rs.eof(); rs.move_next()) {
            // The columns read as numbers, and the attribute, must be filled; the position and the
            // multi number are not checked.
            for (const char* col : {"項目通番", "対応項目通番", "レベル番号", "項目№", "長さ",
                                    "小数部長さ", "繰返し数", "属性"}) {
                EXPECT_FALSE(platform::odbc::is_null(rs[col])) << cls << " " << col;
            }
            rows.push_back(Row{to_int64(rs["項目通番"]), to_int64(rs["対応項目通番"]),
                               to_int64(rs["レベル番号"]), to_int64(rs["項目№"]),
                               to_int64(rs["長さ"]), to_int64(rs["小数部長さ"]),
                               to_int64(rs["繰返し数"]), trim(to_text(rs["項目位置"])),
                               to_text(rs["属性"]), trim(to_text(rs["マルチ明細番号"]))});
        }
        return rows;
    }

    // Sorted by the first selected column and read by index, so the order of the SELECT list
    // matters.
    std::vector<std::pair<std::string, std::string>> formats() {
        std::vector<std::pair<std::string, std::string>> out;
        auto rs = conn_.query(
            "SELECT \"情報区分コード\", \"BPID\" FROM \"FL1902フォーマット情報マスタ\" ORDER BY 1");
        for (; !rs.eof(); rs.move_next()) out.emplace_back(to_text(rs.at(0)), to_text(rs.at(1)));
        return out;
    }

    // Must stay declared before conn_: members are initialised in this order, and conn_ is opened
    // from db_.
    testsupport::TestDatabase db_;
    platform::odbc::Connection conn_;
};

// The width of an item in the local body: a numeric item with decimals has a point more.
std::int64_t local_width(const Row& r) {
    // Attribute "9" with length 7 and 2 decimals takes 8 bytes, as in 00000.00; a "Y" item never
    // gets the extra byte.
    bool numeric = r.attr == "9" || r.attr == "N";
    return r.length + (numeric && r.decimals != 0 ? 1 : 0);
}

// Walks the local layout from row i at `level`, checking each position; answers the row
// after the walk and sets `end` to the byte after the last one taken.
std::size_t walk(const Layout& l, std::size_t i, std::int64_t start, std::int64_t level,
                 std::int64_t& end, const std::string& where) {
    std::int64_t p = start;
    // A row of a lower level ends the walk and is left to the caller. A row that is too deep fails
    // the level check but is still consumed, so the loop always advances.
    while (i < l.size() && l[i].level >= level) {
        const Row& r = l[i];
        EXPECT_EQ(r.level, level) << where << " row " << r.serial;
        EXPECT_EQ(r.position, std::to_string(p)) << where << " row " << r.serial;
        if (r.attr == "M") {
            std::int64_t inner_end = 0;
            // Members hold the positions of the first occurrence, so the first member starts at
            // the same byte as its group.
            i = walk(l, i + 1, p, level + 1, inner_end, where);
            EXPECT_EQ(r.length, inner_end - p) << where << " group " << r.serial;
            // The group's length covers one occurrence, and the next row follows the last one. A
            // group at 10 with 29 bytes and 2 repeats moves p to 68; a repeat of 0 counts as one.
            p += (inner_end - p) * std::max<std::int64_t>(r.repeat, 1);
        } else {
            p += local_width(r);
            ++i;
        }
    }
    end = p;
    return i;
}

TEST_P(FormatMasters, ERowsAndLRowsCorrespondAndLocalPositionsAddUp) {
    int checked = 0;
    for (const auto& [cls, bpid] : formats()) {
        Layout e = layout("E", cls, bpid), l = layout("L", cls, bpid);
        if (e.empty() || l.empty()) continue;  // the formats that stop a conversion
        ++checked;
        // Equal sizes, together with the check below that each pair points at each other, leave no
        // "L" row without a partner.
        ASSERT_EQ(e.size(), l.size()) << cls;
        for (std::size_t i = 0; i < e.size(); ++i) {
            auto back = std::find_if(l.begin(), l.end(),
                                     [&](const Row& r) { return r.serial == e[i].corresponding; });
            // Has to be an ASSERT, because back is dereferenced next.
            ASSERT_NE(back, l.end()) << cls << " E " << e[i].serial;
            EXPECT_EQ(back->corresponding, e[i].serial) << cls;
            EXPECT_EQ(back->level, e[i].level) << cls;
            EXPECT_EQ(back->item_no, e[i].item_no) << cls;
            // Only being a group must agree; a "9" item may pair with an "N" item.
            EXPECT_EQ(back->attr == "M", e[i].attr == "M") << cls;
            if (e[i].attr == "M") {
                EXPECT_EQ(back->repeat, e[i].repeat) << cls;
                EXPECT_EQ(back->multi, e[i].multi) << cls;
            }
        }
        std::int64_t end = 0;
        // Body positions count from 1 and the outermost level is 0. The answer equals the row
        // count when no row was left over.
        EXPECT_EQ(walk(l, 0, 1, 0, end, cls), l.size()) << cls;
    }
    // Keeps the test from passing on empty layouts, since skipped formats check nothing.
    EXPECT_EQ(checked, 5);
}

TEST_P(FormatMasters, TheWorkedExampleGivesItsGroupLengths) {
    Layout l = layout("L", "1001", "LOADEX01");
    // Guards the fixed indexes below, the highest being 7.
    ASSERT_EQ(l.size(), 8u);
    EXPECT_EQ(l[1].length, 29);  // group A
    EXPECT_EQ(l[3].length, 10);  // group B
    EXPECT_EQ(l[7].position, "98");
}

TEST_P(FormatMasters, CoverEveryAttributeTagFormStorageModeAndCharacterSet) {
    std::set<std::string> attrs;
    bool two_byte_tag = false, three_byte_tag = false, nested = false;
    for (const auto& [cls, bpid] : formats()) {
        for (const Row& r : layout("E", cls, bpid)) {
            attrs.insert(r.attr);
            // Item numbers below 240 set neither flag; 240 to 65535 set this one and 65536 the
            // next.
            two_byte_tag |= r.item_no >= 240 && r.item_no < 0x10000;
            three_byte_tag |= r.item_no >= 0x10000;
            // Levels start at 0, so a group at level 1 or deeper lies within another group.
            nested |= r.attr == "M" && r.level >= 1;
        }
    }
    // Compared as a whole set, so an unexpected attribute fails as well as a missing one.
    EXPECT_EQ(attrs, (std::set<std::string>{"9", "B", "K", "M", "N", "X", "Y"}));
    EXPECT_TRUE(two_byte_tag);
    EXPECT_TRUE(three_byte_tag);
    EXPECT_TRUE(nested);

    std::set<std::string> modes, charsets;
    auto rs = conn_.query("SELECT * FROM \"FL1916メッセージグループ情報マスタ\"");
    for (; !rs.eof(); rs.move_next()) {
        modes.insert(to_text(rs["格納モード"]));
        charsets.insert(to_text(rs["16ビット文字コード"]));
        // A decoded line must carry the key of the encoded one.
        EXPECT_EQ(to_text(rs["発信者コード"]), to_text(rs["自社コード"]));
        EXPECT_EQ(to_text(rs["受信者コード"]), to_text(rs["相手先コード"]));
        // The codes are measured untrimmed, so padding counts towards the width.
        EXPECT_EQ(to_text(rs["自社コード"]).size(), 12u);
        EXPECT_EQ(to_text(rs["相手先コード"]).size(), 12u);
        EXPECT_EQ(to_text(rs["情報区分"]).size(), 4u);
    }
    // The single blank is a mode of its own, which is why the values are not trimmed.
    EXPECT_EQ(modes, (std::set<std::string>{" ", "M", "S"}));
    EXPECT_EQ(charsets, (std::set<std::string>{"M", "S", "U"}));
}

INSTANTIATE_TEST_SUITE_P(Engines, FormatMasters, ::testing::ValuesIn(testsupport::engines()),
                         [](const auto& info) { return testsupport::engine_name(info.param); });

}  // namespace
