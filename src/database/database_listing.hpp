// Listings of the database tables: the table lister and the monitor's
// LIST_DATABASE and LIST_SYSTEM commands.
#pragma once

#include <string>

#include "support/types.hpp"

namespace vn {

// Listing kinds of the table lister.
namespace tdblst_kind {
inline constexpr i64 kElements = 1;
inline constexpr i64 kSpecies = 2;
inline constexpr i64 kDatabasePhases = 3;
inline constexpr i64 kSystemPhases = 4;
}  // namespace tdblst_kind

// Writes entries first..last of the kind on the output unit. option 1:
// with constituents (phases), selected entries only (elements, species).
// A phase whose sublattice has no constituent list stops the listing with
// error 1000 "NO SUBLATTICE DESCRIPTION FOR " + name (routine "TDBLST").
void tdblst(i64 kind, i64 option, i64 first, i64 last);

// LIST_DATABASE and LIST_SYSTEM reading their answers after pos.
void tdb_list_database(std::string& line, i64& pos);
void tdb_list_system(std::string& line, i64& pos);

}  // namespace vn
