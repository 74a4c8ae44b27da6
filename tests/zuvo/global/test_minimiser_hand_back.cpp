// The minimiser's result handed back to the current equilibrium: the
// potentials, a new composition set, the order of the sets, the
// element-potential solve, each phase recalculated alone, and the
// site-fraction check.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "common/test_helpers.hpp"
#include "cr_fe_ni_fixture.hpp"

namespace {
long long failing_record = 0;
std::vector<long long> iterated;
}  // namespace

namespace vn {

// Records which phase records are iterated; one can be made to fail.
void qphinvs(i64 loc, i64 mode, i64 recompute, Ws w, Ws g) {
  using Fn = void (*)(i64, i64, i64, Ws, Ws);
  static const Fn engine = testing::next_definition<Fn>("_ZN2vn7qphinvsElllNS_2WsES0_");
  if (iterated.empty() || iterated.back() != loc) iterated.push_back(loc);
  if (loc == failing_record) {
    st2err(1611, "QEQUIL", "TOO MANY ITERATIONS");
    return;
  }
  engine(loc, mode, recompute, w, g);
}

}  // namespace vn

namespace vn::testing {
namespace {

class HandBack : public CrFeNi {
 protected:
  void TearDown() override {
    failing_record = 0;
    iterated.clear();
    CrFeNi::TearDown();
  }
  i64 eq() const { return z[r3h::kCurrent]; }
  // Composition sets of the phase up to n, with their records.
  void sets(const std::string& name, i64 n) {
    while (nocs(phase_index(name), w) < n) {
      i64 set = 0;
      newcs(phase_index(name), set, w);
      ASSERT_EQ(code(), 0) << message();
    }
    qnewpb(eq(), z, w);
    ASSERT_EQ(code(), 0) << message();
  }
  std::vector<double> y(const std::string& name, i64 set) {
    std::vector<double> v(10, 0.0);
    i64 n = 0;
    gsphgy(phase_index(name), set, n, v.data(), w);
    EXPECT_EQ(code(), 0) << message();
    v.resize(static_cast<std::size_t>(n));
    return v;
  }
  double real(i64 loc, i64 word) { return loadr(loc + word, z); }
  i64 potential_record(i64 c) {
    for (i64 p = z[eq() + eqw::kPotentials]; p > 0; p = z[p]) {
      if (z[p + ptw::kKind] == 7 && z[p + ptw::kComponent] == c) return p;
    }
    return 0;
  }
};

TEST_F(HandBack, PotentialsGoToTheComponentsRecords) {
  const double mu[3] = {-1.5, -2.5, -3.5};
  rp3zur(mu, z, w);
  ASSERT_EQ(code(), 0) << message();
  for (i64 c = 1; c <= 3; ++c) EXPECT_EQ(real(potential_record(c), ptw::kValue), mu[c - 1]);

  // Without FE's record the others are stored all the same.
  const i64 fe = potential_record(2);
  storr(fe + ptw::kValue, z, 9.0);
  z[fe + ptw::kKind] = 99;
  const double again[3] = {-4.0, -5.0, -6.0};
  rp3zur(again, z, w);
  EXPECT_EQ(code(), 12345);
  EXPECT_EQ(message(), "POTENTIAL inconsistency");
  EXPECT_EQ(routine(), "RP3ZUR");
  EXPECT_EQ(real(potential_record(1), ptw::kValue), -4.0);
  EXPECT_EQ(real(potential_record(3), ptw::kValue), -6.0);
  EXPECT_EQ(real(fe, ptw::kValue), 9.0);
}

TEST_F(HandBack, ANewCompositionSetWithItsConstitution) {
  const i64 liquid = phase_index("LIQUID");
  const std::vector<double> given = {0.6, 0.3, 0.1};
  i64 set = 0;
  qbsncs(liquid, set, 0, 1, given.data(), z, w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(set, 2);
  EXPECT_EQ(nocs(liquid, w), 2);
  EXPECT_EQ(z[record("LIQUID", 1)], record("LIQUID", 2));
  EXPECT_EQ(y("LIQUID", 2), given);

  // With nine sets newcs refuses and nothing is created.
  sets("LIQUID", 9);
  i64 records = 0;
  for (i64 r = z[eq() + eqw::kPhases]; r > 0; r = z[r]) ++records;
  qbsncs(liquid, set, 0, 1, given.data(), z, w);
  EXPECT_NE(code(), 0);
  reserr();
  EXPECT_EQ(nocs(liquid, w), 9);
  i64 after = 0;
  for (i64 r = z[eq() + eqw::kPhases]; r > 0; r = z[r]) ++after;
  EXPECT_EQ(after, records);
}

TEST_F(HandBack, TheLinearSolve) {
  struct Case {
    i64 n;
    std::vector<double> a, b, x;
    i64 info;
  };
  // Rows of very different scale are equilibrated first.
  const std::vector<Case> cases = {
      {1, {4.0}, {2.0}, {0.5}, 0},
      {2, {0.0, 0.0, 0.0, 0.0}, {1.0, 1.0}, {0.0, 0.0}, 1},
      {2, {1e8, 1.0, 2e8, 3.0}, {5e8, 7.0}, {1.0, 2.0}, 0},
      {3, {1, 0, 1, 0, 3, 0, 0, 0, 1}, {1, 6, 3}, {1.0, 2.0, 2.0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    std::vector<double> a = c.a;
    std::vector<double> b = c.b;
    std::vector<double> x(static_cast<std::size_t>(c.n), -1.0);
    i64 info = -1;
    rx2x(c.n, a.data(), x.data(), b.data(), info);
    EXPECT_EQ(code(), 0);
    EXPECT_EQ(info, c.info);
    if (c.info != 0) continue;
    for (std::size_t i = 0; i < x.size(); ++i) EXPECT_NEAR(x[i], c.x[i], 1e-12) << i;
  }
  std::vector<double> big(81 * 81, 1.0);
  std::vector<double> rhs(81, 1.0);
  std::vector<double> x(81, -1.0);
  i64 info = 0;
  rx2x(81, big.data(), x.data(), rhs.data(), info);
  EXPECT_EQ(code(), 99999);
  EXPECT_EQ(message(), "To many components! Increase mnkomp @ RX2X @ ROPTIM");
  EXPECT_EQ(x[0], -1.0);
}

TEST_F(HandBack, SiteFractionsMadeUsable) {
  // CHK: (CR)(FE,NI)(CR,FE,NI).
  const i64 chk = phase_index("CHK");
  struct Case {
    std::vector<double> in;
    double ymin;
    std::vector<double> out;
  };
  const double r = 1.0 / 1.002;
  const std::vector<Case> cases = {
      // One constituent: exactly 1; 0.3, 0.3: scaled to 0.5, 0.5.
      {{0.2, 0.3, 0.3, 0.2, 0.3, 0.5}, 1e-3, {1.0, 0.5, 0.5, 0.2, 0.3, 0.5}},
      // A 0 raised to the bound before the sum: 0.001 + 1 + 0.001.
      {{1.0, 0.4, 0.6, 0.0, 1.0, 0.0}, 1e-3, {1.0, 0.4, 0.6, 1e-3 * r, r, 1e-3 * r}},
      // Within 1E-11 of 1 after the raising: left alone.
      {{1.0, 0.4, 0.6 + 5e-12, 0.5, 0.5, 0.0}, 0.0, {1.0, 0.4, 0.6 + 5e-12, 0.5, 0.5, 0.0}},
      // All 0 with the bound 0: stays 0.
      {{1.0, 0.0, 0.0, 0.0, 0.0, 0.0}, 0.0, {1.0, 0.0, 0.0, 0.0, 0.0, 0.0}},
  };
  for (const Case& c : cases) {
    std::vector<double> y = c.in;
    checkyf(chk, y.data(), c.ymin, w);
    EXPECT_EQ(code(), 0);
    for (std::size_t i = 0; i < y.size(); ++i) EXPECT_NEAR(y[i], c.out[i], 1e-15) << i;
    EXPECT_EQ(y[0], 1.0);
  }
  std::vector<double> untouched = {0.1, 0.2};
  checkyf(99, untouched.data(), 0.0, w);
  EXPECT_NE(code(), 0);
  EXPECT_EQ(untouched, (std::vector<double>{0.1, 0.2}));
}

class PhasesAlone : public Lens {
 protected:
  void TearDown() override {
    failing_record = 0;
    iterated.clear();
    Lens::TearDown();
  }
};

TEST_F(PhasesAlone, AFailingPhaseIsPassedOver) {
  ASSERT_EQ(compute(), 0) << message();
  const double rt = R * 1150.0;
  const double ka = std::exp(-(10000.0 - 10.0 * 1150.0) / rt);
  const double kb = std::exp(-(14000.0 - 10.0 * 1150.0) / rt);
  const double xs = (1.0 - ka) / (kb - ka);
  ASSERT_NEAR(value("X(SOLID,B)"), xs, 1e-6);
  // Both constitutions spoiled; LIQUID's iteration fails.
  start("SOLID", 1, value("NP(SOLID)"), {0.5, 0.5});
  start("LIQUID", 1, value("NP(LIQUID)"), {0.5, 0.5});
  failing_record = record("LIQUID");
  iterated.clear();
  qcsopt(z, w);
  EXPECT_EQ(code(), 0) << message();
  std::vector<long long> entered;
  for (i64 r = z[z[r3h::kCurrent] + eqw::kPhases]; r > 0; r = z[r]) entered.push_back(r);
  EXPECT_EQ(iterated, entered);
  EXPECT_NEAR(value("X(SOLID,B)"), xs, 1e-6);
  EXPECT_EQ(value("X(LIQUID,B)"), 0.5);
}

}  // namespace
}  // namespace vn::testing
