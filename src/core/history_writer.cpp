// Numbering and writing of the processing history. Several workstations share the table:
// a new number is the highest + 1, read and inserted under the table's numbering lock
// (PostgreSQL: a transaction-level advisory lock; SQLite: a write transaction begun at once),
// so that writers wait for each other instead of taking the same number. The insert still
// skips a row whose key (通番, 枝番) exists, so that a writer without the lock is no database
// error either; a request whose row was skipped reads the highest number again, as often as
// it takes (each skip means another writer got its number). A text that the table cannot
// hold as given is refused before any database access.
#include "core/history_writer.h"

#include <algorithm>
#include <chrono>
#include <initializer_list>
#include <limits>
#include <random>
#include <stdexcept>
#include <string_view>
#include <thread>

#include "core/database.h"
#include "platform/clock.h"
#include "platform/diagnostics.h"
#include "platform/utf8.h"

namespace core {
namespace {

using platform::odbc::Value;

// A short, growing (up to 50 ms), randomised pause before reading the highest number again.
void back_off(int attempt) {
    thread_local std::minstd_rand rng{std::random_device{}()};
    std::uniform_int_distribution<int> ms(1, 5 + 5 * std::min(attempt, 9));
    std::this_thread::sleep_for(std::chrono::milliseconds(ms(rng)));
}

// ---- Texts the table can hold -----------------------------------------------------------

// A text column and the most characters it holds.
struct TextColumn {
    const char* name;
    std::size_t width;
    const std::string& value;
};

// Why the text cannot be stored as given, or "" when it can: the drivers cut a text at a
// NUL, replace a broken UTF-8 sequence, and one engine refuses what is too long for its
// column while the other keeps it; none of that may happen silently.
std::string unstorable(const TextColumn& c) {
    const std::string_view text = c.value;
    if (text.find('\0') != std::string_view::npos) return "holds a NUL character";
    if (!platform::utf8::is_valid(text)) return "is no valid UTF-8 text";
    if (platform::utf8::count(text) > c.width) {
        return "is longer than " + std::to_string(c.width) + " characters";
    }
    return "";
}

// True when every text can be stored as given; otherwise says on the console which cannot
// and why.
bool storable(std::initializer_list<TextColumn> columns) {
    for (const TextColumn& c : columns) {
        const std::string why = unstorable(c);
        if (!why.empty()) {
            platform::diagnostic(std::string("処理履歴: \"") + c.name + "\" " + why +
                                 ": the row is not written");
            return false;
        }
    }
    return true;
}

// ---- The numbering lock ---------------------------------------------------------------------

// Holds the numbering lock from the read of the highest number to the insert; the
// transaction ends with the object (rolled back unless committed). On PostgreSQL the lock is
// the run numbering's (run 0) or one run's step numbering, so that steps of different runs
// never wait for each other. Another engine gets no lock: its writers rely on the skipped
// insert alone.
class NumberingLock {
  public:
    explicit NumberingLock(std::int32_t run) {
        const std::string engine = RDO_CONN.dbms_name();
        if (engine == "SQLite") {
            // The write lock at once: a read lock taken first could not be raised while
            // another writer waits for its own.
            DB_EXECUTE("BEGIN IMMEDIATE");
            kind_ = Kind::SQLite;
        } else if (engine == "PostgreSQL") {
            RDO_CONN.begin();
            kind_ = Kind::PostgreSQL;
            try {
                RS_OPEN("SELECT pg_advisory_xact_lock(1102, CAST(? AS INTEGER))",
                        {std::int64_t{run}});
            } catch (const std::exception&) {
                roll_back();  // no destructor runs for a constructor that throws
                throw;
            }
        }
    }
    ~NumberingLock() { roll_back(); }
    NumberingLock(const NumberingLock&) = delete;
    NumberingLock& operator=(const NumberingLock&) = delete;

    // Ends the transaction; throws when the commit fails (the row is then not written).
    void commit() { end(true); }

  private:
    enum class Kind { None, SQLite, PostgreSQL };

    void roll_back() noexcept {
        try {
            end(false);
        } catch (const std::exception&) {
            // Rolling back after a failure: the failure itself is what the caller reports.
        }
    }

    void end(bool commit) {
        const Kind kind = kind_;
        kind_ = Kind::None;
        if (kind == Kind::SQLite) {
            DB_EXECUTE(commit ? "COMMIT" : "ROLLBACK");
        } else if (kind == Kind::PostgreSQL) {
            commit ? RDO_CONN.commit() : RDO_CONN.rollback();
        }
    }

    Kind kind_ = Kind::None;
};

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

// Runs `attempt` under the numbering lock of `run` (0: the run numbering) until it has
// inserted its row. Only a row skipped for a taken key comes back here, and each such skip
// means that another writer has just got its number: the loop never gives up on contention.
// A database failure ends it.
template <typename F>
void with_number_retry(std::int32_t run, F attempt) {
    for (int i = 0;; ++i) {
        NumberingLock lock(run);
        const bool inserted = attempt();
        lock.commit();
        if (inserted) return;
        back_off(i);
    }
}

bool ends_with_cii(const std::string& name) {
    if (name.size() < 3) return false;
    std::string tail = name.substr(name.size() - 3);
    for (auto& c : tail) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return tail == "CII";
}

}  // namespace

void HIST_INSERT_PARENT(HIST_START_REC& rec) {
    if (!storable({{"送受信種別", 1, rec.送受信種別},
                   {"相手先種別", 1, rec.相手先種別},
                   {"処理種別", 2, rec.処理種別},
                   {"センターコード", 12, rec.センターコード}})) {
        rec.終了コード = "9999";
        return;
    }
    try {
        with_number_retry(0, [&] {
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
    if (!storable({{"送受信種別", 1, rec.送受信種別},
                   {"相手先種別", 1, rec.相手先種別},
                   {"処理種別", 2, rec.処理種別},
                   {"センターコード", 12, rec.センターコード}})) {
        rec.RESULT = "9999";
        return;
    }
    try {
        rec.送受信種別 = blank_if_empty(rec.送受信種別);
        rec.相手先種別 = blank_if_empty(rec.相手先種別);
        rec.処理種別 = blank_if_empty(rec.処理種別);
        with_number_retry(rec.通番, [&] {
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
        if (!storable({{"相手先企業コード", 12, filled.相手先企業コード},
                       {"BPID", 8, filled.BPID},
                       {"取引情報区分", 4, filled.取引情報区分},
                       {"格納モード", 1, filled.格納モード},
                       {"終了コード", 4, filled.終了コード},
                       {"詳細コード", 4, filled.詳細コード},
                       {"ファイル名", 1024, filled.ファイル名}})) {
            rec.RESULT = "9999";
            return;
        }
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
