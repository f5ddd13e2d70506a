/*
 * Looks up a center's control row and hands back the result set itself, still on its first row,
 * for stored_text to read columns by name.
 */
#include "jobs/edi_control.h"

#include "core/database.h"

namespace jobs {

std::optional<platform::odbc::ResultSet> EDI_CONTROL_READ(const std::string& center_code) {
    platform::odbc::ResultSet rs = core::RS_OPEN(
        "SELECT * FROM \"FL1903EDI制御マスタ\" WHERE \"センターコード\" = ? ORDER BY "
        "\"センターコード\"",
        {center_code});
    if (rs.eof()) return std::nullopt;
    return rs;
}

std::string stored_text(const platform::odbc::ResultSet& row, const char* column) {
    return platform::odbc::to_text(row[column]);
}

}  // namespace jobs
