// Cells of a screen's grid.
#include "screens/text_grid_model.h"

namespace screens {

// Holds a grid's texts, row colours and column alignments and serves them to a Qt view on request.
// The column count is fixed here, and set_rows fits each row to it and keeps one colour entry per
// row, which lets the other methods index after a single range check. Setters for cells, rows,
// colours and headings signal the view, which then asks data or headerData again.
TextGridModel::TextGridModel(int columns, QObject* parent)
    : QAbstractTableModel(parent),
      columns_(columns),
      alignment_(static_cast<std::size_t>(columns), Qt::AlignLeft | Qt::AlignVCenter) {}

int TextGridModel::rowCount(const QModelIndex& parent) const {
    // A valid parent means a cell, and cells of a flat table have no children.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TextGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : columns_;
}

std::string TextGridModel::cell(int row, int column) const {
    if (row < 0 || row >= static_cast<int>(rows_.size()) || column < 0 || column >= columns_) {
        return {};
    }
    // The check against columns_ is enough only because set_rows and blank_rows keep each row
    // exactly that long.
    return rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

void TextGridModel::set_cell(int row, int column, std::string text) {
    if (row < 0 || row >= static_cast<int>(rows_.size()) || column < 0 || column >= columns_) {
        return;
    }
    rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = std::move(text);
    emit dataChanged(index(row, column), index(row, column), {Qt::DisplayRole});
}

QVariant TextGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    switch (role) {
        case Qt::DisplayRole:
            return QString::fromStdString(cell(index.row(), index.column()));
        case Qt::TextAlignmentRole:
            return int(alignment_[static_cast<std::size_t>(index.column())]);
        case Qt::ForegroundRole: {
            const QColor c = row_fore_color(index.row());
            // An empty variant makes the view use its own text colour.
            return c.isValid() ? QVariant(c) : QVariant();
        }
        default:
            return {};
    }
}

QVariant TextGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= static_cast<int>(headings_.size())) {
        // Columns beyond the given headings get Qt's default, the section number counted from 1.
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    return QString::fromStdString(headings_[static_cast<std::size_t>(section)]);
}

void TextGridModel::set_rows(std::vector<GridRow> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    // With three columns, a row of two texts gains an empty third and a row of five loses its last
    // two.
    for (GridRow& r : rows_) r.resize(static_cast<std::size_t>(columns_));
    // Colours belong to the replaced rows, so each new row starts without one.
    fore_.assign(rows_.size(), QColor());
    endResetModel();
}

void TextGridModel::clear_rows() { set_rows({}); }

void TextGridModel::blank_rows() {
    for (GridRow& r : rows_) r.assign(static_cast<std::size_t>(columns_), std::string());
    // With no rows the last index would be row -1, which is no valid range to report. Row colours
    // are kept.
    if (!rows_.empty()) {
        emit dataChanged(index(0, 0), index(static_cast<int>(rows_.size()) - 1, columns_ - 1));
    }
}

void TextGridModel::set_row_fore_color(int row, const QColor& color) {
    if (row < 0 || row >= static_cast<int>(fore_.size())) return;
    fore_[static_cast<std::size_t>(row)] = color;
    // Naming the role tells the view that only the colour changed, not the texts.
    emit dataChanged(index(row, 0), index(row, columns_ - 1), {Qt::ForegroundRole});
}

QColor TextGridModel::row_fore_color(int row) const {
    if (row < 0 || row >= static_cast<int>(fore_.size())) return {};
    return fore_[static_cast<std::size_t>(row)];
}

void TextGridModel::set_column_alignment(int column, Qt::Alignment alignment) {
    if (column < 0 || column >= columns_) return;
    alignment_[static_cast<std::size_t>(column)] = alignment;
}

void TextGridModel::set_headings(std::vector<std::string> headings) {
    headings_ = std::move(headings);
    emit headerDataChanged(Qt::Horizontal, 0, columns_ - 1);
}

}  // namespace screens
