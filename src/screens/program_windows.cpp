// Creation and wiring of the program's windows.
#include "screens/program_windows.h"

#include "core/forms/input_fields.h"
#include "core/forms/screen_style.h"
#include "core/startup.h"
#include "screens/main_window_hooks.h"

namespace screens {

ProgramWindows::ProgramWindows() : main_(std::make_unique<G4785253>()) {
    forms::CUR_FORM = main_.get();
    core::set_form_style_hook([w = main_.get()] { return forms::FORM_STYLE_SET(w); });
    core::set_screen_start_hook(
        [w = main_.get()](const std::string& line) { w->HIST_SCREEN_START(line); });
}

ProgramWindows::~ProgramWindows() {
    core::set_form_style_hook({});
    core::set_screen_start_hook({});
    main_window_hooks() = {};
    forms::CUR_FORM = nullptr;
    forms::CTRL.clear();
}

}  // namespace screens
