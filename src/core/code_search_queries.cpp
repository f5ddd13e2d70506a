// The code search's statements.
#include "core/code_search_queries.h"

#include "platform/text.h"

namespace core {

// Picks a fixed SELECT by kind and returns it with its parameters, leaving the current statement
// SQL_TEXT alone. Each "?" in the text needs its value in params at the same position.
SqlStatement code_search_statement(std::int16_t kind, const std::string& p1, const std::string& p2,
                                   const std::string& target_text) {
    SqlStatement s;
    switch (kind) {
        case 0:
            s.text =
                R"(SELECT "相手先コード" AS "受注者コード", "自社コード" AS "発注者コード", "情報区分"
    FROM "FL1916メッセージグループ情報マスタ")";
            // The trim only decides whether to filter; p1 is bound with its blanks.
            if (!platform::trim_blanks(p1).empty()) {
                s.text += R"( WHERE "相手先コード" = ?)";
                s.params = {p1};
            }
            break;
        case 1:
            // The outer joins keep a center whose codes have no name in 区分マスタ. The workstation's
            // name p2 is bound first because its "?" comes first.
            s.set(R"(SELECT "E"."センターコード", "E"."センター名", "K1"."区分名称" AS "相手先種別",
        "K2"."区分名称" AS "送受信方式", "E"."VMX受信ファイルパス", "E"."実行端末名"
    FROM "FL1903EDI制御マスタ" "E"
    LEFT OUTER JOIN "区分マスタ" "K1" ON "K1"."区分" = '相手先種別' AND "K1"."区分コード" = "E"."相手先種別"
    LEFT OUTER JOIN "区分マスタ" "K2" ON "K2"."区分" = '送受信方式' AND "K2"."区分コード" = "E"."送受信方式"
    WHERE "E"."実行端末名" = ? AND "E"."相手先種別" = ?)",
                  {p2, p1});
            break;
        case 2:
            s.set(R"(SELECT "センターコード", "センター名" FROM "FL1903EDI制御マスタ")");
            break;
        case 3:
            s.text =
                R"(SELECT DISTINCT "情報区分コード", "BPID" FROM "FL1902フォーマット情報マスタ")";
            // Unlike kind 0, a text of blanks still filters.
            if (!target_text.empty()) {
                s.text += R"( WHERE "情報区分コード" = ?)";
                s.params = {target_text};
            }
            // Added last, as ORDER BY must follow the optional WHERE.
            s.text += R"( ORDER BY "情報区分コード", "BPID")";
            break;
        case 4:
            s.set(R"(SELECT "項目No", "データ項目名" FROM "FL1901項目情報マスタ")");
            break;
        default:
            break;
    }
    return s;
}

}  // namespace core
