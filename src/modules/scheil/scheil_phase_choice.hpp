// The phase choices with which the SCHEIL console prepares a run: the
// liquid phase, the gas phase and its viability, and the primary phase the
// user names. Messages go to the output unit through the host message
// routine, flushed.
#pragma once

#include <string>
#include <string_view>

#include "support/types.hpp"

namespace vn {

// The liquid phase. A name beginning with "DEFAULT" is chosen automatically
// (gtliqn); any other name is looked up (abbreviated, "#" set allowed) and
// replaced by the phase's full name, falling back to the automatic choice
// when the look-up fails. liquid is 0 when no liquid phase exists; a
// message then asks the user to name one. The name keeps its size (24).
void find_scheil_liquid_phase(std::string& name, i64& liquid, Ws g);

// Resets the gas settings of scheil_gas for a run: no gas phase, the
// gas/liquid transition as the switch says, no evaporation properties.
void initialize_scheil_gas_variables(bool calculate_from_gas);

// Records the gas phase in scheil_gas: the phase of that name, else the
// first phase marked as gas; none when that is the liquid or does not exist.
void find_scheil_gas_phase(std::string_view gas_name, bool evaporation, i64 liquid, Ws g);

// Names the gas phase (or says there is none) and keeps the gas/liquid
// transition on only when a gas phase is in the system.
void scheil_prepare_calculate_from_gas(Ws g);

// With a gas phase in the system: error 6123 when some element of the
// current equilibrium occurs in no constituent of the gas phase; the
// gas/liquid transition is then switched off.
void scheil_check_gas_phase_elements(Ws g, Ws w);

// The primary phase named by the user (answer, upper-cased in place): the
// phase index and composition set of the first phase record of the current
// equilibrium whose name (with "#" and set digit) begins with the answer,
// or -1 and -1 (automatic choice) with a message when the name is
// ambiguous, unknown, has no diffusion data (unless trapping is on), lacks
// an element (with trapping) or is the liquid.
void scheil_interpret_user_given_phasename(std::string& answer, i64& primary, i64& primary_set,
                                           i64 liquid, bool trapping, Ws w, Ws g);

}  // namespace vn
