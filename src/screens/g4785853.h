// The EDI file restore screen G4785853: the steps of one run with their work files, each
// marked for restore ("○") or skipped ("×"), and the restore that copies each marked file from
// the archive folder (OLD_FILE) back into the work folder of the run's direction. It never
// replaces a work file and never reaches outside the two folders.
#pragma once

#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QWidget>
#include <cstdint>
#include <string>

#include "screens/text_grid_model.h"

namespace screens {

class G4785853;

extern G4785853* RESTORE_FORM;         // the one restore screen (ProgramWindows creates it)
extern std::string RESTORE_DIRECTION;  // the run's 送受信種別
extern std::int16_t RESTORE_ROWS;      // the step rows in the grid (row 0 holds headings)
extern std::string RESTORE_RESULT;     // "0000", or "9999" after a failed restore
extern std::int16_t RESTORE_LAST_ROW;  // the grid row clicked last, kept across openings

constexpr int kRestoreColumns = 5;

class G4785853 : public QWidget {
    Q_OBJECT
  public:
    explicit G4785853(QWidget* parent = nullptr);

    // Opens the screen for run `tuban`, cleared first; shown also when nothing was found.
    std::string RESTORE_MAIN(const std::string& tuban);
    void RESTORE_FORM_INIT();
    void RESTORE_GRID_LOAD(const std::string& tuban);
    // 0 asks and restores, 1 closes the screen.
    void RESTORE_BUTTON(std::int16_t index);
    void RESTORE_EXEC();
    void RESTORE_CANCEL();
    // A click on a grid row: a second click in a row on the same row toggles its mark.
    void grid_click(int row);

    QLabel *lbl_Tuban, *lbl_Center_CD, *lbl_Center_NM, *lbl_DATE, *lbl_TIME, *lbl_PGID;
    QTableView* GRID;
    TextGridModel* GRID_ROWS;
    QPushButton* Cmd_HUKUGEN;
    QPushButton* Cmd_Cancel;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // The work folder of the run's direction and its key in EDI.ini.
    struct WorkFolder {
        const char* key;
        std::string path;
    };
    // Restores one row's file; false when the restore stops there.
    bool restore_row(int row, const std::string& archive, const WorkFolder& work);
};

// The main window's button "復元(&R)": index 0 opens the restore screen for the run selected
// in the main list, when that row holds a serial number.
void HIST_RESTORE_CLICK(std::int16_t index, const std::string& selected_serial);

// The last part of a history file name after "/" or "\"; "" for a part that names no file
// ("", "." or "..").
std::string restore_file_name(const std::string& history_name);

}  // namespace screens
