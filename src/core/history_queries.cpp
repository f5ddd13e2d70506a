// The history and master reads shared by the screens and the re-processing. Every value from
// outside the program is a bound parameter; every set is read to its end and closed here.
#include "core/history_queries.h"

#include <charconv>
#include <cstdio>

#include "core/database.h"
#include "platform/text.h"

namespace core {
namespace {

using platform::odbc::Value;

// The three category names of a history row, each a left outer join on the category master.
constexpr const char* kNameJoins = R"(
    LEFT OUTER JOIN "区分マスタ" "K1" ON "K1"."区分" = '送受信種別' AND "K1"."区分コード" = "H"."送受信種別"
    LEFT OUTER JOIN "区分マスタ" "K2" ON "K2"."区分" = '相手先種別' AND "K2"."区分コード" = "H"."相手先種別"
    LEFT OUTER JOIN "区分マスタ" "K3" ON "K3"."区分" = '処理種別' AND "K3"."区分コード" = "H"."処理種別")";

constexpr const char* kNameColumns =
    R"("K1"."区分名称" AS "送受信種別名", "K2"."区分名称" AS "相手先種別名", "K3"."区分名称" AS "処理種別名")";

std::string text(const ResultSet& rs, const char* column) {
    return rs.has_column(column) ? NVL_TRIM(rs[column], "") : std::string();
}

template <typename Int>
Int number(const ResultSet& rs, const char* column) {
    return rs.has_column(column) ? static_cast<Int>(platform::odbc::to_int64(rs[column], 0))
                                 : Int{0};
}

std::optional<Date> date_column(const ResultSet& rs, const char* column) {
    return rs.has_column(column) ? date_value(rs[column]) : std::nullopt;
}

std::optional<Time> time_column(const ResultSet& rs, const char* column) {
    return rs.has_column(column) ? time_value(rs[column]) : std::nullopt;
}

// The columns of the current row that the set holds; the others stay empty.
HistoryStep read_step(const ResultSet& rs) {
    HistoryStep s;
    s.通番 = number<std::int32_t>(rs, "通番");
    s.枝番 = number<std::int16_t>(rs, "枝番");
    s.送受信種別 = text(rs, "送受信種別");
    s.送受信種別名 = text(rs, "送受信種別名");
    s.相手先種別 = text(rs, "相手先種別");
    s.相手先種別名 = text(rs, "相手先種別名");
    s.処理種別 = text(rs, "処理種別");
    s.処理種別名 = text(rs, "処理種別名");
    s.処理開始日付 = date_column(rs, "処理開始日付");
    s.処理開始時刻 = time_column(rs, "処理開始時刻");
    s.処理終了日付 = date_column(rs, "処理終了日付");
    s.処理終了時刻 = time_column(rs, "処理終了時刻");
    s.センターコード = text(rs, "センターコード");
    s.相手先企業コード = text(rs, "相手先企業コード");
    s.BPID = text(rs, "BPID");
    s.取引情報区分 = text(rs, "取引情報区分");
    s.最終シーケンス番号 = number<std::int32_t>(rs, "最終シーケンス番号");
    s.入力レコード数 = number<std::int32_t>(rs, "入力レコード数");
    s.入力ファイルサイズ = number<std::int32_t>(rs, "入力ファイルサイズ");
    s.出力レコード数 = number<std::int32_t>(rs, "出力レコード数");
    s.出力ファイルサイズ = number<std::int32_t>(rs, "出力ファイルサイズ");
    s.格納モード = text(rs, "格納モード");
    s.格納モード名 = text(rs, "格納モード名");
    s.終了コード = text(rs, "終了コード");
    s.詳細コード = text(rs, "詳細コード");
    s.ファイル名 = text(rs, "ファイル名");
    return s;
}

// A date as its text: the engines' form read straight off (a list reads 100,000 of them),
// anything else as sscanf reads it.
std::optional<Date> date_from_text(const std::string& t) {
    if (auto d = platform::odbc::parse_date_text(t)) return d;
    int y = 0, m = 0, d = 0;
    char s1 = 0, s2 = 0;
    if (std::sscanf(t.c_str(), "%4d%c%2d%c%2d", &y, &s1, &m, &s2, &d) != 5) return std::nullopt;
    return Date{y, m, d};
}

std::optional<Time> time_from_text(const std::string& t) {
    if (auto time = platform::odbc::parse_time_text(t)) return time;
    int h = 0, m = 0, s = 0;
    if (std::sscanf(t.c_str(), "%2d:%2d:%2d", &h, &m, &s) < 2) return std::nullopt;
    return Time{h, m, s};
}

// Writes v as `width` decimal digits, zero-filled (v within 0 .. 10^width - 1).
char* put_digits(char* out, int v, int width) {
    for (int i = width - 1; i >= 0; --i, v /= 10) out[i] = static_cast<char>('0' + v % 10);
    return out + width;
}

// Three fields joined by `sep`, each zero-filled: the first to `first_width` digits (cut to
// as many), the other two to two. The lists write two of these a row for up to 100,000 rows,
// where snprintf cost more than the fetch; it stays for a negative field.
std::string joined_fields(int a, int first_width, int b, int c, char sep) {
    const int first_cut = first_width == 4 ? 10000 : 100;
    if (a < 0 || b < 0 || c < 0) {
        char buf[40];
        std::snprintf(buf, sizeof buf, "%0*d%c%02d%c%02d", first_width, a % first_cut, sep, b % 100,
                      sep, c % 100);
        return buf;
    }
    char buf[10];
    char* p = put_digits(buf, a % first_cut, first_width);
    *p++ = sep;
    p = put_digits(p, b % 100, 2);
    *p++ = sep;
    p = put_digits(p, c % 100, 2);
    return std::string(buf, static_cast<std::size_t>(p - buf));
}

}  // namespace

std::string date_text(const std::optional<Date>& d) {
    if (!d) return {};
    return joined_fields(d->year, 4, d->month, d->day, '/');
}

std::string time_text(const std::optional<Time>& t) {
    if (!t) return {};
    return joined_fields(t->hour, 2, t->minute, t->second, ':');
}

std::string hour_minute_text(const std::optional<Time>& t) { return time_text(t).substr(0, 5); }

std::optional<Date> date_value(const Value& v) {
    if (const auto* d = std::get_if<Date>(&v)) return *d;
    if (const auto* s = std::get_if<std::string>(&v)) return date_from_text(*s);
    return std::nullopt;
}

std::optional<Time> time_value(const Value& v) {
    if (const auto* t = std::get_if<Time>(&v)) return *t;
    if (const auto* s = std::get_if<std::string>(&v)) return time_from_text(*s);
    return std::nullopt;
}

// The start date and time come as text: the PostgreSQL driver reads every date and time value
// through sscanf, a third of the time of a list of 100,000 runs, where text costs it a copy.
// Both engines give the ISO form (the driver sets DateStyle ISO; SQLite keeps what was
// written), which date_value and time_value read.
std::vector<RunListRow> runs_from_date(const RunListFilter& f) {
    std::string sql =
        R"(SELECT "H"."通番", CAST("H"."処理開始日付" AS VARCHAR(10)), CAST("H"."処理開始時刻" AS VARCHAR(8)),
        "H"."センターコード", "M"."センター名"
    FROM "FL1102処理履歴ファイル" "H"
    INNER JOIN "FL1903EDI制御マスタ" "M" ON "H"."センターコード" = "M"."センターコード"
    WHERE "H"."相手先種別" = ? AND "H"."送受信種別" = ? AND "H"."処理開始日付" >= ? AND "H"."枝番" = 0)";
    std::vector<Value> params = {f.相手先種別, f.送受信種別, f.from};
    if (!f.センターコード.empty()) {
        sql += R"( AND "H"."センターコード" = ?)";
        params.emplace_back(f.センターコード);
    }
    sql += R"( ORDER BY "H"."通番" DESC)";
    ResultSet rs = RS_OPEN(std::move(sql), std::move(params));
    std::vector<RunListRow> rows;
    for (; !rs.eof(); rs.move_next()) {
        rows.push_back({NVL_TRIM(rs.at(0), ""), date_value(rs.at(1)), time_value(rs.at(2)),
                        NVL_TRIM(rs.at(3), ""), NVL_TRIM(rs.at(4), "")});
    }
    rs.close();
    return rows;
}

std::optional<std::string> center_name_by_code(const std::string& code) {
    ResultSet rs = RS_OPEN(
        R"(SELECT "センター名" FROM "FL1903EDI制御マスタ" WHERE "センターコード" = ?)", {code});
    if (rs.eof()) return std::nullopt;
    std::string name = platform::odbc::to_text(rs.at(0));
    rs.close();
    return name;
}

std::optional<RunHeader> run_header(std::int64_t serial) {
    ResultSet rs = RS_OPEN(
        std::string(
            R"(SELECT "H".*, "M"."センター名", "M"."VMX受信相手先番号", "M"."VMX送信相手先番号",
        "M"."VMX受信ファイル番号", "M"."VMX送信ファイル番号", "M"."相手先メールアドレス", )") +
            kNameColumns + R"(
    FROM "FL1102処理履歴ファイル" "H"
    LEFT OUTER JOIN "FL1903EDI制御マスタ" "M" ON "H"."センターコード" = "M"."センターコード")" +
            kNameJoins + R"(
    WHERE "H"."通番" = ? AND "H"."枝番" = 0 ORDER BY "H"."通番" DESC)",
        {serial});
    if (rs.eof()) return std::nullopt;
    RunHeader h;
    h.run = read_step(rs);
    h.センター名 = text(rs, "センター名");
    h.VMX受信相手先番号 = text(rs, "VMX受信相手先番号");
    h.VMX送信相手先番号 = text(rs, "VMX送信相手先番号");
    h.VMX受信ファイル番号 = text(rs, "VMX受信ファイル番号");
    h.VMX送信ファイル番号 = text(rs, "VMX送信ファイル番号");
    h.相手先メールアドレス = text(rs, "相手先メールアドレス");
    rs.close();
    return h;
}

std::vector<HistoryStep> run_steps(std::int64_t serial) {
    ResultSet rs = RS_OPEN(std::string(R"(SELECT "H".*, )") + kNameColumns +
                               R"(, "K4"."区分名称" AS "格納モード名"
    FROM "FL1102処理履歴ファイル" "H")" +
                               kNameJoins + R"(
    LEFT OUTER JOIN "区分マスタ" "K4" ON "K4"."区分" = '格納モード' AND "K4"."区分コード" = "H"."格納モード"
    WHERE "H"."通番" = ? AND "H"."枝番" >= 1 ORDER BY "H"."通番", "H"."枝番")",
                           {serial});
    std::vector<HistoryStep> steps;
    for (; !rs.eof(); rs.move_next()) steps.push_back(read_step(rs));
    rs.close();
    return steps;
}

std::vector<RestoreRow> restore_rows(std::int64_t serial, bool parent) {
    std::string sql =
        R"(SELECT "M"."センター名", "M"."センターコード", "H"."通番", "H"."枝番", "H"."処理開始日付",
        "H"."処理開始時刻", "H"."送受信種別", "H"."処理種別", "K"."区分名称" AS "処理種別名", "H"."ファイル名"
    FROM "FL1102処理履歴ファイル" "H"
    INNER JOIN "FL1903EDI制御マスタ" "M" ON "H"."センターコード" = "M"."センターコード"
    INNER JOIN "区分マスタ" "K" ON "K"."区分" = '処理種別' AND "K"."区分コード" = "H"."処理種別"
    WHERE "H"."通番" = ? AND )";
    sql += parent ? R"("H"."枝番" = 0)" : R"("H"."枝番" <> 0)";
    sql += R"( ORDER BY "H"."通番", "H"."枝番")";
    ResultSet rs = RS_OPEN(std::move(sql), {serial});
    std::vector<RestoreRow> rows;
    for (; !rs.eof(); rs.move_next()) rows.push_back({read_step(rs), text(rs, "センター名")});
    rs.close();
    return rows;
}

std::optional<std::int64_t> serial_from_text(const std::string& text) {
    const std::string_view t = platform::trim_blanks(text);
    std::int64_t v = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (t.empty() || ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
    return v;
}

}  // namespace core
