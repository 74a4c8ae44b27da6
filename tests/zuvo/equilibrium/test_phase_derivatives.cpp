// Partial derivatives of phase quantities per formula unit and of the
// normalising factors, against central differences of the values
// themselves, on TWO (A,B)1(B,VA)2 with interactions and T and P terms.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "zuvo/newton_fixture.hpp"

namespace vn::testing {
namespace {

// Sets derivative routines against differences of the values they belong to, all at one base point
// of T, P and site fractions. The fixture loads the phase and prepares the Newton state;
// by_fraction and by_tp then move the stored state, evaluate a callable on both sides and put the
// base point back. That restoring matters, because the loops call the derivative routines again on
// the same workspaces.
constexpr double kT = 900.0;
constexpr double kP = 1e5;
// Two sublattices, each summing to 1: 0.4 + 0.6 and 0.25 + 0.75. The order must match
// constituents_.
const std::vector<double> kY = {0.4, 0.6, 0.25, 0.75};

class PhaseDerivatives : public NewtonTest {
 protected:
  void SetUp() override {
    NewtonTest::SetUp();
    load(kPhasesTdb, "A B VA");
    condition("T", kT);
    condition("P", kP);
    phase_state("TWO", 1, 1.0, kY);
    prepare();
    loc_ = record("TWO");
    phase_ = phase_index("TWO");
    a_ = element("A");
    b_ = element("B");
    i64 va = 0;
    gsspa("VA", va, w);
    // Compressed order: sublattice and species of each fraction.
    constituents_ = {{1, species("A")}, {1, species("B")}, {2, species("B")}, {2, va}};
  }
  i64 species(const char* name) {
    i64 s = 0;
    gsspa(name, s, w);
    return s;
  }
  void set_y(const std::vector<double>& y) {
    i64 set = 1;
    gspyf(phase_, set, y.data(), w);
    // gspyf is given only w, so qtrany must follow to bring the record at loc_ in z into step.
    qtrany(loc_, z, w);
  }
  void set_tp(double t, double p) {
    const double tp[2] = {t, p};
    puttp(tp, w);
  }
  double value(i64 family, i64 component) {
    const i64 idx[4] = {phase_, 1, component, 0};
    double v = 0.0;
    qvapha(false, family, idx, v, z, w);
    // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that returns
    // a value.
    EXPECT_EQ(code(), 0) << message();
    return v;
  }
  double norm(i64 digit) {
    const i64 idx[4] = {phase_, 1, 0, 0};
    double v = 0.0;
    qvnorm(digit, idx, v, z, w);
    EXPECT_EQ(code(), 0) << message();
    return v;
  }
  // Central difference of f with fraction i moved by h.
  template <typename F>
  double by_fraction(i64 i, F f, double h = 1e-6) {
    // Only fraction i moves and the others are not rescaled, so the fractions count as
    // independent. For i = 3 the values are taken at 0.250001 and 0.249999.
    std::vector<double> y = kY;
    y[static_cast<std::size_t>(i - 1)] += h;
    set_y(y);
    const double up = f();
    // y already holds +h, so taking off 2h lands at -h.
    y[static_cast<std::size_t>(i - 1)] -= 2.0 * h;
    set_y(y);
    const double down = f();
    set_y(kY);
    return (up - down) / (2.0 * h);
  }
  template <typename F>
  double by_tp(i64 which, F f) {
    // T is stepped by 1e-3 and P by 100, a thousandth of kP; for T the divisor is 0.002.
    const double h = which == 1 ? 1e-3 : 100.0;
    set_tp(kT + (which == 1 ? h : 0.0), kP + (which == 2 ? h : 0.0));
    const double up = f();
    set_tp(kT - (which == 1 ? h : 0.0), kP - (which == 2 ? h : 0.0));
    const double down = f();
    set_tp(kT, kP);
    return (up - down) / (2.0 * h);
  }

  i64 loc_ = 0;
  i64 phase_ = 0;
  i64 a_ = 0;
  i64 b_ = 0;
  std::vector<std::pair<i64, i64>> constituents_;
};

TEST_F(PhaseDerivatives, ByFractionAgreeWithDifferences) {
  struct Family {
    i64 family;
    i64 component;
  };
  const Family families[] = {{1, 0},  {2, 0},  {3, 0},  {4, 0},  {5, 0},  {6, 0},
                             {10, 0}, {10, 1}, {11, 0}, {11, 1}, {12, 0}, {13, 0}};
  for (const Family& f : families) {
    // The second member only selects the element, 0 for A and 1 for B; it is not itself an index.
    const i64 component = f.component == 0 ? a_ : b_;
    for (i64 i = 1; i <= 4; ++i) {
      SCOPED_TRACE("family " + std::to_string(f.family) + " fraction " + std::to_string(i));
      const i64 idx[4] = {phase_, 1, component, 0};
      double d = 0.0;
      qvader(false, i, loc_, f.family, idx, constituents_[i - 1].first,
             constituents_[i - 1].second, d, z, w);
      ASSERT_EQ(code(), 0) << message();
      const double fd = by_fraction(i, [&] { return value(f.family, component); });
      // Relative above 1, absolute below: a difference of 2e4 allows 0.2, one of 0.01 allows 1e-5.
      EXPECT_NEAR(d, fd, 1e-5 * std::max(1.0, std::fabs(fd)));
    }
  }
  // Site fractions: 1 for the named constituent only.
  const i64 named[4] = {phase_, 1, 2, species("B")};
  for (i64 i = 1; i <= 4; ++i) {
    double d = -1.0;
    qvader(false, i, loc_, 0, named, constituents_[i - 1].first, constituents_[i - 1].second, d,
           z, w);
    // B also sits in sublattice 1 as fraction 2, which must give 0: the sublattice has to match as
    // well as the species.
    EXPECT_EQ(d, i == 3 ? 1.0 : 0.0) << i;
  }
}

TEST_F(PhaseDerivatives, ByTemperatureAndPressureAgreeWithDifferences) {
  const i64 idx[4] = {phase_, 1, 0, 0};
  for (i64 family = 1; family <= 6; ++family) {
    for (i64 which = 1; which <= 2; ++which) {
      SCOPED_TRACE("family " + std::to_string(family) + " which " + std::to_string(which));
      double d = 0.0;
      qtpder(false, which, family, idx, d, z, w);
      ASSERT_EQ(code(), 0) << message();
      const double fd = by_tp(which, [&] { return value(family, 0); });
      EXPECT_NEAR(d, fd, 1e-6 * std::max(1e-3, std::fabs(fd)));
    }
  }
  // The volume is not trivially zero here, nor its derivatives.
  double v = 0.0, dvdt = 0.0;
  // Zero derivatives would agree with zero differences in the loop above, so these lower bounds
  // show that it compared something.
  qtpder(false, 2, 3, idx, v, z, w);
  qtpder(false, 1, 2, idx, dvdt, z, w);
  EXPECT_GT(std::fabs(v), 1e-6);
  EXPECT_GT(std::fabs(dvdt), 1e-10);
  // Families without an entry.
  for (i64 family : {0, 7, 10, 20}) {
    // Starting from -1 shows that the 0 is written, not left over.
    double d = -1.0;
    qtpder(false, 1, family, idx, d, z, w);
    EXPECT_EQ(d, 0.0) << family;
  }
}

TEST_F(PhaseDerivatives, NormalisingFactorsAgreeWithDifferences) {
  const i64 idx[4] = {phase_, 1, 0, 0};
  for (i64 digit : {6, 7, 8}) {
    for (i64 i = 1; i <= 4; ++i) {
      SCOPED_TRACE("digit " + std::to_string(digit) + " fraction " + std::to_string(i));
      double d = 0.0;
      qnoder(i, loc_, digit, idx, constituents_[i - 1].first, constituents_[i - 1].second, d, z,
             w);
      ASSERT_EQ(code(), 0) << message();
      const double fd = by_fraction(i, [&] { return norm(digit); });
      EXPECT_NEAR(d, fd, 1e-6 * std::max(1e-3, std::fabs(fd)));
    }
  }
  for (i64 which = 1; which <= 2; ++which) {
    double d = 0.0;
    qnodtp(which, 8, idx, d, z, w);
    // The tolerance scales with d and has no floor, so a d of 0 would pass only against a
    // difference of exactly 0.
    EXPECT_NEAR(d, by_tp(which, [&] { return norm(8); }), 1e-6 * std::fabs(d)) << which;
  }
  for (i64 digit : {1, 5, 9}) {
    double d = -1.0;
    qnoder(1, loc_, digit, idx, 1, species("A"), d, z, w);
    EXPECT_EQ(d, 0.0) << digit;
    // Set again because qnoder has just left 0 here, which would hide a qnodtp that writes
    // nothing.
    d = -1.0;
    qnodtp(1, digit, idx, d, z, w);
    EXPECT_EQ(d, 0.0) << digit;
  }
}

}  // namespace
}  // namespace vn::testing
