// The restore screen: the run's header and steps, the marks, and the copy of the marked
// files. A history file name is reduced to its last part and both paths must lie in their
// folders (compared canonically), so no name from the history reaches another folder; the
// copy goes through a temporary file and never replaces a work file.
#include "screens/g4785853.h"

#include <QApplication>
#include <QKeyEvent>
#include <filesystem>
#include <utility>

#include "core/file_helpers.h"
#include "core/history_queries.h"
#include "core/settings.h"
#include "forms/input_fields.h"
#include "forms/key_codes.h"
#include "platform/operator_port.h"
#include "platform/system_reason.h"
#include "platform/text.h"
#include "screens/history_list.h"
#include "screens/screen_parts.h"

namespace screens {

G4785853* RESTORE_FORM = nullptr;
std::string RESTORE_DIRECTION;
std::int16_t RESTORE_ROWS = 0;
std::string RESTORE_RESULT = "0000";
std::int16_t RESTORE_LAST_ROW = 0;

namespace {
namespace fs = std::filesystem;

using platform::Buttons;
using platform::Icon;

constexpr const char* kMarked = "○";
constexpr const char* kSkipped = "×";
constexpr const char* kNotFound = "該当するコードがありません";

QString q(const std::string& s) { return QString::fromStdString(s); }

std::string trimmed(const std::string& s) { return std::string(platform::trim_blanks(s)); }

// True when `file` (resolved, links followed) lies directly in `folder`; throws
// fs::filesystem_error when the folder does not exist.
bool lies_in(const fs::path& file, const fs::path& folder) {
    return fs::weakly_canonical(file).parent_path() == fs::canonical(folder);
}

void report_missing(const std::string& name) {
    platform::message_box("ファイル元に '" + name + "’ のファイルがありません", Icon::Exclamation);
}

void report_failure(const std::string& name, const std::string& reason) {
    platform::message_box("EDIファイル '" + name + "' を復元できませんでした\n" + reason,
                          Icon::Critical);
}

// An empty folder key would join the names to the current folder, where a file of the same
// name would count as restored.
void report_unset(const char* key) {
    platform::message_box(std::string("EDIファイルを復元できませんでした\nEDI.ini の [PATH] ") +
                              key + " が設定されていません",
                          Icon::Critical);
}

}  // namespace

std::string restore_file_name(const std::string& history_name) {
    const std::string t = trimmed(history_name);
    const std::size_t cut = t.find_last_of("/\\");
    std::string name = cut == std::string::npos ? t : t.substr(cut + 1);
    if (name == "." || name == "..") return {};
    return name;
}

void HIST_RESTORE_CLICK(std::int16_t index, const std::string& selected_serial) {
    if (index != 0 || trimmed(selected_serial).empty() || !RESTORE_FORM) return;
    RESTORE_FORM->RESTORE_MAIN(selected_serial);
}

G4785853::G4785853(QWidget* parent) : QWidget(parent) {
    setObjectName("G4785853");
    setWindowTitle(QString::fromUtf8("組立メーカEDI手動送信"));
    setFixedSize(px(11600), px(7000));
    set_designed_font(this);

    lbl_PGID = label(this, "lbl_PGID", "G4725253", 120, 90, 1500, 300);
    label(this, "tit_tuuban_1", "通番", 120, 500, 1100, 330);
    lbl_Tuban = label(this, "lbl_Tuban", "", 1260, 500, 1300, 330);
    label(this, "tit_nitiji_1", "処理日時", 2800, 500, 1200, 330);
    lbl_DATE = label(this, "lbl_DATE", "", 4040, 500, 1500, 330);
    lbl_TIME = label(this, "lbl_TIME", "", 5580, 500, 1100, 330);
    label(this, "tit_cnt", "ｾﾝﾀｰｺｰﾄﾞ ", 120, 900, 1100, 330);
    lbl_Center_CD = label(this, "lbl_Center_CD", "", 1260, 900, 1800, 330);
    lbl_Center_NM = label(this, "lbl_Center_NM", "", 3100, 900, 4500, 330);

    GRID = place(new QTableView(this), "GRID", 120, 1400, 11300, 4700);
    GRID_ROWS = new TextGridModel(kRestoreColumns, GRID);
    GRID_ROWS->set_column_alignment(1, Qt::AlignRight | Qt::AlignVCenter);
    GRID->setModel(GRID_ROWS);
    lay_out_grid(GRID, {0, 500, 1700, 1700, 7000}, 360);
    connect(GRID, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& index) { grid_click(index.row()); });

    Cmd_HUKUGEN = place(new QPushButton(QString::fromUtf8("復元(&R)"), this), "Cmd_HUKUGEN", 7800,
                        6300, 1700, 450);
    Cmd_Cancel = place(new QPushButton(QString::fromUtf8("ｷｬﾝｾﾙ(&S)"), this), "Cmd_Cancel", 9700,
                       6300, 1700, 450);
    for (QPushButton* b : {Cmd_HUKUGEN, Cmd_Cancel}) b->setAutoDefault(true);
    connect(Cmd_HUKUGEN, &QPushButton::clicked, this, [this] { RESTORE_BUTTON(0); });
    connect(Cmd_Cancel, &QPushButton::clicked, this, [this] { RESTORE_BUTTON(1); });
    setTabOrder(GRID, Cmd_HUKUGEN);
    setTabOrder(Cmd_HUKUGEN, Cmd_Cancel);
    for (QWidget* w : std::initializer_list<QWidget*>{GRID, Cmd_HUKUGEN, Cmd_Cancel}) {
        w->installEventFilter(this);
    }
}

std::string G4785853::RESTORE_MAIN(const std::string& tuban) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    RESTORE_FORM = this;
    RESTORE_FORM_INIT();
    RESTORE_GRID_LOAD(tuban);
    QApplication::restoreOverrideCursor();
    RESTORE_RESULT = "0000";
    if (!isVisible()) forms::FORM_CENTER(this);
    show();
    raise();
    activateWindow();
    GRID->setFocus(Qt::OtherFocusReason);
    return "0000";
}

// The style, and nothing of the previous run: labels, rows and direction are cleared, so a
// run whose parent row is missing never leaves the previous run restorable.
void G4785853::RESTORE_FORM_INIT() {
    if (!SCREEN_STYLE_SET(this)) return;
    forms::FORM_CLEAR(this);
    lbl_PGID->setText("G4725253");
    GRID_ROWS->clear_rows();
    RESTORE_ROWS = 0;
    RESTORE_DIRECTION.clear();
}

void G4785853::RESTORE_GRID_LOAD(const std::string& tuban) {
    const auto serial = core::serial_from_text(tuban);
    try {
        const auto parent =
            serial ? core::restore_rows(*serial, true) : std::vector<core::RestoreRow>{};
        if (parent.empty()) {
            platform::message_box(kNotFound, Icon::Exclamation);
            return;
        }
        const core::RestoreRow& run = parent.front();
        lbl_Tuban->setText(q(trimmed(tuban)));
        lbl_Center_NM->setText(q(run.センター名));
        lbl_Center_CD->setText(q(run.step.センターコード));
        lbl_DATE->setText(q(core::date_text(run.step.処理開始日付)));
        lbl_TIME->setText(q(core::time_text(run.step.処理開始時刻)));
        RESTORE_DIRECTION = run.step.送受信種別;

        const auto steps = core::restore_rows(*serial, false);
        if (steps.empty()) {
            platform::message_box(kNotFound, Icon::Exclamation);
            return;
        }
        std::vector<GridRow> rows = {{"", "  ", " 処理種別 ", " 処理名 ", " 入力ファイル名 "}};
        for (const auto& s : steps) {
            if (RESTORE_ROWS == INT16_MAX) break;  // the count is a 16-bit number
            rows.push_back({"", kMarked, s.step.処理種別, s.step.処理種別名, s.step.ファイル名});
            ++RESTORE_ROWS;
        }
        GRID_ROWS->set_rows(std::move(rows));
        select_whole_row(GRID, 1);
    } catch (const std::exception& e) {
        GRID_ROWS->clear_rows();
        RESTORE_ROWS = 0;
        RESTORE_DIRECTION.clear();
        platform::message_box(std::string("処理履歴を読めませんでした\n") + e.what(),
                              Icon::Critical);
    }
}

void G4785853::grid_click(int row) {
    if (row == RESTORE_LAST_ROW) {
        const std::string mark = GRID_ROWS->cell(row, 1);
        if (mark == kSkipped) GRID_ROWS->set_cell(row, 1, kMarked);
        if (mark == kMarked) GRID_ROWS->set_cell(row, 1, kSkipped);
    }
    RESTORE_LAST_ROW = static_cast<std::int16_t>(row);
    select_whole_row(GRID, row);
}

void G4785853::RESTORE_BUTTON(std::int16_t index) {
    if (index == 1) {
        RESTORE_CANCEL();
        return;
    }
    if (index != 0 || RESTORE_ROWS == 0) return;  // nothing listed: nothing to restore
    const auto answer = platform::message_box("選択したEDIファイルを復元しますか？",
                                              Icon::Exclamation, Buttons::OkCancel);
    if (answer == platform::Button::Ok) {
        RESTORE_EXEC();
    } else {
        select_whole_row(GRID, 1);
    }
}

void G4785853::RESTORE_EXEC() {
    std::string archive;
    try {
        archive = trimmed(core::INI_READ("PATH", "OLD_FILE", 255));  // 254 bytes at most
    } catch (const std::exception& e) {
        RESTORE_RESULT = "9999";
        report_failure("", e.what());
        return;
    }
    const WorkFolder work = RESTORE_DIRECTION == "R"
                                ? WorkFolder{"EDIINFIL", core::SETTING.EDIINFIL}
                                : WorkFolder{"EDIOUTFIL", core::SETTING.EDIOUTFIL};
    for (const auto& [key, folder] : {std::pair{"OLD_FILE", archive}, {work.key, work.path}}) {
        if (!folder.empty()) continue;
        RESTORE_RESULT = "9999";
        report_unset(key);
        return;
    }
    for (int row = 1; row <= RESTORE_ROWS; ++row) {
        if (GRID_ROWS->cell(row, 1) != kMarked || trimmed(GRID_ROWS->cell(row, 4)).empty()) {
            continue;
        }
        if (!restore_row(row, archive, work)) return;
    }
    RESTORE_RESULT = "0000";
    platform::message_box("EDIファイルの復元に成功しました");
    close();
}

bool G4785853::restore_row(int row, const std::string& archive, const WorkFolder& work) {
    const std::string history_name = GRID_ROWS->cell(row, 4);
    const std::string name = restore_file_name(history_name);
    const std::string shown = name.empty() ? trimmed(history_name) : name;
    const fs::path source = archive + name, destination = work.path + name;
    auto missing = [&] {
        report_missing(shown);
        RESTORE_RESULT = "9999";
        close();
        return false;
    };
    auto failed = [&](const std::string& reason) {
        report_failure(shown, reason);
        RESTORE_RESULT = "9999";
        return false;  // the screen stays open: the operator sees which file failed
    };
    if (name.empty()) return missing();
    std::error_code ec;
    try {
        // First where the file would go: only a file inside the work folder counts as in
        // place (a folder value without its "/" puts the name beside the folder).
        if (!lies_in(destination, work.path)) {
            return failed(std::string("作業フォルダ（") + work.key + "）の外を指しています");
        }
        if (fs::exists(destination, ec)) return true;  // in place: never replaced
        if (!fs::exists(source, ec)) return missing();
        // A link out of the archive is no archived file of this folder.
        if (!lies_in(source, archive)) return missing();
    } catch (const fs::filesystem_error& e) {  // a missing folder
        return failed(platform::reason_text(e.code().value()) + ": " + e.path1().string());
    }
    std::string reason;
    if (core::FILE_COPY_NO_REPLACE(source.string(), destination.string(), &reason) != 0) {
        return failed(platform::reason_text(reason));
    }
    return true;
}

void G4785853::RESTORE_CANCEL() { close(); }

bool G4785853::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const int code = forms::vb_key_code(key->key());
        const int shift = forms::vb_shift_state(key->modifiers());
        if (code == forms::kKeyEscape) {
            close();
            return true;
        }
        if (watched == GRID) HIST_GRID_KEYDOWN(code, shift);
    }
    return false;
}

}  // namespace screens
