// Real test databases on SQLite and PostgreSQL.
#include "support/test_db.h"
