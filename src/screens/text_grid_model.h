// The rows of a screen's grid as texts: a fixed number of columns, column 0 the grid's hidden
// one, a text colour per row (a failed re-processing) and an alignment per column. A model
// under a view, so that thousands of rows show at once and only the visible ones are drawn.
#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <string>
#include <vector>

namespace screens {

using GridRow = std::vector<std::string>;

class TextGridModel : public QAbstractTableModel {
  public:
    TextGridModel(int columns, QObject* parent);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The rows, replacing every earlier row; each is cut or padded to the column count.
    void set_rows(std::vector<GridRow> rows);
    // No rows at all.
    void clear_rows();
    // Every cell emptied; the rows stay, blank.
    void blank_rows();
    // The text of one cell ("" outside the rows).
    std::string cell(int row, int column) const;
    void set_cell(int row, int column, std::string text);
    // The text colour of one row; an invalid colour gives back the grid's own.
    void set_row_fore_color(int row, const QColor& color);
    QColor row_fore_color(int row) const;
    // Left and vertically centred unless set.
    void set_column_alignment(int column, Qt::Alignment alignment);
    // Texts of the grid's own heading row (a view that shows its header).
    void set_headings(std::vector<std::string> headings);

  private:
    int columns_;
    std::vector<GridRow> rows_;
    std::vector<QColor> fore_;  // per row; invalid = the grid's own colour
    std::vector<Qt::Alignment> alignment_;
    std::vector<std::string> headings_;
};

}  // namespace screens
