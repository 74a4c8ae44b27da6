// Brent's global minimisation of a function of one variable (GLOMIN, 1973).
#pragma once

namespace vn {

// A function of one variable, called with its argument by reference.
using GlominFunction = double (*)(double& x);

// The smallest value of f found on [a, b] for a function whose second
// derivative is bounded above by m; x := where it was found. c is a first
// guess (the midpoint when it does not lie strictly inside), machep the
// relative machine precision, e a bound on the absolute error of f and t a
// positive tolerance. With m <= 0 or a >= b the smaller of f(b) and f(a)
// (x = a on a tie).
double glomin(double a, double b, double c, double m, double machep, double e, double t,
              GlominFunction f, double& x);

}  // namespace vn
