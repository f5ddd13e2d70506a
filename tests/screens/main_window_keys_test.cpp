// The main window with real key and mouse events: defaults at start, Enter/Up/Down/Esc/F5,
// the advance of a field typed full, the key filter on typing and pasting, focus colours and
// the exit confirmation.
#include <QClipboard>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QTimer>

#include "forms/input_fields.h"
#include "main_window_fixture.h"
#include "screens/history_list.h"

using screens_test::MainWindowFixture;

namespace {

const QColor kFocusColor(255, 255, 0);
const QColor kBackColor(255, 255, 255);

// Adds one run whose partner type 1, direction R and date 2024/06/01 match the values the window
// starts with, so a listing made without changing any field has exactly one row, number 10.
class MainWindowKeys : public MainWindowFixture {
  protected:
    // Called after the masters are filled and before the window starts, so the row is already
    // there when the window first reads the database.
    void arrange(platform::odbc::Connection& c) override {
        c.execute(
            "INSERT INTO \"FL1102処理履歴ファイル\" (\"通番\", \"枝番\", \"送受信種別\", "
            "\"相手先種別\", \"処理開始日付\", \"処理開始時刻\", \"センターコード\") "
            "VALUES (?, 0, 'R', '1', ?, ?, 'C001')",
            {std::int64_t{10}, platform::odbc::Date{2024, 6, 1}, platform::odbc::Time{9, 30, 0}});
    }
    // Sends the key to the control that has the focus at that moment, so successive calls follow
    // the focus from field to field. Some control must have the focus.
    void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTest::keyClick(focused(), k, m);
    }
};

TEST_P(MainWindowKeys, StartsWithTodayPartnerTypeOneAndReceive) {
    auto* w = window;
    EXPECT_EQ(w->windowTitle(), "EDI処理履歴照会");
    // The date is the fixture's clock, not the real day, and the names beside the codes come from
    // the category master that the fixture fills.
    EXPECT_EQ(w->SDATE->text(), "2024/06/01");
    EXPECT_EQ(w->ATSHU->text(), "1");
    EXPECT_EQ(w->lbl_ATNM->text(), "組立メーカ");
    EXPECT_EQ(w->SJSHU->text(), "R");
    EXPECT_EQ(w->lbl_SJNM->text(), "受信");
    EXPECT_EQ(w->CNTCD->text(), "");
    EXPECT_EQ(w->OPR_PGID->text(), "G4785253");
    EXPECT_EQ(w->OPR_Koumoku->text(), "ｵﾍﾟﾚｰﾀｺｰﾄﾞ");
    EXPECT_EQ(w->OPR_OPCD->text(), "OP001");
    EXPECT_EQ(w->OPR_DATE->text(), "2024/06/01");
    EXPECT_EQ(forms::FIELD_COUNT, 4);
    // The grid is empty although a matching run exists: starting the window does not list
    // anything.
    EXPECT_EQ(w->GRID_ROWS->rowCount(), 0);
    EXPECT_TRUE(port.messages.empty());
    EXPECT_FALSE(port.ended);
    // Controls are found by their names, at their designed places.
    EXPECT_EQ(w->findChild<QLabel*>("tit_CNTCD_13")->text(), "ｾﾝﾀｰｺｰﾄﾞ");
    EXPECT_EQ(w->findChild<QWidget*>("CMD_0")->geometry(), QRect(750, 527, 87, 30));
    EXPECT_FALSE(w->SDATE->testAttribute(Qt::WA_InputMethodEnabled));
    // The window opens in the first field, in the focus colour, its text selected.
    EXPECT_EQ(focused(), w->SDATE);
    EXPECT_EQ(back_of(w->SDATE), kFocusColor);
    EXPECT_EQ(w->SDATE->selectedText(), "2024/06/01");
    for (auto* f : {w->ATSHU, w->SJSHU, w->CNTCD}) EXPECT_EQ(back_of(f), kBackColor);
}

TEST_P(MainWindowKeys, EnterChecksEachFieldAndMovesOnThenListsFromTheCenterCode) {
    focus(window->SDATE);
    // Typed without slashes. The check on Enter accepts the eight digits and writes them back as
    // 2024/06/01, so the check also sets the form of the text.
    window->SDATE->setText("20240601");
    key(Qt::Key_Return);
    EXPECT_EQ(window->SDATE->text(), "2024/06/01");
    EXPECT_EQ(focused(), window->ATSHU);
    key(Qt::Key_Enter);  // the keypad's Enter is Enter too
    EXPECT_EQ(focused(), window->SJSHU);
    key(Qt::Key_Return);
    EXPECT_EQ(focused(), window->CNTCD);
    // The center code is the last field, so Enter starts the listing here. It is still empty and
    // does not narrow the search: the run of center C001 is found.
    key(Qt::Key_Return);
    EXPECT_EQ(focused(), window->GRID);
    ASSERT_EQ(window->GRID_ROWS->rowCount(), 1);
    EXPECT_EQ(window->selected_serial(), "10");
    EXPECT_TRUE(port.messages.empty());
}

TEST_P(MainWindowKeys, EnterOnAnInvalidDateShowsTheMessageAndKeepsTheFieldSelected) {
    focus(window->SDATE);
    // The form is right but the day is not: February 2024, in a leap year, ends on the 29th. A
    // check of the form alone would let this pass.
    window->SDATE->setText("2024/02/30");
    key(Qt::Key_Return);
    EXPECT_EQ(texts(), std::vector<std::string>{"日付が不正です"});
    EXPECT_EQ(port.messages[0].icon, platform::Icon::Exclamation);
    EXPECT_EQ(focused(), window->SDATE);
    // The rejected text stays selected, so the next key typed replaces it.
    EXPECT_EQ(window->SDATE->selectedText(), "2024/02/30");
}

TEST_P(MainWindowKeys, DownWrapsWithoutCheckingAndUpMovesBackOnlyFromAWhollySelectedField) {
    focus(window->CNTCD);
    // No center has this code, so the empty message list below shows that Down left the field
    // without checking it.
    window->CNTCD->setText("NOSUCH");
    key(Qt::Key_Down);
    EXPECT_EQ(focused(), window->SDATE);
    EXPECT_TRUE(port.messages.empty());

    // Placing the caret drops the selection made when the field was entered. Without this line the
    // first Up would already move.
    window->SDATE->setCursorPosition(3);  // caret inside, nothing selected
    key(Qt::Key_Up);
    EXPECT_EQ(focused(), window->SDATE);
    // With the whole text selected, Up moves back, and from the first field back means round to
    // the last.
    window->SDATE->selectAll();
    key(Qt::Key_Up);
    EXPECT_EQ(focused(), window->CNTCD);
}

TEST_P(MainWindowKeys, EnterSkipsDisabledFieldsAndStaysWhenNoOtherIsUsable) {
    window->ATSHU->setEnabled(false);
    window->SJSHU->setEnabled(false);
    focus(window->SDATE);
    key(Qt::Key_Return);
    EXPECT_EQ(focused(), window->CNTCD);
    // Called directly and not through a key, so the search for the next usable field is tested by
    // itself. It starts at CNTCD, goes round the end and stops at SDATE.
    forms::FOCUS_NEXT(13);  // from the last field the search goes on with the first
    QApplication::processEvents();
    EXPECT_EQ(focused(), window->SDATE);

    // Now two of the other fields are disabled and the third is hidden. The search finds none of
    // them usable and has to end at the field it started from, not run on in a circle.
    window->CNTCD->hide();
    key(Qt::Key_Return);
    EXPECT_EQ(focused(), window->SDATE);
}

TEST_P(MainWindowKeys, AFieldTypedFullIsCheckedAndLeft) {
    focus(window->SDATE);
    window->SDATE->clear();
    // The field holds ten characters. With 2024/05/3 one is still missing; the 1 that follows
    // completes 2024/05/31, which is checked and then left.
    QTest::keyClicks(window->SDATE, "2024/05/3");
    EXPECT_EQ(focused(), window->SDATE);  // nine characters: nothing yet
    QTest::keyClick(window->SDATE, Qt::Key_1);
    EXPECT_EQ(focused(), window->ATSHU);

    // The field already held 1, selected as a whole on entry, so the 2 replaces it. Without that
    // selection the one-character field would have no room for the key.
    QTest::keyClick(window->ATSHU, Qt::Key_2);  // a single key fills the partner type
    EXPECT_EQ(window->lbl_ATNM->text(), "材料メーカ");
    EXPECT_EQ(focused(), window->SJSHU);

    QTest::keyClick(window->SJSHU, Qt::Key_S);  // upper-cased by the key filter
    EXPECT_EQ(window->SJSHU->text(), "S");
    EXPECT_EQ(window->lbl_SJNM->text(), "送信");
    EXPECT_EQ(focused(), window->CNTCD);
    EXPECT_TRUE(port.messages.empty());
}

TEST_P(MainWindowKeys, TabMovesOneFieldAlsoOntoAFieldThatIsFull) {
    focus(window->SDATE);
    // The window system sends Tab's release to the field that has just taken the focus; that
    // field is full ("1") and wholly selected, yet the release must not advance it again.
    QTest::keyPress(focused(), Qt::Key_Tab);
    // An assertion and not an expectation, because the rest has a meaning only if the release goes
    // to the field that has just been entered. For the same reason press and release are sent
    // apart: keyClick would give both to SDATE.
    ASSERT_EQ(focused(), window->ATSHU);
    QTest::keyRelease(focused(), Qt::Key_Tab);
    EXPECT_EQ(focused(), window->ATSHU);
    EXPECT_TRUE(port.messages.empty());
}

TEST_P(MainWindowKeys, AnUnknownCodeTypedFullShowsTheMessageAndStaysSelected) {
    focus(window->ATSHU);
    // Partner types 1 and 2 exist and 3 does not. The key passes the filter, which looks at
    // characters, and then fails the check, which looks for the code in the master.
    QTest::keyClick(window->ATSHU, Qt::Key_3);
    EXPECT_EQ(texts(), std::vector<std::string>{"該当データがありませんでした"});
    EXPECT_EQ(port.messages[0].icon, platform::Icon::None);
    // The name of the previous code has to go too, or the label would still show 組立メーカ beside a 3.
    EXPECT_EQ(window->lbl_ATNM->text(), "");
    EXPECT_EQ(focused(), window->ATSHU);
    EXPECT_EQ(window->ATSHU->selectedText(), "3");
}

TEST_P(MainWindowKeys, KeysWithShiftOrCtrlHeldAndAutoRepeatReleasesNeverAdvance) {
    focus(window->ATSHU);
    QTest::keyClick(window->ATSHU, Qt::Key_2, Qt::ShiftModifier);
    EXPECT_EQ(focused(), window->ATSHU);
    // Ctrl alone types nothing, but its release reaches a field that is already full. Fullness by
    // itself must therefore not be enough to move on.
    QTest::keyPress(window->ATSHU, Qt::Key_Control);
    QTest::keyRelease(window->ATSHU, Qt::Key_Control);
    EXPECT_EQ(focused(), window->ATSHU);

    // Selecting the text lets the next character replace the one that is there; the field has no
    // room for a second.
    window->ATSHU->selectAll();
    // The last argument marks the events as auto-repeat. QTest's key functions do not set it, so
    // the events are built by hand and sent straight to the field.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_1, Qt::NoModifier, "1", true);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_1, Qt::NoModifier, "1", true);
    QApplication::sendEvent(window->ATSHU, &press);
    QApplication::sendEvent(window->ATSHU, &release);
    EXPECT_EQ(focused(), window->ATSHU);

    // A keypad digit carries only the keypad flag, which is no shift state.
    window->ATSHU->selectAll();
    QTest::keyClick(window->ATSHU, Qt::Key_1, Qt::KeypadModifier);
    EXPECT_EQ(focused(), window->SJSHU);
}

TEST_P(MainWindowKeys, TheKeyFilterAppliesToTypingAndToPasting) {
    focus(window->ATSHU);
    window->ATSHU->clear();
    // The filter of this field refuses letters, so the key leaves no trace in the text.
    QTest::keyClick(window->ATSHU, Qt::Key_A);
    EXPECT_EQ(window->ATSHU->text(), "");

    focus(window->SDATE);
    window->SDATE->clear();
    // The hyphen is dropped while typing, which leaves 202406. Of the pasted -01x only 01 remains,
    // and together they make 20240601.
    QTest::keyClicks(window->SDATE, "2024-06");
    EXPECT_EQ(window->SDATE->text(), "202406");
    QApplication::clipboard()->setText("-01x");
    QTest::keyClick(window->SDATE, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(window->SDATE->text(), "20240601");

    window->SDATE->setCursorPosition(0);
    QTest::keyClick(window->SDATE, Qt::Key_Delete);  // a key, not a character: never filtered
    EXPECT_EQ(window->SDATE->text(), "0240601");

    focus(window->ATSHU);
    window->ATSHU->clear();
    QMimeData dropped;
    dropped.setText("x7");
    // Qt hands a drop to the widget that took the drag before it, so the enter event has to be
    // sent first.
    QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window->ATSHU, &enter);
    QDropEvent drop(QPointF(2, 2), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window->ATSHU, &drop);
    // Of x7 the digit stays. No partner type 7 exists, which does not matter here: the filter
    // judges characters, not codes.
    EXPECT_EQ(window->ATSHU->text(), "7");

    focus(window->CNTCD);
    window->CNTCD->clear();
    // The quotes, the comma and the line break are dropped and the letters raised to upper case,
    // so the text comes out as C001X.
    QApplication::clipboard()->setText("c'0,\"01\nx");
    window->CNTCD->insert_filtered(QApplication::clipboard()->text());
    EXPECT_EQ(window->CNTCD->text(), "C001X");
}

TEST_P(MainWindowKeys, PasteFromTheContextMenuPassesTheKeyFilter) {
    focus(window->ATSHU);
    window->ATSHU->clear();
    QApplication::clipboard()->setText("x7y");
    bool pasted = false;
    // Has to be set before the menu opens: the menu keeps sendEvent from returning until it is
    // closed, so only a timer firing in the meantime can use it.
    QTimer::singleShot(0, [&pasted] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // Without a menu the flag stays false and the assertion after sendEvent reports it.
        if (!menu) return;
        for (QAction* a : menu->actions()) {
            // Compares with Qt's own translated label, so the test does not depend on the
            // language. Only the start is compared, because the label can go on with the shortcut.
            if (a->text().startsWith(QLineEdit::tr("&Paste"))) {
                a->trigger();
                pasted = true;
            }
        }
        // Closing the menu lets sendEvent return; without it the test would wait for a person.
        menu->close();
    });
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(2, 2),
                            window->ATSHU->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(window->ATSHU, &click);
    ASSERT_TRUE(pasted);
    EXPECT_EQ(window->ATSHU->text(), "7");
}

TEST_P(MainWindowKeys, ALongPastedTextFillsTheFieldOnlyToItsMaximum) {
    focus(window->CNTCD);
    window->CNTCD->clear();
    // Of a million characters, 12 fill the field, in upper case.
    QApplication::clipboard()->setText(QString(1000000, QChar('c')));
    QTest::keyClick(window->CNTCD, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(window->CNTCD->text(), QString(12, QChar('C')));

    focus(window->ATSHU);
    window->ATSHU->clear();
    // The one usable character stands behind a million refused ones. Cutting the text to the
    // field's length before filtering would keep only an x and lose the 7, so the filter has to
    // come first.
    QApplication::clipboard()->setText(QString(1000000, QChar('x')) + "7");
    QTest::keyClick(window->ATSHU, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(window->ATSHU->text(), "7");
}

TEST_P(MainWindowKeys, TheFocusedFieldShowsTheFocusColour) {
    focus(window->SDATE);
    EXPECT_EQ(back_of(window->SDATE), kFocusColor);
    key(Qt::Key_Return);
    // The colour has to change on both sides of the move: the field left gets its normal colour
    // back as the next one takes the focus colour.
    EXPECT_EQ(back_of(window->SDATE), kBackColor);
    EXPECT_EQ(back_of(window->ATSHU), kFocusColor);
    EXPECT_EQ(window->ATSHU->selectedText(), "1");  // the whole text is selected on entry
}

// A message box takes the focus from the window for a while; a field that the focus is moved
// to meanwhile (an invalid field found by the search) is the only one left in the focus colour.
TEST_P(MainWindowKeys, AFieldLeftWhileAnotherWindowIsActiveLosesItsFocusColour) {
    focus(window->CNTCD);
    ASSERT_EQ(back_of(window->CNTCD), kFocusColor);
    QWidget box;
    box.show();
    box.activateWindow();
    // A window becomes active some time after the request, so each change of window is waited for
    // before colours are read.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
    EXPECT_EQ(back_of(window->CNTCD), kFocusColor);  // a message box is no change of field

    // The main window is not active now, so this only sets which of its fields will have the focus
    // when it is active again. CNTCD lost the keyboard earlier, to the box, so its colour has to
    // be put back by something other than this move.
    window->SJSHU->setFocus(Qt::OtherFocusReason);
    box.hide();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    EXPECT_EQ(focused(), window->SJSHU);
    EXPECT_EQ(back_of(window->SJSHU), kFocusColor);
    EXPECT_EQ(back_of(window->CNTCD), kBackColor);

    box.show();
    box.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
    // The same with a target that is no input field: SJSHU must lose the focus colour although no
    // other field takes it over.
    window->GRID->setFocus(Qt::OtherFocusReason);  // the grid after a listing
    box.hide();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    EXPECT_EQ(focused(), window->GRID);
    EXPECT_EQ(back_of(window->SJSHU), kBackColor);
}

TEST_P(MainWindowKeys, EscAnsweredNoKeepsTheWindowAndResetsTheOtherFieldsColour) {
    focus(window->ATSHU);
    // The answer is put in before the key, because the question is asked and answered while the
    // key is being handled.
    port.answers.push_back(platform::Button::No);
    key(Qt::Key_Escape);
    ASSERT_EQ(texts(), std::vector<std::string>{"終了してもよろしいですか"});
    const auto& m = port.messages[0];
    EXPECT_EQ(m.icon, platform::Icon::Exclamation);
    EXPECT_EQ(m.buttons, platform::Buttons::YesNo);
    EXPECT_EQ(m.default_button, 1);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(port.ended);
    EXPECT_TRUE(core::RDO_CONN.is_open());
    // ATSHU is among them although Esc was pressed there: after a No, the fields behind the first
    // show the normal colour, whichever of them was in use.
    for (auto* f : {window->ATSHU, window->SJSHU, window->CNTCD}) EXPECT_EQ(back_of(f), kBackColor);

    focus(window->SDATE);  // the first field keeps the colour it has
    port.answers.push_back(platform::Button::No);
    key(Qt::Key_Escape);
    // The messages were not cleared in between, so two means one question for each Esc.
    EXPECT_EQ(port.messages.size(), 2u);
    EXPECT_EQ(back_of(window->SDATE), kFocusColor);
    EXPECT_EQ(focused(), window->SDATE);
}

TEST_P(MainWindowKeys, EscAnsweredYesClosesTheDatabaseAndEndsTheProgram) {
    focus(window->SDATE);
    port.answers.push_back(platform::Button::Yes);
    key(Qt::Key_Escape);
    // The port only records the end of the program, so the test lives on and can look at the exit
    // code and the closed connection.
    EXPECT_TRUE(port.ended);
    EXPECT_EQ(port.exit_code, 0);
    EXPECT_FALSE(core::RDO_CONN.is_open());
}

TEST_P(MainWindowKeys, TheGridKeepsItsKeysEscReturnsToTheDateAndF5OpensTheRun) {
    int procinfo = 0, search = 0;
    // The hooks are replaced after the window was built, which works only because the window looks
    // them up at the time of the key.
    screens::main_window_hooks().PROCINFO_SHOW = [&] { ++procinfo; };
    screens::main_window_hooks().CENTER_CODE_SEARCH = [&] { ++search; };
    focus(window->CNTCD);
    key(Qt::Key_Return);
    ASSERT_EQ(focused(), window->GRID);
    // In the input fields these keys move the focus. In the grid they must leave it alone.
    for (Qt::Key k : {Qt::Key_Up, Qt::Key_Down, Qt::Key_Return}) {
        key(k);
        EXPECT_EQ(focused(), window->GRID);
    }
    EXPECT_EQ(procinfo, 0);  // Enter in the grid opens nothing
    key(Qt::Key_F5);
    EXPECT_EQ(procinfo, 1);
    key(Qt::Key_Escape);
    EXPECT_EQ(focused(), window->SDATE);
    EXPECT_TRUE(port.messages.empty());
    key(Qt::Key_F5);  // outside the grid F5 is the center search's
    EXPECT_EQ(procinfo, 1);
    // The count covers the whole test, in which F5 was pressed twice: once in the grid and once in
    // the date field.
    EXPECT_EQ(search, 2);

    // An item view takes its mouse events on its viewport, so the cell's place is worked out there
    // and the events are sent there. A single press and release come before the double click, as
    // with a real mouse.
    const QRect cell = window->GRID->visualRect(window->GRID_ROWS->index(0, 2));
    QTest::mousePress(window->GRID->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseRelease(window->GRID->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(window->GRID->viewport(), Qt::LeftButton, {}, cell.center());
    // One call from F5 in the grid and one from the double click; the press and release before it
    // added none.
    EXPECT_EQ(procinfo, 2);
}

TEST_P(MainWindowKeys, TheRestoreButtonOpensTheRestoreScreenByClickOrEnter) {
    int restore = 0;
    screens::main_window_hooks().HIST_RESTORE_CLICK = [&] { ++restore; };
    QTest::mouseClick(window->CMD_0, Qt::LeftButton);
    EXPECT_EQ(restore, 1);
    // Enter acts on the button only while it has the focus, whereas the click above needed no such
    // step.
    focus(window->CMD_0);
    key(Qt::Key_Return);
    EXPECT_EQ(restore, 2);
    EXPECT_EQ(focused(), window->CMD_0);
    key(Qt::Key_Escape);  // Esc anywhere but the grid asks to end the program
    EXPECT_EQ(texts(), std::vector<std::string>{"終了してもよろしいですか"});
}

TEST_P(MainWindowKeys, AClickSelectsTheWholeRow) {
    focus(window->CNTCD);
    key(Qt::Key_Return);
    const QRect cell = window->GRID->visualRect(window->GRID_ROWS->index(0, 4));
    QTest::mouseClick(window->GRID->viewport(), Qt::LeftButton, {}, cell.center());
    // selectedRows counts a row only when all its columns are selected, so a click that selected
    // just the one cell would give 0.
    EXPECT_EQ(window->GRID->selectionModel()->selectedRows().size(), 1);
    EXPECT_TRUE(window->GRID->selectionModel()->isRowSelected(0, {}));
}

INSTANTIATE_TEST_SUITE_P(Engines, MainWindowKeys, ::testing::ValuesIn(testsupport::engines()),
                         screens_test::engine_test_name);

}  // namespace

namespace {

class MainWindowWithoutCodes : public MainWindowFixture {
  protected:
    void arrange(platform::odbc::Connection& c) override {
        // Removes exactly the two codes the window starts with. The delete goes by code alone,
        // which is enough because 1 and R each occur in one category; 2 and S stay.
        c.execute("DELETE FROM \"区分マスタ\" WHERE \"区分コード\" IN ('1', 'R')");
    }
};

TEST_P(MainWindowWithoutCodes, EachMissingDefaultCodeIsReportedOnceAndItsNameStaysEmpty) {
    // The messages were recorded while the fixture started the window: one for the partner type
    // and one for the direction. The start goes on after the first failure, or the second would be
    // absent.
    EXPECT_EQ(texts(), (std::vector<std::string>{"該当データがありませんでした",
                                                 "該当データがありませんでした"}));
    EXPECT_EQ(window->lbl_ATNM->text(), "");
    EXPECT_EQ(window->lbl_SJNM->text(), "");
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(port.ended);
}

INSTANTIATE_TEST_SUITE_P(Engines, MainWindowWithoutCodes,
                         ::testing::ValuesIn(testsupport::engines()),
                         screens_test::engine_test_name);

TEST_P(MainWindowKeys, InputMethodTextPassesTheSameFilter) {
    focus(window->ATSHU);
    window->ATSHU->clear();
    QInputMethodEvent digits(QString(), {});
    // The first character is a full-width 1, which the filter does not take for a digit. Only the
    // plain 2 stays. Text from an input method arrives as a commit and not as key presses, so a
    // filter on keys alone would miss it.
    digits.setCommitString(QString::fromUtf8("１2"));
    QApplication::sendEvent(window->ATSHU, &digits);
    EXPECT_EQ(window->ATSHU->text(), "2");

    focus(window->CNTCD);
    window->CNTCD->clear();
    QInputMethodEvent text(QString(), {});
    text.setCommitString(QString::fromUtf8("ａb'c"));
    QApplication::sendEvent(window->CNTCD, &text);
    // The quote is dropped and b and c are raised, but the full-width letter stays as it is: it is
    // neither refused nor turned into a capital.
    EXPECT_EQ(window->CNTCD->text(), "ａBC");
}

}  // namespace
