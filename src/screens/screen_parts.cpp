// The shared pieces of the screens.
#include "screens/screen_parts.h"

#include <QHeaderView>
#include <QItemSelectionModel>

#include "core/history_queries.h"
#include "forms/screen_style.h"
#include "platform/clock.h"
#include "platform/operator_port.h"

namespace screens {

QLabel* label(QWidget* parent, const char* name, const char* caption, int left, int top, int width,
              int height) {
    auto* lbl =
        place(new QLabel(QString::fromUtf8(caption), parent), name, left, top, width, height);
    lbl->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lbl->setTextFormat(Qt::PlainText);  // names and codes from the database show as they are
    return lbl;
}

// When no family is found, the form keeps the font it had, size included.
void set_designed_font(QWidget* form) {
    if (auto family = forms::font_family_from_text("ＭＳ ゴシック")) {
        QFont f(*family);
        f.setPointSize(9);
        form->setFont(f);
    }
}

// The grid needs its model first: Qt ignores widths and hiding for columns that do not exist yet.
void lay_out_grid(QTableView* g, std::initializer_list<int> column_twips, int row_twips) {
    g->horizontalHeader()->hide();
    g->verticalHeader()->hide();
    g->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Lowered before the row height is set, so that a larger minimum from the style does not limit
    // how low a row can be.
    g->verticalHeader()->setMinimumSectionSize(1);
    g->verticalHeader()->setDefaultSectionSize(px(row_twips));
    g->horizontalHeader()->setMinimumSectionSize(0);
    int c = 0;
    // The first width belongs to the hidden column 0, so in {0, 600, 900} the 600 sets column 1 to
    // 40 pixels.
    for (int twips : column_twips) g->setColumnWidth(c++, px(twips));
    g->setColumnHidden(0, true);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setTabKeyNavigation(false);
    g->setWordWrap(false);
}

void select_whole_row(QTableView* g, int row) {
    if (!g->model() || row < 0 || row >= g->model()->rowCount()) return;
    const QModelIndex first = g->model()->index(row, 1);  // column 0 is hidden
    // The Rows flag extends the selection from this one cell to its whole row, and ClearAndSelect
    // drops the previous one.
    g->selectionModel()->setCurrentIndex(
        first, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    g->scrollTo(first);
}

// An exception while styling counts the same as a false result, so both end in the one failure
// path below.
bool SCREEN_STYLE_SET(QWidget* form) {
    bool styled = false;
    try {
        styled = forms::FORM_STYLE_SET(form);
    } catch (const std::exception&) {
        styled = false;
    }
    if (styled) return true;
    platform::message_box("項目設定エラー");
    platform::port().end_program(1);
    return false;
}

std::string today_text() { return core::date_text(platform::now().date); }

}  // namespace screens
