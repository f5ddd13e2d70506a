// The detail screen: the labels of one step and its keys.
#include "screens/g4785256.h"

#include <QKeyEvent>
#include <chrono>
#include <cstdio>

#include "forms/input_fields.h"
#include "forms/key_codes.h"
#include "screens/g4785254.h"
#include "screens/screen_parts.h"

namespace screens {

// Shows one step of a run in labels, taken from the element of BRANCH_ROWS at the current row of
// PROCINFO_FORM's grid. DETAILINFO_SHOW checks that there is such a row, applies the style, has
// DETAILINFO_SET fill the labels and then brings the window forward. The step itself is not kept,
// only its texts, so moving the selection in the grid reaches this screen with the next
// DETAILINFO_SHOW. Escape and the button both end in close().
G4785256* DETAILINFO_FORM = nullptr;

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// Whole minutes since an epoch of a date and the hh:mm of a time.
std::int64_t minutes_of(const core::Date& d, const core::Time& t) {
    using namespace std::chrono;
    // Counting real calendar days makes month ends and leap years come out right: 31 December
    // 23:50 and 1 January 00:10 lie 20 minutes apart.
    const sys_days day{year{d.year} / month{static_cast<unsigned>(d.month)} /
                       static_cast<unsigned>(d.day)};
    // Only hour and minute enter the sum, so the result agrees with times shown as hh:mm.
    return day.time_since_epoch().count() * 1440LL + t.hour * 60LL + t.minute;
}

}  // namespace

std::string elapsed_text(const std::optional<core::Date>& start_date,
                         const std::optional<core::Time>& start_time,
                         const std::optional<core::Date>& end_date,
                         const std::optional<core::Time>& end_time) {
    // One missing part is enough for "": a Null is not counted as zero here, unlike in
    // start_date_text and start_time_text.
    if (!start_date || !start_time || !end_date || !end_time) return {};
    std::int64_t t = minutes_of(*end_date, *end_time) - minutes_of(*start_date, *start_time);
    // Without this, a negative difference would put signs into the text, as -5 minutes would print
    // "00:-5".
    if (t < 0) t = 0;
    char buf[32];
    // From the 1st 23:50 to the 3rd 00:20 is 2 * 1440 + 20 - 1430 = 1470 minutes, printed as
    // "24:30". The 02 is a minimum width, so 100 hours print in full as "100:00".
    std::snprintf(buf, sizeof buf, "%02lld:%02lld", static_cast<long long>(t / 60),
                  static_cast<long long>(t % 60));
    return buf;
}

G4785256::G4785256(QWidget* parent) : QWidget(parent) {
    setObjectName("G4785256");
    setWindowTitle(QString::fromUtf8("EDI処理履歴ファイル（詳細情報）"));
    setFixedSize(px(9600), px(5800));
    set_designed_font(this);

    lbl_PGID = label(this, "lbl_PGID", "", 120, 90, 1500, 300);
    struct Line {
        const char* title_name;
        const char* title;
        int top;
    };
    const Line lines[] = {
        {"tit_SDATE_0", "相手先企業", 500},  {"tit_CNTCD_2", "処理名", 900},
        {"tit_SDATE_2", "BPID", 1300},       {"tit_CNTCD_4", "情報区分", 1700},
        {"tit_CNTCD_1", "処理開始", 2100},   {"tit_CNTCD_5", "処理終了", 2500},
        {"tit_CNTCD_6", "処理時間", 2900},   {"tit_SDATE_1", "ファイル名", 3300},
        {"tit_CNTCD_0", "格納モード", 3700}, {"tit_CNTCD_3", "終了コード", 4100},
        {"tit_CNTCD_7", "詳細コード", 4500},
    };
    for (const Line& l : lines) label(this, l.title_name, l.title, 120, l.top, 1500, 330);
    lbl_ATCD = label(this, "lbl_ATCD", "", 1680, 500, 1800, 330);
    lbl_SYORI = label(this, "lbl_SYORI", "", 1680, 900, 3300, 330);
    lbl_BPID = label(this, "lbl_BPID", "", 1680, 1300, 1800, 330);
    lbl_JKBN = label(this, "lbl_JKBN", "", 1680, 1700, 800, 330);
    lbl_JKBNM = label(this, "lbl_JKBNM", "", 2520, 1700, 3300, 330);
    lbl_SDATE = label(this, "lbl_SDATE", "", 1680, 2100, 1500, 330);
    lbl_STIME = label(this, "lbl_STIME", "", 3220, 2100, 900, 330);
    lbl_EDATE = label(this, "lbl_EDATE", "", 1680, 2500, 1500, 330);
    lbl_ETIME = label(this, "lbl_ETIME", "", 3220, 2500, 900, 330);
    lbl_TIME = label(this, "lbl_TIME", "", 1680, 2900, 900, 330);
    lbl_FLNM = label(this, "lbl_FLNM", "", 1680, 3300, 7700, 330);
    lbl_KMODE = label(this, "lbl_KMODE", "", 1680, 3700, 400, 330);
    lbl_KMDNM = label(this, "lbl_KMDNM", "", 2120, 3700, 3300, 330);
    lbl_ENDCD = label(this, "lbl_ENDCD", "", 1680, 4100, 900, 330);
    lbl_SYOCD = label(this, "lbl_SYOCD", "", 1680, 4500, 900, 330);

    CMD_0 =
        place(new QPushButton(QString::fromUtf8("閉じる"), this), "CMD_0", 8100, 5100, 1300, 450);
    // Lets Enter press the focused button as well as Space.
    CMD_0->setAutoDefault(true);
    connect(CMD_0, &QPushButton::clicked, this, [this] { DETAILINFO_CLOSE_CLICK(0); });
    // Key presses go to the widget with the focus, which is this button, so the screen has to
    // watch it to see Escape.
    CMD_0->installEventFilter(this);
}

void G4785256::DETAILINFO_SHOW() {
    if (!PROCINFO_FORM || PROCINFO_FORM->current_step_row() < 0) return;
    if (!SCREEN_STYLE_SET(this)) return;
    lbl_PGID->setText("G4785256");
    if (DETAILINFO_SET() != "0000") return;
    // Centred only when it was hidden; a refresh leaves an open window where the operator moved
    // it.
    if (!isVisible()) forms::FORM_CENTER(this);
    show();
    raise();
    activateWindow();
}

std::string G4785256::DETAILINFO_SET() {
    const int r = PROCINFO_FORM ? PROCINFO_FORM->current_step_row() : -1;
    // BRANCH_COUNT says how many elements are valid, and the size check keeps the index inside the
    // vector even if the two disagree.
    if (r < 0 || r >= BRANCH_COUNT || r >= static_cast<int>(BRANCH_ROWS.size())) return "0000";
    // A reference into the shared vector, good only until BRANCH_ROWS is filled again; the labels
    // below take copies of the text.
    const BRANCH_ROW_REC& s = BRANCH_ROWS[static_cast<std::size_t>(r)];
    lbl_ATCD->setText(q(s.相手先企業コード));
    lbl_SYORI->setText(q(s.処理種別名));
    lbl_BPID->setText(q(s.BPID));
    lbl_JKBN->setText(q(s.取引情報区分));
    lbl_JKBNM->setText(q(s.取引情報区分名));
    lbl_SDATE->setText(q(start_date_text(s)));
    lbl_STIME->setText(q(start_time_text(s)));
    lbl_EDATE->setText(q(core::date_text(s.処理終了日付)));
    lbl_ETIME->setText(q(core::hour_minute_text(s.処理終了時刻)));
    // Works from the stored values, not the label texts: a step with a Null start shows the zero
    // date-time above but an empty elapsed time.
    lbl_TIME->setText(
        q(elapsed_text(s.処理開始日付, s.処理開始時刻, s.処理終了日付, s.処理終了時刻)));
    lbl_FLNM->setText(q(s.ファイル名));
    lbl_KMODE->setText(q(s.格納モード));
    lbl_KMDNM->setText(q(s.格納モード名));
    lbl_ENDCD->setText(q(s.終了コード));
    lbl_SYOCD->setText(q(s.詳細コード));
    return "0000";
}

void G4785256::DETAILINFO_FORM_KEYDOWN(int key, int /*shift*/) {
    if (key == forms::kKeyEscape) close();
}

void G4785256::DETAILINFO_CLOSE_CLICK(std::int16_t index) {
    if (index == 0) close();
}

bool G4785256::eventFilter(QObject* /*watched*/, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        DETAILINFO_FORM_KEYDOWN(forms::vb_key_code(key->key()),
                                forms::vb_shift_state(key->modifiers()));
    }
    // The key is passed on even after it was handled, so the button still gets its own keys such
    // as Enter and Space.
    return false;
}

}  // namespace screens
