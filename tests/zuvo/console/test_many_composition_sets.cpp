// A phase that splits into many composition sets, computed at the prompt.
// ALPHA mixes nine elements A..I with no binary excess at all and the same
// ternary term +60000 J/mol for each of the 84 triples. At 500 K its lowest
// constitutions are the nine "one-major" ones: one element at a, the eight
// others at e (a = 1 - 8e). The nine are alike, so a plane that touches all
// of them is flat: every element has the potential mu = G(a, e), and any
// overall composition in their hull has GM = mu. On the face of six of
// them (majors A..F, X(G) = X(H) = X(I) = e) the equilibrium is those six
// sets at 1/6 mol each. The grid of the global minimisation does not hold
// these constitutions; it brings in binary points one after another, and
// the search used to run out of composition sets (error 1128) while sets
// of zero amount, or two sets that had met at one constitution, stood idle.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "common/console_host_fixture.hpp"
#include "zuvo/console/equilibrium_output.hpp"
#include "zuvo/nine_ternary_fixture.hpp"

namespace vn::testing {
namespace {

using namespace nine_ternary;

class ManyCompositionSets : public ConsoleHost {
 protected:
  static double value(const std::string& text, const std::string& name) {
    const std::optional<ShownValue> v = shown_value(text, name);
    return v ? v->value : std::nan("");
  }
  // The conditions of the six-set face.
  static std::string conditions(const OneMajor& m) {
    std::string line = "SET_CONDITION T=500 P=101325 N=1";
    for (int i = 0; i < kElements - 1; ++i) {
      char x[40];
      std::snprintf(x, sizeof x, " X(%s)=%.12f", kNames[i], face_fraction(i, m));
      line += x;
    }
    return line + "\n";
  }
  static std::string show_sets() {
    std::string line = "SHOW_VALUE GM";
    for (int s = 1; s <= 9; ++s) {
      const std::string set = "ALPHA#" + std::to_string(s);
      line += " NP(" + set + ") DGM(" + set + ")";
    }
    line += "\n";
    for (int s = 1; s <= 9; ++s) {
      const std::string set = "ALPHA#" + std::to_string(s);
      line += "SHOW_VALUE";
      for (const char* e : kNames) line += " X(" + set + "," + e + ")";
      line += "\n";
    }
    return line;
  }
};

// The sets of the result against the hand solution: six sets of 1/6 mol,
// each with one of A..F at a and the rest at e; any other set holds no
// more than the rounding of the conditions; no set lies below the plane.
void expect_six_one_major_sets(const std::string& out, const OneMajor& m) {
  const double rt = kGasConstant * kT;
  EXPECT_NEAR(shown_value(out, "GM") ? shown_value(out, "GM")->value : 0.0, m.g, 1e-6 * rt)
      << out;
  std::map<int, int> majors;  // element index -> sets with that major
  double idle = 0.0;
  for (int s = 1; s <= 9; ++s) {
    const std::string set = "ALPHA#" + std::to_string(s);
    const std::optional<ShownValue> np = shown_value(out, "NP(" + set + ")");
    if (!np) continue;  // a set this calculation did not create
    const std::optional<ShownValue> dgm = shown_value(out, "DGM(" + set + ")");
    if (dgm) {
      EXPECT_LE(dgm->value, 1e-7) << set;
    }
    if (np->value <= 1e-5) {
      idle += np->value;
      continue;
    }
    EXPECT_NEAR(np->value, 1.0 / 6, 1e-6) << set;
    int major = -1;
    for (int i = 0; i < kElements; ++i) {
      const std::optional<ShownValue> x = shown_value(out, "X(" + set + "," + kNames[i] + ")");
      ASSERT_TRUE(x) << set << " " << kNames[i] << "\n" << out;
      if (x->value > 0.5) {
        major = i;
        EXPECT_NEAR(x->value, m.a, 1e-6) << set;
      } else {
        EXPECT_NEAR(x->value, m.e, 1e-6) << set << " " << kNames[i];
      }
    }
    ++majors[major];
  }
  EXPECT_LE(idle, 1e-5);
  EXPECT_EQ(majors, (std::map<int, int>{{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}})) << out;
}

TEST_F(ManyCompositionSets, SixSetsOnTheFaceOfSixCorners) {
  std::ofstream(dir_ / "nine.tdb") << database();
  const OneMajor m = one_major();
  ASSERT_NEAR(m.e, 0.0441, 1e-3);  // the one-major root, not the homogeneous one
  const RunResult run = vn("GOTO_MODULE TDB\nSWITCH_DATABASE USER nine.tdb\n"
                           "DEFINE_ELEMENTS A B C D E F G H I\nGET_DATA\nGOTO_MODULE ROVA3\n" +
                           conditions(m) + "COMPUTE_EQUILIBRIUM\n" + show_sets() + "EXIT\n");
  ASSERT_EQ(run.status, 0) << run.out;
  ASSERT_FALSE(has(run.out, "*** ERROR")) << run.out;
  EXPECT_FALSE(has(run.out, "MAXIMUM 9 COMPOSITION SETS")) << run.out;
  expect_six_one_major_sets(run.out, m);
}

// At the equimolar composition all nine sets are needed (1/9 mol each) and
// GM is the same G(a, e). The global minimisation does not reach it here,
// and the iteration that stands in for it ends on a set of binary
// constitutions 15 J/mol above, with points of the grid below its plane.
// That is no equilibrium: the command either finds the hand GM or ends
// with the test's error, never a success at another GM.
TEST_F(ManyCompositionSets, AFallbackBelowItsPlaneIsNoResult) {
  std::ofstream(dir_ / "nine.tdb") << database();
  const OneMajor m = one_major();
  std::string conditions = "SET_CONDITION T=500 P=101325 N=1";
  for (int i = 0; i < kElements - 1; ++i) {
    conditions += std::string(" X(") + kNames[i] + ")=0.111111111111";
  }
  const RunResult run = vn("GOTO_MODULE TDB\nSWITCH_DATABASE USER nine.tdb\n"
                           "DEFINE_ELEMENTS A B C D E F G H I\nGET_DATA\nGOTO_MODULE ROVA3\n" +
                           conditions + "\nCOMPUTE_EQUILIBRIUM\nSHOW_VALUE GM\nEXIT\n");
  ASSERT_EQ(run.status, 0) << run.out;
  if (has(run.out, "*** ERROR")) {
    EXPECT_TRUE(has(run.out, "Current equilibrium not global")) << run.out;
    EXPECT_TRUE(has(run.out, "No equilibrium calculated")) << run.out;
    EXPECT_FALSE(shown_value(run.out, "GM")) << run.out;
  } else {
    const std::optional<ShownValue> gm = shown_value(run.out, "GM");
    ASSERT_TRUE(gm) << run.out;
    EXPECT_NEAR(gm->value, m.g, 1e-6 * kGasConstant * kT) << run.out;
  }
}

}  // namespace
}  // namespace vn::testing
