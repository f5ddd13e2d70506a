// What every job works on: the center code, the run's number and the center's row of
// FL1903EDI制御マスタ as a typed record, read once by the job before it works.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace jobs {

// One row of FL1903EDI制御マスタ; nullopt stands for Null, texts are as stored (no blanks
// removed).
struct EDI_CONTROL_REC {
    std::string センターコード;
    std::optional<std::string> センター名;
    std::optional<std::string> 相手先種別;
    std::optional<std::string> 送受信方式;
    std::optional<std::string> 送受信データ形式;
    std::optional<std::int64_t> VMX受信相手先番号;
    std::optional<std::int64_t> VMX送信相手先番号;
    std::optional<std::int64_t> VMX受信ファイル番号;
    std::optional<std::int64_t> VMX送信ファイル番号;
    std::optional<std::string> VMX受信ファイルパス;
    std::optional<std::string> VMX送信ファイルパス;
    std::optional<std::string> 相手先メールアドレス;
    std::optional<std::string> 実行端末名;
};

// The center's row (bound as a parameter) and, when a partner type is given, only a row of
// that 相手先種別; nothing when there is none. Throws platform::odbc::Error on a database
// failure.
std::optional<EDI_CONTROL_REC> EDI_CONTROL_READ(
    const std::string& center_code, const std::optional<std::string>& partner_type = std::nullopt);

// A text column's value, "" for Null.
inline std::string text_of(const std::optional<std::string>& column) {
    return column.value_or(std::string());
}

// One run of one job: the center, the run's number and, once read, the center's row.
struct JobRun {
    std::string center_code;
    std::int32_t run = 0;
    std::optional<EDI_CONTROL_REC> control;
};

}  // namespace jobs
