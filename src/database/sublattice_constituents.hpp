// The selected constituents of the sublattices of a database phase, and
// whether a phase can form with the current selection.
#pragma once

#include "support/types.hpp"

namespace vn {

// Walks the constituent list (record number; 0 is an empty list), skipping
// rejected entries and entries whose species mark (species_marks[j-1] for
// species j) is not positive. Mode 1: true at the first such constituent.
// Mode 2: appends the plain species numbers to `out` (count raised). Mode 3:
// appends the whole entries. More than 1000: error 1000 "TOO MANY SPECIES
// IN SUBLATTICE" (routine "TDBSBF"), count 1000, true. Otherwise false for
// modes 2 and 3.
bool tdbsbf(i64 list, const i64* species_marks, i64& count, i64* out, i64 mode, Ws w);
// True when every sublattice of the phase (record number) has a selected
// constituent.
bool tdbphf(i64 phase_record, const i64* species_marks, Ws w);

// Words of a phase record in the tables: type codes, number of sublattices,
// the record of the phase's option text (word 0 the number of characters,
// the packed text from word 1; 0 for none), and for sublattice s its sites
// and its constituent-list pointer.
namespace tdbphase {
inline constexpr i64 kTypeCodes = 0;
inline constexpr i64 kSublattices = 2;
inline constexpr i64 kOptionText = 3;
inline constexpr i64 kOptionTextLength = 0;  // of the option text record
inline constexpr i64 kOptionTextChars = 1;   // of the option text record
inline i64 sites_word(i64 s) { return 2 + 2 * s; }
inline i64 list_word(i64 s) { return 3 + 2 * s; }
}  // namespace tdbphase

}  // namespace vn
