// The small mapping services: default initial equilibria of a two-axis
// diagram, the present phases as one text, the checks along an axis, the
// stable phase that a new phase replaces, and the copy of initial
// equilibria into another workspace.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/test_helpers.hpp"
#include "zuvo/stepmap/map_fixture.hpp"

namespace vn::testing {
namespace {

class MappingServices : public MapTest {
 protected:
  std::vector<i64> words() { return std::vector<i64>(z.data(), z.data() + kZuvoWords); }
};

TEST_F(MappingServices, DefaultInitialEquilibriaAtFourPoints) {
  axis_on(1, "T", 1500, 300, 2000, 10);
  axis_on(2, "X(NI)", 0.3, 0, 1, 0.01);
  qbadi(z, w);
  ASSERT_EQ(code(), 0) << message();
  struct Point {
    double t, x;
    i64 d1, d2;
  };
  // Point 2 lies on the pure-copper edge: whether it computes or is left
  // out, the others come in this order with their two directions each.
  const std::vector<Point> all = {
      {317, 0.01, 1, 2}, {1830, 0.0, 2, -1}, {385, 0.9, -2, 1}, {1830, 0.9, -1, -2}};
  const i64 n = list_count(2);
  ASSERT_TRUE(n == 8 || n == 6) << n;
  std::vector<Point> expected;
  for (const Point& p : all) {
    if (n == 6 && p.x == 0.0) continue;
    expected.push_back(p);
  }
  for (i64 k = 1; k <= n; ++k) {
    const Point& p = expected[static_cast<std::size_t>((k - 1) / 2)];
    i64 number = k;
    i64 position = 0;
    qstloa(2, number, position, z, w);
    ASSERT_GT(position, 0) << k;
    EXPECT_EQ(number, k % 2 == 1 ? p.d1 : p.d2) << k;
    EXPECT_NEAR(value("T"), p.t, 1e-9) << k;
    EXPECT_NEAR(value("X(NI)"), p.x, 1e-9) << k;
  }
}

TEST_F(MappingServices, DefaultDirectionsNeedTwoAxes) {
  axis_on(1, "T", 1500, 300, 2000, 10);
  qbadi(z, w);
  EXPECT_EQ(code(), 1404);
  EXPECT_NE(message().find("ADD WITH DEFAULT DIRECTION ALLOWED WITH 2 AXIS ONLY"), std::string::npos);
  reserr();
  EXPECT_EQ(list_count(2), 0);
  EXPECT_EQ(fresh(), "");
}

TEST_F(MappingServices, PresentPhasesAsOneText) {
  // At 1500 K and X(NI) = 0.3 FCC_A1 and LIQUID are both present.
  i64 count = 0;
  std::string text;
  qmbphases(count, text, z, w, 40);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(count, 2);
  ASSERT_EQ(text.size(), 40u);
  const std::string names = text.substr(0, text.find('\0'));
  EXPECT_TRUE(names == "LIQUID FCC_A1" || names == "FCC_A1 LIQUID") << names;
  // A short text keeps what fits.
  qmbphases(count, text, z, w, 4);
  EXPECT_EQ(text, names.substr(0, 4));
}

TEST_F(MappingServices, TwoSetsOfOnePhaseAndTheLimitOfTheAxisWatch) {
  // Four more composition sets of FCC_A1.
  const i64 fcc = phase_index("FCC_A1");
  for (i64 k = 2; k <= 5; ++k) {
    i64 set = k;
    newcs(fcc, set, w);
    ASSERT_EQ(code(), 0) << message();
  }
  qnewpb(eq(), z, w);
  ASSERT_EQ(code(), 0) << message();
  for (i64 r = z[eq() + eqw::kPhases]; r > 0; r = z[r]) z[r + zpw::kStatus] = 0;
  z[record("FCC_A1", 1) + zpw::kStatus] = 1;
  z[record("FCC_A1", 2) + zpw::kStatus] = 1;
  i64 count = 0;
  std::string text;
  qmbphases(count, text, z, w, 40);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(count, 2);
  EXPECT_EQ(text.substr(0, text.find('\0') + 1), std::string("FCC_A1 FCC_A1#2") + '\0');
  // Six present records are more than the axis watch keeps: an error,
  // nothing recorded.
  for (i64 r = z[eq() + eqw::kPhases]; r > 0; r = z[r]) z[r + zpw::kStatus] = 1;
  reset_mapping_watches();
  i64 flag = -1;
  qmbcsc(flag, 1, 0, 0, 0, z, w);
  EXPECT_NE(code(), 0);
  EXPECT_TRUE(has(message(), "TOO MANY PHASES OR SITE FRACTIONS")) << message();
  reserr();
  reset_mapping_watches();
}

TEST_F(MappingServices, ChangesAlongAnAxis) {
  reset_mapping_watches();
  i64 flag = -1;
  qmbcsc(flag, 1, 0, 0, 0, z, w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(flag, 0);
  // Nothing moved: flag 0.
  qmbcsc(flag, 2, 0, 0, 0, z, w);
  EXPECT_EQ(flag, 0);
  // A lower temperature moves the fractions of both phases: flag 1, and
  // the record keeps the old values, so the same answer comes again.
  condition("T", 1490);
  ASSERT_EQ(compute(), 0) << message();
  qmbcsc(flag, 2, 0, 0, 0, z, w);
  EXPECT_EQ(flag, 1);
  qmbcsc(flag, 2, 0, 0, 0, z, w);
  EXPECT_EQ(flag, 1);
  // Another phase set: 1360.
  z[record("LIQUID") + zpw::kStatus] = 0;
  qmbcsc(flag, 2, 0, 0, 0, z, w);
  EXPECT_EQ(code(), 1360);
  EXPECT_NE(message().find("PHASE SET CHANGE ALONG AN AXIS"), std::string::npos);
  reserr();
  reset_mapping_watches();
}

TEST_F(MappingServices, StoichiometricPhases) {
  i64 flag = -1;
  qmstoich(flag, z);
  EXPECT_EQ(flag, 0);  // LIQUID and FCC_A1 are solutions
  for (i64 r = z[eq() + eqw::kPhases]; r > 0; r = z[r]) z[r + zpw::kStatus] = 0;
  qmstoich(flag, z);
  EXPECT_EQ(flag, 1);
}

TEST_F(MappingServices, TheReplacedPhaseSearchLeavesTheWorkspaceAsItWas) {
  condition("T", 1700);
  ASSERT_EQ(compute(), 0) << message();
  qaxnum(z, w);  // no axes
  // LIQUID alone at 1700 K; FCC_A1 is the new phase.
  const i64 fcc = record("FCC_A1");
  ASSERT_EQ(status("LIQUID"), 1);
  const std::vector<i64> before = words();
  i64 out = -1;
  qmjstable(out, fcc, z, w);
  EXPECT_EQ(code(), 0) << message();
  EXPECT_EQ(out, 0);  // LIQUID cannot go: FCC_A1 alone cannot hold X(NI) at 1700 K
  EXPECT_EQ(words(), before);
  // No stable or fixed record: 0 at once.
  for (i64 r = z[eq() + eqw::kPhases]; r > 0; r = z[r]) z[r + zpw::kStatus] = 0;
  qmjstable(out, fcc, z, w);
  EXPECT_EQ(out, 0);
}

TEST_F(MappingServices, NewPhasesNeedGlobalMinimisation) {
  const i64 saved = roptim2.mode;
  roptim2.mode = -1;
  i64 rec = -1;
  qbscnnp(0, rec, z, w);
  EXPECT_EQ(code(), 2005);
  EXPECT_NE(message().find("GLOBAL MINIMIZATION TURNED OFF"), std::string::npos);
  EXPECT_EQ(rec, 0);
  EXPECT_EQ(fresh(), "");  // silent
  reserr();
  roptim2.mode = saved;
}

TEST_F(MappingServices, SuddenDropOfAPotential) {
  reset_mapping_watches();
  // The chemical potentials set by hand: T and P stay positive, so the
  // lowest value is a chemical potential.
  std::vector<i64> mus;
  for (i64 p = z[eq() + eqw::kPotentials]; p > 0; p = z[p]) {
    if (z[p + ptw::kKind] == 7 && z[p + ptw::kComponent] > 0) mus.push_back(p);
  }
  ASSERT_EQ(mus.size(), 2u);
  const auto set = [&](double a, double b) {
    storr(mus[0] + ptw::kValue, z, a);
    storr(mus[1] + ptw::kValue, z, b);
  };
  struct Case {
    double a, b;
    i64 count, flag;
  };
  // A count below 3 only records; a fall of the lowest by more than 1 and
  // more than 5 under the others raises the flag; no further fall, or a
  // lowest value not below -10, does not.
  const std::vector<Case> cases = {
      {-20, -3, 2, 0}, {-30, -3, 2, 0}, {-40, -3, 3, 1}, {-40, -3, 3, 0},
      {-40.5, -3, 3, 0}, {-42, -38, 3, 0}, {-8, -1, 3, 0}};
  for (std::size_t k = 0; k < cases.size(); ++k) {
    set(cases[k].a, cases[k].b);
    i64 flag = -1;
    qmjpotcheck(flag, cases[k].count, z);
    ASSERT_EQ(code(), 0) << message();
    EXPECT_EQ(flag, cases[k].flag) << k;
  }
  reset_mapping_watches();
}

TEST_F(MappingServices, NodeChainIsCopiedValueForValue) {
  qschsp(z, w);
  ASSERT_EQ(code(), 0) << message();
  const i64 head = z[eq() + eqw::kStoreSlot];
  ASSERT_GT(head, 0);
  // Two node records of three values each.
  z[head + savedh::kNodeValues - 1] = 3;
  i64 previous = head + savedh::kFirstNode - 1;
  for (int k = 0; k < 2; ++k) {
    i64 r = 0;
    wtake(r, 5, z);
    z[r] = 0;
    for (int v = 0; v < 3; ++v) storr(r + 2 + v, z, 10.0 * k + v + 0.25);
    z[previous] = r;
    previous = r;
  }
  // A second workspace with the same system.
  std::vector<i64> other(static_cast<std::size_t>(kZuvoWords));
  std::copy(z.data(), z.data() + kZuvoWords, other.data());
  Ws target(other.data());
  const i64 thead = target[target[r3h::kCurrent] + eqw::kStoreSlot];
  target[thead + savedh::kNodeValues - 1] = 0;
  target[thead + savedh::kFirstNode - 1] = 0;
  qbcpnl(target, z);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(target[thead + savedh::kNodeValues - 1], 3);
  i64 r = target[thead + savedh::kFirstNode - 1];
  for (int k = 0; k < 2; ++k) {
    ASSERT_GT(r, 0);
    for (int v = 0; v < 3; ++v) EXPECT_EQ(loadr(r + 2 + v, target), 10.0 * k + v + 0.25);
    r = target[r];
  }
  EXPECT_LE(r, 0);
}

}  // namespace
}  // namespace vn::testing
