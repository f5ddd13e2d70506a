// Draws one screen on the window system it runs on (Xvfb in the test) over a small site with
// history: the main window after a listing, the processing information and the detail of its
// newest run, the restore screen of that run, or the code search of every center. Saves it as
// a PNG and fails when the picture is blank or of a single colour.
//   screens_screenshot_tool main|procinfo|detail|restore|search OUTPUT.png
#include <QImage>
#include <QPixmap>
#include <QSet>
#include <QTimer>
#include <cstdio>
#include <cstring>

#include "history_site_fixture.h"
#include "screens/history_list.h"
#include "screens/search_mstdb.h"

namespace {

using screens_test::insert_history;
using screens_test::n;
using screens_test::s;

// Writes thirty runs and the steps of the last. The dates go round three days by 1 + i % 3 and the
// centers alternate: run 30 falls on 1 June at 08:30 with center C002, which is why its steps
// below use that date and center.
void seed(platform::odbc::Connection& c) {
    screens_test::seed_masters(c);
    c.execute(R"(INSERT INTO "区分マスタ" VALUES ('処理種別', '01', '受信処理'))");
    c.execute(R"(INSERT INTO "区分マスタ" VALUES ('処理種別', '10', 'データ受信'))");
    c.execute(R"(INSERT INTO "区分マスタ" VALUES ('処理種別', '31', '受信データ変換'))");
    c.execute(R"(INSERT INTO "区分マスタ" VALUES ('格納モード', ' ', '標準'))");
    for (int i = 1; i <= 30; ++i) {
        const platform::odbc::Date d{2024, 6, 1 + i % 3};
        const platform::odbc::Time t{8 + i % 10, i, 0};
        insert_history(c, {i, 0, s("R"), s("1"), s("01"), d, t, d, t, s(i % 2 ? "C001" : "C002")});
    }
    // The two steps of run 30, the newest: a receive and its failed conversion.
    struct Step {
        int branch;
        const char* type;
        platform::odbc::Time start, end;
        std::int64_t out_records, out_size;
        const char *code, *detail, *file_end;
    };
    const Step steps[] = {
        {1, "10", {14, 30, 0}, {14, 31, 0}, 0, 0, "0000", "0000", ".CII"},
        {2, "31", {14, 31, 0}, {14, 33, 0}, 1200, 54000, "5100", "0001", "1001.LOC"},
    };
    const platform::odbc::Date d{2024, 6, 1};
    for (const Step& st : steps) {
        screens_test::HistoryRowSeed row{30,          st.branch, s("R"),   s("1"), s(st.type),
                                         d,           st.start,  d,        st.end, s("C002"),
                                         s("K20001"), s("BP01"), s("1001")};
        row.in_records = n(1200);
        row.in_size = n(301200);
        row.out_records = n(st.out_records);
        row.out_size = n(st.out_size);
        // A single blank is a real code here: the master row for it above gives the mode its name.
        row.mode = s(" ");
        row.end_code = s(st.code);
        row.detail_code = s(st.detail);
        // Both steps have the same stem and differ in the ending: ".CII" for the received file,
        // "1001.LOC" for the converted one.
        row.file = std::string("/EDI/RCV/00000030_RCV_C002________") + st.file_end;
        insert_history(c, row);
    }
}

// Returns true only when the screen is visible, the PNG is written and at least two colours were
// seen. The picture is saved before the colours are counted, so a rejected one can still be looked
// at.
bool check_and_save(QWidget* screen, const char* path) {
    if (!screen || !screen->isVisible()) {
        std::fprintf(stderr, "the screen is not shown\n");
        return false;
    }
    // Lets the window system's show, layout and paint events arrive before the picture is taken;
    // one round may not be enough, as handling an event can queue others.
    for (int i = 0; i < 20; ++i) QApplication::processEvents();
    const QImage image = screen->grab().toImage();
    if (!image.save(QString::fromLocal8Bit(path), "PNG")) {
        std::fprintf(stderr, "cannot save %s\n", path);
        return false;
    }
    QSet<QRgb> colours;
    // Looks at every third pixel in both directions and takes no further line once 16 colours are
    // found. Two are enough to pass; the higher limit only makes the printed count more telling.
    for (int y = 0; y < image.height() && colours.size() < 16; y += 3) {
        for (int x = 0; x < image.width(); x += 3) colours.insert(image.pixel(x, y));
    }
    std::printf("saved %s (%dx%d, %lld colours seen)\n", path, image.width(), image.height(),
                static_cast<long long>(colours.size()));
    if (image.isNull() || colours.size() < 2) {
        std::fprintf(stderr, "the picture is blank or of a single colour\n");
        return false;
    }
    return true;
}

}  // namespace

// Ends with 2 for a wrong number of arguments, 1 for any failure and 0 when the picture was saved
// and no message came up.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s main|procinfo|detail|restore|search OUTPUT.png\n", argv[0]);
        return 2;
    }
    const std::string screen = argv[1];
    QApplication app(argc, argv);
    QApplication::setStyle("Fusion");
    screens_test::RecordingPort port;
    // Has to be in place before the windows are used, so that message boxes are recorded and do
    // not wait for a click nobody will make. It is taken out again at the end because the port is
    // a local object.
    platform::set_port(&port);

    testsupport::TempDir site;
    core::set_executable_path((site.path() / "EDI/BIN/edi_history").string());
    testsupport::TestDatabase db(testsupport::Engine::SQLite);
    auto c = db.connect();
    seed(c);
    core::RDO_CONN = platform::odbc::Connection::open(db.connection_string());
    // The listing works on RDO_CONN, while the code search opens its own connection from this
    // string, so both are set.
    core::CONN_STR = db.connection_string();
    screens_test::set_style_values();

    bool ok = false;
    {
        // The inner block destroys the windows before the connection they use is closed.
        screens::ProgramWindows windows;
        screens::G4785253& window = windows.main_window();
        if (!forms::FORM_STYLE_SET(&window)) {
            std::fprintf(stderr, "the style could not be applied\n");
            return 1;
        }
        window.HIST_SCREEN_START("OP001");
        screens::JOHOKUBUN_TABLE = {{"1001", "注文"}};
        // Must equal the number of entries put into the table above.
        screens::JOHOKUBUN_COUNT = 1;
        window.SDATE->setText("2024/06/01");
        std::int16_t flag = 0;
        screens::HIST_LIST_GET(window, flag);
        for (int i = 0; i < 20; ++i) QApplication::processEvents();
        if (flag != 0) {
            std::fprintf(stderr, "the listing failed (%zu messages)\n", port.messages.size());
            return 1;
        }
        if (screen == "main") {
            ok = check_and_save(&window, argv[2]);
        } else if (screen == "procinfo" || screen == "detail") {
            screens::main_window_hooks().PROCINFO_SHOW();  // run 30, the newest
            // The detail is opened from the processing information, so that screen has to be shown
            // first.
            if (screen == "detail") screens::procinfo_hooks().DETAILINFO_SHOW();
            ok = check_and_save(
                screen == "detail" ? static_cast<QWidget*>(&windows.detail()) : &windows.procinfo(),
                argv[2]);
        } else if (screen == "restore") {
            screens::main_window_hooks().HIST_RESTORE_CLICK();
            ok = check_and_save(&windows.restore(), argv[2]);
        } else if (screen == "search") {
            // Opening the search does not return until its dialog is closed. The timer is
            // therefore set beforehand and fires inside the dialog's own event loop, where it
            // takes the picture and closes the dialog so that the program can go on.
            QTimer::singleShot(0, [&] {
                QWidget* dialog = QApplication::activeModalWidget();
                ok = check_and_save(dialog, argv[2]);
                if (dialog) dialog->close();
            });
            screens::SEARCH_MSTDB_OPEN(2, window.CNTCD, "", "", window.lbl_CNTNM, nullptr, nullptr);
        } else {
            std::fprintf(stderr, "no screen named %s\n", screen.c_str());
        }
        // Recorded messages are not in the picture, so one that came up, such as a query error,
        // would go unnoticed without this check.
        if (!port.messages.empty()) {
            std::fprintf(stderr, "a message was shown: %s\n", port.messages[0].text.c_str());
            ok = false;
        }
    }
    core::RDO_CONN.close();
    platform::set_port(nullptr);
    return ok ? 0 : 1;
}
