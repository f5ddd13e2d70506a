// Through unixODBC's installer library, which reads the same files the driver manager and
// the drivers read.
#include "platform/odbc_sources.h"

#include <odbcinst.h>

#include <algorithm>

namespace platform::odbc {

std::string data_source_setting(const std::string& dsn, const std::string& key) {
    if (dsn.empty() || key.empty()) return {};
    char value[1024] = {};
    const int n = SQLGetPrivateProfileString(dsn.c_str(), key.c_str(), "", value,
                                             static_cast<int>(sizeof value), "odbc.ini");
    if (n <= 0) return {};
    return std::string(value, std::min<std::size_t>(static_cast<std::size_t>(n), sizeof value - 1));
}

}  // namespace platform::odbc
