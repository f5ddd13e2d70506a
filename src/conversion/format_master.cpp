// Reading the format masters, loading an item layout and computing its group lengths, and
// the forward searches of a layout that the decoders use.
#include "conversion/format_master.h"

#include <limits>

#include "core/database.h"

namespace conversion {
namespace {

// Turns layout rows from the database into a 1-based table and prepares it for searching. Loading
// reads the rows in order, checks their nesting, replaces the length of each group row by the sum
// of its members, and notes where the deeper rows after each row end. The searches use those notes
// to step over nested groups, so they need a table whose load has finished. A fault in a row or in
// the nesting does not end the load: the first one is kept as the layout error, and the caller
// learns of it from the result.
constexpr std::int64_t kMaxLength = std::numeric_limits<std::int32_t>::max();

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A required integer column: its value, or none when Null or not a whole number.
std::optional<std::int32_t> integer_column(const platform::odbc::Value& v) {
    if (platform::odbc::is_null(v)) return std::nullopt;
    if (auto* i = std::get_if<std::int64_t>(&v)) {
        if (*i < std::numeric_limits<std::int32_t>::min() || *i > kMaxLength) return std::nullopt;
        return static_cast<std::int32_t>(*i);
    }
    std::string text = core::NVL_TRIM(v, "");
    // A DECIMAL column may come as "12.000"; NVL_TRIM gives plain decimal.
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    // An empty text or a sign alone is no number, so a blank column counts as having no value.
    if (i >= text.size()) return std::nullopt;
    std::int64_t n = 0;
    for (; i < text.size() && is_digit(text[i]); ++i) {
        n = n * 10 + (text[i] - '0');
        // One more than the maximum passes here because the sign is not applied yet: 2147483648 is
        // valid as -2147483648. The check after the sign is applied rejects it when positive.
        // Stopping here also keeps n from overflowing on a long run of digits.
        if (n > kMaxLength + 1) return std::nullopt;
    }
    if (i < text.size()) {
        // Only a fraction of zeros may follow.
        if (text[i] != '.') return std::nullopt;
        for (++i; i < text.size(); ++i) {
            if (text[i] != '0') return std::nullopt;
        }
    }
    n = negative ? -n : n;
    if (n < std::numeric_limits<std::int32_t>::min() || n > kMaxLength) return std::nullopt;
    return static_cast<std::int32_t>(n);
}

std::string text_column(const platform::odbc::ResultSet& rs, std::string_view name,
                        const std::string& default_text = "") {
    return core::NVL_TRIM(rs[name], default_text);
}

// One result-set row as an item entry; false when a required column has no usable value.
bool read_item_row(const platform::odbc::ResultSet& rs, FORMAT_ITEM_REC& row) {
    bool ok = true;
    auto integer = [&](std::string_view name, std::int32_t& out) {
        if (auto v = integer_column(rs[name])) {
            out = *v;
        } else {
            // The field keeps its default and reading goes on, so one bad column does not hide the
            // rest of the row.
            ok = false;
        }
    };
    integer("項目通番", row.項目通番);
    integer("対応項目通番", row.対応項目通番);
    integer("レベル番号", row.レベル番号);
    integer("項目№", row.項目No);
    integer("長さ", row.長さ);
    integer("小数部長さ", row.小数部長さ);
    integer("繰返し数", row.繰返し数);
    row.項目位置 = text_column(rs, "項目位置");
    row.項目名称 = text_column(rs, "項目名称");
    const auto& attr = rs["属性"];
    if (platform::odbc::is_null(attr)) {
        ok = false;
    } else {
        row.属性 = platform::odbc::to_text(attr);
    }
    // "0" stands for an unnumbered group; group_number_of turns it into 0, where an empty text
    // would give no number at all.
    row.マルチ明細番号 = text_column(rs, "マルチ明細番号", "0");
    row.固定項目値 = text_column(rs, "固定項目値");
    row.変換エラー対処 = text_column(rs, "変換エラー対処");
    return ok;
}

// Entry i of the group list, 1-based, or 0 outside it.
std::int32_t list_entry(const std::vector<std::int32_t>& list, std::int64_t i) {
    if (i < 1 || i > static_cast<std::int64_t>(list.size())) return 0;
    return list[static_cast<std::size_t>(i - 1)];
}

}  // namespace

// ---- Item tables ----------------------------------------------------------------------------

void ItemTable::clear() {
    rows_.clear();
    after_members_.clear();
    layout_error_.clear();
}

// Works on a separate 64-bit copy of the lengths, indexed by row number with slot 0 unused, and
// writes back only the group rows at the end. The later steps run even after a structure fault, so
// group lengths and member ends are filled in either way; callers must look at the result before
// relying on them.
bool ItemTable::finish_load() {
    const std::int32_t n = count();
    std::vector<std::int64_t> length(static_cast<std::size_t>(n) + 1, 0);
    for (std::int32_t i = 1; i <= n; ++i) length[i] = (*this)(i).長さ;
    auto fail = [&](std::string why) {
        // Only the first fault is kept, including one that FORMAT_ITEMS_LOAD recorded before this
        // call.
        if (layout_error_.empty()) layout_error_ = std::move(why);
    };

    // The structure: each row at most one level below the innermost open group, every
    // group followed by at least one member.
    {
        std::int32_t depth = 0;  // open groups
        for (std::int32_t i = 1; i <= n; ++i) {
            const auto& r = (*this)(i);
            // A row may stay at the level of the open group's members or return to any outer
            // level, but not go deeper. After a group at level 0 depth is 1, so a row at level 2
            // is a jump.
            if (r.レベル番号 < 0 || r.レベル番号 > depth) {
                fail("level jump at row " + std::to_string(i));
                break;
            }
            if (r.長さ < 0 || r.小数部長さ < 0 || r.繰返し数 < 0) {
                fail("negative length or count at row " + std::to_string(i));
                break;
            }
            depth = r.レベル番号;
            if (r.is_group()) {
                // Together with the level check, this makes the row after a group sit exactly one
                // level below it.
                if (i == n || (*this)(i + 1).レベル番号 <= r.レベル番号) {
                    fail("group without members at row " + std::to_string(i));
                    break;
                }
                ++depth;
            }
        }
    }

    // The group lengths: each member adds its length (plus the decimal point of a numeric
    // item with decimal places) to its group; a nested group adds its length times its
    // repetitions when the rows leave it.
    std::vector<std::int32_t> open{0};
    auto add = [&](std::int32_t to, std::int64_t amount) {
        if (to < 1) return;
        length[to] += amount;
        if (length[to] > kMaxLength) fail("group length overflow at row " + std::to_string(to));
        // The cap keeps the conversion back to 32 bits at the end within range after an overflow
        // has been recorded.
        if (length[to] > kMaxLength) length[to] = kMaxLength;
    };
    auto close_groups = [&](std::int64_t down_to) {
        // Goes from the innermost group outwards, because an inner length must be complete before
        // it is multiplied into the group around it. The group at open[i] is added to the one at
        // open[i - 1].
        for (std::int64_t i = static_cast<std::int64_t>(open.size()) - 1; i >= down_to; --i) {
            std::int32_t inner = list_entry(open, i + 1);
            if (inner < 1) continue;
            add(list_entry(open, i), length[inner] * (*this)(inner).repeat());
        }
    };
    for (std::int32_t i = 1; i <= n; ++i) {
        const auto& r = (*this)(i);
        const std::int64_t level = r.レベル番号;
        if (r.is_group() && level >= 0) {
            // open[k] holds the row of the open group at level k. Resizing drops groups left over
            // from deeper levels and fills any gap with 0, which add and close_groups pass over.
            open.resize(static_cast<std::size_t>(level) + 1, 0);
            open[static_cast<std::size_t>(level)] = i;
            // The stored length of a group row is discarded; only its members count.
            length[i] = 0;
        }
        if (level > 0) {
            // A nested group adds nothing of its content here, since its length was just set to 0;
            // that follows when it closes. Members of length 5 and of length 7 with decimals give
            // 5 + 8 = 13, and a group of 13 repeated 3 times later adds 39 to its outer group.
            add(list_entry(open, level), length[i] + (r.小数部長さ != 0 ? 1 : 0));
        }
        if (i < n) {
            const std::int64_t next = (*this)(i + 1).レベル番号;
            if (next < static_cast<std::int64_t>(open.size())) {
                // Groups at the next row's level or deeper end here. With groups open at levels 0,
                // 1 and 2 and a next row at level 1, the group at 2 is added to that at 1, then 1
                // to 0. Level 0 is never closed this way, as it has no outer group to add to.
                const std::int64_t keep = std::max<std::int64_t>(next, 1);
                close_groups(keep);
                open.resize(static_cast<std::size_t>(keep));
            }
        }
    }
    // No next row triggers the closing after the last one, so groups still open are added up here.
    close_groups(1);

    for (std::int32_t i = 1; i <= n; ++i) {
        // This is the length of one occurrence; the group's own repetitions are counted only in
        // the group around it.
        if ((*this)(i).is_group()) (*this)(i).長さ = static_cast<std::int32_t>(length[i]);
    }

    // Where the deeper entries after each entry end: the first later entry of the same or a
    // lower level.
    after_members_.assign(static_cast<std::size_t>(n), n + 1);
    // Rows still waiting for their end, with levels rising towards the back. A new row ends those
    // at its own level or deeper; rows never ended keep count + 1. Levels 0, 1, 2, 1, 0 give the
    // ends 5, 4, 4, 5, 6.
    std::vector<std::int32_t> pending;
    for (std::int32_t j = 1; j <= n; ++j) {
        while (!pending.empty() && (*this)(pending.back()).レベル番号 >= (*this)(j).レベル番号) {
            after_members_[pending.back() - 1] = j;
            pending.pop_back();
        }
        pending.push_back(j);
    }
    return layout_error_.empty();
}

bool FORMAT_ITEMS_LOAD(ItemTable& table, platform::odbc::ResultSet& rs) {
    table.clear();
    bool columns_ok = true;
    std::int32_t n = 0;
    for (; !rs.eof(); rs.move_next()) {
        FORMAT_ITEM_REC row;
        ++n;
        // The row is read before columns_ok is tested, so later rows are still filled after the
        // first bad one. A bad row is added to the table too, which keeps row numbers in step with
        // the result set.
        if (!read_item_row(rs, row) && columns_ok) {
            columns_ok = false;
            table.set_layout_error("required column without a value at row " + std::to_string(n));
        }
        table.push_back(std::move(row));
    }
    table.finish_load();
    return columns_ok && table.layout_error().empty();
}

// ---- Finds ----------------------------------------------------------------------------------

std::int32_t LOCAL_ITEM_FIND(const ItemTable& table, std::int32_t key) {
    for (std::int32_t i = 1; i <= table.count(); ++i) {
        if (table(i).項目通番 == key) return i;
    }
    return 0;
}

namespace {

// The common walk of the searches: from idx forward, passing over deeper entries, ending at
// the first entry of a lower level; `match` decides on the entries of the level.
template <typename Match>
int find_forward(const ItemTable& table, std::int32_t& idx, std::int32_t level, Match match) {
    // A start of 0 becomes 1 for the caller as well, even when nothing is found; otherwise idx
    // moves only on a match. The row at idx is itself tested, so searching for a further match
    // means starting one row later.
    if (idx == 0) idx = 1;
    std::int32_t i = idx;
    if (i < 1) i = 1;
    while (i <= table.count()) {
        const auto& e = table(i);
        // A row of a lower level means the group being searched has ended, so a match beyond it
        // would belong elsewhere.
        if (e.レベル番号 < level) return 0;
        if (e.レベル番号 == level && match(e)) {
            idx = i;
            return 1;
        }
        // A group row's members are all deeper than the level searched: pass over them.
        i = (e.is_group() && e.レベル番号 >= level) ? table.after_members(i) : i + 1;
    }
    return 0;
}

}  // namespace

int CII_ITEM_FIND(const ItemTable& table, std::int32_t& idx, std::int32_t itemNo,
                  std::int32_t level) {
    // Group rows are not excluded: one at this level with the same 項目No matches as well.
    return find_forward(table, idx, level,
                        [&](const FORMAT_ITEM_REC& e) { return e.項目No == itemNo; });
}

int CII_GROUP_FIND(const ItemTable& table, std::int32_t& idx, std::int32_t level, int byNumber,
                   std::int32_t groupNo) {
    return find_forward(table, idx, level, [&](const FORMAT_ITEM_REC& e) {
        if (!e.is_group()) return false;
        // Without a number the first group row met at the level is taken, whatever its マルチ明細番号.
        if (byNumber == 0) return true;
        auto n = group_number_of(e.マルチ明細番号);
        return n && *n == groupNo;
    });
}

int CII_GROUP_FIND_LETTER(const ItemTable& table, std::int32_t& idx, std::int32_t level,
                          char letter) {
    return find_forward(table, idx, level, [&](const FORMAT_ITEM_REC& e) {
        // Only the first character counts, so "A" finds whichever of "AB" and "AC" comes first
        // from idx.
        return e.is_group() && !e.マルチ明細番号.empty() && e.マルチ明細番号[0] == letter;
    });
}

// ---- Numbers in texts -----------------------------------------------------------------------

std::int64_t leading_integer(std::string_view text) {
    std::size_t i = 0;
    auto skip_blanks = [&] {
        while (i < text.size() && text[i] == ' ') ++i;
    };
    skip_blanks();
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i++] == '-';
        skip_blanks();
    }
    // Below this cap another digit cannot overflow 64 bits. Once it is reached further digits are
    // ignored, so a very long number yields a large but inexact value.
    constexpr std::int64_t kCap = std::numeric_limits<std::int64_t>::max() / 10 - 10;
    std::int64_t n = 0;
    for (; i < text.size(); ++i) {
        // Blanks between digits are passed over too: "1 2x" gives 12. A text without leading
        // digits gives 0.
        if (text[i] == ' ') continue;
        if (!is_digit(text[i])) break;
        if (n < kCap) n = n * 10 + (text[i] - '0');
    }
    return negative ? -n : n;
}

std::int64_t leading_number_rounded(std::string_view text) {
    std::int64_t whole = leading_integer(text);
    // The fraction: the digits after the first "." that follows the whole part.
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    while (i < text.size() && (text[i] == ' ' || is_digit(text[i]))) ++i;
    if (i >= text.size() || text[i] != '.') return whole;
    std::string fraction;
    for (++i; i < text.size() && (text[i] == ' ' || is_digit(text[i])); ++i) {
        if (text[i] != ' ') fraction += text[i];
    }
    if (fraction.empty() || fraction[0] < '5') return whole;
    // An exact half goes to the even neighbour: "2.5" gives 2 and "3.5" gives 4, while "2.51" is
    // above half and gives 3.
    bool above_half = fraction[0] > '5' || fraction.find_first_not_of('0', 1) != std::string::npos;
    bool odd = (whole % 2) != 0;
    if (!above_half && !odd) return whole;
    // Rounding moves away from zero. For "-0.7" the whole part is 0 and has lost its sign, so the
    // minus is looked for in the text, giving -1.
    return whole < 0 || (whole == 0 && text.find('-') < i) ? whole - 1 : whole + 1;
}

std::optional<std::int64_t> group_number_of(std::string_view multi_no) {
    // A name starting with a letter has no number, which differs from the number 0. "12.5" gives
    // 12 and "13.5" gives 14.
    if (multi_no.empty() || !is_digit(multi_no[0])) return std::nullopt;
    return leading_number_rounded(multi_no);
}

// ---- Lookups --------------------------------------------------------------------------------

bool MESSAGE_GROUP_LOOKUP(const std::string& partner, const std::string& own,
                          const std::string& info_class, MESSAGE_GROUP_REC& row) {
    // Trimming both sides lets keys match whether or not either is padded with blanks. Only the
    // first row of the result is used, and the caller's record is left untouched when there is
    // none.
    auto rs = core::RS_OPEN(R"(SELECT * FROM "FL1916メッセージグループ情報マスタ"
    WHERE RTRIM("相手先コード") = RTRIM(?) AND RTRIM("自社コード") = RTRIM(?)
        AND RTRIM("情報区分") = RTRIM(?))",
                            {partner, own, info_class});
    if (rs.eof()) return false;
    // Column values are used as stored: no blanks removed.
    auto col = [&](std::string_view name) { return platform::odbc::to_text(rs[name]); };
    row.相手先コード = col("相手先コード");
    row.自社コード = col("自社コード");
    row.情報区分 = col("情報区分");
    row.BPID = col("BPID");
    row.運用モード = col("運用モード");
    row.発信VANコード = col("発信VANコード");
    row.発信センターコード = col("発信センターコード");
    row.発信者コード = col("発信者コード");
    row.受信VANコード = col("受信VANコード");
    row.受信センターコード = col("受信センターコード");
    row.受信者コード = col("受信者コード");
    row.交換参照番号 = col("交換参照番号");
    row.シンタックスIDバージョン = col("シンタックスIDバージョン");
    row.格納モード = col("格納モード");
    row._8ビット文字コード = col("8ビット文字コード");
    row._16ビット文字コード = col("16ビット文字コード");
    row.短縮表示 = col("短縮表示");
    row.発信VANコード管理機関コード = col("発信VANコード管理機関コード");
    row.発信センターコード管理機関コード = col("発信センターコード管理機関コード");
    row.発信者コード管理機関コード = col("発信者コード管理機関コード");
    row.受信VANコード管理機関コード = col("受信VANコード管理機関コード");
    row.受信センターコード管理機関コード = col("受信センターコード管理機関コード");
    row.受信者コード管理機関コード = col("受信者コード管理機関コード");
    return true;
}

bool FORMAT_INFO_LOOKUP(const std::string& info_class, const std::string& bpid,
                        FORMAT_INFO_REC& info) {
    auto rs = core::RS_OPEN(R"(SELECT * FROM "FL1902フォーマット情報マスタ"
    WHERE RTRIM("情報区分コード") = RTRIM(?) AND RTRIM("BPID") = RTRIM(?))",
                            {info_class, bpid});
    if (rs.eof()) return false;
    // Each column's value as text, as stored (the storage mode " " must survive).
    auto col = [&](std::string_view name) { return platform::odbc::to_text(rs[name]); };
    info.様式識別 = col("様式識別");
    info.シンタックスIDバージョン = col("シンタックスIDバージョン");
    info.格納モード = col("格納モード");
    info._1バイト文字集合 = col("1バイト文字集合");
    info._2バイト文字集合 = col("2バイト文字集合");
    info.ローカル形式 = col("ローカル形式");
    info.XML文字コード = col("XML文字コード");
    return true;
}

bool ITEM_LAYOUT_LOAD(const std::string& kind, const std::string& info_class,
                      const std::string& bpid, ItemTable& table, bool& sound) {
    // The order matters: nesting is read from the sequence of rows, so members must directly
    // follow their group. The kind, unlike the other keys, is compared without trimming.
    auto rs = core::RS_OPEN(R"(SELECT * FROM "FL1903レコードフォーマット情報マスタ"
    WHERE "フォーマット種別" = ? AND RTRIM("情報区分コード") = RTRIM(?)
        AND RTRIM("BPID") = RTRIM(?)
    ORDER BY "項目通番")",
                            {kind, info_class, bpid});
    // Without rows the table keeps its previous content, because it is cleared only when loading
    // starts.
    if (rs.eof()) {
        sound = false;
        return false;
    }
    // The return value says only that rows exist; whether the layout can be used is told by sound,
    // so callers need both.
    sound = FORMAT_ITEMS_LOAD(table, rs);
    return true;
}

}  // namespace conversion
