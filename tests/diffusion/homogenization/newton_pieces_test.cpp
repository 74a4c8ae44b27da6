// The pieces of the Newton iteration of a step and of its finite-difference
// columns, against values worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "diffusion/homogenization/grid_fixture.hpp"
#include "diffusion/homogenization/homogenization.hpp"

namespace vn::testing {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// a is the present change of the perturbed element, g its gain and s its amount; want is the
// perturbed change.
struct PerturbationCase {
  const char* what;
  double a, g, s;
  bool directional;
  double want;
};

// c = 0.001 and b = 0.01 throughout: e = 0.001 s + 0.001, h = 0.01 s + 0.001.
TEST(JacobianPerturbation, FollowsTheFallbackAndDirectionalRules) {
  // With s = 1, e is 0.002 and h is 0.011. A gain of 0.11 against a = 0.1 gives a half-way move of
  // only 0.005, so h is used: 0.111. A gain of 0.5 gives the midpoint 0.3. In the last row h is
  // 0.0015, and moving down from -0.05 would pass -s and leave a negative amount, so the move is
  // upwards to -0.0485. In the third row the usual -0.009 lies only 0.0005 from a, too close for a
  // difference quotient, so 0.011 is taken.
  const PerturbationCase cases[] = {
      {"fallback asked for", 0.5, 0.7, 1.0, false, -0.009},
      {"|a| below e takes the fallback", 0.001, 0.7, 1.0, true, -0.009},
      {"fallback next to a moves up", -0.0085, 0.7, 1.0, false, 0.011},
      {"gain just above: at least h", 0.1, 0.11, 1.0, true, 0.111},
      {"gain far above: half way", 0.1, 0.5, 1.0, true, 0.3},
      {"gain just below: at least h", 0.1, 0.095, 1.0, true, 0.089},
      {"gain far below: half way", 0.1, -0.3, 1.0, true, -0.1},
      {"non-positive, small move down", -0.1, -0.102, 1.0, true, -0.111},
      {"non-positive, beyond -s: up by h", -0.05, -0.06, 0.05, true, -0.0485},
  };
  for (const auto& t : cases) {
    // Element 0 has values unlike those under test. It must come out as its own 0.25, which shows
    // that only the element of the given zero-based index is perturbed.
    const std::vector<double> dn = {0.25, t.a}, gain = {9.0, t.g}, moles = {3.0, t.s};
    std::vector<double> out(2, 0.0);
    i64 error = 0;
    mrxnjakob3_2(2, 1, out.data(), dn.data(), gain.data(), moles.data(), 0.001, 0.01, t.directional,
                 error);
    EXPECT_EQ(error, 0) << t.what;
    EXPECT_DOUBLE_EQ(out[0], 0.25) << t.what;
    EXPECT_NEAR(out[1], t.want, 1e-15) << t.what;
  }
}

TEST(JacobianPerturbation, NonFiniteResultIsAnError) {
  // In the directional rule the gain enters the result, so a NaN there reaches the perturbed
  // change and has to be reported through error.
  const std::vector<double> dn = {0.1}, gain = {kNaN}, moles = {1.0};
  std::vector<double> out(1);
  i64 error = 0;
  mrxnjakob3_2(1, 0, out.data(), dn.data(), gain.data(), moles.data(), 0.001, 0.01, true, error);
  EXPECT_EQ(error, 1);
}

TEST(JacobianFaceAmounts, TimeWeightingAndTransferToBothVolumes) {
  const std::vector<double> old_flux = {2.0, -4.0}, new_flux = {6.0, 8.0};
  struct Case {
    double theta;
    std::vector<double> want;  // the amount moved, dt = 0.5
  };
  // The amount is dt ((1 - theta) old + theta new). For theta = 0.5 the first element gives 0.5 (1
  // + 3) = 2 and the second 0.5 (-2 + 4) = 1. All values are exact in binary, so the vectors can
  // be compared for equality.
  const Case cases[] = {{0.0, {1.0, -2.0}}, {1.0, {3.0, 4.0}}, {0.5, {2.0, 1.0}}};
  for (const auto& t : cases) {
    std::vector<double> c(2);
    mrxnjakob3_3(2, c.data(), t.theta, 0.5, old_flux.data(), new_flux.data());
    EXPECT_EQ(c, t.want) << "theta " << t.theta;
    std::vector<double> acc = {10.0, 20.0, 30.0, 40.0};
    // dt comes before theta here, the reverse of mrxnjakob3_3. The accumulator holds the lower
    // volume's elements first and then the upper one's: what the first half loses the second
    // gains, so the sum of each element is kept.
    mrxnjakob3_4(2, 0.5, t.theta, old_flux.data(), new_flux.data(), acc.data());
    EXPECT_EQ(acc, (std::vector<double>{10.0 - t.want[0], 20.0 - t.want[1], 30.0 + t.want[0],
                                        40.0 + t.want[1]}))
        << "theta " << t.theta;
  }
}

TEST(NewtonConvergence, LimitIsTenthOfAccuracyTimesScaledAmount) {
  // Limit for element 2: 0.1 * 0.5 * (2 + 10 * 0.01) = 0.105.
  const std::vector<double> moles = {1.0, 2.0}, dn = {0.0, 0.0};
  struct Case {
    double residual;
    bool start, want;
  };
  // The residuals lie just on either side of 0.105. The last case has no residual but starts from
  // false and must stay false: the call can clear the flag but not set it, so one flag can be
  // carried over many volumes.
  const Case cases[] = {{0.104, true, true}, {0.106, true, false}, {0.0, false, false}};
  for (const auto& t : cases) {
    const std::vector<double> f = {0.0, t.residual};
    bool converged = t.start;
    mrxchconv(2, 10.0, moles.data(), f.data(), dn.data(), 0.01, 0.5, converged);
    EXPECT_EQ(converged, t.want) << t.residual;
  }
}

TEST(NewtonMeasure, SmoothMeasureAndWeightedResidual) {
  // Scale (N + n_tot tol) 0.1 A = 0.1: x = 10 |e|. x = 0.5 gives sigma = 1/2,
  // x = 3 gives sigma = (atan(5 pi) + pi/2) / pi.
  const std::vector<double> moles = {1.0, 1.0, 1.0}, dn = {0.0, 0.0, 0.0};
  const std::vector<double> f = {0.05, -0.3, 0.0}, w = {2.0, 4.0, 1.0};
  std::vector<double> r(3);
  // Starts at 1 to show that the call adds to the measure instead of overwriting it.
  double measure = 1.0;
  mrxdtsolve_1(3, 0.0, moles.data(), f.data(), dn.data(), w.data(), 0.01, 1.0, r.data(), measure);
  const double pi = std::acos(-1.0);
  const double sigma3 = (std::atan(5.0 * pi) + pi / 2.0) / pi;
  // Each element adds (x sigma)^2: 0.25 x 0.25 = 0.0625 for x = 0.5, 9 sigma^2 for x = 3, and
  // nothing for the element without a residual.
  EXPECT_NEAR(measure, 1.0 + 0.0625 + 9.0 * sigma3 * sigma3, 1e-12);
  // The weighted residual is w (dN - f), so its sign is opposite to that of f: 2 x (0 - 0.05) =
  // -0.1.
  EXPECT_NEAR(r[0], -0.1, 1e-15);
  EXPECT_NEAR(r[1], 1.2, 1e-15);
  EXPECT_EQ(r[2], 0.0);
}

TEST(NewtonUpdate, WeightsUpdateAndNonFiniteStop) {
  const std::vector<double> moles = {1.0, 3.0};
  std::vector<double> w(2);
  // The weight is 1 / (dt (N + total x tol)): 1 / (0.5 x 2) = 1 and 1 / (0.5 x 4) = 0.5.
  mrxdtsolve_3(2, 100.0, moles.data(), 0.01, 0.5, w.data());
  EXPECT_DOUBLE_EQ(w[0], 1.0);
  EXPECT_DOUBLE_EQ(w[1], 0.5);

  std::vector<double> dn = {0.5, 0.5};
  const std::vector<double> delta = {2.0, -1.0};
  i64 error = 0;
  // The solved delta is relative to the amount N, so the change grows by factor x delta x N: 0.5 +
  // 0.25 x 2 x 1 = 1 and 0.5 - 0.25 x 1 x 3 = -0.25.
  mrxdtsolve_2(2, 0.25, moles.data(), delta.data(), dn.data(), error);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(dn, (std::vector<double>{1.0, -0.25}));

  // The NaN is in the first element; the finite second one must not be applied either, so dn keeps
  // the values of the update before.
  const std::vector<double> bad = {kNaN, 1.0};
  mrxdtsolve_2(2, 1.0, moles.data(), bad.data(), dn.data(), error);
  EXPECT_EQ(error, 1);
  EXPECT_EQ(dn, (std::vector<double>{1.0, -0.25}));
}

TEST(NewtonLineSearch, ThirdFactorIsTheParabolaMinimumWithinBounds) {
  auto parabola = [](double m) { return [m](double l) { return (l - m) * (l - m); }; };
  struct Case {
    const char* what;
    double f0, f_half, f1, want;
  };
  const auto p3 = parabola(0.3), p2 = parabola(2.0), pm = parabola(-1.0);
  // The trial factors are 0, 1/2 and 1. For the first row the values 0.09, 0.04 and 0.49 give back
  // the minimum 0.3. A minimum outside 0.1 to 1 is moved to the nearer bound. Without a minimum
  // the trend decides: 1, 3, 2 ends higher than it began and gives the tiny step 0.01, while a
  // straight fall gives the full step, as does a value that is not finite.
  const Case cases[] = {
      {"minimum inside", p3(0.0), p3(0.5), p3(1.0), 0.3},
      {"minimum beyond 1", p2(0.0), p2(0.5), p2(1.0), 1.0},
      {"minimum below 0.1", pm(0.0), pm(0.5), pm(1.0), 0.1},
      {"opens down, rises", 1.0, 3.0, 2.0, 0.01},
      {"straight, falling", 3.0, 2.0, 1.0, 1.0},
      {"not finite", 1.0, kNaN, 1.0, 1.0},
  };
  for (const auto& t : cases)
    EXPECT_NEAR(newton_third_trial_factor(t.f0, t.f_half, t.f1), t.want, 1e-12) << t.what;
}

}  // namespace
}  // namespace vn::testing

namespace vn::testing {
namespace {

// Three volumes, the last in another region; each volume's arrays hold
// values of its own (volume i: 10 i + element).
struct SharingCells {
  static constexpr double kTol = 1e-6;
  SharingCells() {
    storr(g.s.grid + hgrid::kRelativeTolerance.word, g.iw, kTol);
    v = g.chain_of(g.s.cell, {1, 1, 2});
    for (std::size_t i = 0; i < v.size(); ++i) {
      const double own = 10.0 * static_cast<double>(i);
      g.iw[v[i] + hvol::kMoleFractions.word] = reals({0.5, 0.5});
      // Each array gets storage of its own, though the five of one volume hold equal values, such
      // as 11 and 12 in volume 1. A copy from the volume before is thus visible array by array.
      for (const auto word : kShared) g.iw[v[i] + word.word] = reals({own + 1.0, own + 2.0});
    }
  }
  i64 reals(const std::vector<double>& x) {
    const i64 at = g.take(static_cast<i64>(x.size()));
    for (std::size_t i = 0; i < x.size(); ++i) storr(at + static_cast<i64>(i), g.iw, x[i]);
    return at;
  }
  std::vector<double> array(std::size_t volume, IntWord<HomVolumeRecord> word) {
    const i64 at = g.iw[v[volume] + word.word];
    return {loadr(at, g.iw), loadr(at + 1, g.iw)};
  }
  void set_x(std::size_t volume, double x0) {
    const i64 at = g.iw[v[volume] + hvol::kMoleFractions.word];
    storr(at, g.iw, x0);
    // The fractions keep the sum 1, so both elements differ from the neighbour by the same amount.
    storr(at + 1, g.iw, 1.0 - x0);
  }
  // The order matters to the test below: the first three are shared in every run, the last two
  // only in a thermal one.
  static constexpr IntWord<HomVolumeRecord> kShared[] = {hvol::kUFractions, hvol::kPotentials,
                                                         hvol::kMobilities, hvol::kPotentialSlopes,
                                                         hvol::kTransportHeats};

  GridFixture g{2};
  std::vector<i64> v;
};

TEST(PropertySharing, CopiesFromAnAlikePreviousVolumeOfTheSameRegion) {
  // Limit (x_a + x_b) 1000 tol: 1e-3 on each element.
  struct Case {
    const char* what;
    std::size_t volume;
    double x0;
    bool thermal, shared;
  };
  // Against 0.5 in the volume before, 0.5009 is 0.0009 away and is shared, while 0.5011 is 0.0011
  // away and is not. The first volume has no predecessor, and the third matches in composition but
  // lies in region 2.
  const Case cases[] = {
      {"alike", 1, 0.5, false, true},
      {"within the limit", 1, 0.5009, false, true},
      {"beyond the limit", 1, 0.5011, false, false},
      {"first volume", 0, 0.5, false, false},
      {"another region", 2, 0.5, false, false},
      {"thermal run", 1, 0.5, true, true},
  };
  for (const auto& c : cases) {
    SharingCells cells;
    cells.g.iw[cells.g.s.root + hroot::kNonIsothermal.word] = c.thermal ? 1 : 0;
    cells.set_x(c.volume, c.x0);
    // Read before the call, which may overwrite it. One array is enough, since all five of a
    // volume start with the same values.
    const std::vector<double> own = cells.array(c.volume, hvol::kPotentials);
    EXPECT_EQ(mrxdtsolve_6(cells.g.s.root, cells.v[c.volume], cells.g.iw), c.shared) << c.what;
    for (std::size_t w = 0; w < 5; ++w) {
      const auto word = SharingCells::kShared[w];
      const bool copied = c.shared && (w < 3 || c.thermal);
      // The neighbour is read only when a copy is expected, so volume - 1 is not evaluated for
      // volume 0, where the unsigned index would wrap.
      const std::vector<double> want =
          copied ? cells.array(c.volume - 1, word) : std::vector<double>{own[0], own[1]};
      EXPECT_EQ(cells.array(c.volume, word), want) << c.what << ", array " << w;
    }
  }
}

}  // namespace
}  // namespace vn::testing
