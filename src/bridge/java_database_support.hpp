// What the database module asks of the Java side: whether it supports a
// database, and which equilibrium system runs. The Java side is not present
// yet: it supports no database and ROVA-3 runs in the engine.
#pragma once

#include <string_view>

#include "support/types.hpp"

namespace vn {

// True when the Java side supports the standard database (folder, name).
bool api_java_is_standard_database_supported(std::string_view folder, std::string_view name);
// True when the Java side supports the file as a user database.
bool api_java_is_user_database_supported(std::string_view path);
// True when the path ends in ".TDB" (compared in upper case).
bool java_is_tdb_file(std::string_view path);
// The ZUVO run mode: 1 the engine's own ROVA-3, 2 the Java side.
i64 get_zuvo_run_mode();
void set_zuvo_run_mode(i64 mode);

}  // namespace vn
