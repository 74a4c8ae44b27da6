// The volume contribution of a phase: the molar-volume model over V0, VA,
// VC and VK, the quasi-harmonic equation of state chosen in its place, the
// end-member form, and the exponential integral with its inverse.
#pragma once

#include "rez/gibbs/outside_services.hpp"
#include "rez/gibbs/parameter_derivatives.hpp"

namespace vn {

// Reference pressure of the volume models (Pa).
inline constexpr double kVolumeReferencePressure = 100000.0;
// Targets of iexpi above this give the reduced volume 1E-30; targets below
// 1E-30 give kE1LargeArgument.
inline constexpr double kE1TargetMax = 64.889792;
inline constexpr double kE1LargeArgument = 68.5003371;
// Error set when the volume equation has no valid solution.
inline constexpr i64 kNoVolumeError = 1197;
// Error set for parameters that leave the equation of state undefined.
inline constexpr i64 kBadVolumeParameterError = 1198;

// E1(|x|); E1(0) is infinite.
double exponential_integral(double x);
void fc11ad(double& result, double x);
// The x > 0 with E1(x) = z (|E1(x) - z| < 1E-10 z); -1000 for z < 0, 1E-30
// above kE1TargetMax, kE1LargeArgument below 1E-30.
void iexpi(double& result, double z);

// True when the volume parameters in the view describe the quasi-harmonic
// equation of state (VK constant in T and |VC| >= 0.01).
bool quasi_harmonic_volume(const ResultView& r);
// The molar-volume model for the view's constituents (the first argument
// is not read). Error kNoVolumeError when the volume equation has no
// solution (its target below 0).
void gzvolmj(i64 mode, const ResultView& r, Ws w);
// The quasi-harmonic equation of state (the first argument is not read).
void gzvolqc(i64 mode, const ResultView& r, Ws w);

// Older forms, exported and not called. gzvole: G = (P - P0 + VC) V0
// exp(VA), VC a pressure offset that may vary with T and P; gzvol1e the
// same on the end-member table (kinds 3, 4 and 6 to 10). gzvolmjx: the
// molar-volume model with VC the signed scale (c = -VC, no floor) and VK
// holding Vref - c ln(kappa0), incompressible when VC is 0 or
// |VK/VC| > 45; gzvolmjold: the same without the T-derivatives of VC and VK
// and, when compressible, with first fraction derivatives only.
void gzvole(i64 mode, const ResultView& r, Ws w);
void gzvol1e(i64 lph, Ws w);
void gzvolmjx(i64 mode, const ResultView& r, Ws w);
void gzvolmjold(i64 mode, const ResultView& r, Ws w);

}  // namespace vn
