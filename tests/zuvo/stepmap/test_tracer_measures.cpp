// Compositions of the listed phases, their changes and coincidences, and
// the phase-rule count.
#include <gtest/gtest.h>

#include "common/test_helpers.hpp"
#include "common/unit_capture.hpp"
#include "zuvo/equilibrium_fixture.hpp"

namespace vn::testing {
namespace {

// Four elements and three ideal phases of all four.
std::string quaternary_tdb() {
  std::string text =
      " ELEMENT VA VACUUM 0 0 0 !\n ELEMENT A SOLID 10 0 0 !\n ELEMENT B SOLID 20 0 0 !\n"
      " ELEMENT C SOLID 30 0 0 !\n ELEMENT D SOLID 40 0 0 !\n";
  for (const char* p : {"ONE", "TWO", "THREE"}) {
    const std::string name(p);
    // One sublattice of one site holds all four elements, so the site fractions that a test enters
    // are also the mole fractions that qxcal should give back.
    text += " PHASE " + name + " % 1 1 !\n CONSTITUENT " + name + " :A,B,C,D : !\n";
    for (const char* e : {"A", "B", "C", "D"}) {
      text += " PARAMETER G(" + name + "," + e + ";0) 298.15 0; 6000 N !\n";
    }
  }
  return text + " ENDOFFILE !\n";
}

// ONE rises from A to D, TWO falls and THREE is uniform, so a swapped block or component shows in
// the checked values. The numbers 0.3, 0.3 and 0.4 add up to 1.
class Quaternary : public EquilibriumTest {
 protected:
  void SetUp() override {
    EquilibriumTest::SetUp();
    load(quaternary_tdb(), "A B C D");
    start("ONE", 1, 0.3, {0.1, 0.2, 0.3, 0.4});
    start("TWO", 1, 0.3, {0.4, 0.3, 0.2, 0.1});
    start("THREE", 1, 0.4, {0.25, 0.25, 0.25, 0.25});
  }
};

TEST_F(Quaternary, CompositionTableIsBuiltOnceAndReused) {
  // The fill of -1 marks entries that were never written; the check of x[12] relies on it to show
  // that qxcal stops after its 12 values.
  std::vector<double> x(kTracerMaxValues, -1.0);
  std::vector<i64> list(kTracerMaxPhases, 0);
  i64 nx = 0;
  i64 nph = 0;
  qxcal(x.data(), nx, list.data(), nph, 0, z, w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(nph, 3);
  // Three phases with four components each give 3 * 4 = 12 fractions.
  EXPECT_EQ(nx, 12);
  // Block j holds the mole fractions of the phase of list entry j.
  auto block_of = [&](const char* name) {
    // The order of the list is not assumed: the block is found by matching the phase record. An
    // absent phase gives 999, which the ASSERT_LT on TWO stops before it can be used as an index.
    for (i64 j = 0; j < nph; ++j) {
      if (list[static_cast<std::size_t>(j)] == record(name)) return static_cast<std::size_t>(4 * j);
    }
    return std::size_t{999};
  };
  const std::size_t two = block_of("TWO");
  ASSERT_LT(two, 12u);
  EXPECT_NEAR(x[block_of("ONE") + 3], 0.4, 1e-14);
  EXPECT_NEAR(x[two], 0.4, 1e-14);
  EXPECT_NEAR(x[block_of("THREE") + 2], 0.25, 1e-14);
  EXPECT_EQ(x[12], -1.0);

  // Later points keep the list even when a phase has left the stable set.
  z[record("TWO") + zpw::kStatus] = 0;
  // With 1 instead of 0 the list and counts of the first call are taken as input. Rebuilding them
  // would drop TWO, whose status is now 0, and shift the blocks that are compared from point to
  // point.
  qxcal(x.data(), nx, list.data(), nph, 1, z, w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(nph, 3);
  EXPECT_NEAR(x[two], 0.4, 1e-14);

  // Eight fractions contradict three phases of four components, which need 12.
  nx = 8;
  qxcal(x.data(), nx, list.data(), nph, 2, z, w);
  EXPECT_EQ(code(), 99999);
  EXPECT_EQ(message(), "WRONG NUMBER OF FRACTIONS");
  reserr();
  // The phase count is now one above the limit while nx is still 8; the code that comes back is
  // the one for the limit. The reserr before it makes sure that the code belongs to this call.
  nph = kTracerMaxPhases + 1;
  qxcal(x.data(), nx, list.data(), nph, 2, z, w);
  EXPECT_EQ(code(), 99998);
}

// The differences are 0, 0.3 and 0.05, so the largest is 0.3. With a fifth argument of 0 there is
// no earlier point to compare with, and d must be reset from 0.3 to 0; a length of 0 gives 0 as
// well.
TEST_F(Quaternary, LargestChangeOnlyFromTheSecondPoint) {
  const double a[] = {0.1, 0.5, 0.2};
  const double b[] = {0.1, 0.2, 0.25};
  double d = -1.0;
  qxch(d, a, b, 3, 1, z, w);
  EXPECT_DOUBLE_EQ(d, 0.3);
  qxch(d, a, b, 3, 0, z, w);
  EXPECT_EQ(d, 0.0);
  qxch(d, a, b, 0, 5, z, w);
  EXPECT_EQ(d, 0.0);
}

TEST_F(Quaternary, PhaseRuleCountAndConditionListing) {
  i64 kod[10] = {};
  kod[5] = 1;  // one potential condition
  kod[8] = 1;
  kod[9] = 0;
  // Four components, plus kod[8] = 1 and kod[9] = 0, less the one potential condition in kod[5],
  // plus 2: the count is 6.
  EXPECT_EQ(iqphfix(kod, z, w), 4 + 1 + 0 - 1 + 2);
  conditions(1000, 1e5, 1);
  UnitCapture out(output_unit());
  allcalc(z, w);
  const std::vector<std::string> lines = lines_of(out.text());
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].substr(0, 11), " CONDITION ");
  EXPECT_EQ(lines[3], "");
}

// Two ideal phases of A and B whose Gibbs energies differ by
// 12000 - 10 T at any one composition (the lens).
class Coincidence : public EquilibriumTest {
 protected:
  void SetUp() override {
    EquilibriumTest::SetUp();
    load(lens_tdb(), "A B");
    conditions(1000, 1e5, 1);
  }
  // Returns what qxsame says of the two phases at temperature t. qxcal has to run first, because
  // qxsame reads its table and list. The start value -1 keeps an unwritten flag from passing as 0.
  i64 flag_for(double t, const std::vector<double>& ys, const std::vector<double>& yl) {
    condition("T", t);
    qtpini(z[r3h::kCurrent], z, w);
    start("SOLID", 1, 0.5, ys);
    start("LIQUID", 1, 0.5, yl);
    std::vector<double> x(kTracerMaxValues);
    std::vector<i64> list(kTracerMaxPhases);
    i64 nx = 0;
    i64 nph = 0;
    qxcal(x.data(), nx, list.data(), nph, 0, z, w);
    i64 flag = -1;
    qxsame(flag, x.data(), list.data(), nph, z, w);
    EXPECT_EQ(code(), 0) << message();
    return flag;
  }
};

TEST_F(Coincidence, DifferentPhasesOfOneComposition) {
  // At 1193 K the liquid lies 70 J above the solid, 1 % of |G| = RT ln 2:
  // flagged; at 1200 K both have one Gibbs energy: not flagged.
  EXPECT_NEAR(70.0 / (R * 1193.0 * std::log(2.0)), 0.0102, 1e-4);
  EXPECT_EQ(flag_for(1193, {0.5, 0.5}, {0.5, 0.5}), 2);
  EXPECT_EQ(flag_for(1200, {0.5, 0.5}, {0.5, 0.5}), 0);
  // The temperature is that of the flagged case, but the compositions are 0.1 apart: close Gibbs
  // energies alone do not count.
  EXPECT_EQ(flag_for(1193, {0.5, 0.5}, {0.6, 0.4}), 0);
}

// Two composition sets of one phase give flag 1, where two different phases give 2. A distance of
// 1e-6 still counts as the same composition and 1e-5 does not.
TEST_F(Gap, TwoSetsOneMillionthApart) {
  start("ALPHA", 1, 0.5, {0.3, 0.7}, 1);
  start("ALPHA", 1, 0.5, {0.3 + 1e-6, 0.7 - 1e-6}, 2);
  std::vector<double> x(kTracerMaxValues);
  std::vector<i64> list(kTracerMaxPhases);
  i64 nx = 0;
  i64 nph = 0;
  qxcal(x.data(), nx, list.data(), nph, 0, z, w);
  i64 flag = -1;
  qxsame(flag, x.data(), list.data(), nph, z, w);
  EXPECT_EQ(flag, 1);
  start("ALPHA", 1, 0.5, {0.3 + 1e-5, 0.7 - 1e-5}, 2);
  // The table still holds the old fractions of set 2, so it is built again before the comparison.
  qxcal(x.data(), nx, list.data(), nph, 0, z, w);
  qxsame(flag, x.data(), list.data(), nph, z, w);
  EXPECT_EQ(flag, 0);
}

// With one element both phases have the fraction 1, so their compositions agree at any temperature
// and would say nothing about a coincidence.
TEST_F(EquilibriumTest, UnaryIsNeverFlagged) {
  load(" ELEMENT VA VACUUM 0 0 0 !\n ELEMENT A SOLID 10 0 0 !\n"
       " PHASE P1 % 1 1 !\n CONSTITUENT P1 :A : !\n PARAMETER G(P1,A;0) 298.15 0; 6000 N !\n"
       " PHASE P2 % 1 1 !\n CONSTITUENT P2 :A : !\n PARAMETER G(P2,A;0) 298.15 -5000; 6000 N !\n"
       " ENDOFFILE !\n",
       "A");
  conditions(1000, 1e5, 1);
  start("P1", 1, 0.5, {1.0});
  start("P2", 1, 0.5, {1.0});
  std::vector<double> x(kTracerMaxValues);
  std::vector<i64> list(kTracerMaxPhases);
  i64 nx = 0;
  i64 nph = 0;
  qxcal(x.data(), nx, list.data(), nph, 0, z, w);
  // Both phases must be listed, or the flag 0 would only show that there was nothing to compare.
  ASSERT_EQ(nph, 2);
  i64 flag = -1;
  qxsame(flag, x.data(), list.data(), nph, z, w);
  EXPECT_EQ(flag, 0);
}

}  // namespace
}  // namespace vn::testing
