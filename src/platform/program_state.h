// The program-wide state of the platform layer back to where the program starts: the system
// clock, the console operator port, the real executable's path. The test sites call it at
// their tear-down, so that no test leaves a seam set for the next.
#pragma once

namespace platform {

void reset_state();

}  // namespace platform
