// The operator login dialog with real key events against the operator master on both
// engines: the code and password checks and their messages, accept and cancel, the form's
// key filter (typed, pasted, dropped, input method), the auto-tab, the arrows and F5.
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMimeData>

#include "forms/operator_dialogs_fixture.h"

namespace login_test {
namespace {

using forms::kBadPassword;
using forms::kNoOperatorCode;
using forms::kOperatorCodeRefused;
using forms::kUnknownCode;

// Each test starts from the fixture's SetUp: the login is shown, LOGIN_STATUS is "00" and the
// operator code is "CMD", so a session that is kept, emptied or replaced can be told apart. Keys
// go to whichever widget has the focus, and the result is read from the recorded messages, the
// focus, the boxes and the shared values in forms and core. A checked code lands in LOGIN_WORK
// first; core::OPERATOR takes it over when the password is accepted. Messages pile up in the port,
// so a test that checks them in several steps clears them in between.
class LoginDialog : public OperatorDialogs {};

// The message also picks the set of checks: null stands for a code that is accepted and moves on
// to the password. Both names are compared byte for byte as UTF-8, so a surrounding blank counts.
struct CodeCase {
    const char* name;
    const char* code;
    const char* message;  // nullptr: accepted
    const char* shown_name;
    const char* work_name;  // LOGIN_WORK's, without surrounding blanks
};

// The cases share one dialog and run in this order on purpose: the apostrophe case follows
// accepted ones, so its empty LOGIN_WORK shows that a refusal also drops the operator checked
// before.
TEST_P(LoginDialog, EnterOnTheCodeChecksItAgainstTheOperatorMaster) {
    const CodeCase cases[] = {
        {"Empty", "", kNoOperatorCode, "", ""},
        {"OnlyBlanks", "   ", kNoOperatorCode, "", ""},
        {"Unknown", "NOPE", kUnknownCode, "", ""},
        {"LeadingBlank", " OP001", nullptr, "山田 太郎", "山田 太郎"},
        // The label shows the name as the table holds it; the session takes it trimmed.
        {"NameWithSurroundingBlanks", "OPR0007", nullptr, " 七桁 次郎 ", "七桁 次郎"},
        // The code goes between apostrophes into the translator's parameter file.
        {"ApostropheInTheTable", "O'P01", kOperatorCodeRefused, "", ""},
    };
    for (const CodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        port.messages.clear();
        // Emptied by hand so that a name shown by the previous case cannot pass for this one's.
        login->lbl_OPNM->clear();
        login->OPCD->setFocus();
        login->OPCD->setText(QString::fromUtf8(c.code));
        key(Qt::Key_Return);
        if (c.message) {
            EXPECT_EQ(texts(), std::vector<std::string>{c.message});
            EXPECT_EQ(port.messages[0].icon, platform::Icon::None);
            EXPECT_EQ(port.messages[0].buttons, platform::Buttons::Ok);
            EXPECT_EQ(focused(), login->OPCD);
            // The refused text is selected whole, so the next typing replaces it. For the empty
            // code both sides are empty.
            EXPECT_EQ(login->OPCD->selectedText(), login->OPCD->text());
            EXPECT_TRUE(forms::LOGIN_WORK.担当者コード.empty());
        } else {
            EXPECT_TRUE(port.messages.empty());
            EXPECT_EQ(focused(), login->PSWD);
            // The comparison with ' ' gives 1 or 0, which substr takes as its start: " OP001" is
            // expected as "OP001" and "OPR0007" unchanged. Just one leading blank is dropped, so a
            // case with more of them would need another expression.
            EXPECT_EQ(forms::LOGIN_WORK.担当者コード, std::string(c.code).substr(c.code[0] == ' '));
        }
        EXPECT_EQ(forms::LOGIN_WORK.担当者氏名, c.work_name);
        EXPECT_EQ(login->lbl_OPNM->text().toStdString(), c.shown_name);
        EXPECT_TRUE(login->isVisible());
    }
}

struct PasswordCase {
    const char* name;
    const char* code;
    const char* typed;
    bool accepted;
};

// Blanks around either side do not count: " demo1 " matches the stored "demo1", and "spaced" the
// stored " spaced ". An empty entry is refused even for OPNONE, whose stored password is Null.
TEST_P(LoginDialog, EnterOnThePasswordAcceptsOnlyTheStoredOne) {
    const PasswordCase cases[] = {
        {"Wrong", "OP001", "demo2", false},
        {"Empty", "OP001", "", false},
        {"EmptyWhereNoneIsStored", "OPNONE", "", false},
        {"BlanksAroundTheTypedOne", "OP001", " demo1 ", true},
        {"BlanksAroundTheStoredOne", "OPBLK", "spaced", true},
        {"Right", "OP001", "demo1", true},
    };
    for (const PasswordCase& c : cases) {
        SCOPED_TRACE(c.name);
        // An accepted case hides the dialog, so the one after it has to show it again; after a
        // refusal it is still open.
        if (!login->isVisible()) show_login();
        port.messages.clear();
        core::LOGIN_STATUS = "00";
        // The fixture's "CMD" is removed, so a refused case can be checked by an empty code, and
        // an accepted one by a code that only this login can have set.
        core::OPERATOR = core::OPERATOR_REC{};
        // Set directly, without Enter on the code box: Enter on the password has to work with the
        // code as it now stands.
        login->OPCD->setText(c.code);
        login->PSWD->setFocus();
        login->PSWD->clear();
        type(QString::fromUtf8(c.typed));
        key(Qt::Key_Return);
        if (c.accepted) {
            EXPECT_TRUE(port.messages.empty());
            EXPECT_FALSE(login->isVisible());
            EXPECT_EQ(core::LOGIN_STATUS, "00");
            EXPECT_EQ(core::OPERATOR.担当者コード, c.code);
            EXPECT_TRUE(forms::LOGIN_PASSWORD.empty());  // not kept past the login
        } else {
            EXPECT_EQ(texts(), std::vector<std::string>{kBadPassword});
            EXPECT_TRUE(login->isVisible());
            EXPECT_EQ(focused(), login->PSWD);
            EXPECT_TRUE(core::OPERATOR.担当者コード.empty());
        }
    }
}

// The seed row holds text that needs converting: mode " 3x", level "-2.5" and a password with
// blanks around it. Enter is pressed on the password only, so name and numbers must arrive without
// a separate Enter on the code.
TEST_P(LoginDialog, AnAcceptedOperatorBringsNameAndNumbers) {
    login->OPCD->setText("OPBLK");
    login->PSWD->setText("spaced");
    login->PSWD->setFocus();
    key(Qt::Key_Return);
    EXPECT_EQ(core::LOGIN_STATUS, "00");
    EXPECT_EQ(core::OPERATOR.担当者コード, "OPBLK");
    EXPECT_EQ(core::OPERATOR.担当者氏名, "空白 六郎");
    EXPECT_EQ(core::OPERATOR.IME起動モード, 3);  // the leading number of " 3x"
    EXPECT_EQ(core::OPERATOR.権限レベル, -2);    // -2.5 rounds to the even neighbour
}

// OP001 is checked first and its right password typed later, but under another code. If the
// password were compared with the operator checked earlier, this login would go through.
TEST_P(LoginDialog, ACodeChangedToAnUnknownOneNeverLogsInWithThePreviousOperator) {
    login->OPCD->setFocus();
    type("OP001");
    key(Qt::Key_Return);
    ASSERT_EQ(focused(), login->PSWD);
    key(Qt::Key_Up);
    ASSERT_EQ(focused(), login->OPCD);
    type("NOPE");  // replaces the code selected on entry
    // Down leaves the box without a check. The single message expected below therefore comes from
    // Enter on the password, which looks at the code again and sends the focus back to it.
    key(Qt::Key_Down);
    type("demo1");
    key(Qt::Key_Return);
    EXPECT_EQ(texts(), std::vector<std::string>{kUnknownCode});
    EXPECT_EQ(focused(), login->OPCD);
    EXPECT_TRUE(login->isVisible());
    // Still the fixture's value: a refused login leaves the running session's operator alone.
    EXPECT_EQ(core::OPERATOR.担当者コード, "CMD");
}

// The code is checked before Esc, so an operator is already waiting in LOGIN_WORK when the login
// is cancelled; none of it may reach core::OPERATOR.
TEST_P(LoginDialog, EscAndTheCloseButtonCancel) {
    login->OPCD->setText("OP001");
    login->OPCD->setFocus();
    key(Qt::Key_Return);
    key(Qt::Key_Escape);
    EXPECT_FALSE(login->isVisible());
    EXPECT_EQ(core::LOGIN_STATUS, "01");
    EXPECT_TRUE(core::OPERATOR.担当者コード.empty());
    EXPECT_TRUE(core::OPERATOR.担当者氏名.empty());

    // Closed by the window's close button, the login does not pass for an earlier one.
    show_login();
    // Esc has already left "01" and an empty operator. Without setting both back, the checks after
    // close() would hold even if close() did nothing.
    core::LOGIN_STATUS = "00";
    core::OPERATOR.担当者コード = "CMD";
    login->close();
    EXPECT_EQ(core::LOGIN_STATUS, "01");
    EXPECT_TRUE(core::OPERATOR.担当者コード.empty());
}

TEST_P(LoginDialog, TypingTheLastCharacterOfAKnownCodeMovesToThePassword) {
    login->OPCD->setFocus();
    // Six characters, one short of a full box: no check runs, so there is neither a move nor a
    // name.
    type("OPR000");
    EXPECT_EQ(focused(), login->OPCD);
    EXPECT_TRUE(login->lbl_OPNM->text().isEmpty());
    type("7");
    EXPECT_EQ(focused(), login->PSWD);
    EXPECT_EQ(login->lbl_OPNM->text().toStdString(), " 七桁 次郎 ");
    EXPECT_TRUE(port.messages.empty());

    // A full, right password only passes its check: accepting needs Enter.
    type("pass7pass7");
    EXPECT_TRUE(port.messages.empty());
    EXPECT_TRUE(login->isVisible());
    key(Qt::Key_Return);
    EXPECT_FALSE(login->isVisible());
    EXPECT_EQ(core::OPERATOR.担当者コード, "OPR0007");
}

// No Enter is pressed: the seventh character fills the box and sets off the check, which refuses
// the code and keeps the focus.
TEST_P(LoginDialog, AFullCodeThatIsUnknownStaysSelected) {
    login->OPCD->setFocus();
    type("ABCDEFG");
    EXPECT_EQ(texts(), std::vector<std::string>{kUnknownCode});
    EXPECT_EQ(focused(), login->OPCD);
    EXPECT_EQ(login->OPCD->selectedText(), "ABCDEFG");
    // The arrows and Enter, Shift and Ctrl never check on release.
    port.messages.clear();
    // The box is still full and its code still unknown, so a release that ran the check would
    // bring the message again.
    key(Qt::Key_Shift);
    key(Qt::Key_Control);
    EXPECT_TRUE(port.messages.empty());
}

// The comma, the apostrophe and the double quote are dropped however the text arrives: O,P'0"01
// becomes OP001. Each way in reaches the box through a different event, so a filter on key presses
// alone would let the other three through.
TEST_P(LoginDialog, TheFormsKeyFilterAppliesToTypingPastingDroppingAndTheInputMethod) {
    login->OPCD->setFocus();
    // Eight keys but five characters kept, fewer than the seven that would set off the check and
    // move the focus.
    type("O,P'0\"01");
    EXPECT_EQ(login->OPCD->text(), "OP001");

    login->OPCD->clear();
    // The line break in the pasted text has to go as well, or the result would not be OP001.
    QApplication::clipboard()->setText("O,P'\n0\"01");
    key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(login->OPCD->text(), "OP001");

    login->OPCD->clear();
    QMimeData dropped;
    dropped.setText("'O,P\"002");
    // The drag enter is sent before the drop, in the order Qt delivers them in a real drag.
    QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(login->OPCD, &enter);
    QDropEvent drop(QPointF(2, 2), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(login->OPCD, &drop);
    EXPECT_EQ(login->OPCD->text(), "OP002");

    login->OPCD->clear();
    QInputMethodEvent commit;
    // An input method delivers its text in one commit event without key presses; only the three
    // characters 担当者 remain.
    commit.setCommitString(QString::fromUtf8("担,当'者\""));
    QApplication::sendEvent(login->OPCD, &commit);
    EXPECT_EQ(login->OPCD->text().toStdString(), "担当者");

    login->PSWD->setFocus();
    type("a'b,c\"d");
    EXPECT_EQ(login->PSWD->text(), "abcd");
    EXPECT_EQ(login->PSWD->displayText(), "****");  // the password is never shown
}

// The two boxes form a ring: Down from the password returns to the code, and Up from the code goes
// to the password. The code stays empty throughout and no message appears, so moving by arrow does
// not check it.
TEST_P(LoginDialog, TheArrowsMoveBetweenTheTwoBoxes) {
    login->OPCD->setFocus();
    key(Qt::Key_Down);
    EXPECT_EQ(focused(), login->PSWD);
    key(Qt::Key_Down);
    EXPECT_EQ(focused(), login->OPCD);
    key(Qt::Key_Up);
    EXPECT_EQ(focused(), login->PSWD);
    key(Qt::Key_F1);
    key(Qt::Key_Home);
    EXPECT_EQ(focused(), login->PSWD);
    EXPECT_TRUE(login->isVisible());
    EXPECT_TRUE(port.messages.empty());
}

TEST_P(LoginDialog, TheFocusedBoxTakesTheFocusColour) {
    login->OPCD->setFocus();
    EXPECT_EQ(login->OPCD->palette().color(QPalette::Base), QColor(255, 255, 0));
    key(Qt::Key_Down);
    EXPECT_EQ(login->OPCD->palette().color(QPalette::Base), QColor(255, 255, 255));
    EXPECT_EQ(login->PSWD->palette().color(QPalette::Base), QColor(255, 255, 0));
}

// The first login ends in the password box, so the second showing must move both the focus and its
// colour back to the code box.
TEST_P(LoginDialog, ALoginShownAgainOffersNothingOfTheLastOne) {
    login->OPCD->setFocus();
    type("OP001");
    key(Qt::Key_Return);
    type("demo1");
    key(Qt::Key_Return);
    ASSERT_FALSE(login->isVisible());
    ASSERT_EQ(core::OPERATOR.担当者コード, "OP001");

    // Shown again, the login neither offers the code and password nor logs them in again.
    show_login();
    EXPECT_TRUE(login->OPCD->text().isEmpty());
    EXPECT_TRUE(login->PSWD->text().isEmpty());
    EXPECT_TRUE(login->lbl_OPNM->text().isEmpty());
    EXPECT_EQ(focused(), login->OPCD);
    EXPECT_EQ(login->OPCD->palette().color(QPalette::Base), QColor(255, 255, 0));
    EXPECT_EQ(login->PSWD->palette().color(QPalette::Base), QColor(255, 255, 255));
    key(Qt::Key_Down);
    // The message asks for the code although Enter was pressed on the password: the code is
    // checked first, and nothing of OP001 is left to stand in for it.
    key(Qt::Key_Return);
    EXPECT_EQ(texts(), std::vector<std::string>{kNoOperatorCode});
    EXPECT_TRUE(login->isVisible());

    // Cancelled from the code box, it comes back with the code box in its focus colour.
    key(Qt::Key_Escape);
    ASSERT_FALSE(login->isVisible());
    show_login();
    EXPECT_EQ(focused(), login->OPCD);
    EXPECT_EQ(login->OPCD->palette().color(QPalette::Base), QColor(255, 255, 0));
}

// Styling gives the boxes their normal colour, so the focused box of each dialog has to get its
// focus colour back afterwards. The two dialogs are left on different windows and boxes to show
// that each keeps its own.
TEST_P(LoginDialog, TheFocusedBoxesKeepTheirFocusColourThroughF5) {
    const QColor focus(255, 255, 0), normal(255, 255, 255);
    login->OPCD->setFocus();
    type("OP001");
    key(Qt::Key_Return);
    type("demo1");
    key(Qt::Key_F5);  // both dialogs are styled again
    ASSERT_TRUE(QTest::qWaitForWindowActive(password.get()));
    EXPECT_EQ(password->OPCD->palette().color(QPalette::Base), focus);
    // Moves off the box that has the focus on opening, so the second F5 can show that it leaves
    // the focus where it was.
    key(Qt::Key_Down);
    ASSERT_EQ(focused(), password->PSWD);

    login->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(login.get()));
    EXPECT_EQ(focused(), login->PSWD);
    EXPECT_EQ(login->PSWD->palette().color(QPalette::Base), focus);
    EXPECT_EQ(login->OPCD->palette().color(QPalette::Base), normal);

    key(Qt::Key_F5);  // with the password change open
    ASSERT_TRUE(QTest::qWaitForWindowActive(password.get()));
    EXPECT_EQ(focused(), password->PSWD);
    EXPECT_EQ(password->PSWD->palette().color(QPalette::Base), focus);
    for (QLineEdit* box : {password->OPCD, password->NPSWD, password->KAKUNIN}) {
        EXPECT_EQ(box->palette().color(QPalette::Base), normal) << box->objectName().toStdString();
    }
    EXPECT_TRUE(port.messages.empty());
}

// OPNUM's mode is stored as 70000, beyond sixteen bits signed or unsigned. Enter on the code is
// enough to end the program, before any password is asked for, and the operator does not reach
// LOGIN_WORK. The port only records the end, so the test can go on and look.
TEST_P(LoginDialog, ANumberOutOfTheSixteenBitRangeEndsTheProgram) {
    login->OPCD->setText("OPNUM");
    login->OPCD->setFocus();
    key(Qt::Key_Return);
    EXPECT_EQ(texts(), std::vector<std::string>{forms::kStyleFailure});
    EXPECT_TRUE(port.ended);
    EXPECT_TRUE(forms::LOGIN_WORK.担当者コード.empty());
}

TEST_P(LoginDialog, F5OpensThePasswordChangeBesideTheLogin) {
    open_password_change("OP001", "demo1");
    EXPECT_TRUE(password->isVisible());
    EXPECT_TRUE(login->isVisible());
    // Neither window is modal, so the operator can go back to the login while the password change
    // is open.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(password->windowTitle().toStdString(), "オペレータ入力 ");
    EXPECT_EQ(password->OPCD->text(), "OP001");
    EXPECT_EQ(password->PSWD->text(), "demo1");
    EXPECT_TRUE(password->NPSWD->text().isEmpty());
    EXPECT_TRUE(password->KAKUNIN->text().isEmpty());
    EXPECT_EQ(password->lbl_PGID->text(), "G4795254");
    EXPECT_EQ(password->lbl_DATE->text(), "2024/06/01");
    EXPECT_EQ(focused(), password->OPCD);
    // Only the login takes the form background; the boxes of both take the text style.
    EXPECT_EQ(login->palette().color(QPalette::Window), kFormBack);
    EXPECT_NE(password->palette().color(QPalette::Window), kFormBack);
    EXPECT_EQ(password->NPSWD->palette().color(QPalette::Base), QColor(255, 255, 255));
    EXPECT_EQ(password->lbl_OPNM->palette().color(QPalette::Window), QColor(0xE0, 0xE0, 0xE0));
    // One asterisk for each of the five characters of demo1.
    EXPECT_EQ(password->PSWD->displayText(), "*****");
}

// Left to its default, a QLabel guesses the format and would render a name from the table that
// looks like rich text instead of showing its characters.
TEST_P(LoginDialog, EveryLabelOfBothDialogsShowsItsTextAsItIs) {
    open_password_change("OP001", "demo1");
    for (QWidget* form : std::initializer_list<QWidget*>{login.get(), password.get()}) {
        for (QLabel* label : form->findChildren<QLabel*>()) {
            EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString();
        }
    }
}

// The frame is measured, window borders included, and the division drops the remainder: a frame
// 641 wide on a screen 1280 wide starts at (1280 - 641) / 2 = 319.
TEST_P(LoginDialog, BothDialogsAreCentredWhenLoaded) {
    open_password_change("OP001", "demo1");
    for (QWidget* form : std::initializer_list<QWidget*>{login.get(), password.get()}) {
        SCOPED_TRACE(form->objectName().toStdString());
        const QSize screen = form->screen()->geometry().size();
        const QSize size = form->frameGeometry().size();
        EXPECT_EQ(form->frameGeometry().topLeft(), QPoint((screen.width() - size.width()) / 2,
                                                          (screen.height() - size.height()) / 2));
    }
}

// The setting changes after SetUp has applied the styles, so F5 must read it again. The failure
// has to come before the password change is shown.
TEST_P(LoginDialog, AStyleThatCannotBeAppliedEndsTheProgram) {
    core::SETTING.TextFontSize = "";
    key(Qt::Key_F5);
    EXPECT_EQ(texts(), std::vector<std::string>{forms::kStyleFailure});
    EXPECT_TRUE(port.ended);
    EXPECT_FALSE(password->isVisible());
}

// Gives the tests above their parameter: each runs once per engine, with the engine's name in the
// test name.
INSTANTIATE_TEST_SUITE_P(Engines, LoginDialog, ::testing::ValuesIn(testsupport::engines()),
                         engine_test_name);

}  // namespace
}  // namespace login_test
