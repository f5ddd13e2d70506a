// Each program-wide variable of the forms, as the program starts with it.
#include "forms/program_state.h"

#include "forms/input_fields.h"
#include "forms/login_session.h"

namespace forms {

void reset_state() {
    CUR_FORM = nullptr;
    FIELD_COUNT = 0;
    CTRL.clear();
    FMT.clear();
    INPUT_MODE.clear();
    FIELD_IDX = 0;
    set_field_check_hook({});
    LOGIN_FORM = nullptr;
    PASSWORD_FORM = nullptr;
    login_work_clear();
}

}  // namespace forms
