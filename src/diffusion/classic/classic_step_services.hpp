// What the classic model's timestep solve shares with its stages: the
// main-record words that the workspace layout does not name, the
// event-iteration state and the fresh-copy flag, and the headers of the
// stages it calls (grid update, dispersed phases, mass-balance report and
// correction, interface side values, saved start values, system totals
// and enthalpy).
#pragma once

#include <string>

#include "diffusion/classic/dispersed_phase_drivers.hpp"
#include "diffusion/classic/grid_update.hpp"
#include "diffusion/data/interface_side_values.hpp"
#include "diffusion/classic/mass_balance_correction.hpp"
#include "diffusion/classic/mass_balance_report.hpp"
#include "diffusion/data/system_totals.hpp"
#include "diffusion/interface/saved_start_values.hpp"
#include "diffusion/interface/system_enthalpy.hpp"
#include "support/types.hpp"

namespace vn {

// Main-record words of the classic step that the workspace layout does not
// name yet.
namespace steprec {
inline constexpr i64 kAcceptedTimestep = 66;  // real; 0 none yet
inline constexpr i64 kStartEnthalpy = 78;     // real
inline constexpr i64 kLastStoredStep = 91;
inline constexpr i64 kMassRedistribution = 96;
}  // namespace steprec

// Event-iteration state of a step: 0 none, 1 bisecting the time of a
// region event, 2 the event time is found. While non-zero the residual
// ignores failures of the diffusion step.
struct VokitrBlock {
  i64 state = 0;
};
extern VokitrBlock vokitr;
// True (a logical word) right after a new step copy; read by the grid-point
// checks.
struct VokfstBlock {
  i64 fresh_copy = kFalse;
};
extern VokfstBlock vokfst;

}  // namespace vn
