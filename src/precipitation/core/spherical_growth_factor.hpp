// The growth of a sphere from zero size under diffusion control: radius
// 2 lambda sqrt(D t), where the growth parameter lambda solves
// Omega = 2 lambda^2 (1 - sqrt(pi) lambda exp(lambda^2) erfc(lambda)) for the
// supersaturation Omega. The table of lambda at Omega = i / 1000, the
// correction factor of the quasi-stationary rate read from it, a
// closed-form alternative and a Newton iteration for the equation.
#pragma once

#include "support/types.hpp"

namespace vn {

// COMMON tkfact: lambda(Omega = i / 1000) for i = 1 .. 999. Entries 2 ..
// 998 solve the equation; entry 1 is the small-Omega form sqrt(Omega / 2)
// and entry 999 the large-lambda form sqrt(3 / (2 (1 - Omega))). Computed
// once, at the first use.
inline constexpr i64 kGrowthTableEntries = 999;
const RealBlock<kGrowthTableEntries>& tkfact();

// The equation: 2 lambda^2 (1 - sqrt(pi) lambda exp(lambda^2) erfc(lambda))
// - Omega, and its derivative in lambda.
double funlo(double lambda, double omega);
double dfunlo(double lambda);

// The ratio of the growth rate of a sphere at supersaturation |omega| to
// the quasi-stationary rate (omega is replaced by |omega|): 1 below
// 0.001, 3 / (Omega (1 - Omega)) from 0.999, |tkdratio(1)| at 1 and above,
// 1 / |tkdratio(1)| at 0, else 2 lambda^2 / Omega with lambda interpolated
// geometrically in the table.
void rfactor(double& factor, double& omega);
// A closed-form alternative: 2 (Omega / (1 - Omega))^1.1 / Omega between
// 0.01 and 1; 1e-6 at or below 0, 1 up to 0.01, 1e6 from 1.
void rfactor1(double& factor, double omega);

// Newton's iteration for f(x, p) = 0 from x with the derivative df.
// status: 1 a zero derivative (x_new = x), 2 the step below x_tol relative
// to x_new, 3 |f| below f_tol, 0 the limit reached or x_new left
// (1e-20, 10 x). f_out is f at x_new; count the iterations made.
using NewtonFunction = double (*)(double x, double p);
void newrapx(NewtonFunction f, NewtonFunction df, double p, double x, double& x_new, double x_tol,
             double f_tol, i64 limit, double& f_out, i64& status, i64& count);

}  // namespace vn
