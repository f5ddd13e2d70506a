// What every screen builds on: controls placed at their twips by name, the layout of a grid
// (hidden column 0, fixed row height, whole-row selection), the selection of a whole row, the
// screen style with its failure ("項目設定エラー", the program ends) and today's date text.
#pragma once

#include <QLabel>
#include <QTableView>
#include <QWidget>
#include <initializer_list>
#include <string>

#include "screens/twips.h"

namespace screens {

// Names a control and puts it at its place, all in twips.
template <typename W>
W* place(W* w, const char* name, int left, int top, int width, int height) {
    w->setObjectName(name);
    w->setGeometry(px(left), px(top), px(width), px(height));
    return w;
}

// A label with its caption, left-aligned and vertically centred.
QLabel* label(QWidget* parent, const char* name, const char* caption, int left, int top, int width,
              int height);

// The designed font of the screens, "ＭＳ ゴシック" 9 pt or the installed gothic that stands in.
void set_designed_font(QWidget* form);

// No header row, rows of `row_twips`, the columns' widths in twips with column 0 hidden,
// single whole-row selection, no editing, Tab leaving the grid.
void lay_out_grid(QTableView* grid, std::initializer_list<int> column_twips, int row_twips);
// Makes `row` the current row and selects it whole; nothing when the grid has no such row.
void select_whole_row(QTableView* grid, int row);

// The screen style of EDI.ini on `form`; when it cannot be applied, "項目設定エラー" and the
// program ends through the operator port. False when the style was not applied (a port that
// does not end the program comes back).
bool SCREEN_STYLE_SET(QWidget* form);

// Today from the clock as yyyy/mm/dd.
std::string today_text();

}  // namespace screens
