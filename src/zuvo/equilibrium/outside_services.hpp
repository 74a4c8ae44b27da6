// Services of subsystems above the equilibrium module that it calls: the
// diffusion module's fatal stop and external state variables. They are
// declared here, once, so that no file of the equilibrium module includes a
// header of a folder above it; the owners' headers include this one. The
// grid settings of the global minimisation and the diffusion module's phase
// look-up come from rez/data/outside_services.hpp.
#pragma once

#include <string>
#include <string_view>

#include "support/types.hpp"

namespace vn {

// Diffusion module (diffusion/data/fatal_stop.cpp, external_variables.cpp,
// kinetic_variable_values.cpp).
// Writes " DSTOP: " and the message (" DSTOP: UNKNOWN REASON" when it is
// blank), at most 100 characters, on the error unit and sets the message as
// the error state (routine "DSTOP"); it never ends the process.
void dstop(std::string_view message);
// Parses and registers a kinetic external variable at the position, such
// as DC(FCC_A1,C,C,FE) (diffusion/data/kinetic_variable_names.hpp); on success
// its code is below -10000 and the position moves behind it. Errors
// (routine "QEXFND"): "NO DIFFUSION DATA" without a phase diffusion record,
// "NO SUCH EXTERNAL VARIABLE"; nothing moved.
void qexfnd(std::string_view text, i64& pos, i64& code, i64* indices, Ws w, Ws g);
// Writes the name of a registered kinetic external variable at the
// position. Errors (routine "QEXVAW"): "NO SUCH EXTERNAL VARIABLE", "TOO
// SHORT STRING"; nothing written.
void qexvaw(std::string& text, i64& pos, i64 code, const i64* indices, Ws w, Ws g);
// The value of a kinetic external variable at the current state; the code
// is made negative first. Errors (routine "QEXCAL"): "NO DIFFUSION DATA",
// "NO SUCH VARIABLE" for a code without entry, "UNKNOWN DIFFUSION
// COEFFICIENT TYPE", and those of the evaluators
// (diffusion/data/kinetic_variable_values.cpp).
void qexcal(i64& code, const i64* indices, double& value, Ws w, Ws g);

}  // namespace vn
