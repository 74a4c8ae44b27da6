// Rejecting and restoring constituents of a database phase, the restore of
// disordered parts named by TYPE_DEFINITION records, and small utilities of
// the database module.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "support/types.hpp"

namespace vn {

// Asks "PHASE:", "SUBLATTICE NUMBER:" (not when one_sublattice is true and
// the phase has one sublattice) and then constituents by name or over a
// scope; mode 2 rejects, mode 1 restores. Errors: code 1000, "TDBMPE".
void tdbmpe(std::string& line, i64& pos, i64 mode, bool one_sublattice);

// Restores the rejected phases that a selected phase names as its
// disordered part in a REZ line of a TYPE_DEFINITION record.
void tdbrdp(const std::string* names, i64* pointers, i64 n, const i64* species_marks, Ws w,
            i64 width);

// Recognises "AMEND_PHASE_DESCRIPTION phase DISORDERED_PART other" (or
// NEVER_DISORDER_PAR): found 1 and both names, else found 0 and blanks.
void idgescmd(std::string_view text, std::string& first, std::string& second, i64& found);

// Sets and reports error `code` of `routine` with text1 + text2 (80 at most).
void tdberr(i64 code, std::string_view routine, std::string_view text1, std::string_view text2);
// Position (1-based) of the last occurrence of sub in text, 0 when none;
// overlapping occurrences count.
i64 lndex(std::string_view text, std::string_view sub);
// Logical-name translation: there is no table of logical names, so the
// value is always blank.
void a2lnm(std::string_view name, std::string& value);

}  // namespace vn
