// The detail screen G4785256 "EDI処理履歴ファイル（詳細情報）": the step selected in the step
// grid of the processing-information screen, in labels, with its elapsed time. It reads
// nothing from the database; it shows the step of BRANCH_ROWS as it was when opened.
#pragma once

#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <optional>
#include <string>

#include "core/history_queries.h"

namespace screens {

class G4785256 : public QWidget {
    Q_OBJECT
  public:
    explicit G4785256(QWidget* parent = nullptr);

    // Opens the screen for the step selected on PROCINFO_FORM, or refreshes it in place;
    // nothing when its step grid has no rows.
    void DETAILINFO_SHOW();
    std::string DETAILINFO_SET();
    void DETAILINFO_FORM_KEYDOWN(int key_code, int shift);
    void DETAILINFO_CLOSE_CLICK(std::int16_t index);

    QLabel *lbl_ATCD, *lbl_SYORI, *lbl_BPID, *lbl_JKBN, *lbl_JKBNM, *lbl_SDATE, *lbl_STIME,
        *lbl_EDATE, *lbl_ETIME, *lbl_TIME, *lbl_FLNM, *lbl_KMODE, *lbl_KMDNM, *lbl_ENDCD,
        *lbl_SYOCD, *lbl_PGID;
    QPushButton* CMD_0;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// The one detail screen of the program (ProgramWindows creates it).
extern G4785256* DETAILINFO_FORM;

// The elapsed time of a step from its full start and end date-times, in whole minutes of their
// hh:mm, as hh:mm (hours past 24 for a step longer than a day; 00:00 when the end lies before
// the start); "" when the step has no complete start or end.
std::string elapsed_text(const std::optional<core::Date>& start_date,
                         const std::optional<core::Time>& start_time,
                         const std::optional<core::Date>& end_date,
                         const std::optional<core::Time>& end_time);

}  // namespace screens
