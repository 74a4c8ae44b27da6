// The integrator of the multicomponent diffusion equations of one region:
// NPDE u-fraction profiles on a fixed grid of NPTS points, advanced from T
// to TOUT by one step of the θ-method
//   V_i·(u_i' − u_i)/Δt = θ·R_i(u') + (1 − θ)·R_i(u),
// R_i the net flux into the control volume of point i (bounded by the
// midpoints of the grid intervals, half intervals at the ends) with the
// flux J = −D·∂u/∂x between two points, D the mean of the diffusion
// matrices of the phase-definition routine at the two points. The
// end conditions come from the boundary routine: a flux condition gives
// the flux through the end, a value condition fixes the end point's
// values. The nonlinear step is iterated with the diffusion matrices and
// the flux conditions linearised at the latest iterate until the change
// is within the tolerances. Geometry 0 is planar, 1 cylindrical, 2
// spherical: control volumes and face areas carry the factor x^m. Fluxes
// are per unit area of the end and positive towards larger x.
#pragma once

#include "support/types.hpp"

namespace vn {

// The phase-definition routine (pdef's arguments).
using PhaseDefinitionRoutine = void (*)(i64 mode, i64& n, i64 inc, i64 ip, double reuse,
                                        const double* u, const double* du, double* f, double* g,
                                        double* c, const double* scale, i64 cell, i64 region,
                                        i64 count, Ws iwg, Ws iwp, Ws iwd);
// The boundary routine (bndy's arguments).
using BoundaryRoutine = void (*)(i64 n, i64 np, double t, const double* y, i64 side, double* g,
                                 double* a, double* work, i64* kind, i64 mode, const double* s,
                                 i64 cell, i64 r, i64 p, Ws rez, Ws iw, Ws p3);
// The monitor routine; the diffusion code passes one that does nothing.
using MonitorRoutine = void (*)();

// Failure codes of the integrator besides the work length it needs.
namespace zuzavo_fail {
inline constexpr i64 kNotFinite = -1;      // a value of the step is not finite
inline constexpr i64 kSingular = 2;        // the step's linear system is singular
inline constexpr i64 kNoConvergence = 3;   // the iteration did not converge
inline constexpr i64 kNegativeStart = 6;   // geometry non-zero and x(1) < 0
inline constexpr i64 kTooFewPoints = 7;    // npts < 3
inline constexpr i64 kNotIncreasing = 8;   // the grid is not strictly increasing
}  // namespace zuzavo_fail

// Work length the integrator needs for npde equations on npts points.
i64 zuzavo_work_length(i64 npde, i64 npts);

// Advances u from t to tout.
// Arguments in order: npde the number of equations; geometry 0, 1 or 2;
// shape two reals read only for geometry codes 3 and 4 (not read here);
// the phase-definition and boundary routines; t and tout; u the profiles,
// block k (component k) starting at u[(k - 1)·npts], advanced in place;
// ldu the leading dimension (npde again); npts and the grid x; theta the
// degree of implicitness (0 explicit, 1 fully implicit); rtol and atol
// the relative and absolute tolerances of the iteration; option1 and
// option2 (the diffusion code passes 1 and 2, not read); monitor, called
// after the step; rout a real output area (rout[0] := the step taken);
// w and lw the work array and its length; option3 (−1, not read);
// iterations the iteration count of the call (out); ifail 0 on entry
// (anything else returns at once) and the failure code on return; flux
// the end fluxes on return (lower end of component k in flux[k - 1], the
// upper in flux[npde + k - 1], θ-weighted over the step); cell, region,
// phase the records passed on to the two routines; second_matrix and
// always_stiffness (main words 84 and 86) flags; the workspaces REZ, the
// diffusion workspace and ROVA-3. lw below zuzavo_work_length: ifail :=
// that length, w untouched. Each iteration raises mdit by one; after the
// iterations, while veltst word 11 is not 4711, the line
// "PDE iterating: " with that count goes to the output unit. A pending
// error after a call of the two routines ends the step at once (ifail
// unchanged, the error left).
void zuzavo(i64 npde, i64 geometry, const double* shape, PhaseDefinitionRoutine phase_definition,
            BoundaryRoutine boundary, double t, double tout, double* u, i64 ldu, i64 npts,
            const double* x, double theta, double rtol, double atol, i64 option1,
            MonitorRoutine monitor, i64 option2, double* rout, double* w, i64 lw, i64 option3,
            i64& iterations, i64& ifail, double* flux, i64 cell, i64 region, i64 phase,
            bool second_matrix, bool always_stiffness, Ws rez, Ws iw, Ws p3);

}  // namespace vn
