/*
 * Forwards the four kinetic variable calls to routines held in kinetic_variable_hooks, passing the
 * arguments on unchanged. Each function tests its own pointer first and raises an error through
 * no_diffusion_data when it is null.
 */
#include "zuvo/equilibrium/kinetic_variables.hpp"

#include "support/error_state.hpp"
#include "zuvo/equilibrium/outside_services.hpp"

namespace vn {

// Shared by the four functions below. The pointers are tested one by one, so a partly filled table
// serves the calls it has and refuses the others.
KineticVariableHooks kinetic_variable_hooks;

namespace {

constexpr i64 kNoSuchVariable = 1661;

// Returns normally after setting the error, so a caller must check for a pending error before
// using its output arguments.
void no_diffusion_data(std::string_view routine) {
  st2err(kNoSuchVariable, routine, "NO DIFFUSION DATA");
}

}  // namespace

void find_kinetic_variable(std::string_view text, i64& pos, i64& code, i64* indices, Ws w, Ws g) {
  if (kinetic_variable_hooks.qexfnd == nullptr) return no_diffusion_data("QEXFND");
  kinetic_variable_hooks.qexfnd(text, pos, code, indices, w, g);
}

void write_kinetic_variable_name(std::string& text, i64& pos, i64 code, const i64* indices, Ws w,
                                 Ws g) {
  if (kinetic_variable_hooks.qexvaw == nullptr) return no_diffusion_data("QEXVAW");
  kinetic_variable_hooks.qexvaw(text, pos, code, indices, w, g);
}

void kinetic_variable_value(i64& code, const i64* indices, double& value, Ws w, Ws g) {
  if (kinetic_variable_hooks.qexcal == nullptr) return no_diffusion_data("QEXCAL");
  kinetic_variable_hooks.qexcal(code, indices, value, w, g);
}

void write_kinetic_variable_column(std::string& text, i64& pos, i64& count, i64 filter, i64 row,
                                   i64 denominator, i64 code, const i64* indices, Ws w, Ws g) {
  if (kinetic_variable_hooks.qwestv == nullptr) return no_diffusion_data("QEXCAL");
  kinetic_variable_hooks.qwestv(text, pos, count, filter, row, denominator, code, indices, w, g);
}

}  // namespace vn
