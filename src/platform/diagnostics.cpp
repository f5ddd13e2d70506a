// One line on standard error per cause (see diagnostics.h).
#include "platform/diagnostics.h"

#include <cstdio>
#include <string>

namespace platform {

void diagnostic(std::string_view text) {
    std::string line = "edi_history: ";
    for (char c : text) line.push_back(c == '\n' || c == '\r' ? ' ' : c);
    line.push_back('\n');
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
}

}  // namespace platform
