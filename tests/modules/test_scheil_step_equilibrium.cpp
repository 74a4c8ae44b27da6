// The equilibrium of a Scheil step on Pb-Sn of the shared database: the
// recovery by lowering the smallest site fraction with and without global
// minimisation, and when the global test is made. Failures are scripted
// through the iteration double.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/unit_capture.hpp"
#include "modules/scheil/scheil.hpp"
#include "scheil_rova3_doubles.hpp"
#include "zuvo/equilibrium_fixture.hpp"
#include "zuvo/global/new_phase_list.hpp"

namespace vn::testing {
namespace {

i64 count_of(const std::string& text, const std::string& piece) {
  i64 n = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

class ScheilStepEquilibrium : public EquilibriumTest {
 protected:
  void SetUp() override {
    EquilibriumTest::SetUp();
    scheil_doubles().clear();
    scratch_.assign(200'000, 0);
    load(shared_tdb("pbsn.tdb"), "PB SN");
    send("SET_CONDITION T=500 P=1E5 N=1 X(SN)=0.5");
    send("COMPUTE_EQUILIBRIUM");
    ASSERT_EQ(code(), 0) << message();
    storr(r3h::kSmallestFraction, z, 1e-12);
  }
  void TearDown() override {
    scheil_doubles().clear();
    EquilibriumTest::TearDown();
  }
  void send(const std::string& text) {
    std::string line = text + " !";
    i64 pos = 0;
    qequic(line, pos, z, scratch(), w, static_cast<i64>(line.size()));
  }
  // Every iteration fails, and leaves a present phase with a site fraction
  // of 0 (the cause the lowering of the limit is meant for).
  void script_failures() {
    const i64 liquid = record("LIQUID");
    scheil_doubles().after_iteration = [this, liquid](i64&, i64&) {
      storr(liquid + zpw::kAmount, z, 0.5);
      storr(liquid + zpw::kFirstFraction, z, 0.0);
      st2err(9999, "TEST", "scripted failure");
    };
  }
  // The number of lowerings by factor from 1e-12 until the limit is at or
  // below floor.
  static i64 lowerings(double factor, double floor) {
    i64 n = 0;
    for (double y = 1e-12; y > floor; y *= factor) ++n;
    return n;
  }
  Ws scratch() { return Ws(scratch_.data()); }
  std::vector<i64> scratch_;
};

TEST_F(ScheilStepEquilibrium, WithoutGlobalMinimisationFailuresLowerTheLimitThenFail) {
  script_failures();
  UnitCapture out(output_unit());
  scheil_compute_eq(false, z, scratch(), w);
  i64 c = 0;
  ASSERT_TRUE(sg2err(c));
  EXPECT_EQ(c, 7856);
  EXPECT_EQ(message(), "Equilibrium calculation failed");
  EXPECT_EQ(fel2.name.substr(0, 5), "SCHCE");
  EXPECT_EQ(fel3.written, 0);
  reserr();
  const std::string log = out.text();
  EXPECT_EQ(count_of(log, " Lowering smallest site-fraction from "), lowerings(0.01, 1e-20)) << log;
  EXPECT_EQ(count_of(log, " and recalculating equilibrium"), lowerings(0.01, 1e-20));
  EXPECT_NE(log.find("from  0.10000E-11 to  0.10000E-13"), std::string::npos) << log;
  EXPECT_LE(loadr(r3h::kSmallestFraction, z), 1e-20);
  EXPECT_GT(loadr(r3h::kSmallestFraction, z), 1e-23);
  // The failed calculation goes once through the console's command.
  bool console_line = false;
  for (const auto& line : scheil_doubles().lines) console_line |= line == "compute-equilibrium -  !";
  EXPECT_TRUE(console_line);
}

TEST_F(ScheilStepEquilibrium, WithoutGlobalMinimisationFractionsFarAboveTheLimitReturn) {
  scheil_doubles().after_iteration = [](i64&, i64&) { st2err(9999, "TEST", "scripted failure"); };
  UnitCapture out(output_unit());
  storr(r3h::kSmallestFraction, z, 1e-14);
  // All present fractions are far above 1.1e-14: no lowering, and no error.
  scheil_compute_eq(false, z, scratch(), w);
  EXPECT_EQ(code(), 0) << message();
  EXPECT_EQ(count_of(out.text(), "Lowering"), 0);
  EXPECT_EQ(loadr(r3h::kSmallestFraction, z), 1e-14);
}

TEST_F(ScheilStepEquilibrium, WithGlobalMinimisationFailuresNeverComeBack) {
  script_failures();
  UnitCapture out(output_unit());
  scheil_compute_eq(true, z, scratch(), w);
  EXPECT_EQ(code(), 0) << message();
  const std::string log = out.text();
  EXPECT_EQ(count_of(log, " Lowering smallest site-fraction from "), lowerings(0.1, 1e-15)) << log;
  EXPECT_LE(loadr(r3h::kSmallestFraction, z), 1e-15);
  EXPECT_GT(loadr(r3h::kSmallestFraction, z), 1e-17);
  EXPECT_GT(scheil_doubles().global_minimisations, 0);
}

TEST_F(ScheilStepEquilibrium, GlobalTestOnlyWhenAskedOrAfterAChange) {
  const double x_liquid = value("X(LIQUID,SN)");
  // Switch on, check off, the same set: no global test, the same result.
  scheil_compute_eq(true, z, scratch(), w, false);
  EXPECT_EQ(code(), 0) << message();
  EXPECT_EQ(scheil_doubles().global_tests, 0);
  EXPECT_EQ(scheil_doubles().global_minimisations, 0);
  EXPECT_NEAR(value("X(LIQUID,SN)"), x_liquid, 1e-9);
  // Check on (also when the argument is left out): the test is made.
  scheil_compute_eq(true, z, scratch(), w);
  EXPECT_EQ(code(), 0) << message();
  EXPECT_EQ(scheil_doubles().global_tests, 1);
  EXPECT_EQ(scheil_doubles().global_minimisations, 0);
  // A test that finds a missing phase: recalculated with the minimisation.
  const i64 bct = phase_index("BCT_A5");
  scheil_doubles().after_global_test = [bct](i64* newphl) {
    NewPhaseListView(newphl).name_record(bct);
  };
  UnitCapture out(output_unit());
  scheil_compute_eq(true, z, scratch(), w);
  EXPECT_EQ(code(), 0) << message();
  EXPECT_NE(out.text().find(" Not true equilibrium, recalculating with global minimization"),
            std::string::npos)
      << out.text();
  EXPECT_EQ(scheil_doubles().global_minimisations, 1);
  EXPECT_NEAR(value("X(LIQUID,SN)"), x_liquid, 1e-6);
  // Without global minimisation no test at all.
  scheil_doubles().after_global_test = nullptr;
  const i64 tests = scheil_doubles().global_tests;
  scheil_compute_eq(false, z, scratch(), w);
  EXPECT_EQ(code(), 0) << message();
  EXPECT_EQ(scheil_doubles().global_tests, tests);
}

}  // namespace
}  // namespace vn::testing
