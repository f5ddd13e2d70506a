// The code search against a real database on its own connection: every kind's columns and
// widths, the choice by Enter, "選択" and double click, "中止" and Esc, a code stored with
// trailing blanks, F5 in the center-code field and elsewhere, no result and a failing query.
#include "screens/search_mstdb.h"

#include <QTimer>
#include <functional>

#include "core/settings.h"
#include "main_window_fixture.h"
#include "screens/twips.h"

using screens_test::MainWindowFixture;

namespace {

using screens::SEARCH_MSTDB;
using Texts = std::vector<std::string>;

// Puts a workstation name, a connection string and master rows in place for the search, and offers
// helpers that drive its modal dialog from inside while the call that opened it is still waiting.
class CodeSearch : public MainWindowFixture {
  protected:
    // The rows are chosen so that each filter has something to leave out. For workstation WS01 and
    // partner type "1" only C001 and C004 remain: C005 belongs to WS02 and C006 has type "2". C004
    // is stored with trailing blanks in its code and blanks around its name.
    void arrange(platform::odbc::Connection& c) override {
        const char* rows[] = {
            R"(INSERT INTO "区分マスタ" VALUES ('送受信方式', 'Z', 'VMX'))",
            R"(UPDATE "FL1903EDI制御マスタ" SET "実行端末名" = 'WS01', "相手先種別" = '1',
               "送受信方式" = 'Z', "VMX受信ファイルパス" = '/vmx/in/' WHERE "センターコード" = 'C001')",
            R"(INSERT INTO "FL1903EDI制御マスタ" ("センターコード", "センター名", "相手先種別",
               "実行端末名") VALUES ('C004  ', ' 名古屋 ', '1', 'WS01'))",
            R"(INSERT INTO "FL1903EDI制御マスタ" ("センターコード", "相手先種別", "実行端末名")
               VALUES ('C005', '1', 'WS02'))",
            R"(INSERT INTO "FL1903EDI制御マスタ" ("センターコード", "相手先種別", "実行端末名")
               VALUES ('C006', '2', 'WS01'))",
            R"(INSERT INTO "FL1916メッセージグループ情報マスタ" ("相手先コード", "自社コード", "情報区分")
               VALUES ('P1', 'OWN', '1001'))",
            R"(INSERT INTO "FL1916メッセージグループ情報マスタ" ("相手先コード", "自社コード", "情報区分")
               VALUES ('P1', 'OWN', '1002'))",
            R"(INSERT INTO "FL1916メッセージグループ情報マスタ" ("相手先コード", "自社コード", "情報区分")
               VALUES ('P2', 'OWN', '1001'))",
            R"(INSERT INTO "FL1902フォーマット情報マスタ" ("情報区分コード", "BPID") VALUES ('1001', 'BP02'))",
            R"(INSERT INTO "FL1902フォーマット情報マスタ" ("情報区分コード", "BPID") VALUES ('1001', 'BP01'))",
            R"(INSERT INTO "FL1902フォーマット情報マスタ" ("情報区分コード", "BPID") VALUES ('2001', 'BP01'))",
            R"(INSERT INTO "FL1901項目情報マスタ" VALUES ('A01', '品番'))",
            R"(INSERT INTO "FL1901項目情報マスタ" VALUES ('A02', '数量'))",
        };
        for (const char* sql : rows) c.execute(sql);
    }

    void SetUp() override {
        MainWindowFixture::SetUp();
        // The search connects by this string and not through the connection the main window uses.
        core::CONN_STR = db->connection_string();
        core::COMPUTER_NAME = "WS01";
    }
    void TearDown() override {
        // These are globals of the program, so they are emptied for the tests that follow.
        core::CONN_STR.clear();
        core::COMPUTER_NAME.clear();
        MainWindowFixture::TearDown();
    }

    // Runs `open` and hands the dialog to `act` once it runs modal; false when none came up.
    bool with_dialog(const std::function<void()>& open,
                     const std::function<void(SEARCH_MSTDB&)>& act) {
        // Stays false when no dialog opens, either because the timer finds no modal search window
        // or because `open` returns before the timer has fired; the timer then goes out of scope
        // and `act` is never called.
        bool shown = false;
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            auto* d = qobject_cast<SEARCH_MSTDB*>(QApplication::activeModalWidget());
            if (!d) return;
            shown = true;
            act(*d);
        });
        // Started before `open`, because `open` blocks as long as the dialog is up; the timer
        // fires in the dialog's event loop. For the same reason `act` has to close the dialog, or
        // `open` would not return.
        timer.start(0);
        open();
        return shown;
    }

    void f5_in_center_code(const std::function<void(SEARCH_MSTDB&)>& act) {
        focus(window->CNTCD);
        // In a helper, a failed ASSERT leaves only the helper; the calling test goes on with its
        // next line.
        ASSERT_TRUE(with_dialog([&] { QTest::keyClick(window->CNTCD, Qt::Key_F5); }, act));
    }

    // Compares the text as stored, so C004 has to be looked up as "C004  " with both blanks. Gives
    // -1 when no row matches.
    static int row_of(SEARCH_MSTDB& d, const std::string& code) {
        for (int r = 0; r < d.GRID_ROWS->rowCount(); ++r) {
            if (d.GRID_ROWS->cell(r, 0) == code) return r;
        }
        return -1;
    }
    // The code has to be in the grid, since -1 names no cell. The click goes to the viewport
    // because that is the widget inside the grid that receives mouse events and to which
    // visualRect refers.
    static void pick(SEARCH_MSTDB& d, const std::string& code) {
        const int r = row_of(d, code);
        const QRect cell = d.GRID->visualRect(d.GRID_ROWS->index(r, 0));
        QTest::mouseClick(d.GRID->viewport(), Qt::LeftButton, {}, cell.center());
    }
};

// Opens each kind of search and leaves it by "中止", checking headings, widths and rows on the way.
// For kind 0 the partner "P1" keeps two of the three rows, while a blank one keeps all three. Kind
// 3 is narrowed by the text already in the target field: "1001" leaves two rows, an empty field
// gives all three.
TEST_P(CodeSearch, EveryKindShowsItsColumnsWithTheirWidths) {
    struct Kind {
        std::int16_t kind;
        const char* p1;
        const char* p2;
        // Put into the target field before opening; it must still be there after "中止".
        const char* target_text;
        Texts headings;
        std::vector<int> widths;  // twips of the columns
        int window_twips;         // 0: as designed
        std::vector<Texts> rows;  // in the grid's order, or only the count when unordered
        // Always checked, also where `rows` is filled.
        int row_count;
    };
    const Kind kinds[] = {
        {0,
         "P1",
         "",
         "",
         {"受注者コード", "発注者コード", "情報区分"},
         {2000, 2000, 2000},
         0,
         {},
         2},
        {0,
         " ",
         "",
         "",
         {"受注者コード", "発注者コード", "情報区分"},
         {2000, 2000, 2000},
         0,
         {},
         3},
        {1,
         "1",
         "WS01",
         "",
         {"センターコード", "センター名", "相手先種別", "送受信方式", "VMX受信ファイルパス",
          "実行端末名"},
         {1800, 2000, 1400, 1400, 3000, 2000},
         12500,
         {},
         2},
        {2, "", "", "", {"センターコード", "センター名"}, {2000, 5000}, 7800, {}, 6},
        {3,
         "",
         "",
         "1001",
         {"情報区分コード", "BPID"},
         {2500, 3000},
         6200,
         {{"1001", "BP01"}, {"1001", "BP02"}},
         2},
        {3,
         "",
         "",
         "",
         {"情報区分コード", "BPID"},
         {2500, 3000},
         6200,
         {{"1001", "BP01"}, {"1001", "BP02"}, {"2001", "BP01"}},
         3},
        {4, "", "", "", {"項目No", "データ項目名"}, {2000, 3000}, 6200, {}, 2},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE("kind " + std::to_string(k.kind) + " p1 '" + k.p1 + "'");
        QLineEdit target;
        target.setText(k.target_text);
        const bool shown = with_dialog(
            [&] {
                screens::SEARCH_MSTDB_OPEN(k.kind, &target, k.p1, k.p2, nullptr, nullptr, nullptr);
            },
            [&](SEARCH_MSTDB& d) {
                EXPECT_EQ(d.windowTitle(), "□□ 検索 □□");
                ASSERT_EQ(d.GRID_ROWS->columnCount(), static_cast<int>(k.headings.size()));
                for (int c = 0; c < d.GRID_ROWS->columnCount(); ++c) {
                    EXPECT_EQ(d.GRID_ROWS->headerData(c, Qt::Horizontal, Qt::DisplayRole)
                                  .toString()
                                  .toStdString(),
                              k.headings[c]);
                    EXPECT_EQ(d.GRID->columnWidth(c), screens::px(k.widths[c])) << c;
                }
                // Where the table has 0 the window keeps its designed width of 8000 twips.
                EXPECT_EQ(d.width(), screens::px(k.window_twips ? k.window_twips : 8000));
                EXPECT_EQ(d.GRID_ROWS->rowCount(), k.row_count);
                // Runs only over the rows listed, so a kind with an empty list is checked by its
                // count alone.
                for (std::size_t r = 0; r < k.rows.size(); ++r) {
                    EXPECT_EQ((Texts{d.GRID_ROWS->cell(int(r), 0), d.GRID_ROWS->cell(int(r), 1)}),
                              k.rows[r]);
                }
                QTest::mouseClick(d.STOP, Qt::LeftButton);
            });
        EXPECT_TRUE(shown);
        EXPECT_EQ(target.text().toStdString(), k.target_text) << "中止 changes nothing";
    }
    EXPECT_TRUE(port.messages.empty());
}

TEST_P(CodeSearch, EnterSelectAndDoubleClickFillTheCenterCodeAndNameWithoutBlanks) {
    // Each way of choosing acts on the current row, which `pick` has set with a single click just
    // before.
    const std::vector<std::pair<const char*, std::function<void(SEARCH_MSTDB&)>>> ways = {
        {"Enter", [](SEARCH_MSTDB& d) { QTest::keyClick(d.GRID, Qt::Key_Return); }},
        {"選択", [](SEARCH_MSTDB& d) { QTest::mouseClick(d.SELECT, Qt::LeftButton); }},
        {"DoubleClick",
         [](SEARCH_MSTDB& d) {
             // Takes the position from the grid's current cell, so the double click hits the row
             // that was picked.
             const QRect cell = d.GRID->visualRect(d.GRID->currentIndex());
             QTest::mouseDClick(d.GRID->viewport(), Qt::LeftButton, {}, cell.center());
         }},
    };
    for (const auto& [name, choose] : ways) {
        window->CNTCD->setText("");
        window->lbl_CNTNM->setText("");
        // `choose` is a structured binding, which a lambda cannot capture directly in C++17; the
        // initialized capture makes an ordinary reference of it.
        f5_in_center_code([&, &choose = choose](SEARCH_MSTDB& d) {
            ASSERT_EQ(d.GRID_ROWS->rowCount(), 2) << "this workstation's assembly-maker centers";
            EXPECT_EQ(d.GRID_ROWS->cell(row_of(d, "C001"), 2), "組立メーカ");
            EXPECT_EQ(d.GRID_ROWS->cell(row_of(d, "C001"), 3), "VMX");
            // Picked by its stored form with blanks, so the "C004" and "名古屋" expected below show
            // that code and name are trimmed on the way into the fields.
            pick(d, "C004  ");
            choose(d);
        });
        EXPECT_EQ(window->CNTCD->text(), "C004") << name;
        EXPECT_EQ(window->lbl_CNTNM->text(), "名古屋") << name;
        // The choice must also close the dialog, not just fill the fields.
        EXPECT_FALSE(QApplication::activeModalWidget()) << name;
    }
    EXPECT_TRUE(port.messages.empty());
}

// Shows which column goes to which control. Kind 0 leaves the target alone and fills all three
// labels; kind 2 writes the code to the target and the name to the first label. Kinds 3 and 4 fill
// the first two labels with their two columns. A label that still reads "o2" or "o3" was not
// touched.
TEST_P(CodeSearch, EachKindHandsItsColumnsToItsResultControls) {
    struct Kind {
        std::int16_t kind;
        const char* target_text;
        const char* row;              // column 0 of the chosen row
        Texts target_out1_out2_out3;  // the controls' texts after the choice
    };
    const Kind kinds[] = {
        {0, "T", "P2", {"T", "P2", "OWN", "1001"}},
        {2, "T", "C001", {"C001", "東京センター", "o2", "o3"}},
        {3, "2001", "2001", {"2001", "2001", "BP01", "o3"}},
        {4, "T", "A02", {"T", "A02", "数量", "o3"}},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE("kind " + std::to_string(k.kind));
        QLineEdit target;
        target.setText(k.target_text);
        QLabel out1("o1"), out2("o2"), out3("o3");
        ASSERT_TRUE(with_dialog(
            [&] { screens::SEARCH_MSTDB_OPEN(k.kind, &target, "", "", &out1, &out2, &out3); },
            [&](SEARCH_MSTDB& d) {
                pick(d, k.row);
                QTest::mouseClick(d.SELECT, Qt::LeftButton);
            }));
        EXPECT_EQ((Texts{target.text().toStdString(), out1.text().toStdString(),
                         out2.text().toStdString(), out3.text().toStdString()}),
                  k.target_out1_out2_out3);
    }
    EXPECT_TRUE(port.messages.empty());
}

// The two ways of giving up differ: "中止" keeps code and name, while Esc empties the code and keeps
// the name.
TEST_P(CodeSearch, StopKeepsTheFieldsAndEscEmptiesTheCodeOnly) {
    window->CNTCD->setText("C9");
    window->lbl_CNTNM->setText("前の名前");
    f5_in_center_code([](SEARCH_MSTDB& d) { QTest::mouseClick(d.STOP, Qt::LeftButton); });
    EXPECT_EQ(window->CNTCD->text(), "C9");
    EXPECT_EQ(window->lbl_CNTNM->text(), "前の名前");
    f5_in_center_code([](SEARCH_MSTDB& d) { QTest::keyClick(d.GRID, Qt::Key_Escape); });
    EXPECT_EQ(window->CNTCD->text(), "");
    EXPECT_EQ(window->lbl_CNTNM->text(), "前の名前");
}

TEST_P(CodeSearch, F5ElsewhereDoesNothingAndNoResultSaysSo) {
    focus(window->SDATE);
    // No dialog is expected. The action still closes one if it comes up, so that a failure is
    // reported and the test does not hang.
    EXPECT_FALSE(with_dialog([&] { QTest::keyClick(window->SDATE, Qt::Key_F5); },
                             [](SEARCH_MSTDB& d) { d.reject(); }));
    EXPECT_TRUE(port.messages.empty());

    core::COMPUTER_NAME = "WS01 ";  // compared exactly: no center of this name
    focus(window->CNTCD);
    EXPECT_FALSE(with_dialog([&] { QTest::keyClick(window->CNTCD, Qt::Key_F5); },
                             [](SEARCH_MSTDB& d) { d.reject(); }));
    // An empty result gives a plain message without an icon and opens no dialog.
    EXPECT_EQ(texts(), Texts{"検索データが有りません"});
    EXPECT_EQ(port.messages[0].icon, platform::Icon::None);
}

TEST_P(CodeSearch, AFailingQueryShowsTheDriversErrorAndChangesNothing) {
    // Kind 0 reads this table, so dropping it makes the query fail after the connection has been
    // made.
    db->connect().execute(R"(DROP TABLE "FL1916メッセージグループ情報マスタ")");
    QLabel out1("前");
    // The result controls may be null: here the target and two labels are, and the search has to
    // get through its error path with them.
    EXPECT_FALSE(with_dialog(
        [&] { screens::SEARCH_MSTDB_OPEN(0, nullptr, "", "", &out1, nullptr, nullptr); },
        [](SEARCH_MSTDB& d) { d.reject(); }));
    ASSERT_EQ(port.messages.size(), 1u);
    EXPECT_EQ(port.messages[0].icon, platform::Icon::Critical);
    EXPECT_NE(port.messages[0].text.find("FL1916"), std::string::npos) << port.messages[0].text;
    // The error shows the driver's text, which names the table, but must not give away the
    // connection string.
    EXPECT_EQ(port.messages[0].text.find(core::CONN_STR), std::string::npos);
    // Searching for an empty string finds it at position 0, so for an engine without a password
    // the check would fail for no reason.
    if (!db->password().empty()) {
        EXPECT_EQ(port.messages[0].text.find(db->password()), std::string::npos);
    }
    EXPECT_EQ(out1.text(), "前");
}

// One run of every test per engine; the queries and the handling of trailing blanks have to give
// the same result on each.
INSTANTIATE_TEST_SUITE_P(Engines, CodeSearch, ::testing::ValuesIn(testsupport::engines()),
                         screens_test::engine_test_name);

}  // namespace
