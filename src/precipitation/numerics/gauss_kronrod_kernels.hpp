// One Gauss-Kronrod step on an interval: the Kronrod estimate of the
// integral, an error estimate from the embedded Gauss rule, the integral of
// |f| and the integral of |f - mean|. The 15-point step also comes for an
// infinite range mapped onto (0, 1] and for a product with a weight
// function.
#pragma once

#include "precipitation/numerics/gauss_kronrod_nodes.hpp"
#include "precipitation/numerics/real_function.hpp"
#include "support/types.hpp"

namespace vn {

// The weight function of dqk15w: w(x) with four real parameters and a mode.
using QuadratureWeight = double (*)(double x, double p1, double p2, double p3, double p4, i64 kp);

// The step with the pair `rule` on (a, b) (b < a gives the oriented
// integral); nothing is evaluated when a = b, and every estimate is 0.
void gauss_kronrod_step(const GaussKronrodRule& rule, RealFunction f, double a, double b,
                        double& result, double& abserr, double& resabs, double& resasc);

// The steps with the 7/15, 10/21, 15/31, 20/41, 25/51 and 30/61 pairs.
void dqk15(RealFunction f, double a, double b, double& result, double& abserr, double& resabs,
           double& resasc);
void dqk21(RealFunction f, double a, double b, double& result, double& abserr, double& resabs,
           double& resasc);
void dqk31(RealFunction f, double a, double b, double& result, double& abserr, double& resabs,
           double& resasc);
void dqk41(RealFunction f, double a, double b, double& result, double& abserr, double& resabs,
           double& resasc);
void dqk51(RealFunction f, double a, double b, double& result, double& abserr, double& resabs,
           double& resasc);
void dqk61(RealFunction f, double a, double b, double& result, double& abserr, double& resabs,
           double& resasc);

// The 15-point step over (a, b) within (0, 1] of the range mapped by
// x = boun + s(1 - t)/t: inf = 1 the range (boun, +inf), -1 (-inf, boun)
// (s = -1), 2 the whole line (f(x) + f(-x), s = 1); values are divided by
// t^2.
void dqk15i(RealFunction f, double boun, i64 inf, double a, double b, double& result,
            double& abserr, double& resabs, double& resasc);

// The 15-point step for f(x) w(x; p1, p2, p3, p4, kp) on (a, b).
void dqk15w(RealFunction f, QuadratureWeight w, double p1, double p2, double p3, double p4,
            i64 kp, double a, double b, double& result, double& abserr, double& resabs,
            double& resasc);

}  // namespace vn
