// What a test site's tear-down puts back: the program-wide variables of the library under test
// and of every library that library links, each through that library's own reset_state().
// A site names the library its tests are of (testsupport::Site takes one of these).
#pragma once

#include "conversion/program_state.h"
#include "core/program_state.h"
#include "forms/program_state.h"
#include "jobs/program_state.h"
#include "platform/program_state.h"
#include "screens/program_state.h"

namespace testsupport {

inline void reset_core() {
    core::reset_state();
    platform::reset_state();
}
inline void reset_conversion() {
    conversion::reset_state();
    reset_core();
}
inline void reset_jobs() {
    jobs::reset_state();
    reset_conversion();
}
inline void reset_forms() {
    forms::reset_state();
    reset_core();
}
inline void reset_screens() {
    screens::reset_state();
    forms::reset_state();
    reset_jobs();
}

}  // namespace testsupport
