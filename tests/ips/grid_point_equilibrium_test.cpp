// The equilibrium of one point of a branch on the Cu-Ni system (phases
// LIQUID#1, FCC_A1#1): the conditions it sets, the phases held at fixed
// amounts, the failure that saves the workspace, and the check of phase
// statuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "ips/grid_point_equilibrium.hpp"
#include "ips/scheme_fixture.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"

namespace vn::testing {
namespace {

class GridPointEquilibrium : public CuNiScheme {
 protected:
  void SetUp() override {
    CuNiScheme::SetUp();
    ASSERT_EQ(top({"LIQUID", "FCC_A1"}), 0) << fresh();
  }

  // A branch with both elements as axes; T a fixed condition unless
  // `t_condition` is false.
  i64 make(std::vector<i64> status, std::vector<double> amounts, i64 t_condition = kTrue) {
    const i64 axes[2] = {kTrue, kTrue};
    const double x_min[2] = {0.0, 0.0};
    const double x_max[2] = {1.0, 1.0};
    i64 err = 0;
    i64 number = 0;
    init_branch(rez(), rova3(), t_condition, kTrue, kTrue, kTrue, axes, 1, 100, status.data(),
                1234.5, 500.0, 2000.0, 1e5, 1e5, 1e5, 1e-9, amounts.data(), x_min, x_max, number,
                err);
    EXPECT_EQ(err, 0) << fresh();
    i64 f = 0;
    init_function(rez(), rova3(), "GM(FCC_A1)", number, f);
    qequic_lines().clear();
    dscond_calls().clear();
    fresh();
    return number;
  }

  // The ROVA-3 amount of a phase entry of the current equilibrium.
  double amount(i64 entry) {
    const ips::IpsRoot& r = ips::ipsroot();
    i64 loc = 0;
    qffind(loc, r.phase_indices[static_cast<std::size_t>(entry)],
           r.composition_sets[static_cast<std::size_t>(entry)], rova3());
    return loc > 0 ? loadr(loc + zpw::kAmount, rova3()) : -1.0;
  }

  bool sent(const std::string& line) {
    return std::find(qequic_lines().begin(), qequic_lines().end(), line) != qequic_lines().end();
  }
};

TEST_F(GridPointEquilibrium, SetsTheAxesAsAmountsAndComputes) {
  const i64 b = make({1, 1}, {1.0, 1.0});
  const double point[4] = {0.6, 0.4, 1000.0, 1e5};
  i64 err = 0;
  sc_ce(rez(), rova3(), b, 0, err, point);
  ASSERT_EQ(err, 0) << fresh();
  ASSERT_EQ(dscond_calls().size(), 2u);
  EXPECT_EQ(trim_blanks(dscond_calls()[0].first), "N(CU)");
  EXPECT_EQ(dscond_calls()[0].second, 0.6);
  EXPECT_EQ(trim_blanks(dscond_calls()[1].first), "N(NI)");
  EXPECT_TRUE(sent("COMPUTE_EQUILIBRIUM;!"));
  // FCC_A1 alone at 1234.5 K: its mole fraction is the overall one.
  double x = 0.0;
  qgval("X(FCC_A1,NI)", x, rova3(), rez());
  EXPECT_NEAR(x, 0.4, 1e-9);
}

TEST_F(GridPointEquilibrium, AFailureAtLevelTwoSavesTheWorkspaceWithoutRetry) {
  // T is no condition: the calculation starts from the last T, and with
  // one degree of freedom left it fails.
  const i64 b = make({1, 1}, {1.0, 1.0}, kFalse);
  i64 err = 0;
  ips_set_optimization(rez(), rova3(), 2, err);
  ASSERT_EQ(err, 0);
  const double point[4] = {0.6, 0.4, 1000.0, 1e5};
  sc_ce(rez(), rova3(), b, 0, err, point);
  EXPECT_EQ(err, 1);
  const auto start = std::find_if(qequic_lines().begin(), qequic_lines().end(),
                                  [](const std::string& l) { return l.starts_with("s-s-v T="); });
  ASSERT_NE(start, qequic_lines().end());
  EXPECT_NEAR(std::stod(start->substr(8)), 1234.5, 1e-9);
  EXPECT_LT(start - qequic_lines().begin(),
            std::find(qequic_lines().begin(), qequic_lines().end(), "COMPUTE_EQUILIBRIUM;!") -
                qequic_lines().begin());
  EXPECT_EQ(std::count(qequic_lines().begin(), qequic_lines().end(), "COMPUTE_EQUILIBRIUM;!"), 2);
  EXPECT_TRUE(sent("SAVE ERROR.ROVA3 Y;!"));
  EXPECT_TRUE(std::filesystem::remove("ERROR.ROVA3"));
  EXPECT_FALSE(sent("ADVANCED_OPTIONS GLOBAL_MINIMIZATION Y,,,,,,,;!"));
  const std::string out = fresh();
  EXPECT_NE(out.find(" ERROR. EQUIL CALC FAILED.\n GLOBAL MINIMIZATION DISABLED\n"),
            std::string::npos)
      << out;
  EXPECT_EQ(error_pending(), false);
}

TEST_F(GridPointEquilibrium, FixedAmountsAreScaledToTheSystemAndSetBack) {
  const i64 b = make({4, 4}, {0.3, 0.7});
  i64 flag = 7;
  check_fixed_phase_amount(flag, b, 0.5, rez(), rova3());
  EXPECT_EQ(flag, 1);
  EXPECT_NEAR(amount(0), 0.15, 1e-12);
  EXPECT_NEAR(amount(1), 0.35, 1e-12);
  reset_fixed_phase_amount(b, rez(), rova3());
  EXPECT_NEAR(amount(0), 0.3, 1e-12);
  EXPECT_NEAR(amount(1), 0.7, 1e-12);
  // A system of size 1 needs no scaling.
  check_fixed_phase_amount(flag, b, 1.0, rez(), rova3());
  EXPECT_EQ(flag, 0);
}

TEST_F(GridPointEquilibrium, APhaseFixedAtZeroStartsAtTheWholeSystem) {
  const i64 b = make({1, 4}, {1.0, 0.0});
  ASSERT_EQ(ips::find_branch(b)->nr_of_fixed_phases, 1);
  i64 flag = 0;
  check_fixed_phase_amount(flag, b, 0.8, rez(), rova3());
  EXPECT_EQ(flag, -1);
  EXPECT_NEAR(amount(1), 0.8, 1e-12);
}

TEST_F(GridPointEquilibrium, APhaseStatusChangedByACommandIsReported) {
  const i64 b = make({1, 1}, {1.0, 1.0});
  i64 err = 0;
  check_phase_set(rez(), rova3(), err);
  ASSERT_EQ(err, 0) << fresh();
  qseleq(ips::find_branch(b)->equilibrium, rova3());
  ASSERT_TRUE(ips::send_rova3_line("CHANGE_STATUS PHASE FCC_A1=SUSPEND,,,,;!", rez(), rova3()));
  fresh();
  check_phase_set(rez(), rova3(), err);
  EXPECT_EQ(err, 1);
  EXPECT_EQ(fresh(),
            " ERROR. STATE OF PHASE HAS CHANGED\n FCC_A1#1\n HAD STATUS ENTERED\n"
            " BUT IS NOW SUSPENDED\n");
}

TEST_F(GridPointEquilibrium, WrongBranch) {
  const double point[4] = {0.6, 0.4, 1000.0, 1e5};
  i64 err = 0;
  sc_ce(rez(), rova3(), 3, 0, err, point);
  EXPECT_EQ(err, 1);
  EXPECT_EQ(fresh(), " ERROR. WRONG BRANCH NUMBER.\n");
}

// Al-Fe with the stoichiometric AL2FE ((AL)2(FE)1, no vacancies) as the
// only entered phase: the element axes are set as activities.
class CompoundPoint : public CuNiScheme {
 protected:
  std::string directory_text() const override {
    return CuNiScheme::directory_text() + "ALFE " + shared("alfe.tdb") + " Al-Fe !\n";
  }
};

TEST_F(CompoundPoint, AnOnlyCompoundWithoutVacanciesTakesActivities) {
  read_system("ALFE", {"AL", "FE"});
  i64 n = 0;
  kzgnp(n, rez(), rova3());
  std::vector<std::string> phases;
  for (i64 k = 1; k <= n; ++k) phases.push_back(phase_name(k));
  ASSERT_EQ(top(phases), 0) << fresh();
  std::vector<i64> status(phases.size(), 2);
  const auto compound = std::find(phases.begin(), phases.end(), "AL2FE");
  ASSERT_NE(compound, phases.end());
  status[static_cast<std::size_t>(compound - phases.begin())] = 1;
  const std::vector<double> amounts(phases.size(), 1.0);
  const i64 axes[2] = {kTrue, kTrue};
  const double x_min[2] = {0.0, 0.0};
  const double x_max[2] = {1.0, 1.0};
  i64 err = 0;
  i64 b = 0;
  init_branch(rez(), rova3(), kTrue, kTrue, kTrue, kTrue, axes, 1, 100, status.data(), 800.0,
              500.0, 2000.0, 1e5, 1e5, 1e5, 1e-9, amounts.data(), x_min, x_max, b, err);
  ASSERT_EQ(err, 0) << fresh();
  // Only the conditions matter here; the calculation is not run.
  qequic_runs_lines() = false;
  dscond_calls().clear();
  const double point[4] = {0.6, 0.0, 800.0, 1e5};
  sc_ce(rez(), rova3(), b, 0, err, point);
  ASSERT_EQ(dscond_calls().size(), 2u);
  EXPECT_EQ(trim_blanks(dscond_calls()[0].first), "AC(AL)");
  EXPECT_EQ(dscond_calls()[0].second, 0.6);
  EXPECT_EQ(trim_blanks(dscond_calls()[1].first), "AC(FE)");
  EXPECT_EQ(dscond_calls()[1].second, 1e-36);
  reserr();
}

}  // namespace
}  // namespace vn::testing
