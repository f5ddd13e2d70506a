// The format masters that drive every conversion: the message-group row (values of the CII
// group header for sending), the format row, and the two item layouts of a format, "E" for
// the CII side and "L" for the local side. The loader computes the length of one occurrence
// of every repeated group; the finds search a layout the way the decoders walk it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/odbc.h"

namespace conversion {

// ---- Rows -----------------------------------------------------------------------------------

// The in-memory format row of FL1902フォーマット情報マスタ; a column without a value is "".
struct FORMAT_INFO_REC {
    std::string 様式識別;
    std::string シンタックスIDバージョン;
    std::string 格納モード;
    std::string _1バイト文字集合;
    std::string _2バイト文字集合;
    std::string ローカル形式;
    std::string XML文字コード;
    friend bool operator==(const FORMAT_INFO_REC&, const FORMAT_INFO_REC&) = default;
};

// One item row of FL1903レコードフォーマット情報マスタ. For a group row (属性 "M") the loader
// replaces 長さ by the length of one occurrence of the group in the local record.
// The numbers and the 属性 come first, so that what a message's walk reads of a row lies in
// one cache line.
struct FORMAT_ITEM_REC {
    std::int32_t 項目通番 = 0;
    std::int32_t 対応項目通番 = 0;
    std::int32_t レベル番号 = 0;
    std::int32_t 項目No = 0;  // the column 項目№
    std::int32_t 長さ = 0;
    std::int32_t 小数部長さ = 0;
    std::int32_t 繰返し数 = 0;   // 0 counts as 1 wherever lengths are computed
    std::string 属性;            // exactly as stored
    std::string 項目位置;        // trimmed; "" without a value
    std::string 項目名称;        // trimmed
    std::string マルチ明細番号;  // trimmed; "0" without a value
    std::string 固定項目値;
    std::string 変換エラー対処;

    // The one-letter 属性, or 0 for any other text.
    char attribute() const { return 属性.size() == 1 ? 属性[0] : '\0'; }
    bool is_group() const { return attribute() == 'M'; }
    // 繰返し数 with 0 (or less) counting as 1.
    std::int32_t repeat() const { return 繰返し数 < 1 ? 1 : 繰返し数; }
};

// The message-group row of FL1916メッセージグループ情報マスタ, every column as stored
// (UTF-8 text, "" without a value).
struct MESSAGE_GROUP_REC {
    std::string 相手先コード, 自社コード, 情報区分, BPID, 運用モード;
    std::string 発信VANコード, 発信センターコード, 発信者コード;
    std::string 受信VANコード, 受信センターコード, 受信者コード;
    std::string 交換参照番号, シンタックスIDバージョン, 格納モード;
    std::string _8ビット文字コード, _16ビット文字コード, 短縮表示;
    std::string 発信VANコード管理機関コード, 発信センターコード管理機関コード,
        発信者コード管理機関コード;
    std::string 受信VANコード管理機関コード, 受信センターコード管理機関コード,
        受信者コード管理機関コード;
};

// ---- Item tables ----------------------------------------------------------------------------

// A layout, indexed from 1 in 項目通番 order; index 0 stands for no entry.
class ItemTable {
  public:
    std::int32_t count() const { return static_cast<std::int32_t>(rows_.size()); }
    bool empty() const { return rows_.empty(); }
    // Entry idx, 1 <= idx <= count().
    const FORMAT_ITEM_REC& operator()(std::int32_t idx) const { return rows_[idx - 1]; }
    FORMAT_ITEM_REC& operator()(std::int32_t idx) { return rows_[idx - 1]; }

    // The index after the entries of deeper levels that follow entry idx (for a group row:
    // the first entry after its members). Lets the finds pass over nested groups at once.
    std::int32_t after_members(std::int32_t idx) const { return after_members_[idx - 1]; }

    // Why the loader could not place the rows ("" when the layout is sound).
    const std::string& layout_error() const { return layout_error_; }

    void clear();
    void push_back(FORMAT_ITEM_REC row) { rows_.push_back(std::move(row)); }

    // Computes the group lengths and checks the structure of the rows pushed so far (what
    // FORMAT_ITEMS_LOAD does after reading them). False when the layout is broken.
    bool finish_load();
    // Marks the table as broken (a row the loader could not read).
    void set_layout_error(std::string why) { layout_error_ = std::move(why); }

  private:
    std::vector<FORMAT_ITEM_REC> rows_;
    std::vector<std::int32_t> after_members_;
    std::string layout_error_;
};

// Rebuilds the table from the rows of an open item-layout result set (positioned on its
// first row) and leaves the set at its end. True when the layout is sound: every required
// column (the seven integers and 属性) has a value, the first row is at level 0, no row is
// more than one level below the innermost open group, every group row has members, no length
// or count is negative, and no length overflows. The rows are loaded also when they are not sound.
bool FORMAT_ITEMS_LOAD(ItemTable& table, platform::odbc::ResultSet& rs);

// The index of the first entry of `table` whose 項目通番 equals key; 0 when none.
std::int32_t LOCAL_ITEM_FIND(const ItemTable& table, std::int32_t key);

// Searches forward from idx for the item with that 項目№ at that level, passing over deeper
// entries and ending at the first entry of a lower level. An idx of 0 is first set to 1.
// On success idx is the entry's index and the answer is 1; otherwise 0.
int CII_ITEM_FIND(const ItemTable& table, std::int32_t& idx, std::int32_t itemNo,
                  std::int32_t level);

// Searches forward from idx for a group row at that level: the first one when byNumber is 0;
// else the one whose マルチ明細番号 has the value groupNo (a text that does not begin with a
// digit has no value). idx as for CII_ITEM_FIND.
int CII_GROUP_FIND(const ItemTable& table, std::int32_t& idx, std::int32_t level, int byNumber,
                   std::int32_t groupNo);

// Searches forward from idx for a group row at that level whose マルチ明細番号 begins with
// the letter (the group byte after 0xFA that is a letter "A"-"Z"). idx as for CII_ITEM_FIND.
int CII_GROUP_FIND_LETTER(const ItemTable& table, std::int32_t& idx, std::int32_t level,
                          char letter);

// ---- Numbers in texts -----------------------------------------------------------------------

// The leading decimal number of a text as a whole number: blanks are passed over, then an
// optional sign and digits (blanks between them ignored); the digits after a "." are
// dropped. 0 when there is none; saturates instead of overflowing.
std::int64_t leading_integer(std::string_view text);

// The leading decimal number of a text rounded to a whole number (a half to the even one):
// as leading_integer, the first digit after a "." deciding the rounding with the rest.
std::int64_t leading_number_rounded(std::string_view text);

// The numeric value of a マルチ明細番号 as a group number: its leading decimal number, rounded,
// when the text begins with a digit; none otherwise ("A", "").
std::optional<std::int64_t> group_number_of(std::string_view multi_no);

// ---- Lookups on RDO_CONN --------------------------------------------------------------------
// Every value is bound as a parameter; codes are compared without trailing blanks on either
// side, so padded and unpadded columns match alike. The first row found is used.

// FL1916メッセージグループ情報マスタ by partner, own company and information class.
bool MESSAGE_GROUP_LOOKUP(const std::string& partner, const std::string& own,
                          const std::string& info_class, MESSAGE_GROUP_REC& row);

// FL1902フォーマット情報マスタ by information class and BPID.
bool FORMAT_INFO_LOOKUP(const std::string& info_class, const std::string& bpid,
                        FORMAT_INFO_REC& info);

// The item rows of format kind "E" or "L" for the class and BPID in 項目通番 order, loaded
// into the table. Answers false when there is no row; `sound` tells whether the loader
// could place the rows.
bool ITEM_LAYOUT_LOAD(const std::string& kind, const std::string& info_class,
                      const std::string& bpid, ItemTable& table, bool& sound);

}  // namespace conversion
