// The processing-information screen: the header labels of a run, its steps in the grid and
// the screen's keys. Header values are read Null-safe: only a database error fails the header.
#include "screens/g4785254.h"

#include <QKeyEvent>
#include <algorithm>

#include "forms/input_fields.h"
#include "forms/key_codes.h"
#include "forms/screen_style.h"
#include "platform/operator_port.h"
#include "platform/text.h"
#include "screens/main_window_tables.h"
#include "screens/procinfo_hooks.h"
#include "screens/screen_parts.h"

namespace screens {

// Shows one run of the history. PROCINFO_SHOW is the way in: it has PROCINFO_HEADER_GET fill the
// header labels and PROCINFO_BRANCH_GET read the steps into BRANCH_ROWS, then lets
// PROCINFO_GRID_SET turn them into grid rows. BRANCH_ROWS and BRANCH_COUNT are shared globals that
// must agree, and grid row i stands for BRANCH_ROWS[i]. The two reading methods report 0000 for
// success and 9999 for failure. Details and reprocessing are reached through procinfo_hooks.
std::vector<BRANCH_ROW_REC> BRANCH_ROWS;
std::int16_t BRANCH_COUNT = 0;
G4785254* PROCINFO_FORM = nullptr;

ProcInfoHooks& procinfo_hooks() {
    static ProcInfoHooks hooks;
    return hooks;
}

namespace {

constexpr const char* kNoData = "該当データはありません";

QString q(const std::string& s) { return QString::fromStdString(s); }

// The name of an information class in the class table, both codes without surrounding blanks.
std::string class_name(const std::string& code) {
    const std::string_view wanted = platform::trim_blanks(code);
    // Clamps the count to the table: a negative count gives 0 and one above the table's size gives
    // that size, so the loop stays inside it.
    const auto count = std::min<std::size_t>(
        static_cast<std::size_t>(std::max<int>(0, JOHOKUBUN_COUNT)), JOHOKUBUN_TABLE.size());
    for (std::size_t i = 0; i < count; ++i) {
        if (platform::trim_blanks(JOHOKUBUN_TABLE[i].情報区分) == wanted) {
            return std::string(platform::trim_blanks(JOHOKUBUN_TABLE[i].情報区分名));
        }
    }
    return {};
}

// The ten cells follow the column widths in build_controls; column 0 has width 0 and stays empty.
// Only the exit code 0000 counts as 正常終了, so an empty code shows 異常終了.
GridRow step_cells(const BRANCH_ROW_REC& s) {
    return {"",
            start_time_text(s),
            s.相手先企業コード,
            s.処理種別名,
            count_text(s.入力レコード数),
            count_text(s.入力ファイルサイズ),
            count_text(s.出力レコード数),
            count_text(s.出力ファイルサイズ),
            s.取引情報区分名,
            s.終了コード == "0000" ? "正常終了" : "異常終了"};
}

}  // namespace

// A step without a start date is given 1899-12-30, day zero of OLE Automation dates.
std::string start_date_text(const BRANCH_ROW_REC& step) {
    return core::date_text(step.処理開始日付.value_or(core::Date{1899, 12, 30}));
}

std::string start_time_text(const BRANCH_ROW_REC& step) {
    return core::hour_minute_text(step.処理開始時刻.value_or(core::Time{0, 0, 0}));
}

// Puts a comma wherever the number of digits still to come is a multiple of three: 1234567 gets
// one before index 1, with 6 left, and one before index 4, with 3 left, giving 1,234,567. The sign
// is added last, so -123456 gives -123,456 with no comma after the minus. Zero gives an empty
// cell.
std::string count_text(std::int64_t count) {
    if (count == 0) return {};
    std::string digits = std::to_string(count < 0 ? -count : count);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return count < 0 ? "-" + out : out;
}

G4785254::G4785254(QWidget* parent) : QWidget(parent) {
    setObjectName("G4785254");
    setWindowTitle(QString::fromUtf8("EDI処理履歴照会（処理情報）"));
    setFixedSize(px(15200), px(9000));
    set_designed_font(this);
    build_controls();
}

void G4785254::build_controls() {
    lbl_PGID = label(this, "lbl_PGID", "", 120, 90, 1500, 300);
    lbl_Koumoku = label(this, "lbl_Koumoku", "", 8700, 90, 1500, 300);
    lbl_OPCD = label(this, "lbl_OPCD", "", 10250, 90, 1200, 300);
    lbl_OPNM = label(this, "lbl_OPNM", "", 11500, 90, 2100, 300);
    lbl_DATE = label(this, "lbl_DATE", "", 13650, 90, 1400, 300);

    label(this, "tit_CNTCD_0", "相手先種別", 120, 600, 1700, 330);
    lbl_ATSHU = label(this, "lbl_ATSHU", "", 1860, 600, 400, 330);
    lbl_ATNM = label(this, "lbl_ATNM", "", 2300, 600, 1800, 330);
    label(this, "tit_CNTCD_1", "送受信種別", 4400, 600, 1400, 330);
    lbl_SJSHU = label(this, "lbl_SJSHU", "", 5840, 600, 400, 330);
    lbl_SJNM = label(this, "lbl_SJNM", "", 6280, 600, 1800, 330);

    label(this, "tit_CNTCD_13", "ｾﾝﾀｰｺｰﾄﾞ", 120, 1050, 1700, 330);
    lbl_CNTCD = label(this, "lbl_CNTCD", "", 1860, 1050, 1800, 330);
    lbl_CNTNM = label(this, "lbl_CNTNM", "", 3700, 1050, 3300, 330);
    label(this, "tit_SDATE_12", "VMX相手先番号", 7200, 1050, 1800, 330);
    lbl_ATNO = label(this, "lbl_ATNO", "", 9040, 1050, 1500, 330);
    label(this, "tit_SDATE_0", "VMXﾌｧｲﾙ番号", 10800, 1050, 1800, 330);
    lbl_FLNO = label(this, "lbl_FLNO", "", 12640, 1050, 1500, 330);

    label(this, "tit_CNTCD_2", "処理名", 120, 1500, 1700, 330);
    lbl_SYORI = label(this, "lbl_SYORI", "", 1860, 1500, 3300, 330);
    label(this, "tit_SDATE_1", "相手先ﾒｰﾙｱﾄﾞﾚｽ", 5400, 1500, 1800, 330);
    lbl_MADD = label(this, "lbl_MADD", "", 7240, 1500, 6900, 330);

    // The grid's headings, two lines over the counts: each over its column.
    label(this, "tit_STIME", "開始時刻", 120, 2000, 1120, 600);
    label(this, "tit_ATCD", "相手先企業", 1240, 2000, 1660, 600);
    label(this, "tit_SYORINM", "処理名", 2900, 2000, 3000, 600);
    label(this, "tit_IN", "入  力", 5900, 2000, 2280, 300);
    label(this, "tit_INCNT", "ﾚｺｰﾄﾞ数", 5900, 2300, 1080, 300);
    label(this, "tit_INSIZE", "ﾌｧｲﾙｻｲｽﾞ", 6980, 2300, 1200, 300);
    label(this, "tit_OUT", "出  力", 8180, 2000, 2280, 300);
    label(this, "tit_OUTCNT", "ﾚｺｰﾄﾞ数", 8180, 2300, 1080, 300);
    label(this, "tit_OUTSIZE", "ﾌｧｲﾙｻｲｽﾞ", 9260, 2300, 1200, 300);
    label(this, "tit_JKBN", "情報区分", 10460, 2000, 3000, 600);
    label(this, "tit_KEKKA", "処理結果", 13460, 2000, 1200, 600);

    GRID = place(new QTableView(this), "GRID", 120, 2600, 14940, 5600);
    GRID_ROWS = new TextGridModel(kStepColumns, GRID);
    GRID->setModel(GRID_ROWS);
    // In the same twips as the headings above: 開始時刻 starts at 120 with width 1120, so the next
    // heading starts at 1240. A changed width here needs its heading and those after it changed
    // too.
    lay_out_grid(GRID, {0, 1120, 1660, 3000, 1080, 1200, 1080, 1200, 3000, 1200}, 380);
    connect(GRID, &QAbstractItemView::doubleClicked, this, [] {
        if (procinfo_hooks().DETAILINFO_SHOW) procinfo_hooks().DETAILINFO_SHOW();
    });

    CMD_0 = place(new QPushButton(QString::fromUtf8("再 処 理(&R)"), this), "CMD_0", 13460, 8350,
                  1600, 450);
    CMD_0->setAutoDefault(true);
    connect(CMD_0, &QPushButton::clicked, this, [] {
        if (procinfo_hooks().PROCINFO_REPROC_CLICK) procinfo_hooks().PROCINFO_REPROC_CLICK(0);
    });
    setTabOrder(CMD_0, GRID);  // the button has tab index 0, the grid 1
    for (QWidget* w : std::initializer_list<QWidget*>{GRID, CMD_0}) w->installEventFilter(this);
}

void G4785254::PROCINFO_SHOW(const std::string& serial, const QString& operator_code,
                             const QString& operator_name) {
    if (!SCREEN_STYLE_SET(this)) return;
    PROCINFO_CLEAR();
    lbl_PGID->setText("G4785254");
    lbl_Koumoku->setText(QString::fromUtf8("ｵﾍﾟﾚｰﾀｺｰﾄﾞ"));
    lbl_DATE->setText(q(today_text()));
    lbl_OPCD->setText(operator_code);
    lbl_OPNM->setText(operator_name);
    // The header's status is not used: a failed header leaves its labels cleared while the steps
    // are still read. The steps alone decide whether the grid is filled.
    PROCINFO_HEADER_GET(serial);
    const std::string status = PROCINFO_BRANCH_GET(serial);
    GRID_ROWS->blank_rows();
    if (status != "0000") {
        // A window not yet open stays closed here; one already open keeps its header and has an
        // empty grid.
        GRID_ROWS->clear_rows();
        return;
    }
    PROCINFO_GRID_SET();
    // Only a hidden window is centred, so showing another run leaves a visible one where the
    // operator moved it.
    if (!isVisible()) forms::FORM_CENTER(this);
    show();
    raise();
    activateWindow();
    GRID->setFocus(Qt::OtherFocusReason);
}

void G4785254::PROCINFO_CLEAR() { forms::FORM_CLEAR(this); }

// Fills the labels only once the run is found, so after a failed read they keep what they held. A
// missing run shows a message; a serial that gives no number and a database error return 9999
// silently.
std::string G4785254::PROCINFO_HEADER_GET(const std::string& serial) {
    const auto number = core::serial_from_text(serial);
    if (!number) return "9999";
    try {
        const auto h = core::run_header(*number);
        if (!h) {
            platform::message_box(kNoData);
            return "9999";
        }
        const core::HistoryStep& r = h->run;
        lbl_ATSHU->setText(q(r.相手先種別));
        lbl_ATNM->setText(q(r.相手先種別名));
        lbl_SJSHU->setText(q(r.送受信種別));
        lbl_SJNM->setText(q(r.送受信種別名));
        lbl_CNTCD->setText(q(r.センターコード));
        lbl_CNTNM->setText(q(h->センター名));
        lbl_SYORI->setText(q(r.処理種別名));
        // Any direction other than R, an empty one included, takes the sending numbers.
        const bool receive = r.送受信種別 == "R";
        lbl_ATNO->setText(q(receive ? h->VMX受信相手先番号 : h->VMX送信相手先番号));
        lbl_FLNO->setText(q(receive ? h->VMX受信ファイル番号 : h->VMX送信ファイル番号));
        lbl_MADD->setText(q(h->相手先メールアドレス));
        return "0000";
    } catch (const std::exception&) {
        return "9999";
    }
}

std::string G4785254::PROCINFO_BRANCH_GET(const std::string& serial) {
    const auto number = core::serial_from_text(serial);
    if (!number) return "9999";
    try {
        const auto steps = core::run_steps(*number);
        if (steps.empty()) {
            platform::message_box(kNoData);
            return "9999";
        }
        // Cleared only after a read that found steps; a failed or empty read leaves the former
        // run's rows here, so callers must go by the status.
        BRANCH_ROWS.clear();
        BRANCH_COUNT = 0;
        for (const auto& s : steps) {
            // Stops at 32767 steps, since one more would not fit in BRANCH_COUNT.
            if (BRANCH_COUNT == INT16_MAX) break;  // the count is a 16-bit number
            BRANCH_ROW_REC row{s, class_name(s.取引情報区分)};
            BRANCH_ROWS.push_back(std::move(row));
            ++BRANCH_COUNT;
        }
        return "0000";
    } catch (const std::exception&) {
        return "9999";
    }
}

std::string G4785254::PROCINFO_GRID_SET() {
    std::vector<GridRow> rows;
    rows.reserve(static_cast<std::size_t>(BRANCH_COUNT));
    // Both limits are tested because the count and the rows are separate globals; the smaller one
    // ends the loop.
    for (int i = 0; i < BRANCH_COUNT && i < static_cast<int>(BRANCH_ROWS.size()); ++i) {
        rows.push_back(step_cells(BRANCH_ROWS[static_cast<std::size_t>(i)]));
    }
    GRID_ROWS->set_rows(std::move(rows));
    // Needs the rows in the model first, or there would be no row 0 to select.
    select_step_row(0);
    GRID->setFocus(Qt::OtherFocusReason);
    return "0";
}

void G4785254::PROCINFO_FORM_KEYDOWN(int key, int /*shift*/) {
    if (key == forms::kKeyF5) {
        if (procinfo_hooks().DETAILINFO_SHOW) procinfo_hooks().DETAILINFO_SHOW();
    } else if (key == forms::kKeyEscape) {
        close();
    }
}

// Gives -1 when there are no rows. With rows but no current cell the first row is taken, so a grid
// with steps always yields an index.
int G4785254::current_step_row() const {
    if (GRID_ROWS->rowCount() == 0) return -1;
    const QModelIndex current = GRID->currentIndex();
    return current.isValid() ? current.row() : 0;
}

void G4785254::select_step_row(int row) { select_whole_row(GRID, row); }

void G4785254::paint_step_row(int row, double color_value) {
    GRID_ROWS->set_row_fore_color(row, forms::color_from_value(color_value).value_or(QColor()));
}

// Sits on the grid and the button, so F5 and Escape work from either.
bool G4785254::eventFilter(QObject* /*watched*/, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        PROCINFO_FORM_KEYDOWN(forms::vb_key_code(key->key()),
                              forms::vb_shift_state(key->modifiers()));
    }
    return false;  // the window sees every key first and swallows none
}

}  // namespace screens
