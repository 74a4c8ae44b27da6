// The diffusion monitor's later set-up commands: the interface mobility
// and the solute drag model, the oxidation settings of the homogenization
// solver, the retired mobility table, the effective function of a region,
// the stoichiometry factor and the zero-volume species. They take the same
// monitor state as the homogenization commands.
#pragma once

#include "diffusion/console/homogenization_commands.hpp"
#include "support/types.hpp"

namespace vn {

// Command numbers of the monitor's table handled here.
namespace latecmd {
inline constexpr i64 kInterfaceMobility = 59;
inline constexpr i64 kSoluteDrag = 60;
inline constexpr i64 kOxidationModel = 61;
inline constexpr i64 kTabulateMobilityData = 63;
inline constexpr i64 kEffectiveFunction = 64;
inline constexpr i64 kStoichFactor = 65;
inline constexpr i64 kZeroVolumeSpecies = 66;
}  // namespace latecmd

// The stoichiometry factor of SET_STOICH_FACTOR, kept between -1 and 1.
struct StokfkBlock {
  double factor = 0.0;
};
extern StokfkBlock stokfk;

// True when `command` is one of the commands above; it has then been run.
bool run_late_command(i64 command, HomogenizationCommandState& s);

// The commands, one routine each.
void enter_interface_mobility(HomogenizationCommandState& s);
void enable_solute_drag_model(HomogenizationCommandState& s);
void oxidation_model(HomogenizationCommandState& s);
void tabulate_mobility_data();
void enter_effective_function(HomogenizationCommandState& s);
void set_stoich_factor(HomogenizationCommandState& s);
void set_zero_volume_species(HomogenizationCommandState& s);

}  // namespace vn
