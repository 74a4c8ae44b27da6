// The start-value scheme on the Cu-Ni system (phases LIQUID#1, FCC_A1#1):
// a point's converged state goes into its record and comes back into
// ROVA-3 before the point's next calculation, and the table of points
// grows by doubling.
#include <gtest/gtest.h>

#include <string>

#include "ips/scheme_fixture.hpp"
#include "ips/start_values.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"

namespace vn::testing {
namespace {

class StartValues : public CuNiScheme {
 protected:
  void SetUp() override {
    CuNiScheme::SetUp();
    ASSERT_EQ(top({"LIQUID", "FCC_A1"}), 0) << fresh();
    number_ = branch();
    ASSERT_EQ(number_, 1);
    fresh();
  }

  void run(const std::string& line) {
    ASSERT_TRUE(ips::send_rova3_line(line, rez(), rova3())) << line << fresh();
  }

  // The branch's equilibrium at 1000 K, where FCC_A1 alone is stable.
  void compute_fcc(const std::string& x_ni, const std::string& x_cu) {
    qseleq(branch_record(number_).equilibrium, rova3());
    run("SET_CONDITION N(CU)=" + x_cu + ";!");
    run("SET_CONDITION N(NI)=" + x_ni + ";!");
    run("COMPUTE_EQUILIBRIUM;!");
    fresh();
  }

  // The phase record of FCC_A1 in the current equilibrium.
  i64 fcc_record() {
    const Ws w = rova3();
    for (i64 loc = w[iqpreq(w) + eqw::kPhases]; loc > 0; loc = w[loc]) {
      if (phase_name(w[loc + zpw::kPhase]).rfind("FCC_A1", 0) == 0) return loc;
    }
    return 0;
  }

  double word(i64 loc, i64 k) { return loadr(loc + k, rova3()); }

  i64 number_ = 0;
};

TEST_F(StartValues, AStoredStateComesBackIntoTheEquilibrium) {
  compute_fcc("0.4", "0.6");
  ips::StartValueRecord record;
  i64 err = 7;
  get_start_values_from_zuvo(record, rez(), rova3(), err);
  ASSERT_EQ(err, 0) << fresh();
  ASSERT_TRUE(record.valid);
  // Two phase records (LIQUID and FCC_A1) and the end mark.
  ASSERT_EQ(record.phase_ints.size(), 9u);
  EXPECT_EQ(record.phase_ints[8], 0);

  compute_fcc("0.7", "0.3");
  const i64 fcc = fcc_record();
  ASSERT_GT(fcc, 0);
  // FCC_A1 alone: one mole of it, its substitutional fractions the
  // overall composition.
  ASSERT_NEAR(word(fcc, zpw::kFirstFraction + 1), 0.7, 1e-9);
  i64 silent = 7;
  set_start_values_in_zuvo(record, rez(), rova3(), silent, err);
  EXPECT_EQ(silent, 0);
  EXPECT_EQ(err, 0);
  EXPECT_NEAR(word(fcc, zpw::kAmount), 1.0, 1e-9);
  EXPECT_NEAR(word(fcc, zpw::kFirstFraction), 0.6, 1e-9);
  EXPECT_NEAR(word(fcc, zpw::kFirstFraction + 1), 0.4, 1e-9);
  EXPECT_EQ(fresh(), "");
}

TEST_F(StartValues, AnotherFirstPhaseLeavesTheEquilibriumAlone) {
  compute_fcc("0.4", "0.6");
  ips::StartValueRecord record;
  i64 err = 0;
  get_start_values_from_zuvo(record, rez(), rova3(), err);
  ASSERT_EQ(err, 0) << fresh();
  compute_fcc("0.7", "0.3");
  run("CHANGE_STATUS PHASE LIQUID=SUSPEND,,,,;!");
  const i64 fcc = fcc_record();
  i64 silent = 0;
  set_start_values_in_zuvo(record, rez(), rova3(), silent, err);
  EXPECT_EQ(silent, 1);
  EXPECT_EQ(err, 0);
  EXPECT_NEAR(word(fcc, zpw::kFirstFraction + 1), 0.7, 1e-9);
  EXPECT_EQ(fresh(), "");
}

TEST_F(StartValues, NoPhaseAboveSuspendedIsAnError) {
  compute_fcc("0.4", "0.6");
  ips::StartValueRecord record;
  i64 err = 0;
  get_start_values_from_zuvo(record, rez(), rova3(), err);
  ASSERT_EQ(err, 0) << fresh();
  run("CHANGE_STATUS PHASE *=SUSPEND,,,,;!");
  ips::StartValueRecord empty;
  get_start_values_from_zuvo(empty, rez(), rova3(), err);
  EXPECT_EQ(err, 1);
  EXPECT_FALSE(empty.valid);
  EXPECT_EQ(fresh(), " error. no entered phases in branch\n");
  i64 silent = 0;
  err = 0;
  set_start_values_in_zuvo(record, rez(), rova3(), silent, err);
  EXPECT_EQ(silent, 1);
  EXPECT_EQ(err, 1);
  EXPECT_EQ(fresh(), " error. no entered phases in branch\n");
}

TEST_F(StartValues, PointNumbersAreCheckedAndTheTableDoubles) {
  struct Case {
    i64 point;
    i64 err;
    i64 size;
    const char* message;
  };
  const Case cases[] = {
      {5, 0, 10, ""},
      {15, 0, 20, ""},
      {20, 0, 20, ""},
      {25, 1, 10, "Error. Too large grid point number"},
      {0, 1, 10, "grid point number must be > 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.point);
    ips::Branch b;
    b.resolution = 10;
    b.nr_of_start_values = 10;
    b.start_values.resize(10);
    b.start_values[4].valid = true;
    i64 err = 0;
    check_start_value_table(b, c.point, err);
    EXPECT_EQ(err, c.err);
    EXPECT_EQ(b.nr_of_start_values, c.size);
    EXPECT_EQ(b.resolution, c.size);
    ASSERT_EQ(b.start_values.size(), static_cast<std::size_t>(c.size));
    // Growing loses every stored state; a check alone keeps them.
    EXPECT_EQ(b.start_values[4].valid, c.size == 10);
    EXPECT_EQ(fresh(), c.err == 0 ? std::string() : concat({" ", c.message, "\n"}));
  }
}

// A phase-status problem found after a successful calculation is not
// cleared by storing the point's state.
TEST_F(StartValues, AStatusProblemSurvivesTheStoreOfThePoint) {
  ASSERT_EQ(top({"LIQUID", "FCC_A1"}), 0) << fresh();
  const i64 axes[2] = {kTrue, kTrue};
  const double x_min[2] = {0.0, 0.0};
  const double x_max[2] = {1.0, 1.0};
  const i64 status[2] = {2, 1};
  const double amounts[2] = {0.0, 1.0};
  i64 err = 0;
  i64 b = 0;
  init_branch(rez(), rova3(), kTrue, kTrue, kTrue, kTrue, axes, 3, 10, status, 1000.0, 0.0, 0.0,
              1e5, 0.0, 0.0, 1.0, amounts, x_min, x_max, b, err);
  init_function(rez(), rova3(), "GM(FCC_A1)", b, err);
  ASSERT_EQ(err, 0) << fresh();
  ASSERT_TRUE(ips::ipsroot().start_value_scheme);
  const double point[4] = {0.6, 0.4, 1000.0, 1e5};
  double value = 0.0;
  i64 hint = 3;
  get_value(rez(), rova3(), b, 0, point, &value, err, hint);
  ASSERT_EQ(err, 0) << fresh();
  EXPECT_EQ(hint, 3);
  ASSERT_TRUE(branch_record(b).start_values[2].valid);

  // FCC_A1#1 recorded as absent at set-up: its stable state reads as a
  // changed composition set, which the check cannot swap back (there is
  // no second set), so the check fails after a good calculation.
  branch_record(b).initial_status(1, 2) = -1;
  fresh();
  get_value(rez(), rova3(), b, 0, point, &value, err, hint);
  EXPECT_EQ(err, 1);
  EXPECT_TRUE(branch_record(b).start_values[2].valid);
  const std::string out = fresh();
  EXPECT_NE(out.find(" error setting status of phases\n ERROR COMPUTING EQUILIBRIUM\n"),
            std::string::npos)
      << out;
  reserr();
}

}  // namespace
}  // namespace vn::testing
