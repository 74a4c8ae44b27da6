// Composition sets that the global minimisation makes for a phase with a
// miscibility gap, computed at the prompt. ALPHA (A,B,C) mixes B and C
// ideally and A with either at +20000 J/mol: along X(B) = X(C) it is a
// regular solution with a symmetric gap (the term -RT(1-X(A))LN(2) of the
// B-C mixing is linear in X(A) and moves no tangent), so its two sets and
// GM are worked out here from the file. Two of the three lowest grid
// points lie in the B-C-rich basin and refine to one constitution; they
// were once kept apart when the A-rich point led the group, and a third
// set was made that no equilibrium uses (a phase that needs many sets ran
// out of them so).
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <optional>
#include <string>

#include "common/console_host_fixture.hpp"
#include "zuvo/console/equilibrium_output.hpp"

namespace vn::testing {
namespace {

constexpr double kGasConstant = 8.31451;
constexpr double kT = 500.0;
constexpr double kOmega = 20000.0;

constexpr const char* kDatabase = R"(ELEMENT VA VACUUM 0 0 0 !
ELEMENT A  BLANK 10 0 0 !
ELEMENT B  BLANK 10 0 0 !
ELEMENT C  BLANK 10 0 0 !
TYPE_DEFINITION % SEQ * !
PHASE ALPHA % 1 1 !
CONSTITUENT ALPHA : A,B,C : !
PARAMETER G(ALPHA,A;0) 1 0; 6000 N !
PARAMETER G(ALPHA,B;0) 1 0; 6000 N !
PARAMETER G(ALPHA,C;0) 1 0; 6000 N !
PARAMETER G(ALPHA,A,B;0) 1 +20000; 6000 N !
PARAMETER G(ALPHA,A,C;0) 1 +20000; 6000 N !
)";

// The A-poor edge z of the symmetric regular gap:
// RT LN(z/(1-z)) + Omega (1-2z) = 0 with 0 < z < 1/2, by bisection.
double gap_edge() {
  const double rt = kGasConstant * kT;
  const auto f = [&](double z) { return rt * std::log(z / (1 - z)) + kOmega * (1 - 2 * z); };
  double lo = 1e-9;
  double hi = 0.499;
  for (int k = 0; k < 200; ++k) {
    const double mid = 0.5 * (lo + hi);
    (f(lo) * f(mid) <= 0 ? hi : lo) = mid;
  }
  return 0.5 * (lo + hi);
}

class GapCompositionSets : public ConsoleHost {
 protected:
  static double value(const std::string& text, const std::string& name) {
    const std::optional<ShownValue> v = shown_value(text, name);
    return v ? v->value : std::nan("");
  }
};

TEST_F(GapCompositionSets, PointsThatMeetShareOneSet) {
  std::ofstream(dir_ / "gap.tdb") << kDatabase;
  const double rt = kGasConstant * kT;
  const double z = gap_edge();
  // The equal Gibbs energy of both edges on the regular part.
  const double edge_g = rt * (z * std::log(z) + (1 - z) * std::log(1 - z)) + kOmega * z * (1 - z);
  for (const double xa : {0.6, 0.7}) {
    SCOPED_TRACE("X(A)=" + std::to_string(xa));
    const double xb = 0.5 * (1 - xa);
    const RunResult run = vn("GOTO_MODULE TDB\nSWITCH_DATABASE USER gap.tdb\n"
                             "DEFINE_ELEMENTS A B C\nGET_DATA\nGOTO_MODULE ROVA3\n"
                             "SET_CONDITION T=500 P=101325 N=1 X(A)=" + std::to_string(xa) +
                             " X(B)=" + std::to_string(xb) +
                             "\nCOMPUTE_EQUILIBRIUM\nSHOW_VALUE GM NP(*) DGM(*) X(*,A)\nEXIT\n");
    ASSERT_EQ(run.status, 0) << run.out;
    ASSERT_FALSE(has(run.out, "*** ERROR")) << run.out;
    EXPECT_EQ(count_of(run.out, "Creating a new composition set"), 1u) << run.out;
    EXPECT_FALSE(has(run.out, "ALPHA#3")) << run.out;
    EXPECT_NEAR(value(run.out, "GM"), edge_g - rt * (1 - xa) * std::log(2.0), 1e-6 * rt);
    // The A-rich set holds (X(A) - z)/(1 - 2z) of the atoms.
    const bool first_a_rich = value(run.out, "X(ALPHA#1,A)") > 0.5;
    const std::string rich = first_a_rich ? "ALPHA#1" : "ALPHA#2";
    const std::string poor = first_a_rich ? "ALPHA#2" : "ALPHA#1";
    EXPECT_NEAR(value(run.out, "X(" + rich + ",A)"), 1 - z, 1e-6);
    EXPECT_NEAR(value(run.out, "X(" + poor + ",A)"), z, 1e-6);
    EXPECT_NEAR(value(run.out, "NP(" + rich + ")"), (xa - z) / (1 - 2 * z), 1e-6);
    for (const std::string set : {"ALPHA#1", "ALPHA#2"}) {
      EXPECT_LE(value(run.out, "DGM(" + set + ")"), 1e-7) << set;
    }
  }
}

}  // namespace
}  // namespace vn::testing
