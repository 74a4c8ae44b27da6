// Values of state variables of the current equilibrium: the value getters
// used by every consumer (a name, or a parsed code with its four index
// words), system totals and phase values per formula unit, the normalising
// factors, reference values, the special phase quantities SC, G0 and D2G0,
// and the electric and thermal quantities.
#pragma once

#include <string_view>

#include "support/types.hpp"
#include "zuvo/equilibrium/rova3_blocks.hpp"
#include "zuvo/equilibrium/run_mode_entries.hpp"

namespace vn {

// Reference value of the requested property for each component (by
// component number), filled by qrecms.
using QrvalBlock = RealBlock<500>;
extern QrvalBlock qrval;

// Parses the name (qvfind) and evaluates it (qvacal in mode 0).
void qgval(std::string_view name, double& value, Ws w, Ws g);
// The value of a parsed state variable; mode -1 asks for the value relative
// to the reference states whatever the sign of the code.
void qvacal(i64 mode, i64 code, const i64* indices, double& value, Ws w, Ws g);
// The left-hand side of a condition, also stored in its word 10.
void qcncal(double& value, i64 condition, Ws w, Ws g);
// Un-normalised system total and per-formula-unit phase value of a family.
void qvatot(bool reference, i64 family, const i64* indices, double& value, Ws w, Ws g);
void qvapha(bool reference, i64 family, const i64* indices, double& value, Ws w, Ws g);
// The normalising factor of a digit (1647 "Illegal normallizing factor"
// outside 1 to 9).
void qvnorm(i64 digit, const i64* indices, double& factor, Ws w, Ws g);
// Whether a digit leaves its value as it is: qvnorm gives the factor 1 for
// it, whatever the state, so a caller may take 1 without the call.
constexpr bool unnormalised_digit(i64 digit) { return digit == 1 || digit == 5; }
// Moles (mode 0) or mass (mode 1) of a component (-1: all components) per
// formula unit of the phase.
void qpmass(i64 mode, i64 component, i64 phase, i64 set, double& value, Ws w, Ws g);
// While a PhaseStructureMemory is open (the building of one equation
// system: no constitution, phase record or constituent status changes
// meanwhile), qpmass and qrepha read the structure of each phase set once
// and take it from memory afterwards. Opening and closing both forget what
// was kept, so a nested calculation and whatever follows read afresh.
class PhaseStructureMemory {
 public:
  PhaseStructureMemory();
  ~PhaseStructureMemory();
  PhaseStructureMemory(const PhaseStructureMemory&) = delete;
  PhaseStructureMemory& operator=(const PhaseStructureMemory&) = delete;
};
// Reference values: all components into qrval; one component; a phase per
// formula unit from qrval; a species as an end member of a phase (order 0
// the value, 1 and 2 its T and P derivatives).
void qrecms(i64 family, i64 order, Ws w, Ws g);
void qrecm(i64 family, i64 order, i64 component, double& value, Ws w, Ws g);
void qrepha(i64 family, const i64* indices, double& value, Ws w, Ws g);
void qresp(i64 order, const i64* indices, double& value, Ws w, Ws g);
// SC, G0 and D2G0 of the phase in indices 1 and 2.
void qsccal(const i64* indices, double& value, Ws w, Ws g);
void qscg0(const i64* indices, double& value, Ws w, Ws g);
void qcd2g0(const i64* indices, double& value, Ws w, Ws g);
// Electric resistivity of a phase; THRS (241), THDF (251) and ELRS (271) of
// the system; the heat capacity of the system (0 when it cannot be had).
void calculate_electric_resistivity_for_phase(double& value, i64 phase, i64 set, Ws g);
void calculate_derived_electric_and_thermal_system_properties(i64 code, double& value, Ws w,
                                                              Ws g);
void calculate_system_cp(double& value, Ws w, Ws g);
// Exported entries that do nothing.
void qexwad();
void qexwrt();

}  // namespace vn
