// The reads of the processing history and its masters that the screens and the re-processing
// share: the runs from a date, a run's parent row and its steps with their category names, a
// center by code. Each builds SQL_TEXT, runs it through RS_OPEN, reads the set to its end and
// closes it, so no set stays open behind the caller. Qt-free. A database error is thrown as
// platform::odbc::Error; an empty answer is an empty result, never an error.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/odbc.h"

namespace core {

using platform::odbc::Date;
using platform::odbc::Time;

// The texts of a date ("yyyy/mm/dd") and a time ("hh:mm:ss", or "hh:mm"); "" for none.
std::string date_text(const std::optional<Date>& d);
std::string time_text(const std::optional<Time>& t);
std::string hour_minute_text(const std::optional<Time>& t);

// A date or time column's value: none for Null or for a value that is neither.
std::optional<Date> date_value(const platform::odbc::Value& v);
std::optional<Time> time_value(const platform::odbc::Value& v);

// What the history list asks for: runs of one partner type and direction started on or
// after `from`, of one center when `center` is not empty.
struct RunListFilter {
    std::string 相手先種別, 送受信種別;
    Date from;
    std::string センターコード;
};

// One run of the history list; texts without surrounding blanks.
struct RunListRow {
    std::string 通番;
    std::optional<Date> 処理開始日付;
    std::optional<Time> 処理開始時刻;
    std::string センターコード, センター名;
};

// The runs (枝番 0) the filter selects whose center is in the EDI control master, newest first.
std::vector<RunListRow> runs_from_date(const RunListFilter& filter);

// The name of a center of the EDI control master: none when no center has the code (compared
// as it stands, blanks included); the name as stored, "" for a center whose name is Null.
std::optional<std::string> center_name_by_code(const std::string& code);

// A row of the processing history with the names of its codes in the category master. Texts
// are read Null-safe without surrounding blanks, numbers Null as 0, a Null date or time as
// none; a name missing from the master is "".
struct HistoryStep {
    std::int32_t 通番 = 0;
    std::int16_t 枝番 = 0;
    std::string 送受信種別, 送受信種別名, 相手先種別, 相手先種別名, 処理種別, 処理種別名;
    std::optional<Date> 処理開始日付;
    std::optional<Time> 処理開始時刻;
    std::optional<Date> 処理終了日付;
    std::optional<Time> 処理終了時刻;
    std::string センターコード, 相手先企業コード, BPID, 取引情報区分;
    std::int32_t 最終シーケンス番号 = 0, 入力レコード数 = 0, 入力ファイルサイズ = 0,
                 出力レコード数 = 0, 出力ファイルサイズ = 0;
    std::string 格納モード, 格納モード名, 終了コード, 詳細コード, ファイル名;
};

// A run's parent row with its center's data (left outer join: a run of a center missing from
// the master has empty center values).
struct RunHeader {
    HistoryStep run;
    std::string センター名, VMX受信相手先番号, VMX送信相手先番号, VMX受信ファイル番号,
        VMX送信ファイル番号, 相手先メールアドレス;
};

// The parent row (枝番 0) of run `serial`; none when it does not exist.
std::optional<RunHeader> run_header(std::int64_t serial);
// The steps (枝番 1 and up) of run `serial` in 枝番 order. 格納モード名 is the name of the
// stored 格納モード as it stands, so the standard mode " " finds its row.
std::vector<HistoryStep> run_steps(std::int64_t serial);

// A row of the restore list: only rows whose center is in the EDI control master and whose
// processing type has a name (inner joins); センター名 is the center's name.
struct RestoreRow {
    HistoryStep step;
    std::string センター名;
};
// The parent row (parent = true) or the steps of run `serial`, in 枝番 order.
std::vector<RestoreRow> restore_rows(std::int64_t serial, bool parent);

// A serial number as the screens hold it (decimal digits, surrounding blanks allowed); none
// for anything else, an empty text included.
std::optional<std::int64_t> serial_from_text(const std::string& text);

}  // namespace core
