// Every seam of the platform layer that a caller can set, back to its default.
#include "platform/program_state.h"

#include "platform/clock.h"
#include "platform/executable.h"
#include "platform/operator_port.h"

namespace platform {

void reset_state() {
    set_clock({});
    set_port(nullptr);
    set_executable_path({});
}

}  // namespace platform
