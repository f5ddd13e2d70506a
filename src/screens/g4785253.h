// The main window G4785253 "EDI処理履歴照会": the search fields (date, partner type,
// direction, center code), the history grid and the restore button. Its controls carry their
// given names; one event filter does the window's key handling before the controls see a key.
#pragma once

#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QWidget>
#include <string>

#include "forms/field_edit.h"
#include "forms/focus_colour.h"
#include "screens/text_grid_model.h"

namespace screens {

// The history grid's columns: 0 hidden, 通番, start date, start time, center code, center name.
constexpr int kHistoryColumns = 6;

class G4785253 : public QWidget {
    Q_OBJECT
  public:
    explicit G4785253(QWidget* parent = nullptr);

    // The start that Main hands over to, with the program's whole command line.
    void HIST_SCREEN_START(const std::string& command_line);
    void HIST_FIELD_INIT();
    void HIST_DEFAULT_SET();
    void HIST_FORM_KEYDOWN(int key_code, int shift);

    // The serial number (column 1) of the grid's current row; "" when there is none.
    std::string selected_serial() const;

    forms::FieldEdit* SDATE;
    forms::FieldEdit* ATSHU;
    forms::FieldEdit* SJSHU;
    forms::FieldEdit* CNTCD;
    QLabel* lbl_ATNM;
    QLabel* lbl_SJNM;
    QLabel* lbl_CNTNM;
    QTableView* GRID;
    TextGridModel* GRID_ROWS;
    QPushButton* CMD_0;
    QLabel* OPR_PGID;
    QLabel* OPR_Koumoku;
    QLabel* OPR_OPCD;
    QLabel* OPR_OPNM;
    QLabel* OPR_DATE;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void build_controls();

    forms::FocusColour focus_colour_;  // of the four fields
};

}  // namespace screens
