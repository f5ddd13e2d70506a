// A demo entry that opens the operator login dialog on a site (F5 there opens the password
// change): the start-up's settings and database connection, then the two dialogs styled and
// the login shown; when the login is unloaded it prints LOGIN_STATUS and the operator code
// and ends. Given a folder, it saves login_dialog.png and password_dialog.png there instead
// and ends.
//   edi_login_demo [FOLDER]
#include <QApplication>
#include <QTimer>
#include <iostream>

#include "core/settings.h"
#include "core/startup.h"
#include "forms/g4795253.h"
#include "forms/g4795254.h"
#include "forms/key_codes.h"
#include "forms/login_session.h"
#include "screens/qt_operator_port.h"

namespace {

// Both dialogs' pictures: the login with a code typed, then the password change by F5.
void save_demo_screenshots(forms::G4795253& login, const QString& folder) {
    login.OPCD->setText("OP001");
    std::int16_t err = 0;
    login.LOGIN_OPCD_CHECK(err);
    QApplication::processEvents();
    bool saved = login.grab().save(folder + "/login_dialog.png", "PNG");
    login.LOGIN_KEYDOWN(forms::kKeyF5, 0);
    QApplication::processEvents();
    saved = forms::PASSWORD_FORM->grab().save(folder + "/password_dialog.png", "PNG") && saved;
    std::cout << (saved ? "screenshots saved in " : "screenshots NOT saved in ")
              << folder.toStdString() << std::endl;
    QCoreApplication::exit(saved ? 0 : 1);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setStyle("Fusion");
    screens::QtOperatorPort port;
    platform::set_port(&port);
    core::SYSTEM_INIT();

    forms::G4795253 login;
    forms::G4795254 password;
    forms::LOGIN_FORM = &login;
    forms::PASSWORD_FORM = &password;
    if (!forms::OPERATOR_FORMS_STYLE_SET()) return 1;
    QObject::connect(&login, &forms::OperatorDialog::unloaded, [] {
        std::cout << "LOGIN_STATUS=" << core::LOGIN_STATUS
                  << " operator=" << core::OPERATOR.担当者コード << std::endl;
        QCoreApplication::exit(0);
    });
    login.show();

    if (argc > 1) {
        const QString folder = QString::fromLocal8Bit(argv[1]);
        QTimer::singleShot(300, &login, [&login, folder] { save_demo_screenshots(login, folder); });
    }
    return app.exec();
}
