// The phase choices and rate dialogues of START_WIZARD at the SCHEIL prompt,
// with the Scheil run and DIRI replaced by recorders: what the user reads
// and what reaches the run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/unit_capture.hpp"
#include "modules/scheil/scheil.hpp"
#include "modules/scheil/scheil_console.hpp"
#include "scheil_console/scheil_console_doubles.hpp"
#include "zuvo/equilibrium/rova3_setup.hpp"
#include "zuvo/equilibrium_fixture.hpp"

namespace vn::testing {
namespace {

// Input unit that carries the typed lines while the monitor runs.
constexpr i64 kIn = 61;

// What one pass through the monitor leaves to check: the text it printed and a copy of the runs it
// started.
struct Session {
  std::string out;
  std::vector<NewschCall> runs;
};

class ScheilConsoleDialogues : public EquilibriumTest {
 protected:
  void SetUp() override {
    EquilibriumTest::SetUp();
    scheil_console_doubles().clear();
    kept_flag_ = p3dtl.flag;
    // Kept here and put back in TearDown, because the flag is global and outlives the fixture.
    p3dtl.flag = 4711;
    // Zeroed for each test but not between two scheil() calls of one test, so a second session
    // starts with what the first left in these arrays.
    b_.assign(100, 0);
    c_.assign(100, 0);
    d_.assign(100, 0);
  }
  void TearDown() override {
    scheil_console_doubles().clear();
    // The gas settings are globals as well; without this a test that asks for a gas phase could
    // influence the next one.
    initialize_scheil_gas_variables(false);
    p3dtl.flag = kept_flag_;
    EquilibriumTest::TearDown();
  }
  // Loads the database and sets the conditions through the same command text a user would type.
  void system(const std::string& tdb, const std::string& elements, const std::string& conditions) {
    load(tdb, elements);
    std::string line = "SET_CONDITION " + conditions + " !";
    i64 pos = 0;
    std::vector<i64> scratch(200'000, 0);
    // The second word carries the workspace's length.
    scratch[1] = static_cast<i64>(scratch.size());
    qequic(line, pos, z, Ws(scratch.data()), w, static_cast<i64>(line.size()));
    // A failed ASSERT leaves only this helper; the calling test still goes on.
    ASSERT_EQ(code(), 0) << message();
  }
  void pbsn() { system(shared_tdb("pbsn.tdb"), "PB SN", "T=600 P=1E5 N=1 X(SN)=0.3"); }
  // The monitor on the typed lines, the store in the test's folder.
  Session scheil(const std::string& typed) {
    // Drops only the recorded runs, so run_library or fail_run set by a test beforehand stay in
    // force.
    scheil_console_doubles().runs.clear();
    const i64 input = sgteio.input();
    i64 next = 0;
    {
      // SAVE_FILE_NAME goes in front of the typed lines, so the tests need not give it themselves.
      // The inner block ends the unit's life before the former input is restored.
      UnitInput in(kIn, "SAVE_FILE_NAME " + (folder_ / "run").string() + "\n" + typed);
      sgteio.input() = kIn;
      scheil_mon(next, nullptr, 0, Ws(), Ws(b_.data()), z, w, Ws(c_.data()), Ws(d_.data()), 40);
    }
    sgteio.input() = input;
    Session s{fresh(), scheil_console_doubles().runs};
    // Clears an error the session may have ended with, so that neither the next session nor a
    // later check of code() sees it.
    reserr();
    return s;
  }
  static bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
  }

  std::vector<i64> b_, c_, d_;
  i64 kept_flag_ = 0;
};

// A short form, LIQ, must resolve to LIQUID. An unknown name must report its error first and then
// fall back to the default liquid, with the run still started.
TEST_F(ScheilConsoleDialogues, LiquidPhaseNames) {
  pbsn();
  Session s = scheil("LIQUID_PHASE_NAME LIQ\nSTART_WIZARD\nNONE\n");
  ASSERT_EQ(s.runs.size(), 1U) << s.out;
  EXPECT_EQ(s.runs[0].liquid, phase_index("LIQUID"));
  EXPECT_TRUE(has(s.out, " LIQUID PHASE NAME: LIQUID\n")) << s.out;

  s = scheil("LIQUID_PHASE_NAME FOO\nSTART_WIZARD\nNONE\n");
  ASSERT_EQ(s.runs.size(), 1U) << s.out;
  EXPECT_EQ(s.runs[0].liquid, phase_index("LIQUID"));
  const std::size_t error = s.out.find("NO PHASE NAMED FOO");
  const std::size_t fallback = s.out.find(
      "No phase named FOO, using default liquid phase\n LIQUID PHASE NAME: LIQUID\n");
  ASSERT_NE(error, std::string::npos) << s.out;
  ASSERT_NE(fallback, std::string::npos) << s.out;
  EXPECT_LT(error, fallback);
}

// LIQUID exists but is no gas: the monitor says so, leaves the gas transition off and still starts
// the run.
TEST_F(ScheilConsoleDialogues, NoGasPhaseIsNoError) {
  pbsn();
  const Session s = scheil("CALCULATE_FROM_GAS Y LIQUID\nSTART_WIZARD\nNONE\n");
  ASSERT_EQ(s.runs.size(), 1U) << s.out;
  EXPECT_TRUE(has(s.out, "No valid gas phase in the system.\n")) << s.out;
  EXPECT_FALSE(has(s.out, "ERROR")) << s.out;
  EXPECT_FALSE(scheil_gas::gas_in_system);
  EXPECT_FALSE(scheil_gas::is_gas_transition_calculation_on());
}

// VAPOUR takes only A while the system also holds B, so the gas cannot carry the whole
// composition. The short form VAP is resolved, then the choice is refused and newsch is never
// reached.
TEST_F(ScheilConsoleDialogues, GasWithoutEveryElementStopsTheRun) {
  system(binary_tdb(" PHASE LIQUID:L % 1 1 !\n CONSTITUENT LIQUID:L :A,B : !\n"
                    " PHASE VAPOUR:G % 1 1 !\n CONSTITUENT VAPOUR:G :A : !\n"),
         "A B", "T=1000 P=1E5 N=1 X(B)=0.3");
  const Session s = scheil("CALCULATE_FROM_GAS Y VAP\nSTART_WIZARD\nNONE\n");
  EXPECT_TRUE(s.runs.empty()) << s.out;
  EXPECT_TRUE(has(s.out, " GAS PHASE NAME: VAPOUR\n")) << s.out;
  EXPECT_TRUE(has(s.out, "The selected gas phase is not viable.")) << s.out;
  EXPECT_TRUE(has(s.out, "6123")) << s.out;
  EXPECT_TRUE(has(s.out, "Gas phase not viable")) << s.out;
  EXPECT_FALSE(scheil_gas::is_gas_transition_calculation_on());
}

TEST_F(ScheilConsoleDialogues, SolidificationSpeedAndArmSpacingReachTheRun) {
  pbsn();
  // Trapping: expression, scanning speed, alpha, primary phase.
  Session s = scheil("SOLUTE_TRAPPING Y\nSTART_WIZARD\n\n1\n0\n\n");
  ASSERT_EQ(s.runs.size(), 1U) << s.out;
  EXPECT_TRUE(has(s.out, "Solidification speed 1.0000 m/s\n")) << s.out;
  EXPECT_DOUBLE_EQ(s.runs[0].solidification_speed, 1.0);
  // Back diffusion: fast diffusers, dependence, cooling rate, the power
  // law's expression, n and c, primary phase.
  s = scheil("USE_BACK_DIFFUSION Y\nSTART_WIZARD\nNONE\nLINEAR\n1\nPOWER_LAW\n0.5\n2E-4\n\n");
  ASSERT_EQ(s.runs.size(), 1U) << s.out;
  EXPECT_DOUBLE_EQ(s.runs[0].arm_spacing, 2e-4);
  EXPECT_TRUE(has(s.out, "Secondary dendrite arm spacing 0.2000E-03 m\n")) << s.out;
}

TEST_F(ScheilConsoleDialogues, PrimaryPhases) {
  system(shared_tdb("crfenb_jacob2016.tdb"), "CR FE NB", "T=2500 P=1E5 N=1 X(CR)=0.2 X(NB)=0.05");
  // The blank lines accept the defaults up to the primary phase. LAVES fits more than one phase
  // there, so both the phase and its set come through as -1, the automatic choice.
  Session s = scheil("USE_BACK_DIFFUSION Y\nSTART_WIZARD\nNONE\n\n\n\n\nLAVES\n");
  ASSERT_EQ(s.runs.size(), 1U) << s.out;
  EXPECT_TRUE(has(s.out,
                  "Phase name given is not unambigious, selecting primary phase automatically\n"))
      << s.out;
  EXPECT_EQ(s.runs[0].primary, -1);
  EXPECT_EQ(s.runs[0].primary_set, -1);

  s = scheil("SOLUTE_TRAPPING Y\nSTART_WIZARD\n\n\n\nLIQUID\n");
  ASSERT_EQ(s.runs.size(), 1U) << s.out;
  EXPECT_TRUE(has(s.out, "Liquid phase can not be the primary phase, selecting primary phase "
                         "automatically\n"))
      << s.out;
  EXPECT_EQ(s.runs[0].primary, -1);

  i64 set = 0;
  // Creates the second composition set of FCC_A1, which the name FCC_A1#2 below needs.
  newcs(phase_index("FCC_A1"), set, w);
  qnewpb(z[r3h::kCurrent], z, w);
  ASSERT_EQ(code(), 0) << message();
  s = scheil("SOLUTE_TRAPPING Y\nSTART_WIZARD\n\n\n\nFCC_A1#2\n");
  ASSERT_EQ(s.runs.size(), 1U) << s.out;
  // The typed name must arrive split in two: the phase index, and the set number 2 from after the
  // #.
  EXPECT_EQ(s.runs[0].primary, phase_index("FCC_A1"));
  EXPECT_EQ(s.runs[0].primary_set, 2);
}

}  // namespace
}  // namespace vn::testing
