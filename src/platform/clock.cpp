// The program's clock: local time of the workstation, read once per call.
#include "platform/clock.h"

#include <ctime>

namespace platform {
namespace {

ClockReading system_clock_reading() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return ClockReading{odbc::Date{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday},
                        odbc::Time{tm.tm_hour, tm.tm_min, tm.tm_sec}};
}

std::function<ClockReading()>& clock_function() {
    static std::function<ClockReading()> f;
    return f;
}

}  // namespace

ClockReading now() {
    auto& f = clock_function();
    return f ? f() : system_clock_reading();
}

void set_clock(std::function<ClockReading()> clock) { clock_function() = std::move(clock); }

}  // namespace platform
