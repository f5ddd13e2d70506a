// The manual hand-over through the real Qt dialogs while a job runs: the open dialog starts
// in the partner-side folder with the proposed name, its folder drop-down answers real key
// events although the job's input guard holds every other window, and the file chosen in
// the folder picked there becomes the run's receive work file.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>

#include "core/settings.h"
#include "forms/qt_test_application.h"
#include "jobs/transfer_handover.h"
#include "screens/qt_operator_port.h"
#include "support/test_db.h"

namespace {

namespace fs = std::filesystem;

// The dialog's drop-down list is a window of its own: the job's input guard must let it take
// keys because its parent chain reaches the dialog.
TEST(HandOverDialogs, OpenDialogDuringAJobStartsInTheFolderAndItsDropDownTakesKeys) {
    testsupport::TempDir dir;
    fs::create_directories(dir / "RCV");
    testsupport::write_file(dir / "IN" / "RECV.DAT", "proposed");
    testsupport::write_file(dir / "picked.dat", "the partner's file");
    core::SETTING = {};
    core::SETTING.EDIINFIL = (dir / "RCV").string() + "/";

    screens::QtOperatorPort port;
    platform::set_port(&port);
    port.set_job_running(true);

    QString start_folder, proposed, after_drop_down;
    bool popup_shown = false;
    QTimer::singleShot(100, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "no open dialog";
            return;
        }
        start_folder = dialog->directory().absolutePath();
        if (auto* name = dialog->findChild<QLineEdit*>("fileNameEdit")) proposed = name->text();
        if (auto* look_in = dialog->findChild<QComboBox*>("lookInCombo")) {
            // The drop-down opens on Alt+Down and takes Down (the folder above) and Return in its
            // own list window.
            QTest::keyClick(look_in, Qt::Key_Down, Qt::AltModifier);
            QAbstractItemView* list = look_in->view();
            popup_shown = list->isVisible();
            QTest::keyClick(list, Qt::Key_Down);
            QTest::keyClick(list, Qt::Key_Return);
            after_drop_down = dialog->directory().absolutePath();
        }
        // The name typed into the dialog's name box, and Return.
        if (auto* name = dialog->findChild<QLineEdit*>("fileNameEdit")) {
            name->selectAll();
            QTest::keyClicks(name, "picked.dat");
            QTest::keyClick(name, Qt::Key_Return);
        }
    });
    // Whatever went wrong above, no box or dialog stays open.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            if (!box->buttons().isEmpty()) box->buttons().first()->click();
        } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            dialog->reject();
        }
    });
    closer.start(3000);

    jobs::HANDOVER_REC r;
    r.センターコード = "C001";
    r.通番 = 7;
    r.送受信種別 = "R";
    r.送受信データ形式 = "C";
    r.ファイルパス = (dir / "IN" / "RECV.DAT").string();
    jobs::MANUAL_FILE_TRANSFER(r);
    port.set_job_running(false);
    platform::set_port(nullptr);

    EXPECT_EQ(start_folder.toStdString(), (dir / "IN").string());
    EXPECT_EQ(proposed.toStdString(), "RECV.DAT");
    EXPECT_TRUE(popup_shown);
    EXPECT_EQ(after_drop_down.toStdString(),
              dir.path().string());  // the folder above, picked by keys
    EXPECT_EQ(r.RESULT, "0000");
    EXPECT_EQ(testsupport::read_file(dir / "RCV" / "00000007_RCV_C001________.CII"),
              "the partner's file");
    EXPECT_FALSE(fs::exists(dir / "picked.dat"));
    core::SETTING = {};
}

}  // namespace
