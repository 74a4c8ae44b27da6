// Choosing, opening and scanning a database: the one way in which a
// database becomes the current one.
#pragma once

#include <string>
#include <string_view>

#include "support/types.hpp"

namespace vn {

// Current-database state: 1 the open flag (a logical word), 2 the number of
// the current database (-9999 until the directory has been read), 3 the
// length of the module prompt, 4 the number of the user entry.
struct Tdb002Block {
  i64 w[4] = {kFalse, -9999, 0, 0};
  i64& operator[](i64 k) { return w[k - 1]; }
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
