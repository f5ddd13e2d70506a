// Draws the main window after a listing on the window system it runs on (Xvfb in the test),
// saves it as a PNG and fails when the picture is blank or of a single colour.
//   screens_screenshot_tool OUTPUT.png
#include <QImage>
#include <QPixmap>
#include <QSet>
#include <cstdio>

#include "main_window_fixture.h"
#include "screens/history_list.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.png\n", argv[0]);
        return 2;
    }
    QApplication app(argc, argv);
    QApplication::setStyle("Fusion");
    screens_test::RecordingPort port;
    platform::set_port(&port);

    testsupport::TempDir site;
    core::set_executable_path((site.path() / "EDI/BIN/edi_history").string());
    testsupport::TestDatabase db(testsupport::Engine::SQLite);
    auto c = db.connect();
    screens_test::seed_masters(c);
    for (int i = 1; i <= 30; ++i) {
        c.execute(
            "INSERT INTO \"FL1102処理履歴ファイル\" (\"通番\", \"枝番\", \"送受信種別\", "
            "\"相手先種別\", \"処理開始日付\", \"処理開始時刻\", \"センターコード\") "
            "VALUES (?, 0, 'R', '1', ?, ?, ?)",
            {std::int64_t{i}, platform::odbc::Date{2024, 6, 1 + i % 3},
             platform::odbc::Time{8 + i % 10, i, 0}, std::string(i % 2 ? "C001" : "C002")});
    }
    core::RDO_CONN = platform::odbc::Connection::open(db.connection_string());
    screens_test::set_style_values();

    screens::ProgramWindows windows;
    screens::G4785253& window = windows.main_window();
    if (!forms::FORM_STYLE_SET(&window)) {
        std::fprintf(stderr, "the style could not be applied\n");
        return 1;
    }
    window.HIST_SCREEN_START("OP001");
    window.SDATE->setText("2024/06/01");
    std::int16_t flag = 0;
    screens::HIST_LIST_GET(window, flag);
    for (int i = 0; i < 20; ++i) QApplication::processEvents();
    if (flag != 0) {
        std::fprintf(stderr, "the listing failed (%zu messages)\n", port.messages.size());
        return 1;
    }

    const QImage image = window.grab().toImage();
    if (!image.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "cannot save %s\n", argv[1]);
        return 1;
    }
    QSet<QRgb> colours;
    for (int y = 0; y < image.height() && colours.size() < 16; y += 3) {
        for (int x = 0; x < image.width(); x += 3) colours.insert(image.pixel(x, y));
    }
    std::printf("saved %s (%dx%d, %lld colours seen)\n", argv[1], image.width(), image.height(),
                static_cast<long long>(colours.size()));
    core::RDO_CONN.close();
    platform::set_port(nullptr);
    if (image.isNull() || colours.size() < 2) {
        std::fprintf(stderr, "the picture is blank or of a single colour\n");
        return 1;
    }
    return 0;
}
