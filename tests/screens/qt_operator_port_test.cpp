// The program's operator port shows real message boxes: the program's title as caption, the
// icon, buttons and default button asked for, and the pressed button as the answer.
#include "screens/qt_operator_port.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QMessageBox>
#include <QTimer>

#include "main_window_fixture.h"

namespace {

// Asks the real port for message boxes and checks what the operator would see and which button
// comes back. port.message does not return until its box is closed, so each test first queues a
// zero timer, which fires inside the box's own event loop. There the test reads the open box, in
// most cases by copying it into a SeenBox through ask, and then presses the key that closes it.
struct SeenBox {
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButton default_button = QMessageBox::NoButton;
    int buttons = 0;
    QStringList button_texts;  // in the order the box shows them
    int width = 0;
};

class QtOperatorPortTest : public ::testing::Test {
  protected:
    SeenBox ask(const platform::MessageRequest& r, Qt::Key key, platform::Button& pressed) {
        SeenBox result;
        // Has to be queued before port.message, which blocks. ASSERT_NE leaves just the lambda, so
        // a null box is never read.
        QTimer::singleShot(0, [&result, key] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            // The values go in by position, so their order has to match the fields of SeenBox. The
            // texts and the width are filled in afterwards.
            result = {box->windowTitle(),
                      box->text(),
                      box->icon(),
                      box->standardButton(box->defaultButton()),
                      int(box->buttons().size()),
                      {},
                      0};
            for (auto b : {QMessageBox::Ok, QMessageBox::Yes, QMessageBox::No, QMessageBox::Retry,
                           QMessageBox::Cancel}) {
                // button() returns null for a standard button the box does not have, so a
                // Yes/No/Cancel box adds three texts, in the order of the list above.
                if (QAbstractButton* shown = box->button(b)) result.button_texts << shown->text();
            }
            result.width = box->width();
            QTest::keyClick(box, key);
        });
        pressed = port.message(r);
        return result;
    }
    screens::QtOperatorPort port;
};

TEST_F(QtOperatorPortTest, TheExitQuestionDefaultsToNoUnderTheProgramsTitle) {
    platform::Button pressed{};
    SeenBox seen = ask(
        {"終了してもよろしいですか", platform::Icon::Exclamation, platform::Buttons::YesNo, 1, ""},
        Qt::Key_Return, pressed);
    EXPECT_EQ(seen.title, "EDI処理履歴照会");
    EXPECT_EQ(seen.text, "終了してもよろしいですか");
    EXPECT_EQ(seen.icon, QMessageBox::Warning);
    EXPECT_EQ(seen.default_button, QMessageBox::No);
    EXPECT_EQ(seen.buttons, 2);
    EXPECT_EQ(pressed, platform::Button::No);
}

TEST_F(QtOperatorPortTest, TheStandardButtonsReadInJapanese) {
    platform::Button pressed{};
    SeenBox three =
        ask({"保存しますか", platform::Icon::Question, platform::Buttons::YesNoCancel, 0, ""},
            Qt::Key_Escape, pressed);
    EXPECT_EQ(three.button_texts, QStringList({"はい(&Y)", "いいえ(&N)", "キャンセル"}));
    SeenBox ok = ask({"接続エラー", platform::Icon::None, platform::Buttons::Ok, 0, ""},
                     Qt::Key_Return, pressed);
    EXPECT_EQ(ok.button_texts, QStringList({"OK"}));
}

TEST_F(QtOperatorPortTest, AShortMessageLeavesRoomForTheWholeCaption) {
    platform::Button pressed{};
    SeenBox seen = ask({"接続エラー", platform::Icon::None, platform::Buttons::Ok, 0, ""},
                       Qt::Key_Return, pressed);
    // The message is shorter than the caption, so a box sized by its message alone could cut the
    // title. The width has to reach the caption's own plus 150 pixels.
    const int caption = QFontMetrics(QApplication::font()).horizontalAdvance("EDI処理履歴照会");
    EXPECT_GE(seen.width, caption + 150);
}

TEST_F(QtOperatorPortTest, ABoxDuringTheStartUpsWaitCursorShowsTheNormalCursor) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Starts as the wait cursor, so the test fails if the timer never reads the cursor. Qt keeps
    // override cursors on a stack: the port has to push an arrow and take it off again, which
    // brings the wait cursor back.
    Qt::CursorShape over_the_box = Qt::WaitCursor;
    QTimer::singleShot(0, [&over_the_box] {
        over_the_box = QApplication::overrideCursor()->shape();
        QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Return);
    });
    port.message({"接続エラー", platform::Icon::None, platform::Buttons::Ok, 0, ""});
    EXPECT_EQ(over_the_box, Qt::ArrowCursor);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    // Removes the test's own wait cursor, which would otherwise stay on for the tests that follow.
    QApplication::restoreOverrideCursor();
}

TEST_F(QtOperatorPortTest, AnOkBoxWithoutIconAnswersOkAlsoToEsc) {
    platform::Button pressed{};
    SeenBox seen =
        ask({"該当データがありませんでした", platform::Icon::None, platform::Buttons::Ok, 0, ""},
            Qt::Key_Escape, pressed);
    EXPECT_EQ(seen.icon, QMessageBox::NoIcon);
    EXPECT_EQ(seen.buttons, 1);
    EXPECT_EQ(pressed, platform::Button::Ok);
}

TEST_F(QtOperatorPortTest, AMessageShowsFileNamesAndReasonsAsTheyAre) {
    // AutoText is the box's default, under which <b> would turn into bold type and the operator
    // would not see the real file name.
    Qt::TextFormat format = Qt::AutoText;
    QTimer::singleShot(0, [&format] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        format = box->textFormat();
        QTest::keyClick(box, Qt::Key_Return);
    });
    port.message({"ファイル元に '<b>A</b>.CII’ のファイルがありません", platform::Icon::Exclamation,
                  platform::Buttons::Ok, 0, ""});
    EXPECT_EQ(format, Qt::PlainText);
}

TEST_F(QtOperatorPortTest, AGivenTitleReplacesTheProgramsTitle) {
    platform::Button pressed{};
    // Default button 1 of OK and Cancel is Cancel, so Return answers Cancel here.
    SeenBox seen = ask({"x", platform::Icon::Information, platform::Buttons::OkCancel, 1, "Mail"},
                       Qt::Key_Return, pressed);
    EXPECT_EQ(seen.title, "Mail");
    EXPECT_EQ(seen.icon, QMessageBox::Information);
    EXPECT_EQ(pressed, platform::Button::Cancel);
}

}  // namespace
