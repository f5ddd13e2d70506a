// Cells of the history grid, left-aligned and vertically centred.
#include "screens/history_list_model.h"

namespace screens {

// Answers the view's questions from rows_, with fore_ holding a colour for the row at the same
// index. Text for display goes through cell(), which other code can also call with a row out of
// range. set_rows replaces both vectors inside one model reset, and clear_rows uses it too, so
// their lengths stay equal; the other changes are made in place and announced with dataChanged.
// The table is flat, so a valid parent has no rows or columns.
int HistoryListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int HistoryListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

std::string HistoryListModel::cell(int row, int column) const {
    if (row < 0 || row >= static_cast<int>(rows_.size())) return {};
    const HistoryRow& r = rows_[row];
    switch (column) {
        case 1:
            return r.通番;
        case 2:
            return r.処理開始日付;
        case 3:
            return r.処理開始時刻;
        case 4:
            return r.センターコード;
        case 5:
            return r.センター名;
        default:
            return {};
    }
}

QVariant HistoryListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    switch (role) {
        case Qt::DisplayRole:
            return QString::fromStdString(cell(index.row(), index.column()));
        case Qt::TextAlignmentRole:
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        case Qt::ForegroundRole: {
            const auto r = static_cast<std::size_t>(index.row());
            // An invalid colour yields an empty value, which leaves the choice to the view's
            // palette.
            if (r < fore_.size() && fore_[r].isValid()) return fore_[r];
            return {};
        }
        default:
            return {};
    }
}

void HistoryListModel::set_rows(std::vector<HistoryRow> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    // Also drops the earlier colours, so a row coloured in one search does not pass its colour to
    // the next.
    fore_.assign(rows_.size(), QColor());
    endResetModel();
}

void HistoryListModel::clear_rows() { set_rows({}); }

void HistoryListModel::blank_rows() {
    for (HistoryRow& r : rows_) r = HistoryRow{};
    // With no rows the last index would be row -1, which is no valid cell to report.
    if (!rows_.empty()) {
        emit dataChanged(index(0, 0), index(static_cast<int>(rows_.size()) - 1, kColumns - 1));
    }
}

void HistoryListModel::set_row_fore_color(int row, const QColor& color) {
    if (row < 0 || row >= static_cast<int>(fore_.size())) return;
    fore_[row] = color;
    emit dataChanged(index(row, 0), index(row, kColumns - 1), {Qt::ForegroundRole});
}

}  // namespace screens
