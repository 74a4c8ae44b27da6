// The phase part of the REZ data listing: phases with their models,
// additions, constituents and parameters, and the list of references, as a
// readable listing, as database-style texts, as the records of a TDB
// database file or as the commands of a set-up macro file.
#pragma once

#include <string_view>

#include "support/types.hpp"

namespace vn {

// Listing modes of gsppst (mode is changed by the call):
//   1 constitution (site fractions of every composition set), 2 phases with
//   their models and constituents, 3 as 2 with the parameters, 4 as 3 with
//   the unassessed parameters only (mode := 3), -k phase k only as 3
//   (mode := 3); 11..1000 database-style texts of mode % 10; 1001..2000 a
//   TDB database file, 2001 and above a set-up file; a part of 100 (mode %
//   200 > 100) lists the references. Every mode of 11 and above comes back
//   as mode % 10. Writes on unit; an error pending when the walk ends is
//   cleared, a workspace error met during the walk ends it and stays set.
// The walk tidies the workspace as it goes: a phase with excess model 30
// loses the ideal-phase bit 1; parameter records without any function in
// front of a chain, and interaction records left empty, are released; a
// phase whose parameter walk met nothing and whose sublattices after the
// first hold a single constituent gets bit 15 (aqueous) or bit 1 (one
// sublattice). List copies of a workspace to compare listings.
void gsppst(i64 unit, i64& mode, Ws w);
// The same walk over pseudo-phases of mobility data: a phase named
// PHASE<sep>SPECIES is headed as the mobility of SPECIES in PHASE, and the
// property identifiers beginning with T, B and W are written as tname,
// bname and wname. A phase name without the separator: error 1000
// "NO SEPARATOR IN MOBILITY PHASE NAME" (routine GSPPSX), the walk ends.
void gsppsx(i64 unit, i64& mode, Ws w, std::string_view sep, std::string_view tname,
            std::string_view bname, std::string_view wname);

// Parameter counters of the listing.
struct SgtaccBlock {
  i64 unused = 0;
  // Raised for every parameter text written whose reference word carries
  // bit 1, except when only the unassessed parameters are listed.
  i64 assessed = 0;
};
extern SgtaccBlock sgtacc;

// The reference numbers of the parameters written by the last walk that
// listed references (a database file always does), each once, in the order
// met; at most kMaxListedReferences.
inline constexpr i64 kMaxListedReferences = 200;
struct ListedReferences {
  i64 count = 0;
  i64 numbers[kMaxListedReferences] = {};
};
extern ListedReferences gsppst_references;

}  // namespace vn
