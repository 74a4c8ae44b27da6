// Side flux of an interface next to a cell boundary, worked out by hand
// for one ordinary element, one element under the boundary condition and
// one element without flux.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/test_helpers.hpp"
#include "common/unit_capture.hpp"
#include "diffusion/homogenization/homogenization.hpp"

namespace vn::testing {
namespace {

struct Side {
  i64 classes[3] = {0, 2, 1};
  i64 subst[3] = {1, 1, 0};
  i64 active[3] = {1, 0, 1};
  double area = 2.0, c = 4.0, l = 5.0;
  double t[3] = {0.0, 0.3, 0.0};
  double q[3] = {-1.0, -2.0, -3.0};
  double p[3] = {-0.5, -2.0, -3.0};
  double m1[3] = {1.0, 4.0, 1.0};
  double m2[3] = {4.0, 1.0, 1.0};
  double iu[3] = {0.2, 0.8, 0.1};
  double vu[3] = {0.6, 0.4, 0.05};
  double flux[3] = {}, copy[3] = {};
  i64 error = 0;

  void run(i64 kind, bool lower) {
    mrxinterflux_modflux(3, kind, error, lower, classes, subst, active, area, c, l, t, flux, q, p,
                         m1, m2, iu, vu, copy);
  }
};

TEST(InterfaceBoundaryFlux, EachBoundaryKindOnBothSides) {
  // sqrt(M1 M2) = 2 for both mobile elements; class 0: c A 2 (P - Q) = 8.
  struct Case {
    i64 kind;
    i64 active;
    double bc_flux;
  };
  const std::vector<Case> cases = {
      {1, 0, 2.0 * 0.3},                    // A t
      {2, 0, 2.0 * 5.0 * 2.0 * 2.3},        // sqrt(M1 M2) L A (t - Q)
      {3, 0, 5.0 * 2.0 * 0.3},              // L A t
      {4, 0, 5.0 * 2.0 * 0.3},
      {7, 0, 5.0 * 2.0 * 0.3},
      {6, 0, 0.0},                          // inactive boundary
      {9, 1, 2.0 * 5.0 * 2.0 * 2.3},        // active boundary
  };
  for (const Case& cs : cases) {
    for (bool lower : {true, false}) {
      Side s;
      s.active[1] = cs.active;
      s.run(cs.kind, lower);
      ASSERT_EQ(s.error, 0) << cs.kind;
      const double j[3] = {8.0, cs.bc_flux, 0.0};
      const double e = j[0] + j[1];  // positive: interface u-fractions
      const double sign = lower ? 1.0 : -1.0;
      for (int k = 0; k < 3; ++k) {
        EXPECT_DOUBLE_EQ(s.copy[k], sign * j[k]) << cs.kind << " " << k;
        EXPECT_DOUBLE_EQ(s.flux[k], sign * (j[k] - e * s.iu[k])) << cs.kind << " " << k;
      }
    }
  }
}

TEST(InterfaceBoundaryFlux, NegativeNetFluxUsesTheVolumeUFractions) {
  Side s;
  s.p[0] = -3.0;  // class 0: 4 * 2 * 2 * (-2) = -32
  s.run(1, true);
  ASSERT_EQ(s.error, 0);
  const double j[3] = {-32.0, 0.6, 0.0};
  const double e = j[0] + j[1];
  for (int k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(s.flux[k], j[k] - e * s.vu[k]) << k;
}

TEST(InterfaceBoundaryFlux, UnknownKindIsAnError) {
  const i64 unit = 3479;
  const i64 saved = output_unit();
  set_output_unit(unit);
  {
    UnitCapture capture(unit);
    Side s;
    s.run(8, true);
    EXPECT_EQ(s.error, 1);
    EXPECT_TRUE(has(capture.text(), " ERROR. BC NOT IMPLEMENTED.")) << capture.text();
  }
  set_output_unit(saved);
}

}  // namespace
}  // namespace vn::testing
