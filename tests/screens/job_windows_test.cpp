// The operator port's windows and dialogs for the jobs, on real widgets: the busy window,
// the mail transfer's progress list, the open and save dialogs, and the job-running state
// in which the windows repaint while an outside program runs but take no input.
#include <pwd.h>
#include <unistd.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <functional>

#include "jobs/chain_table.h"
#include "jobs/dispatcher.h"
#include "main_window_fixture.h"
#include "platform/process.h"
#include "screens/file_dialogs.h"
#include "screens/qt_operator_port.h"

namespace {

using screens::QtOperatorPort;

// Runs `check` on the dialog once it is up.
void when_dialog_shows(std::function<void(QFileDialog*)> check) {
    // The dialog blocks its caller in an event loop of its own, so the check has to be queued
    // before the dialog opens and then runs inside that loop. The check is copied into the timer's
    // lambda because this function has returned long before the 50 ms are over. If the active
    // modal widget is not a QFileDialog, the assertion leaves the lambda and the check is skipped.
    QTimer::singleShot(50, [check] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        check(dialog);
    });
}

// The pointer taken after showing is read again after hiding, so hiding must keep the window
// object alive.
TEST(JobWindows, TheBusyWindowShowsProcessingUntilItIsHidden) {
    QtOperatorPort port;
    port.show_busy_window();
    screens::SUB_FRM* w = port.busy_window();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "G4725256");
    EXPECT_EQ(w->findChild<QLabel*>("Label1")->text(), "処理中");
    port.hide_busy_window();
    EXPECT_FALSE(w->isVisible());
}

TEST(JobWindows, TheProgressListTakesOneLinePerStep) {
    QtOperatorPort port;
    port.progress_open();
    screens::G4755653* w = port.progress_window();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "メール送受信");
    EXPECT_EQ(w->findChild<QLabel*>("Label1")->text(), "メール送受信中・・・");
    // This line is added before the clear, so the count of two below also proves that
    // progress_clear emptied the list.
    port.progress_add("old line");
    port.progress_clear();
    port.progress_add("パラメータチェック");
    port.progress_add("INIファイル読込み");
    auto* list = w->findChild<QListWidget*>("Lst_Hyoji");
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), "パラメータチェック");
    EXPECT_EQ(list->item(1)->text(), "INIファイル読込み");
    // From here on the earlier pointer is not used again; the port is asked for its window anew.
    port.progress_close();
    EXPECT_FALSE(port.progress_window()->isVisible());  // a new, unshown window
}

TEST(JobWindows, TheOpenDialogStartsInTheFolderAndListsEveryName) {
    testsupport::TempDir dir;
    testsupport::write_file(dir / "RECV.DAT", "x");
    testsupport::write_file(dir / "NODOT", "x");
    QtOperatorPort port;
    QStringList filters;
    QString folder;
    // Capturing the test's locals by reference works because open_file_dialog returns only after
    // the dialog has closed, while they still exist.
    when_dialog_shows([&](QFileDialog* d) {
        filters = d->nameFilters();
        folder = d->directory().absolutePath();
        // Once the folder is listed (the dialog's model reads it in the background) and the
        // proposed name's selection is cleared (the name field drops it only while it has the
        // focus), the name typed into the name field selects its file in the list.
        auto* model = d->findChild<QFileSystemModel*>();
        ASSERT_NE(model, nullptr);
        const QModelIndex listed = model->index(d->directory().absolutePath());
        // Waits for both files in steps of 10 ms, at most 500 times. After that the test goes on,
        // so a listing that fails ends in a failed expectation and not in an endless wait.
        for (int waited = 0; model->rowCount(listed) < 2 && waited < 5000; waited += 10) {
            QTest::qWait(10);
        }
        d->findChild<QAbstractItemView*>("listView")->clearSelection();
        auto* name = d->findChild<QLineEdit*>("fileNameEdit");
        name->selectAll();
        QTest::keyClicks(name, "NODOT");
        // QFileDialog declares accept as protected. Called through the QDialog base it is
        // reachable, and the virtual call still runs the file dialog's own version.
        static_cast<QDialog*>(d)->accept();
    });
    // RECV.DAT is proposed but NODOT is typed, so the result must come from the name field and not
    // from the proposal. NODOT also has no dot, which a literal reading of the *.* filter would
    // leave out.
    auto chosen = port.open_file_dialog({dir.path().string(), "RECV.DAT"});
    EXPECT_EQ(filters, QStringList{"全てのﾌｧｲﾙ(*.*)"});
    EXPECT_EQ(folder.toStdString(), dir.path().string());
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(*chosen, (dir / "NODOT").string());

    // A cancelled dialog gives no value, not an empty path. This timer is started only after the
    // first dialog has closed, so it cannot hit that one.
    when_dialog_shows([](QFileDialog* d) { d->reject(); });
    EXPECT_FALSE(port.open_file_dialog({dir.path().string(), ""}).has_value());
}

TEST(JobWindows, TheDialogsKeepTheirSettingsOutsideTheUsersHome) {
    // The home folder comes from the account database and not from the HOME variable, so it stays
    // the user's real one even where the test environment points HOME elsewhere.
    const std::string user_home = getpwuid(getuid())->pw_dir;
    for (auto where : {QStandardPaths::GenericConfigLocation, QStandardPaths::HomeLocation}) {
        const std::string path = QStandardPaths::writableLocation(where).toStdString();
        // rfind with position 0 gives 0 only when the path starts with the prefix. The added slash
        // keeps a sibling apart: for /home/u, the path /home/u2/x is no match. The home folder
        // itself has no slash at its end, so it needs the second check.
        EXPECT_NE(path.rfind(user_home + "/", 0), 0u) << path;
        EXPECT_NE(path, user_home);
    }
}

TEST(JobWindows, TheSaveDialogProposesTheNameAndAsksBeforeReplacing) {
    testsupport::TempDir dir;
    QtOperatorPort port;
    bool asks_before_replacing = false;
    QString proposed;
    when_dialog_shows([&](QFileDialog* d) {
        // The option is read and not provoked: the test writes no file into the folder, so
        // accepting the proposed name replaces nothing and no question comes up.
        asks_before_replacing = !d->testOption(QFileDialog::DontConfirmOverwrite);
        // value(0) gives an empty string when nothing is selected, where indexing an empty list
        // would be an error.
        proposed = d->selectedFiles().value(0);
        static_cast<QDialog*>(d)->accept();
    });
    auto chosen = port.save_file_dialog({dir.path().string(), "00000001_SND_C001________.CII"});
    EXPECT_TRUE(asks_before_replacing);
    EXPECT_EQ(proposed.toStdString(), (dir / "00000001_SND_C001________.CII").string());
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(*chosen, (dir / "00000001_SND_C001________.CII").string());
}

// A widget that counts its paints.
class PaintProbe : public QWidget {
  public:
    int paints = 0;

  protected:
    // Paints nothing; the count goes up only when the event loop delivers a paint, which makes it
    // a measure of whether events were handled.
    void paintEvent(QPaintEvent*) override { ++paints; }
};

class BusyState : public screens_test::MainWindowFixture {
  protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        // Comes after the base SetUp so that this port is the one in place when the test body
        // runs. The port is handed over by address, and as a member of the fixture it outlives
        // TearDown.
        platform::set_port(&qt_port);
        jobs::CHAIN_JOBS_RESET();
    }
    void TearDown() override {
        // The job table is global, and the test puts lambdas into it that refer to its own local
        // variables. They must not be left for a later test to call.
        jobs::CHAIN_JOBS_RESET();
        MainWindowFixture::TearDown();
    }
    QtOperatorPort qt_port;
};

TEST_P(BusyState, InputQueuedWhileAnOutsideProgramRunsIsDroppedAndTheWindowsRepaint) {
    int restores = 0;
    screens::main_window_hooks().HIST_RESTORE_CLICK = [&] { ++restores; };
    PaintProbe probe;
    probe.resize(50, 50);
    probe.show();
    // Lets the probe's first paint happen now, so that it is not counted as a repaint during the
    // wait.
    QApplication::processEvents();
    int paints_during_wait = 0;
    bool busy_cursor = false;
    // Takes the place of the receive job and does its checks from inside the chain, the only time
    // when the busy state can be seen.
    jobs::CHAIN_JOBS.ASSEMBLY_RECEIVE_JOB = [&](const std::string&, std::int32_t,
                                                std::string& code) {
        busy_cursor = QApplication::overrideCursor() &&
                      QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        // The operator clicks the restore button and closes the main window meanwhile.
        QPoint centre = window->CMD_0->rect().center();
        // Posted events wait in the queue until an event loop runs, so the click arrives during
        // the wait for the program. sendEvent would deliver it at once, before the program starts.
        // The queue takes ownership of the event, hence the plain new.
        QCoreApplication::postEvent(
            window->CMD_0,
            new QMouseEvent(QEvent::MouseButtonPress, centre, window->CMD_0->mapToGlobal(centre),
                            Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
        QCoreApplication::postEvent(
            window->CMD_0,
            new QMouseEvent(QEvent::MouseButtonRelease, centre, window->CMD_0->mapToGlobal(centre),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
        QCoreApplication::postEvent(window, new QCloseEvent);
        // update only schedules a paint. The count is taken while that paint is still pending, so
        // it rises only if events are handled within run_and_wait.
        probe.update();
        const int before = probe.paints;
        auto out = platform::process::run_and_wait({"sleep", "0.4"}, "/");
        paints_during_wait = probe.paints - before;
        platform::port().process_events();  // once after the program has ended
        // If the program could not be started, the code becomes 9999 and the check of 終了コード fails,
        // so a wait that never took place cannot pass for a good one.
        code = out.started ? "0000" : "9999";
    };
    jobs::REPROC_PARAM_REC r;
    r.送受信種別 = "R";
    r.相手先種別 = "1";
    r.処理種別 = "10";
    r.通番 = 1;
    r.センターコード = "C001";
    // The two later jobs report success at once, so nothing but the receive job takes time or sees
    // the queued input.
    jobs::CHAIN_JOBS.RECEIVE_CONVERT_JOB = [](const std::string&, std::int32_t, std::string& c) {
        c = "0000";
    };
    jobs::CHAIN_JOBS.ASSEMBLY_REGISTER_JOB = jobs::CHAIN_JOBS.RECEIVE_CONVERT_JOB;
    jobs::REPROC_EXEC(r, "");
    // Handles whatever is still queued. A click that had been put off and not dropped would arrive
    // here and raise the count of restores.
    QApplication::processEvents();

    EXPECT_EQ(r.終了コード, "0000");
    EXPECT_TRUE(busy_cursor);
    EXPECT_GE(paints_during_wait, 1);
    EXPECT_EQ(restores, 0);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(port.messages.empty());  // no exit question
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // After the chain the same click works again.
    QTest::mouseClick(window->CMD_0, Qt::LeftButton);
    EXPECT_EQ(restores, 1);
}

INSTANTIATE_TEST_SUITE_P(SQLite, BusyState, ::testing::Values(testsupport::Engine::SQLite),
                         [](const auto& info) { return testsupport::engine_name(info.param); });

}  // namespace
