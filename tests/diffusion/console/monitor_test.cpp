// The diffusion monitor through its one-line entry: start-up, the loop's
// own answers, the run and settings commands, and a whole one-region run
// set up from command lines.
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "common/unit_capture.hpp"
#include "diffusion/console/monitor_session.hpp"
#include "diffusion/homogenization/settings_records.hpp"

namespace vn::testing {
namespace {

TEST_F(MonitorSession, StartUpOnAFreshWorkspaceMakesTheRecordsAndRunsNothing) {
  UnitCapture out(output_unit());
  EXPECT_EQ(command("!"), 0) << message();
  EXPECT_NE(out.text().find("NO TIME STEP DEFINED "), std::string::npos) << out.text();
  EXPECT_EQ(qequic_lines(), std::vector<std::string>{"back;!"});
  const i64 root = iw()[dws::kHomogenization];
  ASSERT_GT(root, 0);
  const HomSkeleton h = mrxini(false, iw());
  EXPECT_EQ(h.root, root);
  EXPECT_EQ(iw()[root + 7], 1);
  EXPECT_EQ(iw()[root + 18], 1);
  EXPECT_EQ(iw()[root + 22], 1);
  EXPECT_EQ(iw()[h.grid + 14], 20);
  EXPECT_DOUBLE_EQ(loadr(h.grid + 37, iw()), 4.0);
  EXPECT_EQ(iw()[h.interpolation + 1], 10000);
  EXPECT_DOUBLE_EQ(loadr(h.interpolation + 3, iw()), 0.1);
  EXPECT_DOUBLE_EQ(loadr(h.utilities + 198, iw()), 0.001);
  // A second start-up keeps the records and their words.
  iw()[h.utilities + 8] = 1;
  EXPECT_EQ(command(",SET_ACCURACY"), 0);
  EXPECT_EQ(iw()[dws::kHomogenization], root);
  EXPECT_EQ(iw()[h.utilities + 8], 1);
  EXPECT_EQ(current(), 0);
}

TEST_F(MonitorSession, TheLoopAnswersUnknownWordsAndAtLinesAsUnknown) {
  UnitCapture out(output_unit());
  EXPECT_EQ(command("FOO"), 666);
  EXPECT_EQ(trim_blanks(fel2.name), "VOKMON");
  EXPECT_EQ(message(), "NO SUCH COMMAND");
  reserr();
  EXPECT_NE(out.text().find("NO SUCH COMMAND, USE HELP"), std::string::npos);
  // An abbreviation of several commands is ambiguous, with its own code.
  EXPECT_EQ(command("LIST"), 666);
  EXPECT_EQ(message(), "AMBIGUOUS COMMAND");
  reserr();
  EXPECT_NE(out.text().find(" AMBIGUOUS COMMAND, USE HELP"), std::string::npos);
  // A host's line never reaches the shell.
  const std::filesystem::path made = folder_ / "made_by_shell";
  EXPECT_EQ(command("@touch " + made.string()), 666);
  reserr();
  EXPECT_FALSE(std::filesystem::exists(made));
  // Commands of the loop that need the console's module arguments do
  // nothing here.
  EXPECT_EQ(command("BACK"), 0);
  EXPECT_EQ(command("EXIT"), 0);
}

TEST_F(MonitorSession, DebugLevelsAndTheInitialTemperature) {
  struct Case {
    const char* answer;
    i64 level;
    i64 error;
  };
  for (const Case& c : {Case{"YES", 1, 0}, Case{"NO", 0, 0}, Case{"3", 3, 0}, Case{"7", 0, 1234},
                        Case{"-1", 0, 1234}}) {
    vokdbg.level = 9;
    EXPECT_EQ(command(std::string("DEBUGGING ") + c.answer), c.error) << c.answer;
    if (c.error != 0) {
      EXPECT_EQ(message(), "ILLEGAL DEBUG LEVEL");
    }
    reserr();
    EXPECT_EQ(vokdbg.level, c.level) << c.answer;
  }
  vokdbg.level = 0;
  EXPECT_EQ(command("SET_INITIAL_TEMPERATURE 1200"), 0);
  EXPECT_DOUBLE_EQ(real(mainrec::kInitialTemperature), 1200.0);
  EXPECT_EQ(command("SET_INITIAL_TEMPERATURE ,"), 0);
  EXPECT_DOUBLE_EQ(real(mainrec::kInitialTemperature), 2000.0);
  EXPECT_EQ(word(mainrec::kTemperatureSource), 1);
  EXPECT_EQ(command("ENTER_GEOMETRICAL_EXPONENT 2"), 0);
  EXPECT_EQ(iw()[dws::kGeometry], 2);
  EXPECT_EQ(command("COARSENING_MODEL Y"), 0);
  EXPECT_EQ(word(mainrec::kCoarsening), 1);
  EXPECT_EQ(command("SET_SIMULATION_TIME 1E4 YES 100 1E-4 1E-7"), 0) << message();
  EXPECT_DOUBLE_EQ(real(mainrec::kEndTime), 1e4);
  EXPECT_DOUBLE_EQ(real(mainrec::kMaxTimestep), 100.0);
  EXPECT_DOUBLE_EQ(real(mainrec::kTimestep), 1e-4);
  EXPECT_DOUBLE_EQ(real(mainrec::kSmallestTimestep), 1e-7);
}

TEST_F(MonitorSession, SetUpErrorsComeFromTheirHandlers) {
  EXPECT_EQ(command("ENTER_COMPOSITIONS R ALPHA"), 1706);
  EXPECT_EQ(message(), "NO REGION");
  reserr();
  commands({"ENTER_REGION R"});
  EXPECT_EQ(command("ENTER_COMPOSITIONS R ALPHA"), 1704);
  EXPECT_EQ(message(), "NO GRID ENTERED");
  reserr();
  commands({"ENTER_GRID_COORDINATES R 1E-4 LINEAR 11"});
  EXPECT_EQ(command("ENTER_COMPOSITIONS R ALPHA"), 1705);
  EXPECT_EQ(trim_blanks(fel2.name), "DENTCS");
  reserr();
  commands({"ENTER_PHASE_IN_REGION ACTIVE R MATRIX ALPHA"});
  EXPECT_EQ(command("ENTER_COMPOSITIONS R ALPHA A PERMILLE"), 1000);
  EXPECT_EQ(message(), "NO SUCH COMPOSITION TYPE");
  reserr();
  EXPECT_EQ(command("ENTER_REGION LASTONE"), 1700);
  reserr();
  EXPECT_EQ(command("ENTER_REGION R"), 1701);
  reserr();
}

TEST_F(MonitorSession, MolePercentGivesTheSiteFractionsOfMoleFractions) {
  set_up_region("MOLE_FRACTION B LINEAR 0.5 0.5");
  const std::vector<double> fraction = y_b(current());
  commands({"ENTER_COMPOSITIONS R ALPHA A MOLE_PERCENT B LINEAR 50 50"});
  const std::vector<double> percent = y_b(current());
  ASSERT_EQ(fraction.size(), 101u);
  for (std::size_t k = 0; k < fraction.size(); ++k) {
    EXPECT_NEAR(fraction[k], 0.5, 1e-8) << k;
    EXPECT_NEAR(percent[k], fraction[k], 1e-12) << k;
  }
}

// A whole run set up from command lines: the step profile of u(B) runs to
// the end time with the amount of B kept.
TEST_F(MonitorSession, OneRegionRunFromCommandLines) {
  set_up_region("MOLE_FRACTION B FUNCTION 0.2+0.1*SIGN(X-5E-5);");
  commands({"SET_SIMULATION_TIME 1E4 YES 100 1E-4 1E-7"});
  const std::vector<double> start = y_b(current());
  const std::vector<double> x0 = x_of(current());
  EXPECT_NEAR(start.front(), 0.1, 1e-8);
  // SIGN(X-5E-5) at the middle point, whose coordinate is rounded below
  // 5E-5, gives -1: the step lies half-way between it and the next point.
  std::size_t step = 0;
  while (step < start.size() && start[step] < 0.2) ++step;
  ASSERT_GT(step, 0u);
  ASSERT_LT(step, start.size());
  const double centre = 0.5 * (x0[step - 1] + x0[step]);
  EXPECT_NEAR(start.back(), 0.3, 1e-8);
  const double amount = integral(x0, start);
  UnitCapture out(output_unit());
  command("SIMULATE_REACTION Y");
  accept_selection_refusal();
  ASSERT_EQ(fel1.code, 0) << message();
  const i64 last = current();
  ASSERT_GT(last, 0);
  EXPECT_NEAR(loadr(last + tsrec::kTime, iw()), 1e4, 1e-6);
  const std::vector<double> u = y_b(last);
  const std::vector<double> x = x_of(last);
  EXPECT_NEAR(integral(x, u), amount, 1e-6 * amount);
  EXPECT_EQ(vokio.fall_back, kFalse);
  // The profile spreads as 0.2 + 0.1 erf((x - centre) / (2 sqrt(D0 t))),
  // to 1 % of the step height.
  const double spread = 2.0 * std::sqrt(kD0 * 1e4);
  for (std::size_t k = 0; k < u.size(); ++k) {
    const double expected = 0.2 + 0.1 * std::erf((x[k] - centre) / spread);
    EXPECT_NEAR(u[k], expected, 0.01 * 0.2) << x[k];
  }
}

}  // namespace
}  // namespace vn::testing
