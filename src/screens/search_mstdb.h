// The code-search dialog SEARCH_MSTDB: a modal window listing rows of a master, from which the
// operator picks one; the picked row's values go back into controls of the calling screen.
// Five kinds, each with its query, column widths and result controls. The rows come from a
// set opened on a connection of its own; a failing query shows the driver's error text.
#pragma once

#include <QDialog>
#include <QPushButton>
#include <QTableView>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "screens/text_grid_model.h"

namespace screens {

// The rows of the last search as read: the column names (the grid's headings) and the rows.
struct SearchRows {
    std::vector<std::string> names;
    std::vector<GridRow> rows;
};

extern std::int16_t SEARCH_KIND;
extern QWidget* SEARCH_TARGET;  // receives the code (kinds 1, 2); its text filters kind 3
extern QWidget* SEARCH_OUT1;
extern QWidget* SEARCH_OUT2;
extern QWidget* SEARCH_OUT3;
extern SearchRows SEARCH_RS;
extern std::array<std::int16_t, 7> SEARCH_COL_WIDTHS;  // twips; 0 keeps the grid's own width

class SEARCH_MSTDB : public QDialog {
    Q_OBJECT
  public:
    explicit SEARCH_MSTDB(QWidget* parent = nullptr);

    // The kind's routines: build the query, set the caption, read SEARCH_RS, set the widths.
    // False when the query failed (its error has been shown).
    bool SEARCH_MSGGRP_SET(const std::string& p1);
    bool SEARCH_EDICTL_SET(const std::string& p1, const std::string& p2);
    bool SEARCH_CENTER_SET();
    bool SEARCH_FORMAT_SET();
    bool SEARCH_ITEM_SET();
    // Hands the current row back to the caller's controls and closes.
    void SEARCH_RESULT_RETURN();
    // Binds the grid to SEARCH_RS: its headings, rows and the kind's column widths.
    void bind_grid();

    QTableView* GRID;
    TextGridModel* GRID_ROWS = nullptr;
    QPushButton* SELECT;
    QPushButton* STOP;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool run_kind(std::int16_t kind, const std::string& p1, const std::string& p2,
                  std::initializer_list<std::int16_t> widths, int window_twips, int grid_twips);
    void unbind_and_close();
};

// Runs a search of `kind` and shows the dialog modal until the operator picks or stops;
// "検索データが有りません" and no dialog when nothing is found. target, out1 to out3: the
// caller's controls (text boxes or labels), each may be null.
void SEARCH_MSTDB_OPEN(std::int16_t kind, QWidget* target, const std::string& p1,
                       const std::string& p2, QWidget* out1, QWidget* out2, QWidget* out3);

// F5 on the main window: the assembly-maker centers this workstation runs, into CNTCD and
// lbl_CNTNM, only while CNTCD has the focus.
class G4785253;
void CENTER_CODE_SEARCH(G4785253& main_window);

}  // namespace screens
