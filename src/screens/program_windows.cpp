// Creation and wiring of the program's windows. Each hook carries the guard of what opens it:
// the processing information and the restore only for a main-list row holding a serial
// number (a blank row left by a search without result opens nothing), the center search only
// from CNTCD; and every hook does nothing while a job chain runs (one request at a time).
#include "screens/program_windows.h"

#include <utility>

#include "core/startup.h"
#include "forms/input_fields.h"
#include "forms/screen_style.h"
#include "platform/operator_port.h"
#include "platform/text.h"
#include "screens/focus_frame.h"
#include "screens/main_window_hooks.h"
#include "screens/procinfo_hooks.h"
#include "screens/reproc_request.h"
#include "screens/search_mstdb.h"

namespace screens {
namespace {

// The hook `open`, doing nothing while the operator port's job-running state is set.
template <class Open>
auto unless_job_running(Open open) {
    return [open = std::move(open)](auto... args) {
        if (!platform::port().job_running()) open(args...);
    };
}

}  // namespace

ProgramWindows::ProgramWindows()
    : main_(std::make_unique<G4785253>()),
      procinfo_(std::make_unique<G4785254>()),
      detail_(std::make_unique<G4785256>()),
      restore_(std::make_unique<G4785853>()) {
    forms::CUR_FORM = main_.get();
    PROCINFO_FORM = procinfo_.get();
    DETAILINFO_FORM = detail_.get();
    RESTORE_FORM = restore_.get();
    // The focused grid or button of each window shows a frame (owned by its window).
    for (QWidget* w :
         {static_cast<QWidget*>(main_.get()), static_cast<QWidget*>(procinfo_.get()),
          static_cast<QWidget*>(detail_.get()), static_cast<QWidget*>(restore_.get())}) {
        new FocusFrame(w);
    }
    core::set_form_style_hook([w = main_.get()] { return forms::FORM_STYLE_SET(w); });
    core::set_screen_start_hook(
        [w = main_.get()](const std::string& line) { w->HIST_SCREEN_START(line); });

    G4785253* main = main_.get();
    main_window_hooks().PROCINFO_SHOW = unless_job_running([main] {
        const std::string serial = main->selected_serial();
        if (platform::trim_blanks(serial).empty() || !PROCINFO_FORM) return;
        PROCINFO_FORM->PROCINFO_SHOW(serial, main->OPR_OPCD->text(), main->OPR_OPNM->text());
    });
    main_window_hooks().HIST_RESTORE_CLICK = unless_job_running([main] {
        if (main->GRID_ROWS->rowCount() == 0) return;
        HIST_RESTORE_CLICK(0, main->selected_serial());
    });
    main_window_hooks().CENTER_CODE_SEARCH =
        unless_job_running([main] { CENTER_CODE_SEARCH(*main); });
    procinfo_hooks().DETAILINFO_SHOW = unless_job_running([] {
        if (DETAILINFO_FORM) DETAILINFO_FORM->DETAILINFO_SHOW();
    });
    procinfo_hooks().PROCINFO_REPROC_CLICK =
        unless_job_running([](std::int16_t index) { PROCINFO_REPROC_CLICK(index); });
}

ProgramWindows::~ProgramWindows() {
    core::set_form_style_hook({});
    core::set_screen_start_hook({});
    main_window_hooks() = {};
    procinfo_hooks() = {};
    forms::CUR_FORM = nullptr;
    forms::CTRL.clear();
    PROCINFO_FORM = nullptr;
    DETAILINFO_FORM = nullptr;
    RESTORE_FORM = nullptr;
}

}  // namespace screens
