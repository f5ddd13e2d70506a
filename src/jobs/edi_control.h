// The center's row of FL1903EDI制御マスタ, as the jobs read it before they work.
#pragma once

#include <optional>
#include <string>

#include "platform/odbc.h"

namespace jobs {

// Every column of the first FL1903EDI制御マスタ row whose センターコード equals the code
// (bound as a parameter), ordered by センターコード; nothing when the center has no row.
// Throws platform::odbc::Error on a database failure.
std::optional<platform::odbc::ResultSet> EDI_CONTROL_READ(const std::string& center_code);

// A column's value as stored (no blanks removed); "" for Null.
std::string stored_text(const platform::odbc::ResultSet& row, const char* column);

}  // namespace jobs
