// The integrator of the multicomponent diffusion equations of one region
// (`zuzavo`): NC u-fraction profiles on a fixed grid of NX points, advanced
// over [T0, T1] by linear finite elements with a consistent mass matrix
// weighted by the geometry's metric W and the θ-method in time,
//   (2/Δt)·M·(U1 − U0) = 2θ·(K·U1 + W·BV1) + 2(1 − θ)·(K·U0 + W·BV0)
// at the ends, K the diffusion operator of stiffness_matrix.hpp. The
// linearised system is re-solved with the block-band incomplete
// factorisation (block_band_algebra.hpp) until the relative change of the
// profile is negligible. The end fluxes are recovered from the end
// equations as they stood before the conditions were applied, so they are
// the region's true mass change through each end; both are positive
// towards larger x.
//
// Profiles are component-major: entry (j, i), point j of component i, at
// u[(i − 1)·NX + j − 1].
#pragma once

#include "support/types.hpp"

namespace vn {

// The phase-definition routine (pdef's arguments).
using PhaseDefinitionRoutine = void (*)(i64 mode, i64& n, i64 inc, i64 ip, double reuse,
                                        const double* u, const double* du, double* f, double* g,
                                        double* c, const double* scale, i64 cell, i64 region,
                                        i64 count, Ws iwg, Ws iwp, Ws iwd);
// The boundary routine (bndy's arguments): at end `side` (0 the first
// point, 1 the last) kind[k] 1 with g[k] the flux into the region and row
// k of a its derivatives, 2 with g[k] the residual of a relation of the
// end values and row k of a its derivatives, or 3 with g[k] the value.
using BoundaryRoutine = void (*)(i64 n, i64 np, double t, const double* y, i64 side, double* g,
                                 double* a, double* work, i64* kind, i64 mode, const double* s,
                                 i64 cell, i64 r, i64 p, Ws rez, Ws iw, Ws p3);
// The monitor routine; the diffusion code passes one that does nothing.
using MonitorRoutine = void (*)();

// Failure codes of the integrator besides the work length it needs.
namespace zuzavo_fail {
inline constexpr i64 kNegativeInterval = -1;  // T1 < T0
inline constexpr i64 kSolverFailed = 2;       // the linear solver failed
inline constexpr i64 kNoConvergence = 3;      // the iteration did not converge
inline constexpr i64 kNegativeStart = 6;      // geometry non-zero and x(1) < 0
inline constexpr i64 kTooFewPoints = 7;       // NX < 3
inline constexpr i64 kNotIncreasing = 8;      // the grid is not strictly increasing
inline constexpr i64 kShapeOrder = 21;        // geometry parameters, or x(1) < 0 in the metric
inline constexpr i64 kShapeNegative = 22;     // a negative geometry parameter
inline constexpr i64 kShapeBeyondStart = 23;  // a geometry parameter beyond x(1)
inline constexpr i64 kGeometryCode = 33;      // geometry code outside 0..4
}  // namespace zuzavo_fail

// Most components the integrator takes.
inline constexpr i64 kZuzavoComponents = 20;

// Work length the integrator needs for nc components on nx points:
// 9·NX·NC² + 7·NX·NC + 5·NX + 3·NC² + 10·NC.
i64 zuzavo_work_length(i64 nc, i64 nx);

// The metric W(j) of geometry code `geometry` (0 planar, 1 cylindrical, 2
// spherical, 3 and 4 built from the parameters shape[0], shape[1]) on the
// grid x, times the volume fraction of the phase being integrated at each
// point (main-record word 1; at least 1e-14) unless main-record word 84 is
// 1. ifail 21, 22, 23 or 33 when the geometry does not fit.
void fxmet(i64 geometry, const double* shape, const double* x, double* w, i64 nx, i64& ifail,
           Ws rez, Ws iw, Ws p3);

// Advances u from t0 to t1. Arguments as the diffusion code passes them:
// nc the number of components; geometry and shape (fxmet); `unused_pdef`
// accepted and never called (the diffusion matrices come from pdef
// itself); boundary the end conditions; u the profile (in place); nc_again,
// rtol, atol, option1, monitor, option2, rout and option3 are not read;
// nx and the grid x (strictly increasing, nx ≥ 3); theta the implicitness
// (0 explicit, 0.5 trapezoidal, 1 backward Euler); w and lw the work
// array; iterations the passes of the iteration (out); ifail 0 on entry
// (anything else returns at once) and the failure code on return; flux
// (2·nc) the end fluxes of each component, first end then last end; cell,
// region (the region's link record) and phase (its phase-in-region
// record) passed on; fixed_stiffness (main word 84 = 1) keeps the
// stiffness matrix of the start time for the whole step, always_stiffness
// (main word 86 = 1) lets the iteration re-evaluate it; the workspaces
// REZ, the diffusion workspace and ROVA-3. lw below zuzavo_work_length:
// ifail := that length. No line is written. An error of the boundary
// routine at the start time returns at once with ifail 0, u and flux
// untouched; other errors of the services are left in the error state. More
// than 20 components: error 1000 (routine "ZUZAVO"), nothing touched.
void zuzavo(i64 nc, i64 geometry, const double* shape, PhaseDefinitionRoutine unused_pdef,
            BoundaryRoutine boundary, double t0, double t1, double* u, i64 nc_again, i64 nx,
            const double* x, double theta, double rtol, double atol, i64 option1,
            MonitorRoutine monitor, i64 option2, double* rout, double* w, i64 lw, i64 option3,
            i64& iterations, i64& ifail, double* flux, i64 cell, i64 region, i64 phase,
            bool fixed_stiffness, bool always_stiffness, Ws rez, Ws iw, Ws p3);

}  // namespace vn
