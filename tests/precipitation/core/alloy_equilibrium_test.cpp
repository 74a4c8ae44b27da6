// The equilibrium of the alloy at the start of a run in the A-B system,
// against the lever rule with the solubility of B beside the
// stoichiometric BETA, and its special cases: a matrix that takes the
// whole system, a precipitate on the matrix's own phase, a second matrix
// phase taking over and no matrix at all.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "common/rova3_line_double.hpp"
#include "common/test_helpers.hpp"
#include "precipitation/core/ab_system_fixture.hpp"
#include "zuvo/console/rova3_monitor.hpp"
#include "zuvo/equilibrium/conditions.hpp"

namespace vn::testing {
namespace {

constexpr double kT = 773.0;

class AlloyEquilibrium : public AbSystem {
 protected:
  void SetUp() override {
    AbSystem::SetUp();
    if (HasFatalFailure()) return;
    std::string line = fixed_width("!;", 80);
    i64 pos = 0;
    qequic_runs_lines() = true;
    qequic(line, pos, p3(), ws2(), w, 80);
    ASSERT_EQ(code(), 0) << message();
    clmessc();
    qequic_lines().clear();
    fresh();
  }
  // preqcalc with the matrix phases and one precipitate at x(B).
  void run(i64 matrix, i64 second, i64 precipitate, double xb) {
    matrix_ = {matrix, second};
    matrix_set_ = {1, 1};
    precipitate_set_ = 1;
    const std::array<double, 2> x = {1.0 - xb, xb};
    const std::array<double, 2> cond = {kT, 101325.0};
    amount_ = -1.0;
    matrix_amount_ = -1.0;
    preqcalc(matrix_.data(), matrix_set_.data(), &precipitate, &precipitate_set_, 1, el("A"), 2,
             cond.data(), x.data(), &amount_, matrix_amount_, &volume_, matrix_volume_,
             matrix_x_.data(), precipitate_x_.data(), p3(), ws2(), w);
  }
  i64 conditions() {
    i64 n = -1;
    KeepPendingError keep;
    qgcdn(n, p3(), w);
    return n;
  }
  std::string slot(i64 k) const {
    const std::string& s = tksmes.slots[static_cast<std::size_t>(k)];
    return s.substr(0, s.find('\0'));
  }

  std::array<i64, 2> matrix_{};
  std::array<i64, 2> matrix_set_{};
  i64 precipitate_set_ = 1;
  double amount_ = 0.0;
  double matrix_amount_ = 0.0;
  double volume_ = 0.0;
  double matrix_volume_ = 0.0;
  std::array<double, 2> matrix_x_{};
  std::array<double, kPrecipitateLead * 2> precipitate_x_{};
};

TEST_F(AlloyEquilibrium, LeverRuleBesideTheStoichiometricPrecipitate) {
  run(phase_index("FCC_A1"), 0, phase_index("BETA"), 0.2);
  ASSERT_EQ(code(), 0) << message() << fresh();
  const double xe = solubility(kT);
  EXPECT_NEAR(matrix_x_[1], xe, 1e-8);
  EXPECT_NEAR(matrix_x_[0], 1.0 - xe, 1e-8);
  EXPECT_NEAR(amount_, (0.2 - xe) / (1.0 - xe), 1e-8);
  EXPECT_NEAR(matrix_amount_, (0.8) / (1.0 - xe), 1e-8);
  EXPECT_NEAR(precipitate_x_[kPrecipitateLead], 1.0, 1e-10);
  EXPECT_EQ(conditions(), 0);
}

TEST_F(AlloyEquilibrium, MatrixTakingTheWholeSystem) {
  run(phase_index("FCC_A1"), 0, phase_index("BETA"), 0.2 * solubility(kT));
  ASSERT_EQ(code(), 0) << message();
  EXPECT_TRUE(has(fresh(), "**** AT EQUILIBRIUM, NO PRECIPITATE PRESENTS"));
  EXPECT_EQ(amount_, 0.0);
  EXPECT_NEAR(matrix_amount_, 1.0, 1e-12);
  EXPECT_EQ(conditions(), 0);
}

TEST_F(AlloyEquilibrium, PrecipitateOnTheMatrixPhaseGetsItsOwnSet) {
  const i64 fcc = phase_index("FCC_A1");
  run(fcc, 0, fcc, 0.2);
  EXPECT_EQ(precipitate_set_, 2);
  bool sent = false;
  for (const std::string& line : qequic_lines())
    sent = sent || line == "SPECIAL_OPTION SET_MISCIBILITY_GAP FCC_A1 2,,,,,,,";
  EXPECT_TRUE(sent);
  reserr();
}

TEST_F(AlloyEquilibrium, SecondMatrixTakesOver) {
  // A-rich beside BETA the first matrix HCP_A3 lies above FCC_A1.
  const i64 fcc = phase_index("FCC_A1");
  run(phase_index("HCP_A3"), fcc, phase_index("BETA"), 0.2);
  ASSERT_EQ(code(), 0) << message() << fresh();
  EXPECT_EQ(matrix_[0], fcc);
  EXPECT_EQ(matrix_[1], phase_index("HCP_A3"));
  EXPECT_TRUE(has(fresh(), "SECOND MATRIX TAKING OVER: FCC_A1"));
  EXPECT_NEAR(matrix_x_[1], solubility(kT), 1e-8);
  EXPECT_NEAR(amount_ + matrix_amount_, 1.0, 1e-10);
}

TEST_F(AlloyEquilibrium, NoMatrixPhaseAtAll) {
  run(phase_index("FCC_A1"), 0, phase_index("HCP_A3"), 0.9);
  EXPECT_EQ(code(), 9000);
  EXPECT_EQ(routine(), "PREQCA");
  EXPECT_EQ(message(), "NO MATRIX PHASE !");
  ASSERT_GE(tksmes.count, 2);
  EXPECT_EQ(slot(tksmes.count - 2), "**** Calculation failed in PREQCALC!");
  EXPECT_EQ(conditions(), 0);
  reserr();
}

}  // namespace
}  // namespace vn::testing
