// The conversion log "ERR.LOG", appended line by line while a conversion runs.
#include "conversion/err_log.h"

#include <array>
#include <cstdio>

#include "platform/cp932.h"

namespace conversion {

std::string four_digits(int code) {
    std::array<char, 16> buf{};
    std::snprintf(buf.data(), buf.size(), "%04d", code);
    return buf.data();
}

bool ErrLog::append(int code, std::string_view message) {
    std::string line = four_digits(code);
    line += platform::cp932::from_utf8(message);
    line += "\r\n";
    return file_.write(line);
}

}  // namespace conversion
