// The diffusion monitor's homogenization commands and the settings of the
// classic model that sit beside them: model selection, homogenization
// function, utilities, side switches, interface surface tensions,
// interpolated diffusivities and the advanced options. Each command takes
// its answers from the monitor's command line and only stores settings in
// the diffusion workspace; the records are found afresh through header
// word 32 on every call.
#pragma once

#include <string>
#include <string_view>

#include "diffusion/homogenization/settings_records.hpp"
#include "support/types.hpp"

namespace vn {

// Command numbers of the monitor's table handled here.
namespace homcmd {
inline constexpr i64 kHomogenizationModel = 44;
inline constexpr i64 kHomogenizationFunction = 45;
inline constexpr i64 kGrainBoundaryModel = 46;
inline constexpr i64 kUtilities = 47;
inline constexpr i64 kHeatTransferParameter = 48;
inline constexpr i64 kLogLevel = 49;
inline constexpr i64 kSwitchModel = 50;
inline constexpr i64 kEnhancementFactor = 51;
inline constexpr i64 kStoreData = 52;
inline constexpr i64 kMobilityEstimate = 53;
inline constexpr i64 kListMobilityEstimates = 54;
inline constexpr i64 kInterfaceSurfaceTension = 56;
inline constexpr i64 kInterpolationForD = 57;
inline constexpr i64 kAdvancedOptions = 58;
inline constexpr i64 kLoadInitialState = 69;
inline constexpr i64 kForceGhostExclusion = 70;
inline constexpr i64 kWriteFinalState = 72;
}  // namespace homcmd

// What these commands use of the monitor's state.
struct HomogenizationCommandState {
  std::string& line;
  i64& pos;
  i64 time_step;       // the current time step (0 for none)
  i64 cell_record;     // the current cell record (0 for none)
  i64 cell;            // ICELL
  std::string_view region;  // the current region's name
  bool& switch_models; // the monitor's automatic model switch flag
  Ws iw, rez, rova3, scratch, large;
};

// True when `command` is one of the commands above; it has then been run.
bool run_homogenization_command(i64 command, HomogenizationCommandState& s);

// The interpolation scheme's memory question, shared by the model and the
// diffusivity interpolation dialogues: the free physical memory told, the
// fraction of it asked and stored; a fraction of 0 or less disables the
// scheme with "INVALID CHOICE". False when the input ended.
bool ask_memory_fraction(HomogenizationCommandState& s, const RecordView<HomRootRecord>& root,
                         const RecordView<HomInterpolationSettings>& interp);

// The commands, one routine each.
void homogenization_model(HomogenizationCommandState& s);
void homogenization_function(HomogenizationCommandState& s);
void homogenization_utilities(HomogenizationCommandState& s);
void homogenization_log_level(HomogenizationCommandState& s);
void homogenization_switch_model(HomogenizationCommandState& s);
void homogenization_store_data(HomogenizationCommandState& s);
void interface_surface_tension(HomogenizationCommandState& s);
void interpolation_for_diffusivities(HomogenizationCommandState& s);
void advanced_homogenization_options(HomogenizationCommandState& s);
void homogenization_load_initial_state(HomogenizationCommandState& s);
void homogenization_force_ghost_exclusion(HomogenizationCommandState& s);
void homogenization_write_final_state(HomogenizationCommandState& s);

}  // namespace vn
