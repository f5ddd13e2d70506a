// The workstation's clock: one reading gives the date and the time together, so that a
// history row's date and time never straddle midnight. Tests set a fixed clock.
#pragma once

#include <functional>

#include "platform/odbc.h"

namespace platform {

struct ClockReading {
    odbc::Date date;
    odbc::Time time;  // whole seconds
};

// The current reading of the program's clock.
ClockReading now();

// Replaces the clock (tests); an empty function restores the system clock.
void set_clock(std::function<ClockReading()> clock);

}  // namespace platform
