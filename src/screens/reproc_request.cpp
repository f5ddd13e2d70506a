/*
 * Runs a step of the processing history again at the operator's request and reports how it ended.
 * The click handler picks the step from the grid's current row and passes it on with a callback
 * for painting. The request then asks, fills the dispatcher's record from the step and reads the
 * outcome back from that same record.
 */
#include "screens/reproc_request.h"

#include "jobs/dispatcher.h"
#include "platform/operator_port.h"
#include "screens/g4785254.h"
#include "screens/main_window_tables.h"

namespace screens {

// Any partner type other than "1", even an empty one, gives the 材料 name: "41" with "2" is
// 材料メーカEDI登録. The types 31 to 34 ignore it.
std::string REPROC_JOB_NAME(const std::string& proc_type, const std::string& partner_type) {
    const bool assembly = partner_type == "1";
    if (proc_type == "10") return assembly ? "組立メーカデータ受信" : "材料メーカデータ受信";
    if (proc_type == "20") return assembly ? "組立メーカデータ送信" : "材料メーカデータ送信";
    if (proc_type == "31" || proc_type == "34") return "受信データ変換";
    if (proc_type == "32" || proc_type == "33") return "送信データ変換";
    if (proc_type == "41") return assembly ? "組立メーカEDI登録" : "材料メーカEDI登録";
    if (proc_type == "42") return assembly ? "組立メーカEDI抽出" : "材料メーカEDI抽出";
    return "";
}

bool REPROC_REQUEST(const core::HistoryStep& step, const std::function<void()>& paint_failed_row) {
    using namespace platform;
    const std::string name = REPROC_JOB_NAME(step.処理種別, step.相手先種別);
    if (message_box(name + "処理を実行しますか", Icon::Exclamation, Buttons::OkCancel) !=
        Button::Ok) {
        return false;
    }
    jobs::REPROC_PARAM_REC request;
    request.送受信種別 = step.送受信種別;
    request.相手先種別 = step.相手先種別;
    request.処理種別 = step.処理種別;
    request.通番 = step.通番;
    request.センターコード = step.センターコード;
    jobs::REPROC_EXEC(request, step.ファイル名);
    if (request.終了コード != "0000") {
        // Painted before the report, so the row already has its colour while the box is open.
        paint_failed_row();
        message_box(name + "処理は失敗しました", Icon::Information, Buttons::Ok);
    } else {
        message_box(name + "処理は成功しました", Icon::Information, Buttons::Ok);
    }
    return true;
}

void PROCINFO_REPROC_CLICK(std::int16_t index) {
    if (index != 0 || platform::port().job_running() || !PROCINFO_FORM) return;
    G4785254* screen = PROCINFO_FORM;
    const int row = screen->current_step_row();
    if (row < 0 || row >= BRANCH_COUNT || row >= static_cast<int>(BRANCH_ROWS.size())) return;
    // A copy, so the step stays valid while the message boxes process events, even if BRANCH_ROWS
    // is refilled meanwhile.
    const BRANCH_ROW_REC step = BRANCH_ROWS[static_cast<std::size_t>(row)];
    if (REPROC_REQUEST(step, [&] { screen->paint_step_row(row, COLOR_ERROR); })) {
        screen->select_step_row(row);
    }
}

}  // namespace screens
