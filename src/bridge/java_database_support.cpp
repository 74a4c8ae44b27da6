/*
 * Answers the database module's questions about the Java side and holds the ZUVO run mode, which
 * starts as 1. The compatibility state is written into the shared tdbbo1 record.
 */
#include "bridge/java_database_support.hpp"

#include "bridge/bridge.hpp"
#include "database/database.hpp"
#include "support/text.hpp"

namespace vn {

namespace {
i64 zuvo_run_mode = 1;
}  // namespace

bool api_java_is_standard_database_supported(std::string_view /*folder*/, std::string_view /*name*/) {
  return false;
}

bool api_java_is_user_database_supported(std::string_view /*path*/) { return false; }

bool java_is_tdb_file(std::string_view path) {
  // Trimmed first, so a blank-padded "steel.tdb  " still counts.
  const std::string p = to_upper(trim_blanks(path));
  return p.size() >= 4 && p.ends_with(".TDB");
}

i64 get_zuvo_run_mode() { return zuvo_run_mode; }

void set_zuvo_run_mode(i64 mode) { zuvo_run_mode = mode; }

// The compatibility state is kept with the database list.
void set_vez6_compatibility_state(i64 state) { tdbbo1.compatible = logical_word(is_true(state)); }

// Both flags must be true; the setter above changes only the second.
bool is_state_vez6_compatible() { return is_true(tdb002[1]) && is_true(tdbbo1.compatible); }

}  // namespace vn
