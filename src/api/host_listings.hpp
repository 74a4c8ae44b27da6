// Lists and dialog contents for a graphical host: the elements, species and
// phases of the open database, the phases the current selection makes
// possible, the sublattices, site ratios and constituents of one database
// phase, and the phases and composition sets of the retrieved system.
// Lists are of form (a): one name and a NUL per entry.
#pragma once

#include <string>
#include <string_view>

#include "api/text_list.hpp"
#include "support/types.hpp"

namespace vn {

i64 cflise(TextList names, i64& count);
// Species with their formulas (at most 40 characters each).
i64 cflsps(TextList names, TextList formulas, i64& count);
// The possible phases of the selection, and all phases of the database.
i64 cflisp(TextList names, i64& count);
i64 cfliap(TextList names, i64& count);
// found = 1 when the text begins the name of a possible phase (cfips) or is
// the whole name of a database phase (cfipi), else 0.
i64 cfips(std::string_view phase, i64& found);
i64 cfipi(std::string_view phase, i64& found);
// Sublattice count and site ratios of the database phase of that exact
// name; nothing changes when there is none.
i64 cflns(std::string_view phase, i64& sublattices, double* ratios);
// The length of the constituent text of cflaph2, and the phase's whole
// constitution: per sublattice its count and site ratio, per constituent a
// flag (1 unless rejected) and its name followed by ";".
i64 cflapl(std::string_view phase, i64& length);
i64 cflaph2(std::string_view phase, i64& sublattices, i64* counts, std::string& constituents,
            i64* flags, double* ratios);
// The selected constituents per sublattice of the possible phase the text
// names or abbreviates: 2201 "Phase not existing or abbreviation not
// unique: " (CFLPHC), sublattices -1.
i64 cflphc(std::string_view phase, i64& sublattices, i64* counts, TextList constituents,
           double* ratios);
// The constituents that are selected or possible species: 1000 "NO SUCH
// PHASE" (TDBMPE) for an unknown phase.
i64 cflapc(std::string_view phase, i64& sublattices, i64* counts, TextList constituents,
           double* ratios);
// The name of REZ phase |number|, NUL-terminated.
i64 cfidph(i64 phase, std::string& name);
// Every phase and composition set of the REZ workspace ("#" and the set
// number after the name for sets above 1).
i64 cflssp(TextList names, i64& count);

}  // namespace vn
