// The site of the job tests: the test site with the fixture format masters, ERR.LOG beside
// the receive and send work folders, and the program's own jobs in the chain table.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "conversion/conversion_context.h"
#include "core/database.h"
#include "core/settings.h"
#include "jobs/chain_table.h"
#include "platform/clock.h"
#include "support/scripted_operator_port.h"
#include "support/site.h"
#include "support/test_db.h"

namespace jobs::testing_support {

// One row of FL1102処理履歴ファイル as a test reads it back (texts with blanks removed).
struct HistoryRow {
    int 枝番 = 0;
    std::string 送受信種別, 相手先種別, 処理種別, センターコード, BPID, 取引情報区分, 格納モード,
        終了コード, 詳細コード, ファイル名;
    bool ended = false;
};

class JobSite : public testsupport::Site {
  protected:
    // `reset_state`: the reset of the library the tests are of (a screens test on this site
    // names the screens').
    explicit JobSite(void (*reset_state)() = testsupport::reset_jobs)
        : Site(reset_state, {.seeds = {"db/fixtures/format_masters.sql"}}) {}
    void SetUp() override {
        Site::SetUp();
        conversion::CONVERSION.log_folder = dir_.path();
        CHAIN_JOBS_RESET();
    }

    // A center's control row: partner type, data format and the package's receive folder.
    void add_center(const std::string& code, const std::string& partner_type,
                    const std::string& data_format, const std::string& receive_folder = "") {
        auto c = db_->connect();
        c.execute(
            "INSERT INTO \"FL1903EDI制御マスタ\" (\"センターコード\", \"センター名\", "
            "\"相手先種別\", "
            "\"送受信方式\", \"送受信データ形式\", \"VMX受信ファイルパス\") VALUES (?, ?, ?, ?, ?, "
            "?)",
            {code, std::string("センタ"), partner_type, std::string("Z"), data_format,
             receive_folder.empty() ? platform::odbc::Value{}
                                    : platform::odbc::Value{receive_folder}});
    }
    // A finished run `run` (parent row only), so that the next run gets run + 1.
    void add_run(int run, const std::string& direction = "R") {
        auto c = db_->connect();
        c.execute(
            "INSERT INTO \"FL1102処理履歴ファイル\" (\"通番\", \"枝番\", \"送受信種別\", "
            "\"相手先種別\", "
            "\"処理種別\", \"センターコード\", \"終了コード\") VALUES (?, 0, ?, '1', '01', 'C001', "
            "'9999')",
            {std::int64_t{run}, direction});
    }
    // The rows of a run, parent first.
    std::vector<HistoryRow> rows(int run) {
        auto c = db_->connect();
        auto rs =
            c.query("SELECT * FROM \"FL1102処理履歴ファイル\" WHERE \"通番\" = ? ORDER BY \"枝番\"",
                    {std::int64_t{run}});
        std::vector<HistoryRow> out;
        for (; !rs.eof(); rs.move_next()) {
            HistoryRow r;
            r.枝番 = static_cast<int>(platform::odbc::to_int64(rs["枝番"]));
            auto t = [&](const char* col) { return core::NVL_TRIM(rs[col], ""); };
            r.送受信種別 = t("送受信種別");
            r.相手先種別 = t("相手先種別");
            r.処理種別 = t("処理種別");
            r.センターコード = t("センターコード");
            r.BPID = t("BPID");
            r.取引情報区分 = t("取引情報区分");
            r.格納モード = t("格納モード");
            r.終了コード = t("終了コード");
            r.詳細コード = t("詳細コード");
            r.ファイル名 = t("ファイル名");
            r.ended = !platform::odbc::is_null(rs["処理終了日付"]);
            out.push_back(r);
        }
        return out;
    }
    long run_count() {
        auto c = db_->connect();
        auto rs = c.query(
            "SELECT COUNT(*) AS \"件数\" FROM \"FL1102処理履歴ファイル\" WHERE \"枝番\" = 0");
        return static_cast<long>(platform::odbc::to_int64(rs["件数"]));
    }
    // The names of the regular files of a folder, sorted.
    static std::vector<std::string> names_in(const std::filesystem::path& folder) {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(folder)) {
            if (e.is_regular_file()) names.push_back(e.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
};

inline std::string engine_test_name(const ::testing::TestParamInfo<testsupport::Engine>& info) {
    return testsupport::engine_name(info.param);
}

}  // namespace jobs::testing_support
