/*
 * Reads a center's control row with one parameterized query and copies it column by column into a
 * typed record. The two helpers test for Null before they convert, so a Null column becomes
 * nullopt, while an absent row makes the whole result nullopt.
 */
#include "jobs/job_run.h"

#include "core/database.h"
#include "platform/odbc.h"

namespace jobs {
namespace {

std::optional<std::string> text_column(const platform::odbc::ResultSet& rs, const char* name) {
    const platform::odbc::Value& v = rs[name];
    if (platform::odbc::is_null(v)) return std::nullopt;
    return platform::odbc::to_text(v);
}

std::optional<std::int64_t> number_column(const platform::odbc::ResultSet& rs, const char* name) {
    const platform::odbc::Value& v = rs[name];
    if (platform::odbc::is_null(v)) return std::nullopt;
    return platform::odbc::to_int64(v);
}

}  // namespace

std::optional<EDI_CONTROL_REC> EDI_CONTROL_READ(const std::string& center_code,
                                                const std::optional<std::string>& partner_type) {
    // Only nullopt drops the 相手先種別 condition; an empty string counts as given and is compared like
    // any other value.
    platform::odbc::ResultSet rs = partner_type
                                       ? core::RS_OPEN(R"(SELECT * FROM "FL1903EDI制御マスタ"
                                        WHERE "センターコード" = ? AND "相手先種別" = ?
                                        ORDER BY "センターコード")",
                                                       {center_code, *partner_type})
                                       : core::RS_OPEN(R"(SELECT * FROM "FL1903EDI制御マスタ"
                                        WHERE "センターコード" = ?
                                        ORDER BY "センターコード")",
                                                       {center_code});
    // No loop follows: the record is filled from the first row alone, and further matches are not
    // looked at.
    if (rs.eof()) return std::nullopt;
    EDI_CONTROL_REC rec;
    // Needs no Null test, because the equality in the WHERE clause never matches a Null センターコード.
    rec.センターコード = platform::odbc::to_text(rs["センターコード"]);
    rec.センター名 = text_column(rs, "センター名");
    rec.相手先種別 = text_column(rs, "相手先種別");
    rec.送受信方式 = text_column(rs, "送受信方式");
    rec.送受信データ形式 = text_column(rs, "送受信データ形式");
    rec.VMX受信相手先番号 = number_column(rs, "VMX受信相手先番号");
    rec.VMX送信相手先番号 = number_column(rs, "VMX送信相手先番号");
    rec.VMX受信ファイル番号 = number_column(rs, "VMX受信ファイル番号");
    rec.VMX送信ファイル番号 = number_column(rs, "VMX送信ファイル番号");
    rec.VMX受信ファイルパス = text_column(rs, "VMX受信ファイルパス");
    rec.VMX送信ファイルパス = text_column(rs, "VMX送信ファイルパス");
    rec.相手先メールアドレス = text_column(rs, "相手先メールアドレス");
    rec.実行端末名 = text_column(rs, "実行端末名");
    return rec;
}

}  // namespace jobs
