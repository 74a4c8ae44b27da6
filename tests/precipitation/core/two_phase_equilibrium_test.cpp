// The matrix beside a precipitate in the A-B system against the solubility
// of B in an ideal solution beside the stoichiometric BETA, with and
// without a capillarity energy on BETA.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "common/rova3_line_double.hpp"
#include "common/test_helpers.hpp"
#include "precipitation/core/ab_system_fixture.hpp"
#include "zuvo/console/rova3_monitor.hpp"
#include "zuvo/stepmap/paraequilibrium.hpp"

namespace vn::testing {
namespace {

constexpr double kT = 773.0;

class TwoPhase : public AbSystem {
 protected:
  void SetUp() override {
    AbSystem::SetUp();
    if (HasFatalFailure()) return;
    // The console's first line starts the ROVA-3 data on this system, as
    // the console has done in a run by the time these routines are called.
    std::string line = fixed_width("!;", 80);
    i64 pos = 0;
    qequic_runs_lines() = true;
    qequic(line, pos, p3(), ws2(), w, 80);
    ASSERT_EQ(code(), 0) << message();
    clmessc();
  }
  void run(bool capillarity, double t, i64 precipitate, double r) {
    matrix_x_ = {-1, -1};
    precipitate_x_ = {-1, -1};
    auto entry = capillarity ? &calcequil2 : &calcequil1;
    entry(phase_index("FCC_A1"), 1, precipitate, 1, el("A"), t, x_.data(), c_.data(), 2, r,
          matrix_x_.data(), precipitate_x_.data(), p3(), ws2(), w);
  }
  // The solubility of B beside BETA whose Gibbs energy is raised by e.
  double raised_solubility(double e) const { return std::exp((g_beta() + e) / (kR * kT)); }

  const std::array<double, 2> x_ = {0.8, 0.2};
  // Interfacial energy 0.5 J/m2, molar volume 7e-6 m3/mol, 1000 J/mol.
  const std::array<double, 4> c_ = {0.0, 0.5, 7e-6, 1000.0};
  std::array<double, 2> matrix_x_{};
  std::array<double, 2> precipitate_x_{};
};

TEST_F(TwoPhase, MatrixBesideThePrecipitate) {
  const i64 beta = phase_index("BETA");
  run(false, kT, beta, 1e-8);
  ASSERT_EQ(code(), 0) << message() << fresh();
  EXPECT_NEAR(matrix_x_[1], solubility(kT), 1e-8);
  EXPECT_NEAR(matrix_x_[0], 1.0 - solubility(kT), 1e-8);
  EXPECT_NEAR(precipitate_x_[1], 1.0, 1e-10);
  // Radius 0 adds nothing.
  run(true, kT, beta, 0.0);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_NEAR(matrix_x_[1], solubility(kT), 1e-8);
  // 2 * 0.5 * 7e-6 / 1e-8 + 1000 = 1700 J/mol on BETA (one atom of B).
  run(true, kT, beta, 1e-8);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_NEAR(matrix_x_[1], raised_solubility(1700.0), 1e-8);
  // The addition was for that calculation only.
  run(false, kT, beta, 1e-8);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_NEAR(matrix_x_[1], solubility(kT), 1e-8);
}

TEST_F(TwoPhase, MatrixAloneWithoutPrecipitate) {
  run(true, kT, 0, 1e-8);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_NEAR(matrix_x_[1], 0.2, 1e-10);
  EXPECT_EQ(precipitate_x_[1], -1.0);
}

TEST_F(TwoPhase, FailureTakesTheCapillarityEnergyOff) {
  const i64 beta = phase_index("BETA");
  // Every console line fails and takes the conditions away, so that the
  // global minimisation fails too.
  qequic_runs_lines() = false;
  qequic_reaction() = [this](const std::string&) {
    qclearc(p3());
    st2err(1611, "QEQUIL", "FAILED");
  };
  run(true, kT, beta, 1e-8);
  ASSERT_NE(code(), 0);
  qequic_reaction() = nullptr;
  qequic_runs_lines() = true;
  ASSERT_GE(tksmes.count, 2);
  const std::string& slot = tksmes.slots[static_cast<std::size_t>(tksmes.count - 2)];
  EXPECT_EQ(slot.substr(0, slot.find('\0')), "Calculation failed in CALCEQUIL2!");
  reserr();
  run(false, kT, beta, 1e-8);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_NEAR(matrix_x_[1], solubility(kT), 1e-8);
}

}  // namespace
}  // namespace vn::testing
