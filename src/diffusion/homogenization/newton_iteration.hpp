// The Newton iteration of one step (or half step) of the homogenization
// model: the change of moles of every element in every finite volume that
// balances the theta-weighted fluxes of the step, by a damped Newton
// iteration with a three-point line search on finite-difference Jacobians
// that are reused across iterations and steps until progress stalls.
#pragma once

#include "support/types.hpp"

namespace vn {

// The stage flags of a step that the timestep control sets and the Newton
// iteration reads and updates across the three solves of one step.
struct HomStageFlags {
  bool half = false;               // a half step is being solved
  bool start_unchanged = false;    // the start state is that of the last solve
  bool first_half_start = false;   // a start value for the first half is available
  bool second_half_start = false;  // a start value for the second half is available
  bool start_prepared = false;     // the iterate (volume word 16) holds a start value
};

// Error codes of the Newton iteration.
namespace homnewton {
inline constexpr i64 kProperties = 401;
inline constexpr i64 kStepCheck = 402;
inline constexpr i64 kNoConvergence = 403;
inline constexpr i64 kMeasureNotFinite = 404;
inline constexpr i64 kLinearSolver = 405;
inline constexpr i64 kGridJacobian = 406;
inline constexpr i64 kCorrection = 408;
inline constexpr i64 kCellJacobian = 411;
inline constexpr i64 kMeasureGrew = 412;
inline constexpr i64 kCache = 413;
inline constexpr i64 kCachedProperties = 414;
inline constexpr i64 kLineSearchFactor = 415;
inline constexpr i64 kUpdateNotFinite = 416;
}  // namespace homnewton

// The reals the two work arrays of mrxdtsolve must hold for n elements,
// nph phase pairs, `volumes` finite volumes in `cells` cells: the first
// the solution and sixteen solver vectors of n volumes reals each, the
// second the property and flux work.
i64 hom_newton_work_reals(i64 n, i64 volumes);
i64 hom_newton_second_work_reals(i64 n, i64 nph, i64 cells);

// Solves the step of length dt of the run `settings` at `temperature`;
// finite-volume word 15 then holds every volume's change of moles. The
// re-initialisation flag asks for a new Jacobian and is cleared when one
// is evaluated; jacobian_evaluated is set at every evaluation. dt_previous
// is the dt of the last call, kept by the caller. error: 0, a code of
// homnewton or the flux evaluation's code; "Error " and the code are
// written except for 403 and 412 (and for the flux codes, which the flux
// evaluation writes itself).
void mrxdtsolve(i64& error, i64 time_step, i64 settings, Ws iw, Ws rova3, Ws scratch, Ws rez,
                bool& reinitialise, bool& jacobian_evaluated, HomStageFlags& stages, double dt,
                double temperature, double& dt_previous, double* work, double* second_work);

}  // namespace vn
