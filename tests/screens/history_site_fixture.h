// The main window's site with processing history behind it: category names of the processing
// types and storage modes, a center with its package numbers and mail address, and runs with
// their steps, for the processing-information, detail and restore screens' tests. The
// screens' shared state is reset after each test (by the site's tear-down).
#pragma once

#include <QTest>
#include <string>

#include "main_window_fixture.h"
#include "screens/g4785254.h"
#include "screens/g4785256.h"
#include "screens/g4785853.h"
#include "screens/history_list.h"
#include "screens/main_window_tables.h"
#include "screens/procinfo_hooks.h"

namespace screens_test {

using platform::odbc::Date;
using platform::odbc::Null;
using platform::odbc::Time;
using platform::odbc::Value;

// One history row; a Null for every value left out.
struct HistoryRowSeed {
    // Branch 0 is the run itself, and higher branches are its steps under the same serial.
    int serial, branch;
    Value direction, partner, proc_type;
    // The seeds are filled by position, so only values at the end can be left out. A gap in the
    // middle needs an explicit Null{}, as for the BPID in the step of run 2.
    Value start_date = Null{}, start_time = Null{}, end_date = Null{}, end_time = Null{};
    Value center = Null{}, company = Null{}, bpid = Null{}, info_class = Null{};
    Value in_records = Null{}, in_size = Null{}, out_records = Null{}, out_size = Null{};
    Value mode = Null{}, end_code = Null{}, detail_code = Null{}, file = Null{};
};

// The values are bound by position, so the braces must follow the column list exactly. Direction
// comes before partner type; both are short texts, and swapping them would store wrong rows
// without an error.
inline void insert_history(platform::odbc::Connection& c, const HistoryRowSeed& r) {
    c.execute(
        R"(INSERT INTO "FL1102処理履歴ファイル" ("通番", "枝番", "送受信種別", "相手先種別",
        "処理種別", "処理開始日付", "処理開始時刻", "処理終了日付", "処理終了時刻", "センターコード",
        "相手先企業コード", "BPID", "取引情報区分", "入力レコード数", "入力ファイルサイズ",
        "出力レコード数", "出力ファイルサイズ", "格納モード", "終了コード", "詳細コード", "ファイル名")
        VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?))",
        {std::int64_t{r.serial},
         std::int64_t{r.branch},
         r.direction,
         r.partner,
         r.proc_type,
         r.start_date,
         r.start_time,
         r.end_date,
         r.end_time,
         r.center,
         r.company,
         r.bpid,
         r.info_class,
         r.in_records,
         r.in_size,
         r.out_records,
         r.out_size,
         r.mode,
         r.end_code,
         r.detail_code,
         r.file});
}

// Makes a std::string of the literal first, so that the Value holds text and not a pointer.
inline Value s(const char* text) { return std::string(text); }
// The parameter type widens plain int literals to the 64-bit integer the Value is built from.
inline Value n(std::int64_t v) { return v; }

// Seeds the database in arrange() and offers the steps a test takes from there. The order matters:
// list_runs() must fill the main list before a row can be clicked, and a test that needs names for
// the information classes has to call set_class_table() itself, since arrange() does not.
class HistorySiteFixture : public MainWindowFixture {
  protected:
    void arrange(platform::odbc::Connection& c) override {
        // Each entry is category, code and name. The code of the standard storage mode is a single
        // blank, the same value the steps below store as s(" "), so it must not be shortened to an
        // empty string.
        const char* names[][3] = {
            {"処理種別", "01", "受信処理"},       {"処理種別", "02", "送信処理"},
            {"処理種別", "10", "データ受信"},     {"処理種別", "20", "データ送信"},
            {"処理種別", "31", "受信データ変換"}, {"処理種別", "41", "EDI登録"},
            {"格納モード", " ", "標準"},          {"格納モード", "S", "ロング"},
            {"送受信方式", "Z", "VMX"},
        };
        for (auto& row : names) {
            // There is no column list here, so the three values rely on the column order of the
            // table.
            c.execute(R"(INSERT INTO "区分マスタ" VALUES (?, ?, ?))",
                      {s(row[0]), s(row[1]), s(row[2])});
        }
        // This changes the C001 row and does not create it: the row must already exist, or the
        // statement updates nothing and reports no error.
        c.execute(R"(UPDATE "FL1903EDI制御マスタ" SET "VMX受信相手先番号" = 101,
            "VMX送信相手先番号" = 201, "VMX受信ファイル番号" = 11, "VMX送信ファイル番号" = 21,
            "相手先メールアドレス" = 'edi@example.jp' WHERE "センターコード" = 'C001')");
        // All runs start on this day, which is also the date list_runs() searches from; moving it
        // earlier would empty the main list.
        const Date d{2024, 6, 1};
        // Run 1: a receive run of C001 with three steps, the last all Null but its keys.
        insert_history(
            c, {1, 0, s("R"), s("1"), s("01"), d, Time{9, 0, 0}, d, Time{9, 30, 0}, s("C001")});
        // A step with every value filled. The zeros are real zeros, distinct from the Nulls of
        // step 3, the record count has seven digits, and the file name carries a folder, unlike
        // that of the next step.
        insert_history(c, {1,
                           1,
                           s("R"),
                           s("1"),
                           s("10"),
                           d,
                           Time{9, 0, 5},
                           d,
                           Time{9, 1, 0},
                           s("C001"),
                           s("K10001"),
                           s("BP01"),
                           s("1001"),
                           n(1234567),
                           n(1000),
                           n(0),
                           n(0),
                           s(" "),
                           s("0000"),
                           s("0000"),
                           s("/old/RCV/A.CII")});
        // Runs from 23:50 to 0:10 of the next day, so a duration must take the dates into account:
        // 20 minutes, where the times alone would give a negative value. Its class 9999 is not in
        // set_class_table(), and its end code differs from the 0000 of the other steps.
        insert_history(c, {1,
                           2,
                           s("R"),
                           s("1"),
                           s("31"),
                           d,
                           Time{23, 50, 0},
                           Date{2024, 6, 2},
                           Time{0, 10, 0},
                           s("C001"),
                           s("K10001"),
                           s("BP01"),
                           s("9999"),
                           n(0),
                           n(0),
                           n(25),
                           n(0),
                           s("S"),
                           s("5100"),
                           s("0001"),
                           s("A.CII")});
        insert_history(c, {1, 3, Null{}, Null{}, Null{}});
        // Run 2: a send run of C001.
        insert_history(
            c, {2, 0, s("S"), s("1"), s("02"), d, Time{10, 0, 0}, d, Time{10, 5, 0}, s("C001")});
        insert_history(c, {2,
                           1,
                           s("S"),
                           s("1"),
                           s("20"),
                           d,
                           Time{10, 0, 0},
                           d,
                           Time{10, 5, 0},
                           s("C001"),
                           s("K10001"),
                           Null{},
                           s("2001"),
                           n(3),
                           n(0),
                           n(3),
                           n(0),
                           s(" "),
                           s("0000"),
                           s("0000"),
                           s("00000002_SND_C001________.CII")});
        // Run 3: a run without steps; run 4: steps without their run.
        insert_history(
            c, {3, 0, s("R"), s("1"), s("01"), d, Time{11, 0, 0}, Null{}, Null{}, s("C001")});
        // Without a branch 0 row this serial does not show up in the main list, so its step can
        // only be reached by the serial itself.
        insert_history(c, {4, 1, s("R"), s("1"), s("10"), d, Time{12, 0, 0}, Null{}, Null{},
                           s("C001"), s("K10001")});
    }

    void set_class_table() {
        // The second entry has blanks around its code and name, while the step of run 2 stores
        // "2001" without any; the two are equal only once the blanks are removed.
        screens::JOHOKUBUN_TABLE = {{"1001", "注文"}, {"2001 ", " 出荷案内 "}};
        // The count is kept apart from the table and has to be changed together with its entries.
        screens::JOHOKUBUN_COUNT = 2;
    }

    // Lists the runs of partner type 1 and one direction from 2024/06/01.
    void list_runs(const char* direction) {
        // With "R" the seeds give runs 3 and 1, newest first, and with "S" only run 2. The flag is
        // not returned and the messages are cleared, so a test starts with an empty port but has
        // to check the rows itself if it depends on them.
        window->SDATE->setText("2024/06/01");
        window->ATSHU->setText("1");
        window->SJSHU->setText(direction);
        window->CNTCD->setText("");
        std::int16_t flag = 0;
        screens::HIST_LIST_GET(*window, flag);
        QApplication::processEvents();
        port.messages.clear();
    }

    // Makes row `row` of the main list current, as a click would.
    void click_row(QTableView* grid, int row, bool twice = false) {
        // Column 1 is used because column 0 of the main list is hidden and has no area to click.
        // The position is relative to the viewport, which is why the click goes there and not to
        // the grid.
        const QRect cell = grid->visualRect(grid->model()->index(row, 1));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        // A second full click on the row that is now current, as opposed to the double-click event
        // sent by double_click_row().
        if (twice) QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QApplication::processEvents();
    }
    void double_click_row(QTableView* grid, int row) {
        const QRect cell = grid->visualRect(grid->model()->index(row, 1));
        // The single click comes first, as with a real mouse, so the row is already current when
        // the double click arrives.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QApplication::processEvents();
    }

    screens::G4785254& procinfo() { return windows->procinfo(); }
    screens::G4785256& detail() { return windows->detail(); }
    screens::G4785853& restore() { return windows->restore(); }

    // Takes the width from the model, so it suits grids of any column count; hidden columns are
    // included and shift the positions of the visible ones.
    std::vector<std::string> grid_row(const screens::TextGridModel* m, int row) const {
        std::vector<std::string> cells;
        for (int c = 0; c < m->columnCount(); ++c) cells.push_back(m->cell(row, c));
        return cells;
    }
};

}  // namespace screens_test
