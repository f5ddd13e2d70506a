// The main window: its controls at their designed places (twips, 15 to a pixel), the start
// sequence, the field table and the window's key handling.
#include "screens/g4785253.h"

#include <QCloseEvent>
#include <QKeyEvent>

#include "core/settings.h"
#include "core/startup.h"
#include "forms/input_fields.h"
#include "forms/key_codes.h"
#include "forms/screen_style.h"
#include "platform/clock.h"
#include "platform/operator_port.h"
#include "screens/field_checks.h"
#include "screens/history_list.h"
#include "screens/main_window_hooks.h"
#include "screens/main_window_tables.h"
#include "screens/screen_parts.h"

namespace screens {
namespace {

// Builds the history window and drives it from start to close. The constructor lays out the
// controls and registers the field check; HIST_SCREEN_START then makes the window the current
// form, fills the field table and defaults, shows it and loads the operator. After that
// eventFilter, installed on the four fields, the grid and the button, sends each key press to
// HIST_FORM_KEYDOWN, which checks a field, moves the focus or lists the history. Work such as the
// restore is reached through main_window_hooks.
forms::FieldEdit* field(QWidget* parent, const char* name, int max_length, int l, int t, int w,
                        int h) {
    auto* box = place(new forms::FieldEdit(parent), name, l, t, w, h);
    box->setMaxLength(max_length);
    // Only direct keyboard input: the input method stays off in the search fields.
    box->setAttribute(Qt::WA_InputMethodEnabled, false);
    return box;
}

}  // namespace

// One set of hooks for the program, made on the first call. Callers here test an entry before
// calling it, so an unset hook does nothing.
MainWindowHooks& main_window_hooks() {
    static MainWindowHooks hooks;
    return hooks;
}

G4785253::G4785253(QWidget* parent) : QWidget(parent) {
    setObjectName("G4785253");
    setWindowTitle(QString::fromUtf8("EDI処理履歴照会"));
    // At 15 twips to a pixel this is 846 by 584 pixels.
    setFixedSize(px(12690), px(8760));
    set_designed_font(this);
    build_controls();
    forms::set_field_check_hook(&screens::FIELD_CHECK);
}

void G4785253::build_controls() {
    OPR_PGID = label(this, "OPR_PGID", "", 120, 90, 1500, 300);
    OPR_Koumoku = label(this, "OPR_Koumoku", "", 6200, 90, 1500, 300);
    OPR_OPCD = label(this, "OPR_OPCD", "", 7750, 90, 1200, 300);
    OPR_OPNM = label(this, "OPR_OPNM", "", 9000, 90, 2100, 300);
    OPR_DATE = label(this, "OPR_DATE", "", 11150, 90, 1400, 300);

    label(this, "tit_SDATE_12", "処理日", 120, 600, 1100, 330);
    SDATE = field(this, "SDATE", 10, 1260, 600, 1500, 330);
    label(this, "tit_CNTCD_0", "相手先種別", 3000, 600, 1400, 330);
    ATSHU = field(this, "ATSHU", 1, 4440, 600, 400, 330);
    lbl_ATNM = label(this, "lbl_ATNM", "", 4880, 600, 1800, 330);
    label(this, "tit_CNTCD_1", "送受信種別", 6900, 600, 1400, 330);
    SJSHU = field(this, "SJSHU", 1, 8340, 600, 400, 330);
    lbl_SJNM = label(this, "lbl_SJNM", "", 8780, 600, 1800, 330);
    label(this, "tit_CNTCD_13", "ｾﾝﾀｰｺｰﾄﾞ", 120, 1050, 1100, 330);
    CNTCD = field(this, "CNTCD", 12, 1260, 1050, 1800, 330);
    lbl_CNTNM = label(this, "lbl_CNTNM", "", 3100, 1050, 3300, 330);

    label(this, "tit_chk", "通 番", 120, 1560, 1450, 300);
    label(this, "tit_suke", "ｽｹｼﾞｭｰﾙ", 1570, 1560, 2530, 300);
    label(this, "tit_cnt", "ｾﾝﾀｰｺｰﾄﾞ ", 4100, 1560, 1680, 300);
    label(this, "tit_cntnm", "ｾﾝﾀｰ名", 5780, 1560, 5000, 300);

    GRID = place(new QTableView(this), "GRID", 120, 1860, 10950, 6600);
    GRID_ROWS = new TextGridModel(kHistoryColumns, GRID);
    GRID->setModel(GRID_ROWS);
    connect(GRID, &QAbstractItemView::doubleClicked, this, [] {
        if (main_window_hooks().PROCINFO_SHOW) main_window_hooks().PROCINFO_SHOW();
    });

    CMD_0 = place(new QPushButton(QString::fromUtf8("復元(&R)"), this), "CMD_0", 11250, 7900, 1300,
                  450);
    CMD_0->setAutoDefault(true);  // Enter on the focused button presses it
    connect(CMD_0, &QPushButton::clicked, this, [] {
        if (main_window_hooks().HIST_RESTORE_CLICK) main_window_hooks().HIST_RESTORE_CLICK();
    });

    for (QWidget* w : std::initializer_list<QWidget*>{SDATE, ATSHU, SJSHU, CNTCD, GRID, CMD_0}) {
        w->installEventFilter(this);
    }
}

// The order matters: the field checks find their controls through forms::CUR_FORM, so it is set
// before HIST_DEFAULT_SET runs them, and FORM_CLEAR comes before the header texts and defaults are
// written.
void G4785253::HIST_SCREEN_START(const std::string& command_line) {
    forms::CUR_FORM = this;
    forms::FORM_CENTER(this);
    forms::FORM_CLEAR();
    OPR_PGID->setText("G4785253");
    OPR_Koumoku->setText(QString::fromUtf8("ｵﾍﾟﾚｰﾀｺｰﾄﾞ"));
    OPR_DATE->setText(QString::fromStdString(today_text()));
    HIST_FIELD_INIT();
    // INI_READ_COLOR runs only if the grid was set up. The return keeps the window from being
    // shown if end_program comes back.
    if (HIST_GRID_INIT(*this) != "0000" || INI_READ_COLOR() != "0000") {
        platform::port().end_program(1);
        return;
    }
    HIST_DEFAULT_SET();
    show();
    core::OPERATOR_FROM_COMMAND(command_line);
    OPR_OPCD->setText(QString::fromStdString(core::OPERATOR.担当者コード));
    OPR_OPNM->setText(QString::fromStdString(core::OPERATOR.担当者氏名));
    JOHOKUBUN_TABLE_LOAD();
}

// The three tables run in parallel by index: index 0 is SDATE with the format yyyy/mm/dd, index 3
// is CNTCD with none. A field added or moved in one table has to be added or moved in the others
// and in the tab order.
void G4785253::HIST_FIELD_INIT() {
    forms::CTRL = {SDATE, ATSHU, SJSHU, CNTCD};
    forms::FMT = {"yyyy/mm/dd", "", "", ""};
    forms::INPUT_MODE = {"B", "3", "2U", "2U"};
    // Pads the tables to their common length; added control entries are null, which FIELD_CHECK
    // skips.
    forms::CTRL.resize(forms::FIELD_COUNT);
    forms::FMT.resize(forms::FIELD_COUNT);
    forms::INPUT_MODE.resize(forms::FIELD_COUNT);
    // Tab order: the fields by index, then the grid and the button.
    QWidget* previous = nullptr;
    for (QWidget* w : std::initializer_list<QWidget*>{SDATE, ATSHU, SJSHU, CNTCD, GRID, CMD_0}) {
        if (previous) setTabOrder(previous, w);
        previous = w;
    }
}

// Sets today, partner type 1 and direction R. The two checks are run for the names they put beside
// the codes; err is not read here, and CNTCD gets no default.
void G4785253::HIST_DEFAULT_SET() {
    SDATE->setText(QString::fromStdString(today_text()));
    std::int16_t err = 0;
    ATSHU->setText("1");
    ATSHU_CHECK(err);
    SJSHU->setText("R");
    SJSHU_CHECK(err);
}

void G4785253::HIST_FORM_KEYDOWN(int key, int /*shift*/) {
    QWidget* focus = focusWidget();
    const int index = forms::field_index_of(focus);
    switch (key) {
        case forms::kKeyReturn: {
            if (index < 0) return;  // the grid and the button: nothing
            // Has to start at 0: CNTCD_CHECK leaves err alone when the box is empty, so Enter
            // there goes on to the list without a center code.
            std::int16_t err = 0;
            forms::FIELD_CHECK(static_cast<std::int16_t>(index), err);
            auto* box = qobject_cast<QLineEdit*>(forms::CTRL[index]);
            // On an error the focus stays and the text is selected for retyping. Otherwise Enter
            // in CNTCD, the last field, gets the list, and in the other fields it moves on.
            if (err == 9) {
                if (box) forms::TXT_SELECT_ALL(box);
            } else if (forms::CTRL[index] == CNTCD) {
                std::int16_t flag = 0;
                HIST_LIST_GET(*this, flag);
            } else {
                forms::FOCUS_NEXT(forms::kKeyReturn);
            }
            return;
        }
        case forms::kKeyDown:
            if (index >= 0) forms::FOCUS_NEXT(forms::kKeyDown);
            return;
        case forms::kKeyUp:
            if (index >= 0) forms::FOCUS_PREV(forms::kKeyUp);
            return;
        case forms::kKeyF5:
            if (main_window_hooks().CENTER_CODE_SEARCH) main_window_hooks().CENTER_CODE_SEARCH();
            return;
        case forms::kKeyEscape:
            // From the grid Escape takes two presses to leave: the first goes back to the date
            // field, the second closes the window, which asks in closeEvent.
            if (focus == GRID) {
                if (!forms::CTRL.empty()) forms::CTRL[0]->setFocus(Qt::OtherFocusReason);
            } else {
                close();
            }
            return;
        default:
            return;
    }
}

std::string G4785253::selected_serial() const {
    const QModelIndex current = GRID->currentIndex();
    return current.isValid() ? GRID_ROWS->cell(current.row(), 1) : std::string();
}

bool G4785253::eventFilter(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    switch (event->type()) {
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            const int code = forms::vb_key_code(key->key());
            const int shift = forms::vb_shift_state(key->modifiers());
            HIST_FORM_KEYDOWN(code, shift);
            // The form's handling comes first, so with Escape in the grid the focus has already
            // moved when HIST_GRID_KEYDOWN gets the same key.
            if (watched == GRID) HIST_GRID_KEYDOWN(code, shift);
            return false;  // the window sees every key first and swallows none
        }
        case QEvent::KeyRelease: {
            auto* key = static_cast<QKeyEvent*>(event);
            // Auto-repeat sends a release with every repeated press; only the last one counts.
            if (key->isAutoRepeat() || forms::field_index_of(widget) < 0) return false;
            forms::AUTO_TAB(forms::vb_key_code(key->key()),
                            forms::vb_shift_state(key->modifiers()));
            return false;
        }
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            // A field gets its colour handling for both events. When the grid or the button takes
            // the focus, leave_focused_box is called instead; their losing it needs nothing.
            if (auto* box = qobject_cast<QLineEdit*>(widget);
                box && forms::field_index_of(box) >= 0) {
                focus_colour_.box_focus_event(box, event);
            } else if (event->type() == QEvent::FocusIn) {
                focus_colour_.leave_focused_box();
            }
            return false;
        default:
            return false;
    }
}

// EXIT_CONFIRM returning true means stay: the close is ignored and the window remains open.
void G4785253::closeEvent(QCloseEvent* event) {
    if (forms::EXIT_CONFIRM()) {
        event->ignore();
    } else {
        event->accept();
    }
}

}  // namespace screens
