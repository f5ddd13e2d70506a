// The input guard while a job runs, with real input events: the port's own message boxes and
// file dialogs take keys and clicks, also in the windows they open for their boxes (the
// folder list, a context menu, a completer's list), while the other windows take no typed,
// dropped or input-method text.
#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QDialog>
#include <QFileDialog>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QStringListModel>
#include <QTimer>
#include <functional>

#include "main_window_fixture.h"
#include "screens/qt_operator_port.h"

namespace {

using platform::Button;
using platform::Buttons;
using platform::Icon;

// Lets events run until `done` holds or `ms` have passed; whether it held.
bool wait_until(const std::function<bool()>& done, int ms = 5000) {
    for (int waited = 0; !done() && waited < ms; waited += 10) QTest::qWait(10);
    return done();
}

class InputDuringAJob : public screens_test::MainWindowFixture {
  protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        platform::set_port(&qt_port);
        // Input the guard drops must never leave a test waiting for a person: after a while the
        // job state ends (the guard goes) and every popup, box and dialog is closed.
        QObject::connect(&watchdog, &QTimer::timeout, [this] {
            ++watchdog_fired;
            qt_port.set_job_running(false);
            if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                box->buttons().value(0)->click();  // a box ends only by one of its buttons
            } else if (auto* d = qobject_cast<QDialog*>(modal)) {
                d->reject();
            }
        });
        watchdog.start(3000);
        qt_port.set_job_running(true);
    }
    void TearDown() override {
        watchdog.stop();
        EXPECT_EQ(watchdog_fired, 0) << "input did not reach the dialog";
        qt_port.set_job_running(false);
        MainWindowFixture::TearDown();
    }

    // Runs `act` on the modal dialog once it is up.
    template <typename Dialog>
    static void when_up(std::function<void(Dialog*)> act) {
        QTimer::singleShot(0, [act] {
            Dialog* d = nullptr;
            ASSERT_TRUE(wait_until([&] {
                return (d = qobject_cast<Dialog*>(QApplication::activeModalWidget())) != nullptr;
            }));
            act(d);
        });
    }

    static void commit_text(QWidget* w, const QString& text) {
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(w, &commit);
    }

    static void drop_text(QWidget* w, const QString& text) {
        QMimeData dropped;
        dropped.setText(text);
        QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction, &dropped, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(w, &enter);
        QDropEvent drop(QPointF(2, 2), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &drop);
    }

    screens::QtOperatorPort qt_port;
    QTimer watchdog;
    int watchdog_fired = 0;
};

TEST_P(InputDuringAJob, TheBoxesOfThePortAnswerAClickAndAKey) {
    when_up<QMessageBox>([](QMessageBox* box) {
        QTest::mouseClick(box->button(QMessageBox::Cancel), Qt::LeftButton);
    });
    EXPECT_EQ(qt_port.message({"送信データ変換処理を実行しますか", Icon::Exclamation,
                               Buttons::OkCancel, 0, ""}),
              Button::Cancel);
    when_up<QMessageBox>([](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Return); });
    EXPECT_EQ(qt_port.message({"送信データ変換処理を実行しますか", Icon::Exclamation,
                               Buttons::OkCancel, 0, ""}),
              Button::Ok);
}

TEST_P(InputDuringAJob, TheSaveDialogsFolderListContextMenuAndNameFieldTakeInput) {
    testsupport::TempDir dir;
    std::filesystem::create_directories(dir / "SUB");
    QString folder_after_list;
    bool list_opened = false, menu_opened = false, menu_closed_by_escape = false;
    when_up<QFileDialog>([&](QFileDialog* d) {
        // The folder list: opened by Alt+Down, one row down is the parent folder.
        auto* look_in = d->findChild<QComboBox*>("lookInCombo");
        ASSERT_NE(look_in, nullptr);
        QTest::keyClick(look_in, Qt::Key_Down, Qt::AltModifier);
        list_opened = wait_until([&] { return look_in->view()->isVisible(); });
        QTest::keyClick(look_in->view(), Qt::Key_Down);
        QTest::keyClick(look_in->view(), Qt::Key_Return);
        wait_until([&] { return !look_in->view()->isVisible(); }, 1000);
        folder_after_list = d->directory().absolutePath();

        // The name field's context menu closes on Esc.
        auto* name = d->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        QContextMenuEvent menu_request(QContextMenuEvent::Keyboard, QPoint(2, 2),
                                       name->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(name, &menu_request);
        QPointer<QMenu> menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        menu_opened = menu && menu->isVisible();
        if (menu) QTest::keyClick(menu, Qt::Key_Escape);
        menu_closed_by_escape = wait_until([&] { return !menu || !menu->isVisible(); }, 1000);

        // A name typed and one committed by the input method, then Enter.
        name->setFocus();
        QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(name, "NEW");
        commit_text(name, ".CII");
        QTest::keyClick(name, Qt::Key_Return);
    });
    const auto chosen = qt_port.save_file_dialog({(dir / "SUB").string() + "/", "OLD.CII"});
    EXPECT_TRUE(list_opened);
    EXPECT_EQ(folder_after_list.toStdString(), dir.path().string());
    EXPECT_TRUE(menu_opened);
    EXPECT_TRUE(menu_closed_by_escape);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(*chosen, (dir / "NEW.CII").string());
}

TEST_P(InputDuringAJob, ACompletersListOfTheDialogsBoxTakesKeys) {
    // The completer's list is a window of its own, without parent.
    QDialog dialog(window);
    auto* box = new QLineEdit(&dialog);
    auto* completer = new QCompleter(QStringList{"ALPHA.CII", "BETA.CII"}, &dialog);
    box->setCompleter(completer);
    bool list_shown = false;
    QTimer::singleShot(0, [&] {
        // The box takes the completer's choice once it has the focus of the active dialog.
        wait_until([&] {
            box->setFocus();
            return box->hasFocus();
        });
        QTest::keyClicks(box, "AL");
        list_shown = wait_until([&] { return completer->popup()->isVisible(); }, 2000);
        QTest::keyClick(completer->popup(), Qt::Key_Down);
        QTest::keyClick(completer->popup(), Qt::Key_Return);
        dialog.accept();
    });
    dialog.exec();
    EXPECT_TRUE(list_shown);
    EXPECT_EQ(box->text(), "ALPHA.CII");
}

TEST_P(InputDuringAJob, TheOtherWindowsTakeNoDroppedOrInputMethodText) {
    window->CNTCD->clear();
    commit_text(window->CNTCD, "C001");
    drop_text(window->CNTCD, "C002");
    QTest::keyClicks(window->CNTCD, "C003");
    EXPECT_EQ(window->CNTCD->text(), "");

    qt_port.set_job_running(false);  // once the job has ended the same input arrives
    commit_text(window->CNTCD, "C001");
    EXPECT_EQ(window->CNTCD->text(), "C001");
}

INSTANTIATE_TEST_SUITE_P(SQLite, InputDuringAJob, ::testing::Values(testsupport::Engine::SQLite),
                         [](const auto& info) { return testsupport::engine_name(info.param); });

}  // namespace
