// The names of state variables for a graphical host: a variable given by
// its code and index words turned into its name and the texts of its
// phase, composition set, component and sublattice, or into its full name
// with the indices.
#pragma once

#include <string>

#include "support/types.hpp"

namespace vn {

// Describes the state variable of this code and indices (4 words; -100 and
// -101 are wildcards, "*"): its index kind, name ("R" appended for a
// negative code), phase (without "#" and set), set, component or
// constituent and sublattice, each text NUL-terminated. Kinetic variables
// (codes below -10000) give only their name; mode 2 also knows the
// diffusion variables (1001 to 1009, "NYI" for codes not yet named).
// Other codes give the full name from cfwstv (the Scheil vocabulary's
// parts while Scheil results are shown). Code 0 and failures: 1234.
i64 cfwsvi(i64 mode, i64 code, const i64* indices, i64& kind, std::string& name,
           std::string& phase, i64& set, std::string& component, i64& sublattice);
// The state variable's full name with its indices ("X(LIQUID,CU)"), or the
// symbol's name for a symbol's code, NUL-terminated; empty for code 0.
i64 cfwstv(i64 code, const i64* indices, std::string& name);

}  // namespace vn
