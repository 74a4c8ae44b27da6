// The settings commands of the diffusion monitor on the main record: the
// defaults they offer, the words they store, the answers they decode and
// the refusals.
#include <string>
#include <vector>

#include "common/unit_capture.hpp"
#include "diffusion/console/monitor_session.hpp"

namespace vn::testing {
namespace {

class SimulationSettings : public MonitorSession {
 protected:
  i64 integer(i64 k) const { return iw()[main() + k]; }
  void set_integer(i64 k, i64 v) const { iw()[main() + k] = v; }
  // SET_SIMULATION_CONDITION with every answer on the line but the ones
  // named: print, flux, deltas, check, vary, switching, save, implicity,
  // change, forced, stiffness, residual.
  static std::string condition(const std::string& vary, const std::string& save,
                               const std::string& implicity, const std::string& stiffness) {
    return "SET_SIMULATION_CONDITION 0 1 2 AUTO " + vary + " YES " + save + " " + implicity +
           " 2 AUTO " + stiffness + " NO";
  }
};

TEST_F(SimulationSettings, TimestepsFollowTheEndTime) {
  set_real(mainrec::kMaxTimestep, 5.0);
  // The largest step defaults to a tenth of the end time, not the stored
  // value; with fixed steps the smallest one is the fixed one, unasked.
  ASSERT_EQ(command("SET_SIMULATION_TIME 1000 YES , 1E-3 ,"), 0) << message();
  EXPECT_DOUBLE_EQ(real(mainrec::kMaxTimestep), 100.0);
  EXPECT_LE(real(mainrec::kSmallestTimestep), 1e-3);
  ASSERT_EQ(command("SET_SIMULATION_TIME 1000 NO 7 1E-3"), 0) << message();
  EXPECT_EQ(integer(mainrec::kTimestepControl), 1);
  EXPECT_DOUBLE_EQ(real(mainrec::kSmallestTimestep), 7.0);
  EXPECT_DOUBLE_EQ(real(mainrec::kMaxTimestep), 7.0);
}

// Answers that no run can use, and an answer that is not a number, are
// refused: the command stores nothing, not even the answers before them.
TEST_F(SimulationSettings, SimulationTimeRefusedOrAbandonedChangesNothing) {
  ASSERT_EQ(command("SET_SIMULATION_TIME 500 NO 5 1E-3"), 0) << message();
  const i64 words[] = {mainrec::kEndTime, mainrec::kTimestepControl, mainrec::kMaxTimestep,
                       mainrec::kTimestep, mainrec::kSmallestTimestep};
  std::vector<i64> before;
  for (const i64 k : words) before.push_back(integer(k));
  struct Case {
    const char* line;
    const char* message;  // empty: the reader's own error
  };
  const Case cases[] = {
      {"SET_SIMULATION_TIME 1000 YES 100 0 0", "TIMESTEPS MUST BE POSITIVE"},
      {"SET_SIMULATION_TIME 1000 YES 100 1E-4 0", "TIMESTEPS MUST BE POSITIVE"},
      {"SET_SIMULATION_TIME 1000 NO 0 1E-4", "TIMESTEPS MUST BE POSITIVE"},
      {"SET_SIMULATION_TIME -1 YES 100 1E-4 1E-7", "END TIME MUST BE POSITIVE"},
      {"SET_SIMULATION_TIME 1000 YES 100 1E-4 SMALL", ""},
      // Steps with which no run reaches its end time: one that does not
      // change it, fixed or as the largest of automatic control, and one
      // that needs more than a billion steps.
      {"SET_SIMULATION_TIME 1000 NO 1E-300 1E-300", "TIMESTEP TOO SMALL TO ADVANCE THE TIME"},
      {"SET_SIMULATION_TIME 1000 YES 1E-300 1E-4 1E-7", "TIMESTEP TOO SMALL TO ADVANCE THE TIME"},
      {"SET_SIMULATION_TIME 1000 YES 1E-7 1E-8 1E-9",
       "TIMESTEP TOO SMALL: MORE THAN 1000000000 TIMESTEPS TO THE END TIME"},
  };
  for (const Case& c : cases) {
    EXPECT_NE(command(c.line), 0) << c.line;
    if (*c.message != '\0') {
      EXPECT_EQ(trim_blanks(fel2.name), "DMNSST") << c.line;
      EXPECT_EQ(message(), c.message) << c.line;
    }
    reserr();
    std::vector<i64> after;
    for (const i64 k : words) after.push_back(integer(k));
    EXPECT_EQ(after, before) << c.line;
  }
}

TEST_F(SimulationSettings, AccuracyAndLimits) {
  ASSERT_EQ(command("SET_ACCURACY 0.01 1E-6"), 0) << message();
  EXPECT_DOUBLE_EQ(real(mainrec::kMaxRelativeError), 0.01);
  EXPECT_DOUBLE_EQ(real(mainrec::kMaxAbsoluteError), 1e-6);
  for (const char* calls : {"AUTO", "auto", "0"}) {
    set_integer(mainrec::kMaxCalls, 7);
    ASSERT_EQ(command(std::string("SET_NUMERICAL_LIMITS 1E-15 ") + calls +
                      " 1E-3 1E10 50 0.1 1E-15 0.02"),
              0)
        << calls << ": " << message();
    EXPECT_EQ(integer(mainrec::kMaxCalls), 0) << calls;
  }
  EXPECT_DOUBLE_EQ(real(mainrec::kSumOfSquares), 1e-15);
  EXPECT_DOUBLE_EQ(real(mainrec::kSolverStep), 1e-3);
  EXPECT_DOUBLE_EQ(real(mainrec::kSolverMaxStep), 1e10);
  EXPECT_EQ(integer(mainrec::kGridpointRemoval), 50);
  EXPECT_DOUBLE_EQ(real(mainrec::kInterfaceFraction), 0.1);
  EXPECT_DOUBLE_EQ(real(mainrec::kFluxScaling), 1e-15);
  EXPECT_DOUBLE_EQ(real(mainrec::kDefaultDrivingForce), 0.02);
  // The stored 0 is offered as AUTO; a comma takes it.
  ASSERT_EQ(command("SET_NUMERICAL_LIMITS , , , , , , , ,"), 0) << message();
  EXPECT_EQ(integer(mainrec::kMaxCalls), 0);
  ASSERT_EQ(command("SET_NUMERICAL_LIMITS , 40 , , , , , ,"), 0) << message();
  EXPECT_EQ(integer(mainrec::kMaxCalls), 40);
  // A bad number stores nothing.
  EXPECT_NE(command("SET_NUMERICAL_LIMITS 1E-9 MANY , , , , , ,"), 0);
  reserr();
  EXPECT_DOUBLE_EQ(real(mainrec::kSumOfSquares), 1e-15);
  EXPECT_EQ(integer(mainrec::kMaxCalls), 40);
}

TEST_F(SimulationSettings, VariedQuantityAndItsStartingValues) {
  ASSERT_EQ(command(condition("LNAC", "YES", "AUTO", "YES")), 0) << message();
  EXPECT_EQ(integer(mainrec::kUnknownKind), 2);
  EXPECT_EQ(integer(mainrec::kCheckInterface), -1);
  EXPECT_EQ(integer(mainrec::kForcedStartValues), -1);
  // POTENTIAL, as the prompt offers it, and ZUR both mean potentials.
  for (const char* vary : {"POTENTIAL", "ZUR"}) {
    set_integer(mainrec::kUnknownKind, 1);
    ASSERT_EQ(command(condition(vary, "YES", "AUTO", "YES")), 0) << message();
    EXPECT_EQ(integer(mainrec::kUnknownKind), 0) << vary;
  }
  // A current time step with saved starting values loses them on a
  // change, and keeps them when the same value is given again.
  set_up_region("MOLE_FRACTION B LINEAR 0.2 0.2");
  const i64 lts = current();
  ASSERT_GT(lts, 0);
  i64 start = 0;
  dtake(start, startrec::kWords, iw());
  i64 potential = 0;
  dtake(potential, startrec::kPotentialWords, iw());
  iw()[start + startrec::kPotentials] = potential;
  iw()[lts + tsrec::kStartValues] = start;
  set_integer(mainrec::kUnknownKind, 1);
  {
    UnitCapture out(output_unit());
    ASSERT_EQ(command(condition("ACT", "YES", "AUTO", "YES")), 0) << message();
    EXPECT_EQ(out.text().find("RELEASING"), std::string::npos);
  }
  EXPECT_EQ(iw()[start + startrec::kPotentials], potential);
  {
    UnitCapture out(output_unit());
    ASSERT_EQ(command(condition("LNAC", "YES", "AUTO", "YES")), 0) << message();
    EXPECT_NE(out.text().find(" RELEASING OLD STARTING VALUES"), std::string::npos);
  }
  EXPECT_EQ(iw()[start + startrec::kPotentials], 0);
}

TEST_F(SimulationSettings, SavingImplicityAndStiffness) {
  struct Case {
    const char* save;
    i64 stored;
  };
  for (const Case& c : {Case{"Y", 1}, Case{"N", 0}, Case{"25", 25}, Case{"ANY", 0}}) {
    ASSERT_EQ(command(condition("ACT", c.save, "AUTO", "YES")), 0) << c.save << ": " << message();
    EXPECT_EQ(integer(mainrec::kSaveWorkspace), c.stored) << c.save;
  }
  EXPECT_DOUBLE_EQ(real(mainrec::kImplicity), -1.0);
  EXPECT_EQ(command(condition("ACT", "1000", "AUTO", "YES")), 1234);
  EXPECT_EQ(message(), "ILLEGAL OPTION");
  reserr();
  EXPECT_EQ(integer(mainrec::kSaveWorkspace), 0);
  EXPECT_EQ(command(condition("ACT", "Y", "1.5", "YES")), 1234);
  EXPECT_EQ(message(), "ILLEGAL VALUE");
  reserr();
  ASSERT_EQ(command(condition("ACT", "Y", "0.5", "YES")), 0) << message();
  EXPECT_DOUBLE_EQ(real(mainrec::kImplicity), 0.5);
  UnitCapture out(output_unit());
  ASSERT_EQ(command(condition("ACT", "Y", "0.5", "NO")), 0) << message();
  EXPECT_NE(out.text().find(" SETTING DEGREE OF IMPLICITY TO 1"), std::string::npos);
  EXPECT_DOUBLE_EQ(real(mainrec::kImplicity), 1.0);
  EXPECT_EQ(integer(mainrec::kStiffnessMatrix), 0);
}

}  // namespace
}  // namespace vn::testing
