// The disordered part of a partitioned phase follows the ordered phase's
// fractions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rez/phase_fixture.hpp"

namespace vn::testing {
namespace {

class PartitionedPhases : public PhaseTest {
 protected:
  std::vector<double> fractions(i64 rec, i64 s, i64 set = 1) {
    std::vector<double> out;
    for (const i64 c : list(rec, s)) out.push_back(loadr(c + 3 + set, w));
    return out;
  }
  bool disordered(i64 dp, i64 set = 1) {
    return testb(set + 5, w.at(w[dp + phw::kSublattices] + 1));
  }
};

TEST_F(PartitionedPhases, DisorderedFractionsAndFlag) {
  element("FE");
  element("CR");
  const i64 op = phase("B2", "", {1, 1}, "CR FE ; CR FE");
  const i64 dp = phase("A2", "", {2}, "CR FE");
  link_disordered(op, dp);

  struct Case {
    std::vector<double> y;
    bool disordered;
  };
  const std::vector<Case> cases = {
      {{0.3, 0.7, 0.3, 0.7}, true},
      {{0.1, 0.9, 0.5, 0.5}, false},
  };
  for (const Case& c : cases) {
    gzdis1(op, 1, 2, c.y.data(), w);
    ASSERT_EQ(code(), 0) << message();
    const std::vector<double> x = fractions(dp, 1);
    ASSERT_EQ(x.size(), 2u);
    EXPECT_NEAR(x[0], 0.3, 1e-15);
    EXPECT_NEAR(x[1], 0.7, 1e-15);
    EXPECT_EQ(disordered(dp), c.disordered);
  }
}

// The disordered flags share the word of the disordered part's first
// sublattice count: with a flag set the part still has its two
// constituents and two end members, and a saved copy of the workspace
// passes the check that a read applies (it was refused as damaged, so no
// workspace with a disordered ordered phase could be read back).
TEST_F(PartitionedPhases, TheDisorderedFlagLeavesTheConstituentCountAlone) {
  element("FE");
  element("CR");
  const i64 op = phase("B2", "", {1, 1}, "CR FE ; CR FE");
  const i64 dp = phase("A2", "", {2}, "CR FE");
  link_disordered(op, dp);
  const std::vector<double> y = {0.3, 0.7, 0.3, 0.7};
  gzdis1(op, 1, 2, y.data(), w);
  ASSERT_EQ(code(), 0) << message();
  ASSERT_TRUE(disordered(dp));
  const i64 sub = w[dp + phw::kSublattices];
  EXPECT_EQ(sublattice_constituents(w, sub, 1), 2);
  i64 members = 0;
  gsnem(w[dp + phw::kIndex], members, w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(members, 2);
  i64 used = 0;
  wrkchk(used, w[2], w);
  EXPECT_TRUE(rez_records_fit(w, used));
}


TEST_F(PartitionedPhases, MoreInterstitialsThanTheOrderedPhaseHasFractions) {
  element("FE");
  element("CR");
  element("C");
  const i64 op = phase("B2C", "", {1, 1, 1}, "CR FE ; CR FE ; VA");
  const i64 dp = phase("A2C", "", {2, 1}, "CR FE ; C VA");
  link_disordered(op, dp);
  // Five fractions: two per ordering sublattice and VA; the disordered
  // part's interstitial sublattice asks for a sixth.
  const std::vector<double> y = {0.5, 0.5, 0.5, 0.5, 1.0};
  gzdis1(op, 1, 2, y.data(), w);
  EXPECT_EQ(code(), 1172);
  EXPECT_EQ(message(), "CONSTITUENTS DO NOT MATCH");
  reserr();
}

TEST_F(PartitionedPhases, MoreThan200DisorderedConstituents) {
  element("FE");
  element("CR");
  element("C");
  std::string interstitials;
  for (int k = 2; k <= 200; ++k) {
    const std::string name = concat({"C", std::to_string(k)});
    species(name, {"C"}, {static_cast<double>(k)});
    interstitials += " " + name;
  }
  const i64 op = phase("B2C", "", {1, 1, 1}, "CR FE ; CR FE ;" + interstitials);
  const i64 dp = phase("A2C", "", {2, 1}, "CR FE ;" + interstitials);
  ASSERT_EQ(list(dp, 2).size(), 199u);
  link_disordered(op, dp);
  std::vector<double> y(4 + 199, 0.0);
  for (int k = 0; k < 4; ++k) y[k] = 0.5;
  y[4] = 1.0;
  gzdis1(op, 1, 2, y.data(), w);
  EXPECT_EQ(code(), 1173);
  EXPECT_EQ(message(), "TOO MANY CONSTITUENTS (>100)");
  reserr();
}

}  // namespace
}  // namespace vn::testing
