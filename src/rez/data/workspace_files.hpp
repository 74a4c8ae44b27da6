// Workspace files: a whole workspace (in practice the REZ workspace with the
// thermodynamic system) saved to a file and read back into an array of any
// size of at least 100 words. Reading a file also drops every cache that
// depends on the old system.
//
// The file is one unformatted sequential record (4-byte length markers
// before and after it) of 8-byte little-endian words: the word count n,
// then the workspace's used words 1..u and, when the Java side takes part,
// its serialised state as a workspace of n - u words.
#pragma once

#include <string_view>

#include "support/types.hpp"

namespace vn {

// Writes the workspace to the file (the name as given, no default
// extension). The second argument is not used.
void wsave(std::string_view file, i64 unused, Ws w);
// Reads the file into the workspace w of n words. The file is read into a
// scratch copy and checked (sizes, counts, the free list) before anything
// of w changes: a damaged, truncated or inconsistent file gives an error
// and leaves w as it was.
// With a version other than 0, a file whose header word 10 differs from it
// is refused before anything is taken over ("WORKSPACE VERSION NOT THE SAME
// AS THE PROGRAM"), its version returned in *file_version when given.
void wold(std::string_view file, i64 n, Ws w, i64 version = 0, i64* file_version = nullptr);
// Whether every record that the REZ header of w leads to (index tables,
// elements, species, phases with their sublattices, constituents, end
// members, interactions and parameters, symbols with their functions,
// ranges and tables, the chains) lies inside the first `used` words and
// every count that sizes a walk lies within its bounds, so that the data
// model, the listings and the Gibbs energy engine never follow an address
// out of the workspace. Readers of saved workspaces check their scratch
// copy with it before taking it over.
bool rez_records_fit(Ws w, i64 used);
// rez_records_fit for a copy that must be a REZ workspace of this
// program's version (the REZ part of a save file): a header without the
// version, or with another one, is refused too, so that no damaged header
// passes as a bare workspace whose records go unchecked.
bool rez_workspace_fits(Ws w, i64 used);
// Prepares the database module without selecting a database, with the
// console output unit switched off meanwhile.
void initialize_database_for_rez_module();

}  // namespace vn
