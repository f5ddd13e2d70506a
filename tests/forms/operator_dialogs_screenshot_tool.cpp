// Draws the login dialog with a code checked, and the password-change dialog opened from it
// with F5, on the window system it runs on (Xvfb in the test); saves each as a PNG and fails
// when a picture is blank or of a single colour.
//   forms_operator_dialogs_screenshot_tool LOGIN.png PASSWORD.png
#include <QImage>
#include <QPixmap>
#include <QSet>
#include <cstdio>

#include "forms/operator_dialogs_fixture.h"

namespace {

// Saves the window's picture; false when it cannot be saved or shows a single colour.
bool save_checked(QWidget& window, const char* path) {
    const QImage image = window.grab().toImage();
    if (!image.save(QString::fromLocal8Bit(path), "PNG")) {
        std::fprintf(stderr, "cannot save %s\n", path);
        return false;
    }
    QSet<QRgb> colours;
    for (int y = 0; y < image.height() && colours.size() < 16; y += 2) {
        for (int x = 0; x < image.width(); x += 2) colours.insert(image.pixel(x, y));
    }
    std::printf("saved %s (%dx%d, %lld colours seen)\n", path, image.width(), image.height(),
                static_cast<long long>(colours.size()));
    if (image.isNull() || colours.size() < 2) {
        std::fprintf(stderr, "%s is blank or of a single colour\n", path);
        return false;
    }
    return true;
}

void settle() {
    for (int i = 0; i < 20; ++i) QApplication::processEvents();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s LOGIN.png PASSWORD.png\n", argv[0]);
        return 2;
    }
    QApplication app(argc, argv);
    QApplication::setStyle("Fusion");
    login_test::RecordingPort port;
    platform::set_port(&port);

    testsupport::TestDatabase db(testsupport::Engine::SQLite);
    auto c = db.connect();
    login_test::seed_operators(c);
    core::RDO_CONN = platform::odbc::Connection::open(db.connection_string());
    forms_test::set_style_values();

    forms::G4795253 login;
    forms::G4795254 password;
    forms::LOGIN_FORM = &login;
    forms::PASSWORD_FORM = &password;
    if (!forms::OPERATOR_FORMS_STYLE_SET()) {
        std::fprintf(stderr, "the style could not be applied\n");
        return 1;
    }
    login.show();
    login.activateWindow();
    if (!QTest::qWaitForWindowActive(&login)) std::fprintf(stderr, "the login is not active\n");
    QTest::keyClicks(login.OPCD, "OPR0007");  // typed full: checked, the name shown
    QTest::keyClicks(login.PSWD, "pass");
    settle();
    bool ok = save_checked(login, argv[1]);

    QTest::keyClick(login.PSWD, Qt::Key_F5);
    if (!QTest::qWaitForWindowActive(&password)) {
        std::fprintf(stderr, "the password change is not active\n");
    }
    password.NPSWD->setFocus();
    QTest::keyClicks(password.NPSWD, "new");
    settle();
    ok = save_checked(password, argv[2]) && ok;
    if (!port.messages.empty()) {
        std::fprintf(stderr, "unexpected message: %s\n", port.messages.front().text.c_str());
        ok = false;
    }

    forms::LOGIN_FORM = nullptr;
    forms::PASSWORD_FORM = nullptr;
    core::RDO_CONN.close();
    platform::set_port(nullptr);
    return ok ? 0 : 1;
}
