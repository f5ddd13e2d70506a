// The program's one database connection and the statement helpers.
#include "core/database.h"

namespace core {

SqlStatement SQL_TEXT;
std::string RS_EOF = "9";
std::string CONN_STR;
platform::odbc::Connection RDO_CONN;

}  // namespace core
