// The fractions block of one phase in the equilibrium listing: the mole or
// mass fractions of the components in the phase and, when asked for or
// for a gas, its constitution sublattice by sublattice; for an aqueous
// solution its species table (site fraction, molality, activity) and the
// solution's properties (pH, Eh, ionic strength, pKw ...). Only reads the
// workspaces.
#pragma once

#include <string_view>

#include "support/types.hpp"

namespace vn {

// Option code: units digit 1 keeps the stored order (else largest first),
// tens digit 1 mass fractions (else mole fractions), hundreds digit 1
// always the constitution. A phase and set without a record in the current
// equilibrium, or whose structure cannot be read, leaves that error set
// and writes nothing.
void qbcst(i64 unit, i64 option, i64 phase, i64 set, std::string_view phase_text, Ws w, Ws g);

// The block of an aqueous phase (what qbcst hands on for one): its
// component fractions, entries one place wider apart, then its species
// table and solution properties. Same arguments and errors as qbcst.
void qbcstaq(i64 unit, i64 option, i64 phase, i64 set, std::string_view phase_text, Ws w, Ws g);

}  // namespace vn
