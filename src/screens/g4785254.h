// The processing-information screen G4785254 "EDI処理履歴照会（処理情報）": one run's parent
// row with its center's data in labels and its steps in a grid. It owns the steps it shows,
// BRANCH_ROWS, which the detail screen and the re-processing read by grid row.
#pragma once

#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QWidget>
#include <cstdint>
#include <string>
#include <vector>

#include "core/history_queries.h"
#include "screens/text_grid_model.h"

namespace screens {

// One step as read, with the name of its information class from the class table.
struct BRANCH_ROW_REC : core::HistoryStep {
    std::string 取引情報区分名;
};

// The steps of the run shown, element i on grid row i; BRANCH_COUNT of them are valid. A read
// that finds no step leaves both as they were.
extern std::vector<BRANCH_ROW_REC> BRANCH_ROWS;
extern std::int16_t BRANCH_COUNT;

// The step grid's columns: 0 hidden, start time, partner company, processing name, input
// records, input size, output records, output size, information class, result.
constexpr int kStepColumns = 10;

class G4785254 : public QWidget {
    Q_OBJECT
  public:
    explicit G4785254(QWidget* parent = nullptr);

    // Opens the screen for run `serial` (the main list's column 1), or refreshes it in place;
    // the operator strip shows `operator_code` and `operator_name`. A run without steps does
    // not open the screen (an open one keeps the new header over an empty grid).
    void PROCINFO_SHOW(const std::string& serial, const QString& operator_code,
                       const QString& operator_name);
    void PROCINFO_CLEAR();
    std::string PROCINFO_HEADER_GET(const std::string& serial);
    std::string PROCINFO_BRANCH_GET(const std::string& serial);
    std::string PROCINFO_GRID_SET();
    void PROCINFO_FORM_KEYDOWN(int key_code, int shift);

    // The grid's current row; -1 when the grid has no rows.
    int current_step_row() const;
    // Selects a row whole (current column 0, selection to the last column).
    void select_step_row(int row);
    // Paints every cell of a row in a colour value (0x00BBGGRR, rounded to a whole value).
    void paint_step_row(int row, double color_value);

    QLabel *lbl_ATSHU, *lbl_ATNM, *lbl_SJSHU, *lbl_SJNM, *lbl_CNTCD, *lbl_CNTNM, *lbl_ATNO,
        *lbl_FLNO, *lbl_SYORI, *lbl_MADD;
    QLabel *lbl_PGID, *lbl_Koumoku, *lbl_OPCD, *lbl_OPNM, *lbl_DATE;
    QTableView* GRID;
    TextGridModel* GRID_ROWS;
    QPushButton* CMD_0;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void build_controls();
};

// The one processing-information screen of the program (ProgramWindows creates it).
extern G4785254* PROCINFO_FORM;

// The step's start as the grid and the detail show it; a Null date or time is the zero
// date-time, 1899/12/30 00:00.
std::string start_date_text(const BRANCH_ROW_REC& step);
std::string start_time_text(const BRANCH_ROW_REC& step);

// A count as the grid shows it: a comma every three digits, nothing for 0.
std::string count_text(std::int64_t count);

}  // namespace screens
