// Choosing, appending and describing databases: SWITCH_DATABASE,
// APPEND_DATABASE, DATABASE_INFORMATION and SET_AUTO_APPEND_DATABASE of the
// database monitor.
#pragma once

#include <string>

#include "database/get_data.hpp"
#include "support/types.hpp"

namespace vn {

// Each reads its answers from line after pos.
void tdb_switch_database(TdbCommandCall& c, std::string& line, i64& pos);
void tdb_append_database(TdbCommandCall& c, std::string& line, i64& pos);
void tdb_database_information();
void tdb_set_auto_append_database(TdbCommandCall& c, std::string& line, i64& pos);

}  // namespace vn
