// A water package for the aqueous-model tests: this program's own h2o92
// takes the place of the library's (the library's routines stay
// interposable), so the tests choose the water properties themselves.
#pragma once

#include "support/types.hpp"

namespace vn::testing {

struct FakeWater {
  // false: every request refused (ERROR set, nothing written).
  bool valid = false;
  // true: the request comes back as a saturation request, the given
  // properties in phase 2 (liquid) and a vapour of density 0.001 in phase 1.
  bool saturation = false;
  double rho = 1.0;       // g/cm3
  double g = -56000.0;    // cal/mol
  double s = 15.0;        // cal/(mol K)
  double h = -52000.0;    // cal/mol
  double cp = 18.0;       // cal/(mol K)
  double alpha = 2.5e-4;  // 1/K
  double beta = 4.5e-5;   // 1/bar
  double eps = 78.0;
  // eps + deps_dt (t - 25 C) + deps_dp (P - 1 bar).
  double deps_dt = 0.0;
  double deps_dp = 0.0;
  double z = -0.0128;
  double y = -5.8e-5;
  double q = 5.0e-6;
  double daldt = 1.0e-5;
  double x = -3.0e-7;
  int calls = 0;
};

extern FakeWater fake_water;

}  // namespace vn::testing
