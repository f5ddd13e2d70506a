// The processing-information and detail screens against a real database: opening from the
// main list by double click and F5, the header and the step grid, the guards of a blank row and
// of a run without steps, a second opening in place, the keys, the elapsed time, a style that
// cannot be set, the re-processing hook and the row colour, and a run of thousands of steps.
#include "history_site_fixture.h"
#include "screens/twips.h"

using screens_test::HistorySiteFixture;
using screens_test::insert_history;
using screens_test::n;
using screens_test::Null;
using screens_test::s;

namespace {

using Cells = std::vector<std::string>;

// Runs the processing-information and detail screens on real widgets, once for each database
// engine. A test usually lists runs in the main window and opens one by double click or F5; the
// screen then fills its labels from the run's header and its grid from the steps. The steps also
// go into the shared BRANCH_ROWS and BRANCH_COUNT, while the detail screen shows the step on the
// grid's current row, so a run has to be open before it. Messages collect in port.messages, which
// tests clear before the action they judge.
class ProcInfo : public HistorySiteFixture {
  protected:
    void open_run_1() {
        // The class names have to be in place before the screen opens, because the step grid looks
        // them up while it is filled.
        set_class_table();
        list_runs("R");  // run 3 on row 0, run 1 on row 1
        double_click_row(window->GRID, 1);
    }
    void key_on(QWidget* w, Qt::Key k) {
        QTest::keyClick(w, k);
        // Delivers what the key left in the event queue, so that the checks after the call see the
        // finished state.
        QApplication::processEvents();
    }
};

TEST_P(ProcInfo, ADoubleClickOrF5InTheListShowsTheRunsHeaderAndSteps) {
    open_run_1();
    auto& p = procinfo();
    ASSERT_TRUE(p.isVisible());
    EXPECT_EQ(p.windowTitle(), "EDI処理履歴照会（処理情報）");
    const std::vector<std::pair<QLabel*, const char*>> header = {
        {p.lbl_PGID, "G4785254"},
        {p.lbl_Koumoku, "ｵﾍﾟﾚｰﾀｺｰﾄﾞ"},
        {p.lbl_DATE, "2024/06/01"},
        {p.lbl_ATSHU, "1"},
        {p.lbl_ATNM, "組立メーカ"},
        {p.lbl_SJSHU, "R"},
        {p.lbl_SJNM, "受信"},
        {p.lbl_CNTCD, "C001"},
        {p.lbl_CNTNM, "東京センター"},
        {p.lbl_SYORI, "受信処理"},
        {p.lbl_ATNO, "101"},
        {p.lbl_FLNO, "11"},
        {p.lbl_MADD, "edi@example.jp"},
    };
    for (const auto& [label, text] : header)
        EXPECT_EQ(label->text(), text) << label->objectName().toStdString();
    EXPECT_EQ(p.lbl_OPCD->text(), window->OPR_OPCD->text());
    ASSERT_EQ(p.GRID_ROWS->rowCount(), 3);
    // The last column follows the end code: "0000" gives 正常終了, while the 5100 of the second step
    // and the Null of the third both give 異常終了. A step of Nulls still takes a row, with 00:00 as
    // its start time.
    EXPECT_EQ(grid_row(p.GRID_ROWS, 0), (Cells{"", "09:00", "K10001", "データ受信", "1,234,567",
                                               "1,000", "", "", "注文", "正常終了"}));
    EXPECT_EQ(grid_row(p.GRID_ROWS, 1),
              (Cells{"", "23:50", "K10001", "受信データ変換", "", "", "25", "", "", "異常終了"}))
        << "a class missing from the class file has no name";
    EXPECT_EQ(grid_row(p.GRID_ROWS, 2),
              (Cells{"", "00:00", "", "", "", "", "", "", "", "異常終了"}))
        << "a step of Nulls";
    EXPECT_EQ(screens::BRANCH_COUNT, 3);
    EXPECT_EQ(screens::BRANCH_ROWS[0].格納モード名, "標準") << "the standard mode \" \"";
    EXPECT_EQ(screens::BRANCH_ROWS[1].格納モード名, "ロング");
    EXPECT_EQ(screens::BRANCH_ROWS[0].ファイル名, "/old/RCV/A.CII");
    EXPECT_EQ(QApplication::focusWidget(), p.GRID);
    EXPECT_TRUE(p.GRID->selectionModel()->isRowSelected(0, {}));
    EXPECT_TRUE(port.messages.empty());

    p.close();
    // The screen was closed first, or its being visible would prove nothing about F5. The click
    // makes run 1 the current row again for the key.
    click_row(window->GRID, 1);
    key_on(window->GRID, Qt::Key_F5);
    EXPECT_TRUE(p.isVisible());
    for (int c = 0; c < screens::kStepColumns; ++c) {
        // Widths are given in twips, 1/1440 inch, and go through screens::px so that the expected
        // pixels are rounded by that same function. Column 0 is hidden, and Qt reports a hidden
        // column as 0 wide.
        const int twips[] = {0, 1120, 1660, 3000, 1080, 1200, 1080, 1200, 3000, 1200};
        EXPECT_EQ(p.GRID->columnWidth(c), c == 0 ? 0 : screens::px(twips[c])) << c;
    }
    EXPECT_TRUE(p.GRID->isColumnHidden(0));
    EXPECT_EQ(p.GRID->rowHeight(2), screens::px(380));
}

TEST_P(ProcInfo, ASecondRunRefreshesTheOneScreenInPlaceWithASendRunsNumbers) {
    open_run_1();
    auto& p = procinfo();
    ASSERT_TRUE(p.isVisible());
    list_runs("S");
    key_on(window->GRID, Qt::Key_F5);
    // The pointer still being p shows that the open screen was refilled and not replaced. Run 1
    // had three steps and this one has one, so rows left over from the first fill would show in
    // the counts.
    EXPECT_EQ(screens::PROCINFO_FORM, &p);
    EXPECT_TRUE(p.isVisible());
    EXPECT_EQ(p.lbl_SJSHU->text(), "S");
    EXPECT_EQ(p.lbl_ATNO->text(), "201");
    EXPECT_EQ(p.lbl_FLNO->text(), "21");
    ASSERT_EQ(p.GRID_ROWS->rowCount(), 1);
    EXPECT_EQ(grid_row(p.GRID_ROWS, 0), (Cells{"", "10:00", "K10001", "データ送信", "3", "", "3",
                                               "", "出荷案内", "正常終了"}))
        << "class codes and names compared and shown without surrounding blanks";
    EXPECT_EQ(screens::BRANCH_COUNT, 1);
}

TEST_P(ProcInfo, ARunWithoutStepsDoesNotOpenAndStepsWithoutTheirRunOpenWithAnEmptyHeader) {
    list_runs("R");
    key_on(window->GRID, Qt::Key_F5);  // row 0: run 3, no steps
    EXPECT_EQ(texts(), std::vector<std::string>{"該当データはありません"});
    EXPECT_EQ(port.messages[0].icon, platform::Icon::None);
    EXPECT_FALSE(procinfo().isVisible());

    // With the screen already open, a run without steps does take effect: the header changes and
    // the grid empties. No current row remains, which current_step_row reports as -1.
    open_run_1();
    port.messages.clear();
    click_row(window->GRID, 0);
    key_on(window->GRID, Qt::Key_F5);  // run 3 over the open screen: new header, no steps
    EXPECT_TRUE(procinfo().isVisible());
    EXPECT_EQ(procinfo().lbl_SYORI->text(), "受信処理");
    EXPECT_EQ(procinfo().GRID_ROWS->rowCount(), 0);
    EXPECT_EQ(procinfo().current_step_row(), -1);
    key_on(procinfo().GRID, Qt::Key_F5);  // the detail of no step: nothing
    EXPECT_FALSE(detail().isVisible());
    procinfo().close();

    port.messages.clear();
    // Run 4 has steps but no header. The header read reports the missing data once, and the steps
    // alone are enough to open the screen that was closed above.
    procinfo().PROCINFO_SHOW("4", "OP001", "");
    EXPECT_EQ(texts(), std::vector<std::string>{"該当データはありません"});
    EXPECT_TRUE(procinfo().isVisible());
    EXPECT_EQ(procinfo().lbl_CNTCD->text(), "");
    EXPECT_EQ(procinfo().GRID_ROWS->rowCount(), 1);

    port.messages.clear();
    // The header read and the step read each report an empty result, so the same text arrives
    // twice.
    procinfo().PROCINFO_SHOW("99", "", "");  // neither run nor steps
    EXPECT_EQ(texts(),
              (std::vector<std::string>{"該当データはありません", "該当データはありません"}));
}

// A failed read is not an empty one: it returns "9999" and stays silent, where finding no rows
// gives 該当データはありません. A closed screen opens when its steps were read, whatever became of the
// header, and stays closed without them.
TEST_P(ProcInfo, AFailedReadShowsNoMessageAndAFailedStepReadLeavesTheStepsAsTheyWere) {
    auto c = db->connect();
    // The header's center master is gone: its read fails, the steps' read does not.
    c.execute(R"(DROP TABLE "FL1903EDI制御マスタ")");
    EXPECT_EQ(procinfo().PROCINFO_HEADER_GET("2"), "9999");
    procinfo().PROCINFO_SHOW("2", "OP001", "");
    EXPECT_TRUE(port.messages.empty());
    ASSERT_TRUE(procinfo().isVisible());
    EXPECT_EQ(procinfo().lbl_CNTCD->text(), "");
    EXPECT_EQ(procinfo().lbl_SYORI->text(), "");
    ASSERT_GT(screens::BRANCH_COUNT, 0);
    // Kept from before the second table is dropped. The comparisons after the failed read then
    // show that the shared rows were neither cleared nor partly replaced.
    const std::int16_t count = screens::BRANCH_COUNT;
    EXPECT_EQ(screens::BRANCH_ROWS.at(0).通番, 2);
    EXPECT_EQ(procinfo().GRID_ROWS->rowCount(), count);
    procinfo().close();

    // The history itself is gone: both reads fail without a message, the screen stays
    // closed and the steps of run 2 stay what the other screens read.
    c.execute(R"(DROP TABLE "FL1102処理履歴ファイル")");
    EXPECT_EQ(procinfo().PROCINFO_BRANCH_GET("1"), "9999");
    procinfo().PROCINFO_SHOW("1", "OP001", "");
    EXPECT_TRUE(port.messages.empty());
    EXPECT_FALSE(procinfo().isVisible());
    EXPECT_EQ(screens::BRANCH_COUNT, count);
    ASSERT_EQ(screens::BRANCH_ROWS.size(), static_cast<std::size_t>(count));
    EXPECT_EQ(screens::BRANCH_ROWS.at(0).通番, 2);
    // The widget's grid is empty although BRANCH_ROWS still holds run 2, so after a failure the
    // two cannot be taken for the same state.
    EXPECT_EQ(procinfo().GRID_ROWS->rowCount(), 0);
}

TEST_P(ProcInfo, AHeaderWithoutCenterNumbersOrATypeNameShowsTheRestOfIt) {
    auto c = db->connect();
    // Branch 0 carries the run's header and branch 1 is its one step, without which the screen
    // would not open. Type 77 has no name and C002 no numbers; each failed lookup empties its own
    // labels and leaves the others filled.
    insert_history(c, {60, 0, s("S"), s("2"), s("77"), Null{}, Null{}, Null{}, Null{}, s("C002")});
    insert_history(c, {60, 1, s("S"), s("2"), s("77")});
    procinfo().PROCINFO_SHOW("60", "", "");
    ASSERT_TRUE(procinfo().isVisible());
    EXPECT_TRUE(port.messages.empty());
    EXPECT_EQ(procinfo().lbl_ATNM->text(), "材料メーカ");
    EXPECT_EQ(procinfo().lbl_SJNM->text(), "送信");
    EXPECT_EQ(procinfo().lbl_CNTNM->text(), "大阪センター");
    EXPECT_EQ(procinfo().lbl_SYORI->text(), "") << "a processing type without a name";
    EXPECT_EQ(procinfo().lbl_ATNO->text(), "");
    EXPECT_EQ(procinfo().lbl_FLNO->text(), "");
    EXPECT_EQ(procinfo().lbl_MADD->text(), "");
}

TEST_P(ProcInfo, ABlankRowLeftByASearchWithoutResultOpensNothing) {
    list_runs("R");
    // No run is this late, so the search finds nothing and leaves row 0 in the grid with an empty
    // cell. F5, the double click and the button must each notice the blank row and not open a
    // screen for it.
    window->SDATE->setText("2030/01/01");
    std::int16_t flag = 0;
    screens::HIST_LIST_GET(*window, flag);
    ASSERT_EQ(window->GRID_ROWS->cell(0, 1), "");
    // Cleared after the search, so that a message of the search itself does not count against the
    // three actions below.
    port.messages.clear();
    key_on(window->GRID, Qt::Key_F5);
    double_click_row(window->GRID, 0);
    QTest::mouseClick(window->CMD_0, Qt::LeftButton);
    EXPECT_TRUE(port.messages.empty());
    EXPECT_FALSE(procinfo().isVisible());
    EXPECT_FALSE(restore().isVisible());
}

TEST_P(ProcInfo, KeysOpenTheDetailAndCloseTheScreens) {
    open_run_1();
    auto& p = procinfo();
    key_on(p.GRID, Qt::Key_Down);
    key_on(p.GRID, Qt::Key_F5);
    ASSERT_TRUE(detail().isVisible());
    // The screen opens on row 0 and Down moved to row 1, whose end code is 5100. The detail
    // therefore follows the current row, not the first one.
    EXPECT_EQ(detail().lbl_ENDCD->text(), "5100");
    key_on(detail().CMD_0, Qt::Key_F5);  // F5 on the detail does nothing
    EXPECT_TRUE(detail().isVisible());
    key_on(detail().CMD_0, Qt::Key_Escape);
    EXPECT_FALSE(detail().isVisible());
    double_click_row(p.GRID, 0);
    ASSERT_TRUE(detail().isVisible());
    EXPECT_EQ(detail().lbl_ENDCD->text(), "0000");
    QTest::mouseClick(detail().CMD_0, Qt::LeftButton);  // "閉じる"
    EXPECT_FALSE(detail().isVisible());
    EXPECT_EQ(detail().CMD_0->text(), "閉じる");
    key_on(p.GRID, Qt::Key_Return);  // other keys do nothing
    EXPECT_TRUE(p.isVisible());
    key_on(p.GRID, Qt::Key_Escape);
    EXPECT_FALSE(p.isVisible());
    EXPECT_TRUE(port.messages.empty());
}

TEST_P(ProcInfo, TheDetailShowsTheSelectedStepWithItsRealElapsedTime) {
    open_run_1();
    struct Row {
        int step;
        Cells labels;  // ATCD SYORI BPID JKBN JKBNM SDATE STIME EDATE ETIME TIME FLNM KMODE
                       // KMDNM ENDCD SYOCD
    };
    // The second row runs from 23:50 to 00:10 of the next day, which is 20 minutes only if the
    // dates are counted too. In the last row a Null start appears as the zero day of OLE dates,
    // 1899/12/30 at 00:00, while a Null end stays blank and leaves the elapsed time blank as well.
    const Row rows[] = {
        {0,
         {"K10001", "データ受信", "BP01", "1001", "注文", "2024/06/01", "09:00", "2024/06/01",
          "09:01", "00:01", "/old/RCV/A.CII", "", "標準", "0000", "0000"}},
        {1,
         {"K10001", "受信データ変換", "BP01", "9999", "", "2024/06/01", "23:50", "2024/06/02",
          "00:10", "00:20", "A.CII", "S", "ロング", "5100", "0001"}},  // over midnight
        {2, {"", "", "", "", "", "1899/12/30", "00:00", "", "", "", "", "", "", "", ""}},  // Nulls
    };
    auto& d = detail();
    for (const Row& r : rows) {
        // The row has to be selected first: DETAILINFO_SHOW takes no argument and shows whatever
        // step is current on the processing-information screen.
        procinfo().select_step_row(r.step);
        detail().DETAILINFO_SHOW();
        ASSERT_TRUE(d.isVisible());
        const Cells shown = {d.lbl_ATCD->text().toStdString(),  d.lbl_SYORI->text().toStdString(),
                             d.lbl_BPID->text().toStdString(),  d.lbl_JKBN->text().toStdString(),
                             d.lbl_JKBNM->text().toStdString(), d.lbl_SDATE->text().toStdString(),
                             d.lbl_STIME->text().toStdString(), d.lbl_EDATE->text().toStdString(),
                             d.lbl_ETIME->text().toStdString(), d.lbl_TIME->text().toStdString(),
                             d.lbl_FLNM->text().toStdString(),  d.lbl_KMODE->text().toStdString(),
                             d.lbl_KMDNM->text().toStdString(), d.lbl_ENDCD->text().toStdString(),
                             d.lbl_SYOCD->text().toStdString()};
        EXPECT_EQ(shown, r.labels) << "step row " << r.step;
        EXPECT_EQ(d.lbl_PGID->text(), "G4785256");
    }
    EXPECT_EQ(d.windowTitle(), "EDI処理履歴ファイル（詳細情報）");
}

TEST_P(ProcInfo, NamesAndCodesWithMarkupShowAsTheyAreStored) {
    auto c = db->connect();
    c.execute(R"(UPDATE "FL1903EDI制御マスタ" SET "センター名" = '<u>東京</u>センター'
        WHERE "センターコード" = 'C001')");
    // Both updates come before the screens open, because the labels are filled from the database
    // at that moment. &lt; is stored as four characters and must not turn into a single "<".
    c.execute(R"(UPDATE "FL1102処理履歴ファイル" SET "相手先企業コード" = '<b>K</b>&lt;',
        "BPID" = '<i>B</i>', "ファイル名" = '<s>A</s>.CII' WHERE "通番" = 1 AND "枝番" = 1)");
    open_run_1();
    procinfo().select_step_row(0);
    detail().DETAILINFO_SHOW();
    restore().RESTORE_MAIN("1");
    auto& p = procinfo();
    auto& d = detail();
    const std::vector<std::pair<QLabel*, const char*>> shown = {
        {p.lbl_CNTNM, "<u>東京</u>センター"},
        {d.lbl_ATCD, "<b>K</b>&lt;"},
        {d.lbl_BPID, "<i>B</i>"},
        {d.lbl_FLNM, "<s>A</s>.CII"},
        {restore().lbl_Center_NM, "<u>東京</u>センター"},
    };
    for (const auto& [label, text] : shown) {
        SCOPED_TRACE(label->objectName().toStdString());
        // text() returns the stored string even from a label that renders it as rich text, so this
        // check alone would pass either way. The width below tells the two apart, since rendered
        // markup takes no room for its tags.
        EXPECT_EQ(label->text(), text);
        // Laid out whole, tags and entity included, not as markup.
        EXPECT_GE(label->sizeHint().width(),
                  QFontMetrics(label->font()).horizontalAdvance(label->text()));
    }
    // Every label of the four forms is checked, including those whose test data holds no markup,
    // because Qt's default format, AutoText, guesses from the text.
    for (QWidget* form : std::initializer_list<QWidget*>{window, &p, &d, &restore()}) {
        for (QLabel* label : form->findChildren<QLabel*>()) {
            EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString();
        }
    }
}

TEST(ElapsedTime, ComesFromTheFullStartAndEndDateTimes) {
    using screens::elapsed_text;
    using D = platform::odbc::Date;
    using T = platform::odbc::Time;
    struct Case {
        const char* name;
        D start_date;
        T start_time;
        D end_date;
        T end_time;
        const char* text;
    };
    // The result is hours and minutes between the two full date-times. 49 seconds stay 00:00, and
    // 08:00 to 09:10 on the next day is 24:00 + 1:10 = 25:10, so the hours do not wrap at 24.
    // February 29 at 23:00 to March 1 at 01:30 gives 02:30, and an end before the start gives
    // 00:00 instead of a negative time.
    const Case cases[] = {
        {"SameMinute", {2024, 6, 1}, {10, 50, 10}, {2024, 6, 1}, {10, 50, 59}, "00:00"},
        {"TwentyMinutes", {2024, 6, 1}, {10, 50, 0}, {2024, 6, 1}, {11, 10, 0}, "00:20"},
        {"HourAndForty", {2024, 6, 1}, {9, 5, 0}, {2024, 6, 1}, {10, 45, 0}, "01:40"},
        {"OverMidnight", {2024, 6, 1}, {23, 50, 0}, {2024, 6, 2}, {0, 10, 0}, "00:20"},
        {"OverAMonthEnd", {2024, 2, 29}, {23, 0, 0}, {2024, 3, 1}, {1, 30, 0}, "02:30"},
        {"LongerThanADay", {2024, 6, 1}, {8, 0, 0}, {2024, 6, 2}, {9, 10, 0}, "25:10"},
        {"EndBeforeStart", {2024, 6, 2}, {8, 0, 0}, {2024, 6, 1}, {9, 0, 0}, "00:00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(elapsed_text(c.start_date, c.start_time, c.end_date, c.end_time), c.text)
            << c.name;
    }
    // Without an end date or an end time the text is empty, which keeps an unfinished step apart
    // from one that took less than a minute.
    EXPECT_EQ(elapsed_text(D{2024, 6, 1}, T{8, 0, 0}, std::nullopt, std::nullopt), "")
        << "a step that has not ended";
    EXPECT_EQ(elapsed_text(D{2024, 6, 1}, T{8, 0, 0}, D{2024, 6, 1}, std::nullopt), "");
}

TEST_P(ProcInfo, TheReprocessingButtonCallsItsHookAndARowCanBePainted) {
    open_run_1();
    auto& p = procinfo();
    EXPECT_EQ(p.CMD_0->text(), "再 処 理(&R)");
    // Calling an empty std::function throws, so the screen has to test the hook before it uses it.
    screens::procinfo_hooks().PROCINFO_REPROC_CLICK = {};
    QTest::mouseClick(p.CMD_0, Qt::LeftButton);  // an empty hook: nothing happens
    EXPECT_TRUE(port.messages.empty());
    std::vector<std::int16_t> clicks;
    screens::procinfo_hooks().PROCINFO_REPROC_CLICK = [&](std::int16_t i) { clicks.push_back(i); };
    QTest::mouseClick(p.CMD_0, Qt::LeftButton);
    EXPECT_EQ(clicks, std::vector<std::int16_t>{0});
    // Focus is put on the button first, so that a single Tab shows which widget follows it.
    p.CMD_0->setFocus(Qt::OtherFocusReason);
    key_on(p.CMD_0, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), p.GRID) << "the button has tab index 0, the grid 1";

    // The fraction is lost, 255.4 becoming 255. Red sits in the lowest byte, as in a Windows
    // COLORREF; read as 0xRRGGBB the same number would be blue.
    p.paint_step_row(1, 255.4);  // 0x0000FF: red
    for (int c = 0; c < screens::kStepColumns; ++c) {
        EXPECT_EQ(p.GRID_ROWS->index(1, c).data(Qt::ForegroundRole).value<QColor>(),
                  QColor(255, 0, 0))
            << c;
        EXPECT_FALSE(p.GRID_ROWS->index(0, c).data(Qt::ForegroundRole).isValid()) << c;
    }
    p.select_step_row(1);
    EXPECT_EQ(p.current_step_row(), 1);
    p.PROCINFO_SHOW("1", "", "");  // filling the screen again clears the colours
    EXPECT_FALSE(p.GRID_ROWS->index(1, 1).data(Qt::ForegroundRole).isValid());
}

TEST_P(ProcInfo, AStyleThatCannotBeSetShowsItsErrorAndEndsTheProgram) {
    open_run_1();
    struct Case {
        const char* name;
        std::function<void()> open;
        QWidget* screen;
    };
    // The detail case depends on open_run_1 above, which loaded the step it shows.
    const Case cases[] = {
        {"ProcessingInformation", [&] { procinfo().PROCINFO_SHOW("1", "", ""); }, &procinfo()},
        {"Detail", [&] { detail().DETAILINFO_SHOW(); }, &detail()},
        {"Restore", [&] { restore().RESTORE_MAIN("1"); }, &restore()},
    };
    for (const Case& c : cases) {
        c.screen->close();
        // The setting is text that has to read as a number, so these words make the style fail.
        core::SETTING.FormBackColor = "no colour";
        port.messages.clear();
        // The port only records the end and lets the test go on, so the flag would still be set
        // from the case before.
        port.ended = false;
        c.open();
        EXPECT_TRUE(port.ended) << c.name;
        // Since the code carries on after the recorded end, a single message also shows that the
        // screen stopped at the failure and did not report it again.
        ASSERT_EQ(texts(), std::vector<std::string>{"項目設定エラー"}) << c.name;
        EXPECT_EQ(port.messages[0].icon, platform::Icon::None);
        // SETTING is shared by all the screens, so a usable colour goes back before the next case.
        core::SETTING.FormBackColor = "12632256";
    }
}

TEST_P(ProcInfo, ARunOfThousandsOfStepsIsShownWhole) {
    auto c = db->connect();
    // One transaction around the 3001 inserts spares a commit for each row.
    c.begin();
    insert_history(c, {50, 0, s("R"), s("1"), s("01")});
    // Branch 0 above is the header and does not count as a step, which leaves 3000 rows. Each step
    // stores its own number, so "3,000" in row 2999 proves the order of the steps as well as the
    // digit grouping.
    for (int b = 1; b <= 3000; ++b) {
        insert_history(c, {50, b, s("R"), s("1"), s("10"), Null{}, Null{}, Null{}, Null{}, Null{},
                           Null{}, Null{}, Null{}, n(b)});
    }
    c.commit();
    procinfo().PROCINFO_SHOW("50", "", "");
    ASSERT_EQ(procinfo().GRID_ROWS->rowCount(), 3000);
    EXPECT_EQ(screens::BRANCH_COUNT, 3000);
    EXPECT_EQ(procinfo().GRID_ROWS->cell(2999, 4), "3,000");
}

// Repeats each TEST_P above for every engine that testsupport::engines() returns, with
// engine_test_name giving the suffix of the test's name.
INSTANTIATE_TEST_SUITE_P(Engines, ProcInfo, ::testing::ValuesIn(testsupport::engines()),
                         screens_test::engine_test_name);

}  // namespace
