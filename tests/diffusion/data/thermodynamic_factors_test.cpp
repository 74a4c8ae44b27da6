// Thermodynamic factors of phases: the Hessian method and the scratch
// equilibrium against the closed form of a regular solution,
// d(muA - muB)/dxA = RT/(xA·xB) - 2L, and the factor matrices without
// thermodynamic coupling; the value of a state variable given as text.
#include <algorithm>
#include <string>
#include <vector>

#include "common/rova3_line_double.hpp"
#include "zuvo/equilibrium/rova3_layout.hpp"
#include "diffusion/data/kinetic_coefficients.hpp"
#include "diffusion/mobility_fixture.hpp"
#include "diffusion/data/thermodynamic_factors.hpp"
#include "rez/data/status_change.hpp"

namespace vn::testing {
namespace {

constexpr double kL = -8000.0;

class ThermodynamicFactorTest : public MobilityTest {
 protected:
  void SetUp() override {
    MobilityTest::SetUp();
    qequic_lines().clear();
    qequic_reaction() = nullptr;
    qequic_runs_lines() = true;
  }
  void TearDown() override {
    qequic_runs_lines() = false;
    qequic_reaction() = nullptr;
    qequic_lines().clear();
    vokdbg.failure_code = 0;
    MobilityTest::TearDown();
  }
  i64 el(const std::string& name) {
    i64 index = 0;
    gsela(name, index, w);
    return index;
  }
  void factors(const std::string& phase, i64 kind, i64 cls, const std::string& dep, double t) {
    const double tp[2] = {t, 100000.0};
    dtfcal(kind, cls, tp, ph(phase), 1, el(dep), tfout.data(), tfall.data(), rova3(), w, vokstp());
  }
  static i64 lines_with(const std::string& part) {
    const auto& lines = qequic_lines();
    return std::count_if(lines.begin(), lines.end(),
                         [&](const std::string& l) { return l.find(part) != std::string::npos; });
  }
  i64 current_equilibrium() {
    const Ws z = rova3();
    return z[z[r3h::kCurrent] + eqw::kNumber];
  }
  std::vector<double> tfout = std::vector<double>(kMatrixBuffer, -1.0);
  std::vector<double> tfall = std::vector<double>(kMatrixBuffer, -1.0);
};

TEST_F(ThermodynamicFactorTest, RegularSolutionByHessianAndByEquilibrium) {
  const double t = 1200.0;
  at_temperature(t);
  const double xa = 0.3;
  const double expected = kGasConstant * t / (xa * (1 - xa)) - 2 * kL;
  // Class 2 with the mobility data type: the Hessian of G, no command.
  binary("FCC_A1", xa);
  factors("FCC_A1", 1, 2, "B", t);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_NEAR(tfout[0], expected, 1e-6 * expected);
  EXPECT_TRUE(qequic_lines().empty());
  // Another class: the scratch equilibrium, created on the first call.
  binary("FCC_A1", xa);
  factors("FCC_A1", 1, 1, "B", t);
  ASSERT_EQ(code(), 0) << message() << fresh();
  EXPECT_NEAR(tfout[0], expected, 1e-6 * expected);
  EXPECT_EQ(lines_with("CREATE_NEW_EQUIL 10301 1;!"), 1);
  EXPECT_EQ(current_equilibrium(), kFactorEquilibrium);
  // Later calls find it, at another composition.
  const double xb = 0.6;
  binary("FCC_A1", xb);
  factors("FCC_A1", 1, 1, "B", t);
  ASSERT_EQ(code(), 0) << message();
  const double second = kGasConstant * t / (xb * (1 - xb)) - 2 * kL;
  EXPECT_NEAR(tfout[0], second, 1e-6 * second);
  EXPECT_EQ(lines_with("CREATE_NEW_EQUIL"), 1);
  EXPECT_EQ(current_equilibrium(), kFactorEquilibrium);
}

// FECP (FE)(C,VA), ideal: the carbon factor with FE dependent is
// RT·(1/yC + 1/yVA). Only the phase's elements are listed here (C, FE), so
// the reduced matrix has order 1 where the kinetic coefficients have 3.
// The vacancy pseudo-element may be suspended in REZ (as a fresh workspace
// keeps it) or entered: the factor is the same.
TEST_F(ThermodynamicFactorTest, InterstitialCarbonByBothMethods) {
  const double t = 1100.0;
  at_temperature(t);
  const double yc = 0.1;
  const double expected = kGasConstant * t * (1.0 / yc + 1.0 / (1.0 - yc));
  for (const i64 vacancy : {1, 0}) {
    gzcsts(el("VA"), 1, vacancy, -1, w);
    ASSERT_EQ(code(), 0) << message();
    for (const i64 cls : {2, 1}) {
      SCOPED_TRACE(::testing::Message() << "class " << cls << ", vacancy status " << vacancy);
      interstitial("FECP", yc);
      std::fill(tfout.begin(), tfout.end(), -1.0);
      factors("FECP", 1, cls, "FE", t);
      ASSERT_EQ(code(), 0) << message() << fresh();
      EXPECT_NEAR(tfout[0], expected, 1e-6 * expected);
      EXPECT_EQ(tfout[1], 0.0);
    }
  }
  // By the equilibrium: FE, of fixed stoichiometry, has a zero row of
  // derivatives (C zero-volume: its column is not reduced).
  EXPECT_EQ(tfall[static_cast<std::size_t>(idind(2, 1, 2) - 1)], 0.0);
  EXPECT_EQ(tfall[static_cast<std::size_t>(idind(2, 2, 2) - 1)], 0.0);
  EXPECT_NEAR(tfall[0], expected, 1e-6 * expected);
}

TEST_F(ThermodynamicFactorTest, UncoupledDataTypesGiveRtWithoutCommands) {
  const double t = 1000.0;
  at_temperature(t);
  binary("FCC_A1", 0.5);
  factors("FCC_A1", mobtype::kDilute + 1, 2, "B", t);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_NEAR(tfout[0], kGasConstant * t, 1e-9);
  EXPECT_EQ(tfout[1], 0.0);
  EXPECT_TRUE(qequic_lines().empty());
  // The element of fixed stoichiometry (FE in FECP) gets a zero row.
  interstitial("FECP", 0.1);
  factors("FECP", mobtype::kDilute + 1, 2, "C", t);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(tfout[0], 0.0);
  // A dependent element that is not in the phase: an error.
  factors("FCC_A1", 1, 2, "FE", t);
  EXPECT_EQ(code(), 1234);
}

TEST_F(ThermodynamicFactorTest, FailedCalculationPutsBackHeaderWord) {
  const double t = 1200.0;
  at_temperature(t);
  binary("FCC_A1", 0.4);
  const i64 before = rova3()[7];
  qequic_reaction() = [this, before](const std::string& line) {
    if (line.find("comp-eq") != std::string::npos) {
      // The calculation is not run; it fails and changes the word.
      qequic_runs_lines() = false;
      rova3()[7] = before + 12345;
      vokdbg.failure_code = 1;
    }
  };
  factors("FCC_A1", 1, 1, "B", t);
  qequic_reaction() = nullptr;
  EXPECT_TRUE(code() != 0 || vokdbg.failure_code != 0);
  EXPECT_EQ(lines_with("comp-eq"), 1);
  EXPECT_EQ(rova3()[7], before);
  reserr();
  vokdbg.failure_code = 0;
}

TEST_F(ThermodynamicFactorTest, StateVariableFromText) {
  const double t = 1200.0;
  at_temperature(t);
  binary("FCC_A1", 0.4);
  factors("FCC_A1", 1, 1, "B", t);
  ASSERT_EQ(code(), 0) << message();
  double value = 0.0;
  dqgval("T;! anything", value, rova3(), w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_NEAR(value, t, 1e-9);
  // The derivative by a non-condition.
  dqgval("MU(A).X(A);!", value, rova3(), w);
  EXPECT_EQ(code(), 1616) << message();
  EXPECT_EQ(routine(), "DQGVAL");
  reserr();
}

}  // namespace
}  // namespace vn::testing
