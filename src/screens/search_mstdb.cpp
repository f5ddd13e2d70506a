// The code-search dialog: the kinds' searches, the grid bound to their rows, the choice and
// the keys.
#include "screens/search_mstdb.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include "core/code_search_queries.h"
#include "core/database.h"
#include "core/settings.h"
#include "forms/key_codes.h"
#include "platform/operator_port.h"
#include "platform/text.h"
#include "screens/g4785253.h"
#include "screens/screen_parts.h"

namespace screens {

// Looks up codes for a calling screen: it runs one query per search kind, lists the rows in a
// modal grid and writes cells of the chosen row into the caller's widgets. SEARCH_MSTDB_OPEN
// stores the kind and the widgets in the variables below, then calls the kind's routine, which
// fills SEARCH_RS and SEARCH_COL_WIDTHS through run_kind. Next bind_grid copies the rows into a
// model, and exec waits for a choice, a stop or Esc. The widgets must be stored before the query
// runs, because run_kind reads the target's text. These variables are shared, so they describe one
// search at a time.
std::int16_t SEARCH_KIND = 0;
QWidget* SEARCH_TARGET = nullptr;
QWidget* SEARCH_OUT1 = nullptr;
QWidget* SEARCH_OUT2 = nullptr;
QWidget* SEARCH_OUT3 = nullptr;
SearchRows SEARCH_RS;
std::array<std::int16_t, 7> SEARCH_COL_WIDTHS{};

namespace {

constexpr int kDesignedWidth = 8000, kDesignedGridWidth = 7600;
constexpr int kGridHeight = 3600;

QString text_of(const QWidget* w) {
    if (auto* box = qobject_cast<const QLineEdit*>(w)) return box->text();
    if (auto* lbl = qobject_cast<const QLabel*>(w)) return lbl->text();
    return {};
}

// A null widget fails both casts, so nothing is written; Esc relies on this when the caller gave
// no target.
void set_text_of(QWidget* w, const std::string& text) {
    if (auto* box = qobject_cast<QLineEdit*>(w)) box->setText(QString::fromStdString(text));
    if (auto* lbl = qobject_cast<QLabel*>(w)) lbl->setText(QString::fromStdString(text));
}

// Copies the whole set into memory and closes it, so the grid needs no open query while the
// operator chooses.
SearchRows read_rows(core::ResultSet& rs) {
    SearchRows r;
    for (std::size_t c = 0; c < rs.column_count(); ++c) r.names.push_back(rs.column_name(c));
    for (; !rs.eof(); rs.move_next()) {
        GridRow row;
        for (std::size_t c = 0; c < rs.column_count(); ++c) {
            row.push_back(platform::odbc::to_text(rs.at(c)));
        }
        r.rows.push_back(std::move(row));
    }
    rs.close();
    return r;
}

// The caller's controls that receive the columns of the chosen row, by kind.
std::vector<std::pair<QWidget*, int>> result_controls(std::int16_t kind) {
    switch (kind) {
        case 0:
            return {{SEARCH_OUT1, 0}, {SEARCH_OUT2, 1}, {SEARCH_OUT3, 2}};
        case 1:
        case 2:
            return {{SEARCH_TARGET, 0}, {SEARCH_OUT1, 1}};
        // Kinds 3 and 4 leave SEARCH_TARGET out, so a choice does not overwrite it.
        default:
            return {{SEARCH_OUT1, 0}, {SEARCH_OUT2, 1}};
    }
}

}  // namespace

SEARCH_MSTDB::SEARCH_MSTDB(QWidget* parent) : QDialog(parent) {
    setObjectName("SEARCH_MSTDB");
    setWindowTitle(QString::fromUtf8("コード検索"));
    setModal(true);
    set_designed_font(this);
    setFixedSize(px(kDesignedWidth), px(4800));
    GRID = place(new QTableView(this), "GRID", 120, 120, kDesignedGridWidth, kGridHeight);
    GRID->setSelectionBehavior(QAbstractItemView::SelectRows);
    GRID->setSelectionMode(QAbstractItemView::SingleSelection);
    GRID->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GRID->setTabKeyNavigation(false);
    GRID->verticalHeader()->hide();
    SELECT =
        place(new QPushButton(QString::fromUtf8("選択"), this), "SELECT", 120, 3900, 1200, 450);
    // The left edge at 7600 - 1080 = 6520 plus the width of 1200 gives 7720, which is the grid's
    // right edge (120 + 7600).
    STOP = place(new QPushButton(QString::fromUtf8("中止"), this), "STOP",
                 kDesignedGridWidth - 1080, 3900, 1200, 450);
    // Push buttons in a QDialog are auto-default; left so, Return could press one of them.
    for (QPushButton* b : {SELECT, STOP}) b->setAutoDefault(false);
    connect(SELECT, &QPushButton::clicked, this, [this] { SEARCH_RESULT_RETURN(); });
    connect(STOP, &QPushButton::clicked, this, [this] { unbind_and_close(); });
    connect(GRID, &QAbstractItemView::doubleClicked, this, [this] { SEARCH_RESULT_RETURN(); });
    setTabOrder(GRID, SELECT);
    setTabOrder(SELECT, STOP);
    // Keys go to the focused child first, so each child that can hold the focus needs the filter;
    // otherwise Esc would reach QDialog's own reject and the target would not be emptied.
    for (QWidget* w : std::initializer_list<QWidget*>{GRID, SELECT, STOP}) {
        w->installEventFilter(this);
    }
}

bool SEARCH_MSTDB::run_kind(std::int16_t kind, const std::string& p1, const std::string& p2,
                            std::initializer_list<std::int16_t> widths, int window_twips,
                            int grid_twips) {
    setWindowTitle(QString::fromUtf8("□□ 検索 □□"));
    const std::string target = SEARCH_TARGET ? text_of(SEARCH_TARGET).toStdString() : "";
    const core::SqlStatement s = core::code_search_statement(kind, p1, p2, target);
    // Emptied before the query, so a failed search leaves no rows of an earlier one.
    SEARCH_RS = {};
    try {
        core::ResultSet rs = core::ADO_RS_OPEN(s.text, s.params);
        SEARCH_RS = read_rows(rs);
    } catch (const std::exception& e) {
        // The driver's text only: the connection string, password included, is never shown.
        platform::message_box(std::string("検索できませんでした\n") + e.what(),
                              platform::Icon::Critical);
        return false;
    }
    // Widths outlive the dialog: after kind 1 with six widths, kind 2 sets just two, and entries 2
    // to 5 would otherwise still apply.
    SEARCH_COL_WIDTHS.fill(0);
    std::size_t c = 0;
    // The list is not checked against the array's seven entries; the longest one here, kind 1, has
    // six.
    for (std::int16_t w : widths) SEARCH_COL_WIDTHS[c++] = w;
    // Kind 0 passes 0 and keeps the constructor's sizes. For kind 2 the window becomes px(7800) =
    // 520 pixels wide, and STOP moves to stay flush with the grid's new right edge.
    if (window_twips > 0) {
        setFixedWidth(px(window_twips));
        GRID->resize(px(grid_twips), GRID->height());
        STOP->move(GRID->x() + GRID->width() - STOP->width(), STOP->y());
    }
    return true;
}

bool SEARCH_MSTDB::SEARCH_MSGGRP_SET(const std::string& p1) {
    return run_kind(0, p1, "", {2000, 2000, 2000}, 0, 0);
}

bool SEARCH_MSTDB::SEARCH_EDICTL_SET(const std::string& p1, const std::string& p2) {
    return run_kind(1, p1, p2, {1800, 2000, 1400, 1400, 3000, 2000}, 12500, 12000);
}

bool SEARCH_MSTDB::SEARCH_CENTER_SET() { return run_kind(2, "", "", {2000, 5000}, 7800, 7400); }

bool SEARCH_MSTDB::SEARCH_FORMAT_SET() { return run_kind(3, "", "", {2500, 3000}, 6200, 5500); }

bool SEARCH_MSTDB::SEARCH_ITEM_SET() { return run_kind(4, "", "", {2000, 3000}, 6200, 5050); }

void SEARCH_MSTDB::bind_grid() {
    // The grid owns the model as its QObject parent, so the model survives setModel(nullptr) and
    // goes with the dialog.
    GRID_ROWS = new TextGridModel(static_cast<int>(SEARCH_RS.names.size()), GRID);
    GRID_ROWS->set_headings(SEARCH_RS.names);
    GRID_ROWS->set_rows(SEARCH_RS.rows);
    GRID->setModel(GRID_ROWS);
    // Runs after setModel because the header has no sections to size until a model is bound.
    for (int c = 0; c < static_cast<int>(SEARCH_COL_WIDTHS.size()); ++c) {
        if (SEARCH_COL_WIDTHS[c] != 0 && c < GRID_ROWS->columnCount()) {
            GRID->setColumnWidth(c, px(SEARCH_COL_WIDTHS[c]));
        }
    }
    select_whole_row(GRID, 0);
}

void SEARCH_MSTDB::SEARCH_RESULT_RETURN() {
    // Covers a call before bind_grid as well as an empty list; the dialog then stays open.
    if (!GRID_ROWS || GRID_ROWS->rowCount() == 0) return;
    const QModelIndex current = GRID->currentIndex();
    const int row = current.isValid() ? current.row() : 0;
    // Cells must be read before unbind_and_close, which takes the model off the grid and with it
    // the current index. A column the query did not return reads as "" and empties its control.
    for (const auto& [control, column] : result_controls(SEARCH_KIND)) {
        if (control) {
            set_text_of(control, std::string(platform::trim_blanks(GRID_ROWS->cell(row, column))));
        }
    }
    unbind_and_close();
    SEARCH_RS = {};
}

// Choosing, stopping and Esc all end in accept(), and the result of exec() is not used; the caller
// sees the outcome only in its controls.
void SEARCH_MSTDB::unbind_and_close() {
    GRID->setModel(nullptr);
    accept();
}

bool SEARCH_MSTDB::eventFilter(QObject* watched, QEvent* event) {
    // False lets the event go on to the widget, so arrow keys and Tab still work.
    if (event->type() != QEvent::KeyPress) return false;
    const int code = forms::vb_key_code(static_cast<QKeyEvent*>(event)->key());
    if (code == forms::kKeyEscape) {
        // The window's own Esc: the target's code is emptied, the other controls stay.
        set_text_of(SEARCH_TARGET, "");
        unbind_and_close();
        // True consumes the key, so QDialog does not handle the same Esc again.
        return true;
    }
    // Return is a choice only on the grid; on a button it is passed on.
    if (watched == GRID && code == forms::kKeyReturn) {
        SEARCH_RESULT_RETURN();
        return true;
    }
    return false;
}

void SEARCH_MSTDB_OPEN(std::int16_t kind, QWidget* target, const std::string& p1,
                       const std::string& p2, QWidget* out1, QWidget* out2, QWidget* out3) {
    SEARCH_KIND = kind;
    SEARCH_TARGET = target;
    SEARCH_OUT1 = out1;
    SEARCH_OUT2 = out2;
    SEARCH_OUT3 = out3;
    // The dialog is modal to the target's window; without a target it has no parent.
    SEARCH_MSTDB dialog(target ? target->window() : nullptr);
    bool ok = false;
    switch (kind) {
        case 0:
            ok = dialog.SEARCH_MSGGRP_SET(p1);
            break;
        case 1:
            ok = dialog.SEARCH_EDICTL_SET(p1, p2);
            break;
        case 2:
            ok = dialog.SEARCH_CENTER_SET();
            break;
        case 3:
            ok = dialog.SEARCH_FORMAT_SET();
            break;
        case 4:
            ok = dialog.SEARCH_ITEM_SET();
            break;
        default:
            return;
    }
    // run_kind has already shown the error, so the "no data" message must not follow it.
    if (!ok) return;
    if (SEARCH_RS.rows.empty()) {
        platform::message_box("検索データが有りません");
        return;
    }
    dialog.bind_grid();
    dialog.exec();
}

void CENTER_CODE_SEARCH(G4785253& w) {
    if (w.focusWidget() != w.CNTCD) return;
    // Kind 1 puts column 0 into CNTCD and column 1 into lbl_CNTNM; Esc in the dialog empties CNTCD
    // and leaves the label.
    SEARCH_MSTDB_OPEN(1, w.CNTCD, "1", core::COMPUTER_NAME, w.lbl_CNTNM, nullptr, nullptr);
}

}  // namespace screens
