// Kinetic external variables of the diffusion data (mobilities,
// diffusivities and the like) as state variables of the equilibrium module.
// Minimal forms: the diffusion data are not built yet, so no such variable
// exists.
#pragma once

#include <string>
#include <string_view>

#include "support/types.hpp"

namespace vn {

// Parses a kinetic external variable at the position; on success its code
// is below -10000 and the position moves behind it. Here always error
// "NO SUCH EXTERNAL VARIABLE" (routine "QEXFND"), nothing moved.
void qexfnd(std::string_view text, i64& pos, i64& code, i64* indices, Ws w, Ws g);
// The value of a kinetic external variable; here error "NO SUCH EXTERNAL
// VARIABLE" (routine "QEXCAL") and value 0.
void qexcal(i64 code, const i64* indices, double& value, Ws w, Ws g);
// Writes a kinetic external variable at the position; here error "NO SUCH
// EXTERNAL VARIABLE" (routine "QEXVAW"), nothing written.
void qexvaw(std::string& text, i64& pos, i64 code, const i64* indices, Ws w, Ws g);

}  // namespace vn
