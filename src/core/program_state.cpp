// Each program-wide variable of core, as the program starts with it.
#include "core/program_state.h"

#include "core/database.h"
#include "core/settings.h"
#include "core/startup.h"

namespace core {

void reset_state() {
    RDO_CONN.close();
    SQL_TEXT = {};
    RS_EOF = "9";
    CONN_STR.clear();
    set_starting_up(false);
    RUN_ENV = {};
    SETTING = {};
    BASE_DIR.clear();
    COMPUTER_NAME.clear();
    OPERATOR = {};
    LOGIN_STATUS.clear();
    set_form_style_hook({});
    set_screen_start_hook({});
}

}  // namespace core
