// Choosing, opening and scanning a database: the one way in which a
// database becomes the current one.
#pragma once

#include <string>
#include <string_view>

#include "support/types.hpp"

namespace vn {

// Current-database state.
struct Tdb002Block {
  i64 open = kFalse;     // logical: a database is open
  i64 current = -9999;   // number of the current database (-9999 until the directory has been read)
  i64 prompt_length = 0; // length of the module prompt
  i64 user_entry = 0;    // number of the user entry in the directory
};
extern Tdb002Block tdb002;

// The module prompt ("TDB_" + short name + ": "), the current database file
// and the first 60 characters of its description.
struct Tdb001Block {
  std::string prompt = std::string(16, ' ');
  std::string file = std::string(256, ' ');
  std::string description = std::string(60, ' ');
};
extern Tdb001Block tdb001;

// The module prompt while no database is current (after a scan that did
// not complete).
inline constexpr std::string_view kNoDatabasePrompt = "TDB_NONE: ";

// Scan state kept for the life of the library: whether the module's banner
// has been written.
struct TdbscnBlock {
  bool banner_written = false;
};
extern TdbscnBlock tdbscn;

// Chooses and opens a database. text (its size is its declared length) and
// pos (last character consumed) hold the caller's choice; mode: -3 query
// (or open the default when none is open), -2 open the default when none
// is open, -1 choose by the name or number in text, 0 the default, n >= 1
// database n. On an open mode becomes the database's number. append only
// changes how the compatibility with the Java side is kept. The workspace
// is not used.
void sgtbeg(std::string& text, i64& pos, Ws w, i64& mode, bool append);

}  // namespace vn
