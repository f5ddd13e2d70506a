// Numbering and writing of the processing history. Several workstations share the table
// and number without a lock: a new number is the highest + 1, inserted only when no other
// workstation has taken it at the same moment (the insert skips a row whose key (通番, 枝番)
// exists, so a conflict is no database error); a request whose row was skipped reads the
// highest number again (a bounded retry).
#include "core/history_writer.h"

#include <chrono>
#include <limits>
#include <random>
#include <stdexcept>
#include <thread>

#include "core/database.h"
#include "platform/clock.h"

namespace core {
namespace {

using platform::odbc::Value;

constexpr int kMaxAttempts = 50;

// A short, growing, randomised pause before reading the highest number again.
void back_off(int attempt) {
    thread_local std::minstd_rand rng{std::random_device{}()};
    std::uniform_int_distribution<int> ms(1, 5 + 5 * attempt);
    std::this_thread::sleep_for(std::chrono::milliseconds(ms(rng)));
}

std::string blank_if_empty(const std::string& s) { return s.empty() ? " " : s; }
std::string zeros_if_empty(const std::string& s) { return s.empty() ? "0000" : s; }

std::int64_t highest(const char* sql, std::vector<Value> params) {
    ResultSet rs = RS_OPEN(sql, std::move(params));
    return rs.eof() ? 0 : platform::odbc::to_int64(rs.at(0), 0);
}

std::int32_t next_run_number() {
    std::int64_t top =
        highest(R"(SELECT MAX("通番") AS "最大通番" FROM "FL1102処理履歴ファイル")", {});
    if (top >= std::numeric_limits<std::int32_t>::max()) {
        throw std::overflow_error("the run number has reached its limit");
    }
    return static_cast<std::int32_t>(top + 1);
}

// Inserts the numbered row unless its key is taken; true when the row was inserted.
bool insert_row(std::int32_t run, std::int16_t step, const std::string& direction,
                const std::string& partner_type, const std::string& proc_type,
                const std::string& center) {
    auto clock = platform::now();
    const long inserted = DB_EXECUTE(
        R"(INSERT INTO "FL1102処理履歴ファイル" ("通番", "枝番", "送受信種別", "相手先種別",
    "処理種別", "処理開始日付", "処理開始時刻", "センターコード")
VALUES (?, ?, ?, ?, ?, ?, ?, ?)
ON CONFLICT ("通番", "枝番") DO NOTHING)",
        {std::int64_t{run}, std::int64_t{step}, direction, partner_type, proc_type, clock.date,
         clock.time, center});
    return inserted == 1;
}

// Runs `attempt` until it has inserted its row, at most kMaxAttempts times.
template <typename F>
void with_number_retry(F attempt) {
    for (int i = 0; i < kMaxAttempts; ++i) {
        if (attempt()) return;
        back_off(i);
    }
    throw std::runtime_error("no free number after repeated attempts");
}

bool ends_with_cii(const std::string& name) {
    if (name.size() < 3) return false;
    std::string tail = name.substr(name.size() - 3);
    for (auto& c : tail) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return tail == "CII";
}

}  // namespace

void HIST_INSERT_PARENT(HIST_START_REC& rec) {
    try {
        with_number_retry([&] {
            rec.通番 = next_run_number();
            return insert_row(rec.通番, 0, rec.送受信種別, rec.相手先種別, rec.処理種別,
                              rec.センターコード);
        });
        rec.終了コード = "0000";
    } catch (const std::exception&) {
        rec.終了コード = "9999";
    }
}

std::int16_t HIST_NEXT_BRANCH_NO(const BRANCH_START_REC& rec) {
    std::int64_t top = highest(
        R"(SELECT MAX("枝番") AS "最大枝番" FROM "FL1102処理履歴ファイル" WHERE "通番" = ?)",
        {std::int64_t{rec.通番}});
    if (top >= std::numeric_limits<std::int16_t>::max()) {
        throw std::overflow_error("the step number has reached its limit");
    }
    return static_cast<std::int16_t>(top + 1);
}

void HIST_INSERT_BRANCH(BRANCH_START_REC& rec) {
    if (rec.通番 == 0) {
        rec.RESULT = "9999";
        return;
    }
    try {
        rec.送受信種別 = blank_if_empty(rec.送受信種別);
        rec.相手先種別 = blank_if_empty(rec.相手先種別);
        rec.処理種別 = blank_if_empty(rec.処理種別);
        with_number_retry([&] {
            rec.枝番 = HIST_NEXT_BRANCH_NO(rec);
            return insert_row(rec.通番, rec.枝番, rec.送受信種別, rec.相手先種別, rec.処理種別,
                              rec.センターコード);
        });
        rec.RESULT = "0000";
    } catch (const std::exception&) {
        rec.RESULT = "9999";
    }
}

void HIST_UPDATE_END(HIST_END_REC& rec) {
    if (rec.通番 == 0) {
        rec.RESULT = "9999";
        return;
    }
    try {
        // The placeholders go into the caller's record only when the row exists and was
        // written, so that the record then holds what the row holds.
        HIST_END_REC filled = rec;
        filled.相手先企業コード = blank_if_empty(rec.相手先企業コード);
        filled.BPID = blank_if_empty(rec.BPID);
        filled.取引情報区分 = blank_if_empty(rec.取引情報区分);
        filled.格納モード = blank_if_empty(rec.格納モード);
        filled.ファイル名 = blank_if_empty(rec.ファイル名);
        filled.終了コード = zeros_if_empty(rec.終了コード);
        filled.詳細コード = zeros_if_empty(rec.詳細コード);
        auto clock = platform::now();
        const long written = DB_EXECUTE(
            R"(UPDATE "FL1102処理履歴ファイル" SET "処理終了日付" = ?, "処理終了時刻" = ?,
    "相手先企業コード" = ?, "BPID" = ?, "取引情報区分" = ?, "最終シーケンス番号" = ?,
    "入力レコード数" = ?, "入力ファイルサイズ" = ?, "出力レコード数" = ?, "出力ファイルサイズ" = ?,
    "格納モード" = ?, "終了コード" = ?, "詳細コード" = ?, "ファイル名" = ?
    WHERE "通番" = ? AND "枝番" = ?)",
            {clock.date, clock.time, filled.相手先企業コード, filled.BPID, filled.取引情報区分,
             std::int64_t{rec.最終シーケンス番号}, std::int64_t{rec.入力レコード数},
             std::int64_t{rec.入力ファイルサイズ}, std::int64_t{rec.出力レコード数},
             std::int64_t{rec.出力ファイルサイズ}, filled.格納モード, filled.終了コード,
             filled.詳細コード, filled.ファイル名, std::int64_t{rec.通番}, std::int64_t{rec.枝番}});
        if (written == 0) {  // no such row: nothing written
            rec.RESULT = "9999";
            return;
        }
        rec = std::move(filled);
        rec.RESULT = "0000";
    } catch (const std::exception&) {
        rec.RESULT = "9999";
    }
}

void XML_CONV_BRANCH_ADD(const std::string& file_name, BRANCH_START_REC& rec) {
    rec.処理種別 = ends_with_cii(file_name) ? "33" : "34";
    HIST_INSERT_BRANCH(rec);
}

void LOCAL_CONV_BRANCH_ADD(const std::string& file_name, BRANCH_START_REC& rec) {
    rec.処理種別 = ends_with_cii(file_name) ? "31" : "32";
    HIST_INSERT_BRANCH(rec);
}

void CONV_BRANCH_END(const std::string& file_name, HIST_END_REC& rec) {
    rec.ファイル名 = file_name;
    HIST_UPDATE_END(rec);
}

}  // namespace core
