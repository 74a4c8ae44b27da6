// The time loop of a homogenization simulation: from the time of the run's
// cell-set record to the end time, each step's temperature, its solution
// by the timestep control, the reaction of the grid, interfaces and phase
// set, the storing of steps into the diffusion workspace and the choice of
// the next timestep; and the final-state files from which a later
// simulation can start.
#pragma once

#include "support/types.hpp"

namespace vn {

// Error codes of the time loop.
namespace homloop {
inline constexpr i64 kStepFailed = 201;
inline constexpr i64 kStoreFailed = 202;
inline constexpr i64 kInactivePhases = 203;
inline constexpr i64 kSurfaceEnergyStart = 206;
inline constexpr i64 kTemperatureControl = 207;
inline constexpr i64 kSurfaceEnergyStep = 211;
inline constexpr i64 kInterfaces = 212;
inline constexpr i64 kGridUpdate = 213;
inline constexpr i64 kCompositionNotFinite = 214;
inline constexpr i64 kMakingRoom = 215;
inline constexpr i64 kInterfaceState = 216;
}  // namespace homloop

// Runs the simulation of the diffusion workspace iw (its header word 32).
// no_questions, taken at entry, allows one lowering of the smallest
// timestep; work holds the summary's 2n + 1 reals followed by the
// timestep control's arrays. error: 0 or a code of homloop.
void mrxsim(Ws iw, Ws rova3, Ws rez, Ws scratch, bool no_questions, i64& error, double* work);

// Stores the step at `time` into the diffusion workspace: in first-store
// mode into the current time step itself, otherwise into a copy of it that
// becomes the current one. since_store is set to 0.
void mrxsim_save(bool first, i64& error, i64& since_store, i64 settings, i64 options,
                 i64 time_step, i64 main, i64 time_record, i64 system, i64 integration, Ws iw,
                 Ws rova3, Ws rez, Ws scratch, double t, double time, double* work);

// Writes the mole fractions of every finite volume to "XF_FINAL.TXT" and
// the coordinates of every grid point to "LVE_FINAL.TXT", one value a
// line. work is not needed beyond the caller's.
void mrxsave_final_state(i64 settings, i64 n, Ws iw, double* work);

}  // namespace vn
