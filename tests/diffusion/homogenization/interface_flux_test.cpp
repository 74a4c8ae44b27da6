// Fluxes across a phase interface and its velocity: the side fluxes
// against the closed form of the hyperbolic-sine flux, the velocity
// cancelling the weighted flux imbalance, paraequilibrium with equal
// substitutional u-fractions and no substitutional diffusion, the errors.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "common/test_helpers.hpp"
#include "common/unit_capture.hpp"
#include "diffusion/homogenization/grid_fixture.hpp"
#include "diffusion/homogenization/homogenization.hpp"

namespace vn::testing {
namespace {

constexpr double kRgas = 8.31451;

// Fe-Cr-C like: two substitutional elements and carbon; phase 1 on the
// lower side only, phase 2 on the upper side only; unit areas, no frame
// change, no ideal term, rule of mixtures.
struct Interface {
  i64 subst[3] = {1, 1, 0};
  i64 on_lo[2] = {1, 0}, on_up[2] = {0, 1};
  i64 classes[3] = {0, 0, 0};
  i64 included[2] = {1, 1};
  double mu_i[3] = {-40000.0, -50000.0, -20000.0};
  // Velocity weights with both numerators (H - U and S - I) positive, so
  // the velocity and the motion correction pick the same side values.
  double w[6] = {1.0, 2.0, 3.0, 1.0, 0.5, 1.0};
  double x[6] = {0.6, 0.3, 0.1, 0.8, 0.15, 0.05};
  double f[2] = {0.7, 0.3};
  double pm[6] = {1e-18, 2e-18, 1e-12, 3e-18, 4e-18, 2e-12};
  double mu_lo[3] = {-40100.0, -49900.0, -20300.0}, m_lo[3] = {2e-18, 1e-18, 4e-12};
  double u_lo[3] = {0.65, 0.35, 0.12};
  double mu_up[3] = {-39800.0, -50200.0, -19900.0}, m_up[3] = {5e-18, 3e-18, 1e-12};
  double u_up[3] = {0.82, 0.18, 0.04};
  double j_lo[3] = {}, j_up[3] = {}, h[3] = {}, i[3] = {}, c_lo[3] = {}, c_up[3] = {};
  InterfaceState s;
  InterfaceNeighbour lo, up;
  InterfaceFluxResult out;
  i64 error = 0;

  Interface() {
    s.n = 3;
    s.nph = 2;
    s.substitutional = subst;
    s.mu = mu_i;
    s.weights = w;
    s.phase_x = x;
    s.fractions = f;
    s.phase_mobility = pm;
    s.t = 1100.0;
    s.function = 5;
    s.included = included;
    s.keep_frame = 1;
    lo = {mu_lo, m_lo, u_lo, nullptr, nullptr, 1.0, 2e6, 1100.0, 1100.0, 0, classes, on_lo};
    up = {mu_up, m_up, u_up, nullptr, nullptr, 1.0, 3e6, 1100.0, 1100.0, 0, classes, on_up};
    out = {j_lo, j_up, h, i, c_lo, c_up};
  }
  void run() { mrxinterflux_proper(s, lo, up, out, error); }
};

// -2RT a b sqrt(M1 M2) sinh((mu1 - mu2)/2RT)
double sinh_flux(double t, double a, double b, double m1, double m2, double mu1, double mu2) {
  const double rt2 = 2.0 * kRgas * t;
  return -rt2 * a * b * std::sqrt(m1 * m2) * std::sinh((mu1 - mu2) / rt2);
}

TEST(InterfaceFlux, SideFluxesAndVelocityBalance) {
  Interface f;
  f.run();
  ASSERT_EQ(f.error, 0);
  // Interface u-fractions: each side holds one phase.
  EXPECT_DOUBLE_EQ(f.h[0], 0.6 / 0.9);
  EXPECT_DOUBLE_EQ(f.h[2], 0.1 / 0.9);
  EXPECT_DOUBLE_EQ(f.i[1], 0.15 / 0.95);
  const double v = f.out.velocity;
  ASSERT_NE(v, 0.0);
  const double* take_lo = v > 0.0 ? f.h : f.u_lo;
  const double* take_up = v > 0.0 ? f.u_up : f.i;
  double imbalance = 0.0;
  for (int k = 0; k < 3; ++k) {
    const double want_lo = sinh_flux(1100.0, 2e6, 1.0, f.pm[k], f.m_lo[k], f.mu_i[k], f.mu_lo[k]);
    const double want_up =
        sinh_flux(1100.0, 3e6, 1.0, f.m_up[k], f.pm[3 + k], f.mu_up[k], f.mu_i[k]);
    EXPECT_NEAR(f.j_lo[k] + v * take_lo[k], want_lo, 1e-9 * std::abs(want_lo)) << k;
    EXPECT_NEAR(f.j_up[k] + v * take_up[k], want_up, 1e-9 * std::abs(want_up)) << k;
    // Phase 1 counts +1, phase 2 -1.
    imbalance += (f.j_lo[k] - f.j_up[k]) * (f.w[k] - f.w[3 + k]);
  }
  // The velocity carries exactly the weighted imbalance of the side fluxes.
  double scale = 0.0;
  for (int k = 0; k < 3; ++k) scale += std::abs(f.j_lo[k]) + std::abs(f.j_up[k]);
  EXPECT_NEAR(imbalance, 0.0, 1e-9 * scale);
  EXPECT_DOUBLE_EQ(f.out.lower_net, f.j_lo[0] + f.j_lo[1]);
  EXPECT_DOUBLE_EQ(f.out.upper_net, f.j_up[0] + f.j_up[1]);
}

TEST(InterfaceFlux, ParaequilibriumEqualizesTheSubstitutionalSides) {
  Interface f;
  f.s.paraequilibrium = 1;
  f.run();
  ASSERT_EQ(f.error, 0);
  for (int k = 0; k < 2; ++k) {
    EXPECT_DOUBLE_EQ(f.h[k], f.i[k]) << k;
    EXPECT_DOUBLE_EQ(f.h[k], ((k == 0 ? 0.6 : 0.3) / 0.9 + (k == 0 ? 0.8 : 0.15) / 0.95) / 2.0)
        << k;
  }
  // Substitutional elements move only with the interface.
  const double v = f.out.velocity;
  const double* take_lo = v > 0.0 ? f.h : f.u_lo;
  const double* take_up = v > 0.0 ? f.u_up : f.i;
  for (int k = 0; k < 2; ++k) {
    EXPECT_DOUBLE_EQ(f.j_lo[k], -v * take_lo[k]) << k;
    EXPECT_DOUBLE_EQ(f.j_up[k], -v * take_up[k]) << k;
  }
  const double want_c = sinh_flux(1100.0, 2e6, 1.0, f.pm[2], f.m_lo[2], f.mu_i[2], f.mu_lo[2]);
  EXPECT_NEAR(f.j_lo[2] + v * take_lo[2], want_c, 1e-9 * std::abs(want_c));
}

TEST(InterfaceFlux, Failures) {
  const i64 unit = 3481;
  const i64 saved = output_unit();
  set_output_unit(unit);
  struct Case {
    const char* name;
    void (*setup)(Interface&);
    const char* message;
  };
  const Case cases[] = {
      {"zero area", [](Interface& f) { f.up.area = 0.0; }, " Surface area is zero"},
      {"no velocity weights",
       [](Interface& f) {
         for (double& x : f.w) x = 0.0;
       },
       " ERROR. INTERFACIAL VELOCITY IS INFINITY"},
      {"two elements with H = U",
       [](Interface& f) {
         f.s.n = 2;
         f.subst[1] = 1;
         // Rows of two: phase 1 (0.6, 0.4), phase 2 (0.6, 0.4), upper volume 0.6.
         f.x[0] = 0.6, f.x[1] = 0.4, f.x[2] = 0.6, f.x[3] = 0.4;
         f.u_up[0] = 0.6;
         f.u_lo[0] = 0.5;
       },
       " INTERFACE VELOCITY IS INFINITY"},
  };
  for (const Case& cs : cases) {
    UnitCapture capture(unit);
    Interface f;
    cs.setup(f);
    f.run();
    EXPECT_EQ(f.error, 1) << cs.name;
    EXPECT_TRUE(has(capture.text(), cs.message)) << cs.name << ": " << capture.text();
  }
  set_output_unit(saved);
}

// The record reader: the same interface laid out as records, a lower
// volume with midpoint 0.5 um, faces at 1 and 2 um, the upper volume at
// 2.5 um and the interface a quarter of the way up, at 1.25 um. Without a
// temperature function every temperature is the default 273.15 K.
class InterfaceRecords : public ::testing::Test {
 protected:
  static constexpr double kT0 = 273.15;
  void SetUp() override {
    Ws iw = g_.iw;
    const i64 sys = g_.s.system;
    iw[sys + hsys::kPairs.word] = 2;
    iw[sys + hsys::kSubstitutional.word] = ints({1, 1, 0});
    iw[sys + hsys::kLatticeFixed.word] = 1;
    iw[g_.s.function + hfunc::kFunction.word] = 5;
    iw[g_.s.function + hfunc::kMobilityFlags.word] = 1;
    iw[g_.s.function + hfunc::kMobilityFlags.word + 1] = 1;
    v_ = g_.chain_of(g_.s.cell, {1, -1, 2});
    const i64 lo = v_[0], rec = v_[1], up = v_[2];
    storr(lo + hvol::kMidpoint.word, iw, 0.5e-6);
    storr(up + hvol::kMidpoint.word, iw, 2.5e-6);
    iw[lo + hvol::kPotentials.word] = reals(f_.mu_lo, 3);
    iw[lo + hvol::kMobilities.word] = reals(f_.m_lo, 3);
    iw[lo + hvol::kUFractions.word] = reals(f_.u_lo, 3);
    iw[up + hvol::kPotentials.word] = reals(f_.mu_up, 3);
    iw[up + hvol::kMobilities.word] = reals(f_.m_up, 3);
    iw[up + hvol::kUFractions.word] = reals(f_.u_up, 3);
    iw[rec + hvol::kPotentials.word] = reals(f_.mu_i, 3);
    iw[rec + hvol::kInterfaceData.word] = reals(f_.w, 6);
    iw[rec + hvol::kInterfacePhaseX.word] = reals(f_.x, 6);
    iw[rec + hvol::kInterfaceFractions.word] = reals(f_.f, 2);
    iw[rec + hvol::kInterfaceMobilities.word] = reals(f_.pm, 6);
    iw[rec + hvol::kInterfaceUFractions.word] = reals(std::vector<double>(6, -1.0).data(), 6);
    // The upper face is listed first: the reader picks them by their volumes.
    iw[rec + hvol::kFaces.word] = ints({face(rec, up, 2e-6, 1.0), face(lo, rec, 1e-6, 1.0)});
    region_ = subregion(1, {1, 0}, 0.25);
    iw[region_ + hsubregion::kNext.word] = subregion(2, {0, 1}, 0.0);
    iw[g_.s.cell_grid + hcellgrid::kFirstSubregion.word] = region_;
  }
  i64 ints(const std::vector<i64>& v) {
    const i64 a = g_.take(static_cast<i64>(v.size()));
    for (std::size_t i = 0; i < v.size(); ++i) g_.iw[a + static_cast<i64>(i)] = v[i];
    return a;
  }
  i64 reals(const double* v, i64 count) {
    const i64 a = g_.take(count);
    for (i64 i = 0; i < count; ++i) storr(a + i, g_.iw, v[i]);
    return a;
  }
  i64 face(i64 lower, i64 upper, double z, double area) {
    const i64 f = g_.take(hface::kWords);
    g_.iw[f + hface::kLower.word] = lower;
    g_.iw[f + hface::kUpper.word] = upper;
    storr(f + hface::kFactorB.word, g_.iw, area);
    const i64 point = g_.take(hgridpt::kWords);
    storr(point + hgridpt::kCoordinate.word, g_.iw, z);
    g_.iw[f + hface::kGridPoints.word] = ints({point, 0});
    return f;
  }
  i64 subregion(i64 number, const std::vector<i64>& present, double theta) {
    const i64 e = g_.take(hsubregion::kWords);
    g_.iw[e + hsubregion::kNumber.word] = number;
    g_.iw[e + hsubregion::kPhasesPresent.word] = ints(present);
    g_.iw[e + hsubregion::kElementClasses.word] = ints({0, 0, 0});
    storr(e + hsubregion::kUpperShare.word, g_.iw, theta);
    return e;
  }
  i64 run() {
    mrxinterflux(g_.s.root, g_.s.cell, v_[1], error_, g_.iw, Ws(), Ws(), Ws(), j_lo_, j_up_, c_lo_,
                 c_up_, net_lo_, net_up_, nullptr);
    return error_;
  }

  GridFixture g_{3};
  Interface f_;
  std::vector<i64> v_;
  i64 region_ = 0;
  i64 error_ = 0;
  double j_lo_[3] = {}, j_up_[3] = {}, c_lo_[3] = {}, c_up_[3] = {};
  double net_lo_ = 0.0, net_up_ = 0.0;
};

TEST_F(InterfaceRecords, ReadsGeometryAndTemperaturesFromTheRecords) {
  ASSERT_EQ(run(), 0);
  // The same balance with the distances worked out from the layout.
  f_.s.t = kT0;
  f_.lo.t_face = f_.lo.t_mid = f_.up.t_face = f_.up.t_mid = kT0;
  f_.lo.distance = 1.0 / 0.75e-6;
  f_.up.distance = 1.0 / 1.25e-6;
  f_.run();
  ASSERT_EQ(f_.error, 0);
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(j_lo_[k], f_.j_lo[k], 1e-12 * std::abs(f_.j_lo[k])) << k;
    EXPECT_NEAR(j_up_[k], f_.j_up[k], 1e-12 * std::abs(f_.j_up[k])) << k;
  }
  EXPECT_NEAR(net_lo_, f_.out.lower_net, 1e-12 * std::abs(f_.out.lower_net));
  EXPECT_NEAR(net_up_, f_.out.upper_net, 1e-12 * std::abs(f_.out.upper_net));
  // The interface u-fractions are kept in the interface record.
  const i64 sides = g_.iw[v_[1] + hvol::kInterfaceUFractions.word];
  for (int k = 0; k < 3; ++k) {
    EXPECT_DOUBLE_EQ(loadr(sides + k, g_.iw), f_.h[k]) << k;
    EXPECT_DOUBLE_EQ(loadr(sides + 3 + k, g_.iw), f_.i[k]) << k;
  }
}

TEST_F(InterfaceRecords, InterfaceOnAMidpointOrWithoutItsRegionIsAnError) {
  storr(region_ + hsubregion::kUpperShare.word, g_.iw, -0.5);  // at 0.5 um
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(loadr(g_.iw[v_[1] + hvol::kInterfaceUFractions.word], g_.iw), -1.0);
  error_ = 0;
  storr(region_ + hsubregion::kUpperShare.word, g_.iw, 0.25);
  g_.iw[v_[2] + hvol::kRegion.word] = 7;
  UnitCapture capture(output_unit());
  EXPECT_EQ(run(), 1);
  EXPECT_TRUE(has(capture.text(), "WITHOUT REGIONS AND FACES")) << capture.text();
}

}  // namespace
}  // namespace vn::testing
