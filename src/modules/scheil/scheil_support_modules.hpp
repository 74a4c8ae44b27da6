// Settings that the Scheil console, loop, averaging and the
// post-processing share: the freeze-in settings with the last liquid set as
// composition conditions, and the gas phase with the evaporation quantities
// of one equilibrium. The phase entries of the last run are kept with the
// other results of a run (zuvo/stepmap/scheil_final_phases.hpp).
#pragma once

#include <string>
#include <vector>

#include "modules/scheil/scheil_state.hpp"
#include "zuvo/stepmap/scheil_final_phases.hpp"
#include "support/types.hpp"

namespace vn {

namespace scheil_freeze_in {
void set_freeze_in_calculation_status(bool on);
bool is_freeze_in_calculation();
void set_freeze_in_end_temperature(double t);
double get_freeze_in_end_temperature();
void set_number_of_freeze_in_steps(i64 n);
i64 get_number_of_freeze_in_steps();
// Sets N(element) of the current equilibrium to the amounts of the liquid's
// composition sets in the captured state, summed.
void set_final_liquid_as_condition(const t_scheil_state& state, i64 liquid, i64 n_elements,
                                   const std::vector<std::string>& elements, Ws w, Ws g);
}  // namespace scheil_freeze_in

namespace scheil_gas {
// Written directly by the console's look-up of the gas phase.
extern bool gas_in_system;
void set_gas_phase_index(i64 index);
i64 get_gas_phase_index();
void set_gas_transition_calculation(bool on);
bool is_gas_transition_calculation_on();
void set_evaporation_property_calculation(bool on);
bool is_evaporation_property_calculation_on();
// The gas composition, its molar mass, the evaporation enthalpy
// H(gas) - sum x_i h_i and driving force R T DGM(gas) of the current
// equilibrium; all zero without a gas. Never leaves an error: a failed
// quantity is reported once and counts as 0.
void scheil_heat_of_evaporation_and_driving_force(i64 n_elements,
                                                  const std::vector<std::string>& elements,
                                                  double t, std::vector<double>& gas_composition,
                                                  double& molar_mass, double& enthalpy,
                                                  double& driving_force, Ws w, Ws g);
}  // namespace scheil_gas

}  // namespace vn
