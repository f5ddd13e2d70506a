// The history list against a real database: which runs a search lists and in which order,
// the columns shown, the empty result, a shorter second search, outside text kept as data,
// and a failing database.
#include "screens/history_list.h"

#include <QHeaderView>

#include "main_window_fixture.h"

using platform::odbc::Date;
using platform::odbc::Null;
using platform::odbc::Time;
using platform::odbc::Value;
using screens_test::MainWindowFixture;

namespace {

// Runs searches over a small seeded history and reads the grid's model back as text. The seeded
// runs lie on either side of each search condition, so the serials listed tell which condition let
// a run in or kept it out. A test fills the four fields through search(), which returns the flag
// (0 for a list, 9 for a stop), and then looks at rows, selection, focus and messages. Tests of a
// stopped or empty search first list four runs, so that what happens to the old rows can be seen.
const std::string kInjection = "'; DROP x;--";  // twelve characters, as a center code

class HistoryList : public MainWindowFixture {
  protected:
    void arrange(platform::odbc::Connection& c) override {
        // This table is here only to be the target of the DROP inside kInjection; the test of that
        // code checks that it still exists.
        c.execute("CREATE TABLE \"x\" (\"a\" INTEGER)");
        c.execute(
            "INSERT INTO \"FL1903EDI制御マスタ\" (\"センターコード\", \"センター名\") VALUES (?, "
            "?)",
            {kInjection, std::string("引用符センター")});
        // serial, branch, partner type, direction, date, time, center
        run(c, 1, 0, "1", "R", {2024, 5, 31}, {23, 59, 59}, "C001");  // the day before
        // Midnight is the first moment a search from 2024/06/01 may list; run 1, one second
        // earlier, must stay out.
        run(c, 2, 0, "1", "R", {2024, 6, 1}, {0, 0, 0}, "C001");      // the day itself
        run(c, 3, 0, "2", "R", {2024, 6, 1}, {8, 0, 0}, "C001");      // other partner type
        run(c, 4, 0, "1", "S", {2024, 6, 2}, {8, 0, 0}, "C001");      // other direction
        run(c, 5, 0, "1", "R", {2024, 6, 2}, {10, 5, 30}, "C002");
        // Same serial as the row above but branch 1: if steps were listed too, serial 5 would
        // appear twice.
        run(c, 5, 1, "1", "R", {2024, 6, 2}, {10, 6, 0}, "C002");  // a step, not a run
        // The expected lists never contain 6, although its date, partner type and direction match:
        // a run needs a master row for its center. Run 7 has one with a Null name and is listed.
        run(c, 6, 0, "1", "R", {2024, 6, 3}, {9, 0, 0}, "C999");   // center not in the master
        run(c, 7, 0, "1", "R", {2024, 6, 3}, {9, 15, 0}, "C003");  // center without a name
        run(c, 8, 0, "1", "S", {2024, 6, 3}, {9, 20, 0}, kInjection);
    }

    static void run(platform::odbc::Connection& c, int serial, int branch, const char* partner,
                    const char* direction, Date date, Time time, const std::string& center) {
        c.execute(
            "INSERT INTO \"FL1102処理履歴ファイル\" (\"通番\", \"枝番\", \"相手先種別\", "
            "\"送受信種別\", \"処理開始日付\", \"処理開始時刻\", \"センターコード\") "
            "VALUES (?, ?, ?, ?, ?, ?, ?)",
            {std::int64_t{serial}, std::int64_t{branch}, std::string(partner),
             std::string(direction), date, time, center});
    }

    // The flag starts at 0, so a 9 comes from the search. Pending events are processed before
    // returning because the tests look at focus and selection straight afterwards.
    std::int16_t search(const char* date, const char* partner, const char* direction,
                        const char* center) {
        window->SDATE->setText(date);
        window->ATSHU->setText(partner);
        window->SJSHU->setText(direction);
        window->CNTCD->setText(center);
        std::int16_t flag = 0;
        screens::HIST_LIST_GET(*window, flag);
        QApplication::processEvents();
        return flag;
    }

    // Blanked rows still count as rows and come back as empty strings, so the size is that of the
    // model, not the number of runs found.
    std::vector<std::string> serials() const {
        std::vector<std::string> s;
        for (int r = 0; r < window->GRID_ROWS->rowCount(); ++r)
            s.push_back(window->GRID_ROWS->cell(r, 1));
        return s;
    }

    std::vector<std::string> row(int r) const {
        std::vector<std::string> cells;
        for (int c = 0; c < 6; ++c) cells.push_back(window->GRID_ROWS->cell(r, c));
        return cells;
    }
};

TEST_P(HistoryList, ListsTheRunsOfThePartnerTypeAndDirectionFromTheDateNewestFirst) {
    EXPECT_EQ(search("2024/06/01", "1", "R", ""), 0);
    EXPECT_TRUE(port.messages.empty());
    // Of the nine rows, 1 is too early, 3 has another partner type, 4 and 8 another direction, 5/1
    // is a step and 6 has no master row, which leaves 7, 5 and 2.
    EXPECT_EQ(serials(), (std::vector<std::string>{"7", "5", "2"}));
    // The start time 10:05:30 is shown without its seconds, and the center name without the blanks
    // that the name label of the search field keeps.
    EXPECT_EQ(row(1),
              (std::vector<std::string>{"", "5", "2024/06/02", "10:05", "C002", "大阪センター"}));
    EXPECT_EQ(row(0)[5], "");  // a center whose name is Null is still listed
    EXPECT_EQ(row(2)[3], "00:00");
    EXPECT_EQ(window->selected_serial(), "7");
    EXPECT_TRUE(window->GRID->selectionModel()->isRowSelected(0, {}));
    EXPECT_EQ(QApplication::focusWidget(), window->GRID);
}

TEST_P(HistoryList, TheGridHasNoHeadingsAHiddenFirstColumnAndTheDesignedWidths) {
    ASSERT_EQ(search("2024/06/01", "1", "R", ""), 0);
    QTableView* g = window->GRID;
    EXPECT_FALSE(g->horizontalHeader()->isVisible());
    EXPECT_FALSE(g->verticalHeader()->isVisible());
    EXPECT_TRUE(g->isColumnHidden(0));
    // The list starts at column 1 because column 0 is hidden, hence widths[c - 1]; the first
    // entry, for example, is 1455 / 15 = 97.
    const int widths[] = {97, 105, 63, 112, 333};  // twips / 15
    for (int c = 1; c <= 5; ++c) EXPECT_EQ(g->columnWidth(c), widths[c - 1]) << c;
    EXPECT_EQ(g->rowHeight(0), 25);
    const QVariant align = window->GRID_ROWS->index(0, 5).data(Qt::TextAlignmentRole);
    EXPECT_EQ(align.toInt(), int(Qt::AlignLeft | Qt::AlignVCenter));
}

TEST_P(HistoryList, EightDigitsInTheDateAreADateAndTheDayBeforeIsIncludedFromItsStart) {
    EXPECT_EQ(search("20240531", "1", "R", ""), 0);
    EXPECT_EQ(window->SDATE->text(), "2024/05/31");
    EXPECT_EQ(serials(), (std::vector<std::string>{"7", "5", "2", "1"}));
}

TEST_P(HistoryList, ACenterCodeNarrowsTheListAndNamesTheCenter) {
    EXPECT_EQ(search("2024/01/01", "1", "R", "C001"), 0);
    EXPECT_EQ(serials(), (std::vector<std::string>{"2", "1"}));
    EXPECT_EQ(window->lbl_CNTNM->text(), "東京センター");
}

TEST_P(HistoryList, ASecondSearchWithFewerRunsShowsExactlyTheNewRuns) {
    ASSERT_EQ(search("2024/05/01", "1", "R", ""), 0);
    ASSERT_EQ(serials().size(), 4u);
    // Row 3 is selected on purpose: the next list has a single row, so the selection has to move
    // to row 0 for selected_serial() to give "5".
    window->GRID->selectRow(3);
    EXPECT_EQ(search("2024/05/01", "1", "R", "C002"), 0);
    EXPECT_EQ(serials(), std::vector<std::string>{"5"});
    EXPECT_EQ(window->selected_serial(), "5");
    EXPECT_EQ(QApplication::focusWidget(), window->GRID);
}

TEST_P(HistoryList, NoResultShowsTheMessageAndBlanksTheEarlierRows) {
    ASSERT_EQ(search("2024/05/01", "1", "R", ""), 0);
    EXPECT_EQ(search("2030/01/01", "1", "R", ""), 9);
    EXPECT_EQ(texts(), std::vector<std::string>{"該当するデータがありませんでした"});
    EXPECT_EQ(port.messages[0].icon, platform::Icon::Exclamation);
    // An empty result keeps the four rows and clears their cells, whereas a database error removes
    // the rows altogether.
    ASSERT_EQ(window->GRID_ROWS->rowCount(), 4);
    for (int r = 0; r < 4; ++r) EXPECT_EQ(row(r), std::vector<std::string>(6, ""));
    EXPECT_EQ(window->selected_serial(), "");
}

TEST_P(HistoryList, ACenterCodeWithQuotesAndSemicolonsIsOnlyData) {
    EXPECT_EQ(search("2024/01/01", "1", "S", kInjection.c_str()), 0);
    EXPECT_EQ(serials(), std::vector<std::string>{"8"});
    EXPECT_EQ(row(0)[4], kInjection);
    // Had the code's text run as SQL, the table would be gone and this query would throw.
    auto c = db->connect();
    EXPECT_NO_THROW(c.query("SELECT COUNT(*) FROM \"x\""));
}

TEST_P(HistoryList, AnInvalidFieldStopsTheSearchAtThatFieldAndLeavesTheList) {
    ASSERT_EQ(search("2024/05/01", "1", "R", ""), 0);
    EXPECT_EQ(search("2024/05/01", "1", "X", ""), 9);
    EXPECT_EQ(texts(), std::vector<std::string>{"該当データがありませんでした"});
    EXPECT_EQ(QApplication::focusWidget(), window->SJSHU);
    EXPECT_EQ(window->SJSHU->selectedText(), "X");
    // The fields are checked before the list is touched, so the four runs of the earlier search
    // remain.
    EXPECT_EQ(serials().size(), 4u);
}

TEST_P(HistoryList, ADatabaseErrorIsShownAndLeavesNoRows) {
    ASSERT_EQ(search("2024/05/01", "1", "R", ""), 0);
    db->connect().execute("DROP TABLE \"FL1102処理履歴ファイル\"");
    EXPECT_EQ(search("2024/05/01", "1", "R", ""), 9);
    ASSERT_EQ(port.messages.size(), 1u);
    EXPECT_EQ(port.messages[0].icon, platform::Icon::Critical);
    // Position 0 means the message starts with this text; what follows it is left open, except
    // that it must not contain the password.
    EXPECT_EQ(port.messages[0].text.rfind("処理履歴を読めませんでした", 0), 0u);
    // Searching for an empty password would match at position 0 and fail the test, so a control
    // character takes its place when the engine has none.
    EXPECT_EQ(port.messages[0].text.find(db->password().empty() ? "\x01" : db->password()),
              std::string::npos);
    EXPECT_EQ(window->GRID_ROWS->rowCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, HistoryList, ::testing::ValuesIn(testsupport::engines()),
                         screens_test::engine_test_name);

}  // namespace
