// State-variable values for a graphical host: any state variable, symbol
// or derivative of the current equilibrium evaluated by name, the phases
// that are or could become stable, and the sublattices of a phase.
#pragma once

#include <string_view>

#include "api/text_list.hpp"

#include "support/types.hpp"

namespace vn {

// The value of a state variable ("HM", "X(LIQUID,NI)"), a symbol or a
// derivative ("HM.T": the condition behind the "." must be set and
// active, else 1616 "NO SUCH CONDITION"); the name is read up to a ";" and
// upper-cased. While Scheil results are shown, the special temperatures
// ("LIQUIDUS" and the like) come from the Scheil store first. On failure
// the value is the missing-value marker.
i64 cfgetv(std::string_view name, double& value);
// Every composition set of the current equilibrium that is not suspended
// and whose driving force DGM is 0 or above, as the phase name, "#" and the
// set ("FCC_A1#2"). Entries found before a failure stay.
i64 cfstbp(TextList names, i64& count);
// The number of constituents of a phase (the name may end in "#" and a
// set), summed over its sublattices.
i64 cfphnc(std::string_view phase, i64& count);
// The sublattices of a phase: their number, each one's constituents and
// sites, and the constituent names sublattice by sublattice. Phases of more
// than 5 sublattices or more than 5000 constituents are refused (1234).
i64 cfphsr(std::string_view phase, i64& sublattices, i64* constituents, double* sites,
           TextList names);

}  // namespace vn
