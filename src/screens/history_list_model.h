// The rows of the history grid: one run per row, columns 0 (hidden, empty) to 5 (serial
// number, start date, start time, center code, center name). A model under a view, so that
// a search of many runs shows at once and only the visible rows are drawn.
#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <string>
#include <vector>

namespace screens {

struct HistoryRow {
    std::string 通番, 処理開始日付, 処理開始時刻, センターコード, センター名;
};

class HistoryListModel : public QAbstractTableModel {
  public:
    static constexpr int kColumns = 6;

    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // The rows of a search, replacing every earlier row.
    void set_rows(std::vector<HistoryRow> rows);
    // No rows at all.
    void clear_rows();
    // Every cell emptied; the rows stay, blank.
    void blank_rows();
    // The text of one cell ("" outside the rows or in column 0).
    std::string cell(int row, int column) const;
    // The text colour of one row (a failed re-processing).
    void set_row_fore_color(int row, const QColor& color);

  private:
    std::vector<HistoryRow> rows_;
    std::vector<QColor> fore_;  // per row; invalid = the grid's own colour
};

}  // namespace screens
