// The data sources as the driver manager keeps them (the user's and the system's odbc.ini,
// or the files ODBCINI and ODBCSYSINI name): one setting of a source, for the cause lines
// that say more than a driver's own reason.
#pragma once

#include <string>

namespace platform::odbc {

// The value of `key` in the definition of data source `dsn`; "" when the source or the key
// is not defined.
std::string data_source_setting(const std::string& dsn, const std::string& key);

}  // namespace platform::odbc
