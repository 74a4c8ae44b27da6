// The dispatch of the homogenization commands. The kinetic-data commands
// among their numbers (GB_MODEL, heat transfer, enhancement factors,
// mobility estimates) are the monitor's own cases.
#include "diffusion/console/homogenization_commands.hpp"

#include "diffusion/console/settings_dialogue.hpp"
#include "support/support.hpp"

namespace vn {

namespace {

// The one command between the first and the last of this group that is
// not one of them.
constexpr i64 kScheilProfileInput = 55;

}  // namespace

bool run_homogenization_command(i64 command, HomogenizationCommandState& s) {
  const bool state_file = command == homcmd::kLoadInitialState ||
                          command == homcmd::kForceGhostExclusion ||
                          command == homcmd::kWriteFinalState;
  if (!state_file && (command < homcmd::kHomogenizationModel ||
                      command > homcmd::kAdvancedOptions || command == kScheilProfileInput)) {
    return false;
  }
  // A dialogue that meets the end of the input leaves the workspace as it
  // found it.
  EndOfInputGuard guard(s.iw);
  switch (command) {
    case homcmd::kHomogenizationModel:
      homogenization_model(s);
      return true;
    case homcmd::kHomogenizationFunction:
      homogenization_function(s);
      return true;
    case homcmd::kUtilities:
      homogenization_utilities(s);
      return true;
    case homcmd::kLogLevel:
      homogenization_log_level(s);
      return true;
    case homcmd::kSwitchModel:
      homogenization_switch_model(s);
      return true;
    case homcmd::kStoreData:
      homogenization_store_data(s);
      return true;
    case homcmd::kInterfaceSurfaceTension:
      interface_surface_tension(s);
      return true;
    case homcmd::kInterpolationForD:
      interpolation_for_diffusivities(s);
      return true;
    case homcmd::kAdvancedOptions:
      advanced_homogenization_options(s);
      return true;
    case homcmd::kLoadInitialState:
      homogenization_load_initial_state(s);
      return true;
    case homcmd::kForceGhostExclusion:
      homogenization_force_ghost_exclusion(s);
      return true;
    case homcmd::kWriteFinalState:
      homogenization_write_final_state(s);
      return true;
    default:
      return false;
  }
}

}  // namespace vn
