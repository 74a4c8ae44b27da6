// Cu in fcc (GHSERCU) and in the liquid (GLIQCU) of data/cuni.tdb: G, and
// S, H and Cp from its derivatives written out by hand.
#pragma once

#include <cmath>

namespace vn::testing {

struct Thermo {
  double g, s, h, cp;
};

inline Thermo fcc_copper(double t) {
  double g, dg, d2g;
  if (t < 1357.77) {
    g = -7770.458 + 130.485235 * t - 24.112392 * t * std::log(t) - .00265684 * t * t +
        1.29223E-07 * t * t * t + 52478 / t;
    dg = 130.485235 - 24.112392 * (std::log(t) + 1) - 2 * .00265684 * t + 3 * 1.29223E-07 * t * t -
         52478 / (t * t);
    d2g = -24.112392 / t - 2 * .00265684 + 6 * 1.29223E-07 * t + 2 * 52478 / (t * t * t);
  } else {
    g = -13542.026 + 183.803828 * t - 31.38 * t * std::log(t) + 3.64167E+29 * std::pow(t, -9);
    dg = 183.803828 - 31.38 * (std::log(t) + 1) - 9 * 3.64167E+29 * std::pow(t, -10);
    d2g = -31.38 / t + 90 * 3.64167E+29 * std::pow(t, -11);
  }
  return {g, -dg, g - t * dg, -t * d2g};
}

inline Thermo liquid_copper(double t) {
  if (t < 1357.77) {
    const Thermo f = fcc_copper(t);
    const double g = f.g + 12964.736 - 9.511904 * t - 5.8489E-21 * std::pow(t, 7);
    const double dg = -f.s - 9.511904 - 7 * 5.8489E-21 * std::pow(t, 6);
    const double d2g = -f.cp / t - 42 * 5.8489E-21 * std::pow(t, 5);
    return {g, -dg, g - t * dg, -t * d2g};
  }
  const double g = -46.545 + 173.881484 * t - 31.38 * t * std::log(t);
  const double dg = 173.881484 - 31.38 * (std::log(t) + 1);
  return {g, -dg, g - t * dg, 31.38};
}

}  // namespace vn::testing
