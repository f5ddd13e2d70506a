// The history list: runs (枝番 0) of one partner type and direction from a date on, joined
// with the EDI control master for the center name, newest first. On a database error the
// grid is emptied and the error shown, so that no earlier rows pass for the new answer.
#include "screens/history_list.h"

#include "core/history_queries.h"
#include "forms/field_format.h"
#include "forms/input_fields.h"
#include "forms/key_codes.h"
#include "platform/operator_port.h"
#include "screens/g4785253.h"
#include "screens/main_window_hooks.h"
#include "screens/screen_parts.h"

namespace screens {
namespace {

core::RunListFilter filter_of(const G4785253& w, const platform::odbc::Date& from) {
    return {w.ATSHU->text().toStdString(), w.SJSHU->text().toStdString(), from,
            w.CNTCD->text().toStdString()};
}

std::vector<GridRow> grid_rows(const std::vector<core::RunListRow>& runs) {
    std::vector<GridRow> rows;
    rows.reserve(runs.size());
    for (const auto& r : runs) {
        rows.push_back({"", r.通番, core::date_text(r.処理開始日付),
                        core::hour_minute_text(r.処理開始時刻), r.センターコード, r.センター名});
    }
    return rows;
}

}  // namespace

std::string HIST_GRID_INIT(G4785253& w) {
    try {
        w.GRID_ROWS->clear_rows();
        lay_out_grid(w.GRID, {0, 1450, 1580, 950, 1680, 5000}, 380);
        return "0000";
    } catch (const std::exception&) {
        return "9999";
    }
}

void HIST_LIST_GET(G4785253& w, std::int16_t& flag) {
    for (int i = 0; i < forms::FIELD_COUNT && i < static_cast<int>(forms::CTRL.size()); ++i) {
        forms::FIELD_IDX = static_cast<std::int16_t>(i);
        forms::FIELD_CHECK(static_cast<std::int16_t>(i), flag);
        if (flag != 0) {
            forms::CTRL[i]->setFocus(Qt::OtherFocusReason);
            if (auto* box = qobject_cast<QLineEdit*>(forms::CTRL[i])) forms::TXT_SELECT_ALL(box);
            return;
        }
    }
    const auto from = forms::parse_date(w.SDATE->text().toStdString());
    if (!from) {
        flag = 9;
        return;
    }
    try {
        const auto runs = core::runs_from_date(filter_of(w, *from));
        if (runs.empty()) {
            w.GRID_ROWS->blank_rows();
            platform::message_box("該当するデータがありませんでした", platform::Icon::Exclamation);
            flag = 9;
            return;
        }
        w.GRID_ROWS->set_rows(grid_rows(runs));
    } catch (const std::exception& e) {
        w.GRID_ROWS->clear_rows();
        platform::message_box(std::string("処理履歴を読めませんでした\n") + e.what(),
                              platform::Icon::Critical);
        flag = 9;
        return;
    }
    select_whole_row(w.GRID, 0);
    flag = 0;
    w.GRID->setFocus(Qt::OtherFocusReason);
}

void HIST_GRID_KEYDOWN(int key_code, int /*shift*/) {
    if (key_code == forms::kKeyF5 && main_window_hooks().PROCINFO_SHOW) {
        main_window_hooks().PROCINFO_SHOW();
    }
}

}  // namespace screens
