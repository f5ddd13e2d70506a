// The password-change dialog with real key events against the operator master on both
// engines: the four checks, the moves between the boxes, the change committed and seen by the
// next login, the change rolled back, and the code handed back to the login on unload.
#include "forms/operator_dialogs_fixture.h"

namespace login_test {
namespace {

using forms::kBadPassword;
using forms::kNoNewPassword;
using forms::kPasswordNotChanged;

// Changes passwords through the dialog's own keys and reads the result back over a separate
// connection, so only what was committed counts. A test opens the dialog with
// open_password_change, which leaves the focus in the code box, and may then call change_to, which
// types blindly from there. Both dialogs are live and share LOGIN_PASSWORD, so a test that returns
// to the login activates its window first; otherwise the keys would go to the other one. The guard
// and unguard helpers make the database itself refuse an update and must be called in pairs.
class PasswordDialog : public OperatorDialogs {
  protected:
    // Enter through code and old password, then the new password typed twice.
    void change_to(const QString& first, const QString& second) {
        // The first Enter checks the code and the second the old password, each moving one box on.
        // If either is refused, the focus stays and the new password is typed into the wrong box,
        // so both must be valid.
        key(Qt::Key_Return);
        key(Qt::Key_Return);
        type(first);
        key(Qt::Key_Return);
        type(second);
        // Enter on the confirmation is what writes the change.
        key(Qt::Key_Return);
    }

    // A trigger that lets no change of the operator master through: it skips the row (the
    // update changes none) or fails the statement.
    void guard_the_operator_master(bool fail) {
        auto c = db->connect();
        // In SQLite, RAISE(IGNORE) skips the row without an error, so the update succeeds with no
        // row changed; RAISE(ABORT) makes the statement itself fail.
        if (db->engine() == testsupport::Engine::SQLite) {
            c.execute(std::string("CREATE TRIGGER keep_password BEFORE UPDATE ON "
                                  "\"FL0003担当者マスタ\" BEGIN SELECT RAISE(") +
                      (fail ? "ABORT, 'refused'" : "IGNORE") + "); END");
        } else {
            // PostgreSQL keeps the body in a function. NULL returned from a BEFORE row trigger
            // skips the row silently, while an exception fails the statement and leaves its
            // transaction unusable until it is rolled back.
            c.execute(std::string("CREATE FUNCTION keep_password() RETURNS trigger LANGUAGE "
                                  "plpgsql AS $$ BEGIN ") +
                      (fail ? "RAISE EXCEPTION 'refused';" : "RETURN NULL;") + " END $$");
            c.execute(
                "CREATE TRIGGER keep_password BEFORE UPDATE ON \"FL0003担当者マスタ\" "
                "FOR EACH ROW EXECUTE FUNCTION keep_password()");
        }
    }
    // PostgreSQL wants the table named when a trigger is dropped. The trigger function stays
    // behind there, and the caller has to drop it before guarding again, because CREATE FUNCTION
    // fails on an existing one.
    void unguard_the_operator_master() {
        auto c = db->connect();
        c.execute(db->engine() == testsupport::Engine::SQLite
                      ? "DROP TRIGGER keep_password"
                      : "DROP TRIGGER keep_password ON \"FL0003担当者マスタ\"");
    }
};

// The login looked after OP001 with demo1 before the change. The old password must now be refused
// and the new one taken, so no earlier copy may be used for the comparison.
TEST_P(PasswordDialog, AChangeIsCommittedAndTheNextLoginComparesWithIt) {
    open_password_change("OP001", "demo1");
    change_to("new01", "new01");
    EXPECT_TRUE(port.messages.empty());
    EXPECT_FALSE(password->isVisible());
    EXPECT_EQ(stored_password("OP001"), "new01");  // seen from another connection

    EXPECT_EQ(login->OPCD->text(), "OP001");
    EXPECT_TRUE(login->PSWD->text().isEmpty());
    login->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(login.get()));
    login->PSWD->setFocus();
    type("demo1");
    key(Qt::Key_Return);
    EXPECT_EQ(texts(), std::vector<std::string>{kBadPassword});
    login->PSWD->clear();
    type("new01");
    key(Qt::Key_Return);
    EXPECT_FALSE(login->isVisible());
    EXPECT_EQ(core::LOGIN_STATUS, "00");
    EXPECT_EQ(core::OPERATOR.担当者コード, "OP001");
}

// The row is found by the trimmed code, but the login gets the code back as typed, with its blank.
// The two entries match once trimmed, and the first box is what gets stored, blanks included.
TEST_P(PasswordDialog, TheNewPasswordIsStoredAsTypedForTheTrimmedCode) {
    open_password_change(" OP001", "demo1");
    change_to(" n,e'w ", "n,e'w");  // compared without blanks; no character filtered here
    EXPECT_TRUE(port.messages.empty());
    EXPECT_EQ(stored_password("OP001"), " n,e'w ");
    EXPECT_EQ(login->OPCD->text(), " OP001");
}

// The difference shows on Enter in the confirmation. Both boxes are emptied since either could
// hold the slip, and the focus stays on the confirmation.
TEST_P(PasswordDialog, TwoDifferentNewPasswordsEmptyBothBoxes) {
    open_password_change("OP001", "demo1");
    change_to("new01", "new02");
    EXPECT_EQ(texts(), std::vector<std::string>{kBadPassword});
    EXPECT_TRUE(password->NPSWD->text().isEmpty());
    EXPECT_TRUE(password->KAKUNIN->text().isEmpty());
    EXPECT_EQ(focused(), password->KAKUNIN);
    EXPECT_TRUE(password->isVisible());
    EXPECT_EQ(stored_password("OP001"), "demo1");
}

TEST_P(PasswordDialog, EnterOnTheConfirmationPastAnEmptyNewPasswordStopsThere) {
    open_password_change("OP001", "demo1");
    // The arrows pass the boxes without checking them, so the empty new password is first noticed
    // by Enter on the confirmation. That Enter repeats the earlier checks in order: code and old
    // password pass, and the focus goes to the first box that fails.
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    ASSERT_EQ(focused(), password->KAKUNIN);
    key(Qt::Key_Return);
    EXPECT_EQ(texts(), std::vector<std::string>{kNoNewPassword});
    EXPECT_EQ(focused(), password->NPSWD);
    EXPECT_EQ(stored_password("OP001"), "demo1");
}

// OPNONE is a known operator with a Null password. The code therefore passes, and an empty old
// password must not count as equal to Null.
TEST_P(PasswordDialog, AnEmptyOldPasswordIsRefusedAlsoWhereNoneIsStored) {
    open_password_change("OPNONE", "");
    key(Qt::Key_Return);
    ASSERT_EQ(focused(), password->PSWD);
    key(Qt::Key_Return);
    EXPECT_EQ(texts(), std::vector<std::string>{kBadPassword});
    EXPECT_EQ(focused(), password->PSWD);

    // The update's own checks stop there too.
    port.messages.clear();
    // Filled in directly to get past the refused box: two matching new passwords do not help while
    // the old one fails.
    password->NPSWD->setText("mine");
    password->KAKUNIN->setText("mine");
    password->KAKUNIN->setFocus();
    key(Qt::Key_Return);
    EXPECT_EQ(texts(), std::vector<std::string>{kBadPassword});
    EXPECT_EQ(stored_password("OPNONE"), "<null>");
}

TEST_P(PasswordDialog, AWrongOldPasswordOrCodeKeepsTheFocusWhereTheFaultIs) {
    open_password_change("OP001", "demo2");
    key(Qt::Key_Return);
    key(Qt::Key_Return);
    EXPECT_EQ(texts(), std::vector<std::string>{kBadPassword});
    EXPECT_EQ(focused(), password->PSWD);

    port.messages.clear();
    // The old password in the box is still the wrong demo2, yet only the unknown code is reported:
    // the code is checked first and the checks stop at the first fault.
    password->OPCD->setText("NOPE");
    password->NPSWD->setText("new01");
    password->KAKUNIN->setText("new01");
    password->KAKUNIN->setFocus();
    key(Qt::Key_Return);
    EXPECT_EQ(texts(), std::vector<std::string>{forms::kUnknownCode});
    EXPECT_EQ(focused(), password->OPCD);
    EXPECT_EQ(password->OPCD->selectedText(), "NOPE");
    EXPECT_EQ(stored_password("OP001"), "demo1");
}

// The apostrophe keeps this code from logging in but not from being changed. OP001 is read as
// well, to show that the update touched only the row meant.
TEST_P(PasswordDialog, ACodeTheLoginRefusesAsOperatorStillHasItsPasswordChanged) {
    open_password_change("O'P01", "quote");
    change_to("new01", "new01");
    EXPECT_TRUE(port.messages.empty());
    EXPECT_FALSE(password->isVisible());
    EXPECT_EQ(stored_password("O'P01"), "new01");
    EXPECT_EQ(stored_password("OP001"), "demo1");
}

// LOGIN_PASSWORD serves both dialogs, so the first one to close must leave it and the last one
// must empty it. The login is closed first here, while the password change still needs the value.
TEST_P(PasswordDialog, TheOldPasswordIsKeptWhileEitherDialogIsOpen) {
    login->OPCD->setFocus();
    type("OP001");
    key(Qt::Key_Return);  // checked at the login
    type("demo1");
    key(Qt::Key_F5);
    ASSERT_TRUE(QTest::qWaitForWindowActive(password.get()));
    login->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(login.get()));
    key(Qt::Key_Escape);
    ASSERT_FALSE(login->isVisible());

    // The old password is compared without a new look-up, also with the login closed.
    password->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(password.get()));
    // Down rather than Enter, so the code is not checked again before the old password is
    // compared.
    key(Qt::Key_Down);
    ASSERT_EQ(focused(), password->PSWD);
    key(Qt::Key_Return);
    EXPECT_TRUE(port.messages.empty());
    EXPECT_EQ(focused(), password->NPSWD);

    // With both dialogs closed the password is no longer held.
    key(Qt::Key_Escape);
    EXPECT_FALSE(password->isVisible());
    EXPECT_TRUE(forms::LOGIN_PASSWORD.empty());
}

// The dialog opens on the code box, so each list starts with the box after it and ends back on it;
// the second loop can then start where the first one stopped. No message means that no box is
// checked on the way.
TEST_P(PasswordDialog, TheArrowsGoRoundTheFourBoxes) {
    open_password_change("OP001", "demo1");
    const std::vector<QWidget*> down = {password->PSWD, password->NPSWD, password->KAKUNIN,
                                        password->OPCD};
    for (QWidget* next : down) {
        key(Qt::Key_Down);
        EXPECT_EQ(focused(), next);
    }
    const std::vector<QWidget*> up = {password->KAKUNIN, password->NPSWD, password->PSWD,
                                      password->OPCD};
    for (QWidget* next : up) {
        key(Qt::Key_Up);
        EXPECT_EQ(focused(), next);
    }
    EXPECT_TRUE(port.messages.empty());
}

// The code box is full at seven characters and the password boxes at ten; the last character
// checks the box and moves on, as Enter would.
TEST_P(PasswordDialog, FullBoxesAdvanceUpToTheConfirmation) {
    open_password_change("", "");
    type("OPR0007");
    EXPECT_EQ(focused(), password->PSWD);
    EXPECT_EQ(password->lbl_OPNM->text().toStdString(), " 七桁 次郎 ");
    type("pass7pass7");
    EXPECT_EQ(focused(), password->NPSWD);
    type("0123456789");
    EXPECT_EQ(focused(), password->KAKUNIN);
    type("0123456789");  // no auto-tab here: writing needs Enter
    EXPECT_EQ(focused(), password->KAKUNIN);
    EXPECT_TRUE(port.messages.empty());
    // Still the old password: filling the confirmation, even with a matching entry, has written
    // nothing yet.
    EXPECT_EQ(stored_password("OPR0007"), "pass7pass7");
    key(Qt::Key_Return);
    EXPECT_EQ(stored_password("OPR0007"), "0123456789");
}

TEST_P(PasswordDialog, EscLeavesThePasswordAndHandsTheCodeBack) {
    open_password_change("OP001", "demo1");
    password->OPCD->setText("O'P01");  // any character but Enter and Esc reaches this box
    // A new password is waiting in its box, so Esc has something to throw away.
    password->NPSWD->setText("new01");
    key(Qt::Key_Escape);
    EXPECT_FALSE(password->isVisible());
    EXPECT_EQ(stored_password("OP001"), "demo1");
    EXPECT_EQ(login->OPCD->text(), "O'P01");

    // The login refuses the code handed back: the program could not take it as its operator.
    login->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(login.get()));
    login->OPCD->setFocus();
    key(Qt::Key_Return);
    EXPECT_EQ(texts(), std::vector<std::string>{forms::kOperatorCodeRefused});
    EXPECT_EQ(focused(), login->OPCD);
}

// The same dialog object is shown twice. Enter on the code fills in the name and moves to the old
// password, so the second opening has to clear the label and bring focus and colour back to the
// code box.
TEST_P(PasswordDialog, OpenedAgainItShowsNoNameOfTheOperatorCheckedBefore) {
    open_password_change("OP001", "demo1");
    key(Qt::Key_Return);
    ASSERT_EQ(password->lbl_OPNM->text().toStdString(), "山田 太郎");
    key(Qt::Key_Escape);
    ASSERT_FALSE(password->isVisible());

    login->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(login.get()));
    open_password_change("OPR0007", "");
    EXPECT_EQ(password->OPCD->text(), "OPR0007");
    EXPECT_TRUE(password->lbl_OPNM->text().isEmpty());
    EXPECT_EQ(password->lbl_PGID->text(), "G4795254");
    EXPECT_EQ(password->lbl_DATE->text(), "2024/06/01");
    EXPECT_EQ(focused(), password->OPCD);
    EXPECT_EQ(password->OPCD->palette().color(QPalette::Base), QColor(255, 255, 0));
    EXPECT_EQ(password->PSWD->palette().color(QPalette::Base), QColor(255, 255, 255));
}

// A skipped row raises no database error, so the dialog has to notice that no row was changed; a
// failing statement does raise one. Both must end in the same message with the old password still
// stored.
TEST_P(PasswordDialog, AChangeThatDoesNotGoThroughIsRolledBackAndSaidSo) {
    for (bool fail : {false, true}) {
        SCOPED_TRACE(fail ? "the update fails" : "the update changes no row");
        port.messages.clear();
        guard_the_operator_master(fail);
        // The failed change leaves the dialog open, so only the first round opens it.
        if (!password->isVisible()) open_password_change("OP001", "demo1");
        password->NPSWD->setText("new01");
        password->KAKUNIN->setText("new01");
        password->KAKUNIN->setFocus();
        key(Qt::Key_Return);
        EXPECT_EQ(texts(), std::vector<std::string>{kPasswordNotChanged});
        EXPECT_TRUE(password->isVisible());
        EXPECT_EQ(stored_password("OP001"), "demo1");
        unguard_the_operator_master();
        if (db->engine() == testsupport::Engine::PostgreSQL) {
            // The next round creates the function anew, which would fail if this one were still
            // there.
            db->connect().execute("DROP FUNCTION keep_password()");
        }
    }
    // The connection is back to its normal work: the next try goes through.
    port.messages.clear();
    // Enter alone is enough: the focus and both new passwords were kept after the failure. On
    // PostgreSQL this try would be refused if the failed transaction had not been rolled back.
    key(Qt::Key_Return);
    EXPECT_TRUE(port.messages.empty());
    EXPECT_FALSE(password->isVisible());
    EXPECT_EQ(stored_password("OP001"), "new01");
}

// As with the login tests, each test runs once for every engine that engines() returns.
INSTANTIATE_TEST_SUITE_P(Engines, PasswordDialog, ::testing::ValuesIn(testsupport::engines()),
                         engine_test_name);

}  // namespace
}  // namespace login_test
