// Equilibrium aspect ratios: the table sizes, the search bounds, the snap
// and the bounded retry of the search, the closed-form cuboid, and a needle
// class's search against a brute-force scan of the same energy.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>

#include "precipitation/core/aspect_ratio.hpp"
#include "precipitation/core/misfit_strain_energy.hpp"
#include "precipitation/core/shape.hpp"
#include "precipitation/numerics/numerics_errors.hpp"
#include "shape_fixture.hpp"
#include "support/error_state.hpp"

namespace vn::testing {
namespace {

constexpr double kPi = std::numbers::pi;

// A bulk class of the given shape with misfit energy on, Al-like cubic
// constants, the host's misfit tensor diag(d1, d2, d3), interfacial energy
// sigma and size classes of representative radius r (spheres' volume
// factor).
void shaped_class(OneClassSetup& s, i64 shape, double d1, double d2, double d3, double sigma,
                  double r) {
  const ClassView k = s.klass();
  k[pclass::kShape] = shape;
  k[pclass::kMisfitEnergy] = 1;
  k[pclass::kMisfitTensor] = 1;
  k[nth(pclass::kMisfitStrain, 1)] = d1;
  k[nth(pclass::kMisfitStrain, 2)] = d2;
  k[nth(pclass::kMisfitStrain, 3)] = d3;
  k[pclass::kLinearMisfit] = d1;
  k[pclass::kVolumeFactor] = 4 * kPi / 3;
  const TimeView t = s.time();
  t[ptime::kElasticC11] = 1.08e11;
  t[ptime::kElasticC12] = 6.1e10;
  t[ptime::kElasticC44] = 2.85e10;
  s.lpl()[pstate::kInterfacialEnergy] = sigma;
  for (std::size_t i = 0; i < s.sizes.size(); ++i) {
    s.size(i)[psize::kRadius] = r / double(i + 1);
    s.size(i)[psize::kUpper] = 1.2 * r / double(i + 1);
    s.size(i)[psize::kLower] = 0.8 * r / double(i + 1);
    s.size(i)[psize::kParticles] = 1.0;
  }
  setshpf(s.root, s.w);
}

TEST(AspectRatioTables, PointCountsSnapAndBounds) {
  EXPECT_EQ(calcnint(4.3, 1.2), 7);
  EXPECT_EQ(calcnint(1.5, 1.0), 3);
  EXPECT_EQ(calcnint(71.0, 1.0), 99);
  EXPECT_EQ(calcnint(1.005, 1.0), 2);
  EXPECT_EQ(snap_aspect_ratio(1.004), 1.0);
  EXPECT_EQ(snap_aspect_ratio(49.996), 50.0);
  EXPECT_EQ(snap_aspect_ratio(1.006), 1.006);

  OneClassSetup s(2);
  EXPECT_EQ(calcpmax(s.sizes[0], s.w), 50.0);  // no larger class, no earlier record
  s.size(0)[psize::kUpperAspectRatio] = 0.8;   // not computed: counts as absent
  EXPECT_EQ(calcpmax(s.sizes[1], s.w), 50.0);
  s.size(0)[psize::kUpperAspectRatio] = 7.0;
  EXPECT_EQ(calcpmax(s.sizes[1], s.w), 7.0);
  // The same size class one record earlier had 3: at most 2 more now.
  s.size(1)[psize::kSource] = s.sizes[0];
  s.size(0)[psize::kUpperAspectRatio] = 3.0;
  EXPECT_EQ(calcpmax(s.sizes[1], s.w), 3.0);
  s.size(1)[psize::kSource] = 0;
  s.size(0)[psize::kSource] = s.sizes[1];
  s.size(1)[psize::kUpperAspectRatio] = 3.0;
  EXPECT_EQ(calcpmax(s.sizes[0], s.w), 5.0);
}

TEST(AspectRatioTables, CuboidClosedForm) {
  // Without misfit the interfacial term alone: eta* just below 1, taken as 1.
  elastcon.c44 = 2.85e10;
  elastfac.sphere = 2.0;
  elastfac.cube = 1.8;
  double eta = 0, energy = 0;
  findpmn2(1e-24, 0.0, 0.1, eta, energy);
  EXPECT_DOUBLE_EQ(eta, 2.7937 / 2.794);
  // No interfacial energy: the closed form would divide by zero; the
  // elastic term alone is linear in eta, its minimum at an end.
  findpmn2(1e-24, 0.01, 0.0, eta, energy);
  EXPECT_DOUBLE_EQ(eta, std::sqrt(2.0));  // the cube's factor is the lower
  elastfac.cube = 2.2;
  findpmn2(1e-24, 0.01, 0.0, eta, energy);
  EXPECT_EQ(eta, 1.0);
  EXPECT_DOUBLE_EQ(energy, 2.85e10 * 1e-24 * 1e-4 * 2.0);
  elastfac.cube = 1.8;

  OneClassSetup s(2);
  shaped_class(s, 3, 0.02, 0.02, 0.02, 0.02, 5e-9);
  // The misfit from the molar volumes: delta = 0.02.
  s.klass()[pclass::kMisfitTensor] = 0;
  s.time()[ptime::kMatrixVolume] = 1e-5;
  s.lpl()[pstate::kMolarVolume] = 1e-5 * std::pow(1.02, 3);
  upintasp(s.root, s.state, s.w);
  const double v = 4 * kPi / 3 * std::pow(5e-9, 3);
  const double area = 4 * kPi * std::pow(3 * v / (4 * kPi), 2.0 / 3.0);
  const double w = 2.85e10 * v * 0.02 * 0.02;
  const double h = (elastfac.cube - elastfac.sphere) / 0.38;
  const double expected = std::max(1.0, std::min(std::sqrt(2.0), (2.7937 * area * 0.02 - w * h) / (2.794 * area * 0.02)));
  EXPECT_GT(expected, 1.0);
  EXPECT_LE(expected, std::sqrt(2.0));
  EXPECT_NEAR(s.size(0)[psize::kAspectRatio], expected, 1e-12);
  EXPECT_EQ(double(s.size(0)[psize::kAspectRatio]), double(s.size(0)[psize::kUpperAspectRatio]));
  EXPECT_GE(double(s.size(1)[psize::kAspectRatio]), 1.0);
  EXPECT_LE(double(s.size(1)[psize::kAspectRatio]), std::sqrt(2.0));
  EXPECT_NEAR(s.lpl()[pstate::kMeanAspectRatio], 0.5 * (double(s.size(0)[psize::kAspectRatio]) + double(s.size(1)[psize::kAspectRatio])), 1e-12);
}

TEST(AspectRatioTables, NeedleSearchMatchesABruteForceScan) {
  // In-plane misfit favours needles; the interfacial energy holds them back.
  OneClassSetup s(1);
  const double r = std::cbrt(3e-24 / (4 * kPi));  // volume 1e-24 m3
  shaped_class(s, 1, 0.01, 0.01, 0.0, 0.003, r);
  calcstrn(s.state, s.w);
  calptasp(s.root, s.sizes[0], s.w);
  const double searched = s.size(0)[psize::kAspectRatio];

  particle.volume = 1e-24;
  ellisoid.code = 1;
  shape_energy.interfacial_energy = 0.003;
  double best = 1.0, low = 1.0, high = 12.0, step = 0.25;
  for (int level = 0; level < 3; ++level) {
    double best_energy = 1e300;
    for (double a = low; a <= high + 1e-12; a += step) {
      const double e = tengwasp(a);
      if (e < best_energy) { best_energy = e; best = a; }
    }
    low = std::max(1.0, best - step);
    high = best + step;
    step /= 25.0;
  }
  EXPECT_GT(best, 1.5);
  EXPECT_LT(best, 11.0);
  // The search stops at its tolerance 0.001 |x| + 0.001 (the scan's grid
  // is ten times finer).
  EXPECT_NEAR(searched, best, 0.001 * best + 0.001);
}

TEST(AspectRatioTables, RepeatedSearchesAtTheBoundEndWithAnError) {
  // A search confined to aspect ratios of 95 to 100 always ends at 90 or
  // more: the repeats are bounded and end with an error.
  elastcon.c11 = 1.08e11;
  elastcon.c12 = 6.1e10;
  elastcon.c44 = 2.85e10;
  strain.tensor.fill(0.0);
  strain.tensor[8] = 0.01;  // e33
  shape_energy.interfacial_energy = 0.0;
  ellisoid.code = 2;
  reserr();
  double alpha = 0.0;
  getellsz(1e-24, 100.0, 95.0, alpha);
  EXPECT_GE(alpha, 90.0);
  EXPECT_TRUE(error_pending());
  reserr();
}

TEST(AspectRatioTables, TableRestartsAreBounded) {
  // With a size-independent interfacial energy, every table point at which
  // the shape comes out spherical restarts the table from that volume. A
  // shape code without a search gives 1 at every point, so the restarts
  // would never end: after a hundred the table stops with an error, its
  // lowest volume moved up towards V1 but still below it.
  OneClassSetup s(1);
  const double v1 = 1e-24;
  double vn = 1e-26;
  const i64 n = calcnint(3.0, 1.0);
  std::array<double, 100> x{}, y{};
  reserr();
  prepspln(s.root, s.state, s.klass().address(), 3, 3.0, 1.0, v1, vn, n, y.data(), x.data(), s.w);
  EXPECT_TRUE(error_pending());
  EXPECT_EQ(fel1.code, kNumericsArgumentError);
  EXPECT_GT(vn, 1e-26);
  EXPECT_LT(vn, v1);
  EXPECT_EQ(double(s.klass()[pclass::kSphericalVolumeLimit]), vn);
  reserr();
}

TEST(AspectRatioTables, ShapeFactorOfASizeClass) {
  OneClassSetup s(3);
  const ClassView k = s.klass();
  k[pclass::kShape] = 1;
  const double alphas[] = {4.0, 0.0, 2.0};
  for (std::size_t i = 0; i < 3; ++i) {
    s.size(i)[psize::kAspectRatio] = alphas[i];
    s.size(i)[psize::kUpperAspectRatio] = 5.0;
    s.size(i)[psize::kRadius] = 4e-9 - 1e-9 * double(i);
  }
  // The missing middle value is interpolated in R between its neighbours.
  EXPECT_NEAR(calcshpf(s.sizes[1], 0, s.w), calcfasp(3.0, 1), 1e-14);
  EXPECT_NEAR(s.size(1)[psize::kAspectRatio], 3.0, 1e-14);
  EXPECT_NEAR(calcshpf(s.sizes[1], 1, s.w), calcfasp(5.0, 1), 1e-14);
  k[pclass::kSiteKind] = 2;
  EXPECT_EQ(calcshpf(s.sizes[0], 0, s.w), 1.0);
}

}  // namespace
}  // namespace vn::testing

namespace vn::testing {
namespace {

TEST(AspectRatioTables, TableOfVolumesForAClassOfThreeSizeClasses) {
  // Three needle size classes from 6 nm down to 2 nm: the ends are searched
  // directly, the rest read from the table; the ratios never rise as the
  // particles get smaller, and the class's mean is written.
  OneClassSetup s(3);
  shaped_class(s, 1, 0.01, 0.01, 0.0, 0.003, 6e-9);
  const ClassView k = s.klass();
  k[pclass::kEnergyOption] = 2;
  upintasp(s.root, s.state, s.w);
  ASSERT_FALSE(error_pending());
  // The largest class at its upper boundary: the search there, directly.
  const double v1 = 4 * kPi / 3 * std::pow(1.2 * 6e-9, 3);
  calcstrn(s.state, s.w);
  shape_energy.interfacial_energy = 0.003;
  EXPECT_NEAR(s.size(0)[psize::kUpperAspectRatio], calaspel(v1, 1, 50.0, 1.0), 1e-12);
  double previous = 1e9;
  for (std::size_t i = 0; i < 3; ++i) {
    const double at_u = s.size(i)[psize::kUpperAspectRatio];
    const double at_r = s.size(i)[psize::kAspectRatio];
    EXPECT_GE(at_r, 1.0);
    EXPECT_LE(at_u, previous + 1e-12) << i;
    EXPECT_LE(at_r, at_u + 1e-12) << i;
    previous = at_r;
  }
  // The middle class at R from the table agrees with a direct search there.
  const double vmid = 4 * kPi / 3 * std::pow(3e-9, 3);
  const double direct = calaspel(vmid, 1, 50.0, 1.0);
  EXPECT_NEAR(s.size(1)[psize::kAspectRatio], direct, 0.05 * direct);
  EXPECT_NEAR(s.lpl()[pstate::kMeanAspectRatio], calcavgp(s.state, s.w), 1e-15);
}

}  // namespace
}  // namespace vn::testing
