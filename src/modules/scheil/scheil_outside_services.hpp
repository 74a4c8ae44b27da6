// Services of the folders above the Scheil module that its step and run
// routines call: the solute-trapping model's entries for the stepping loop
// (modules/scheil/trapping/). The diffusion-none test of a phase, dcidn, is
// reached through diffusion_data_services (rez/data/outside_services.hpp).
// Declared here with the owners' signatures, so that the module stays below
// those folders.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "support/types.hpp"

namespace vn {

// The solute-trapping model as the stepping loop drives it
// (modules/scheil/trapping/scheil_trap_bridge.cpp): its start at the
// liquidus (idep 1-based, x the mole fractions), one model step after the
// loop's own equilibrium, and its stop and status tests.
namespace scheil_solute_trapping_variables {
void initialize_solute_trapping_variables(i64 n, i64 nel, std::span<const std::string> names, i64 idep,
                                          std::span<const double> x, i64 iliq, double t, double p,
                                          double dt, Ws zuvo, Ws rez, Ws scratch);
void scheil_solute_trapping_calculation(i64& iprim, i64& csprim, std::span<double> amounts, bool& done,
                                        i64 nel, std::span<const std::string> names, double t,
                                        bool newset, double fliq, bool keep, Ws scratch, Ws zuvo,
                                        Ws rez);
bool solute_trap_loop_should_stop();
void solute_trap_check_primary_phase_status();
bool above_liquidus_in_solute_trap();
}  // namespace scheil_solute_trapping_variables

}  // namespace vn
