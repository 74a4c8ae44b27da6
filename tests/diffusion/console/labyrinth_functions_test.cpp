// ENTER_LABYRINTH_FUNCTION on a one-region set-up: the entries it keeps
// per cell and region, its refusals, and a run whose diffusion a constant
// factor slows down.
#include <cmath>
#include <string>
#include <vector>

#include "common/unit_capture.hpp"
#include "diffusion/console/monitor_session.hpp"

namespace vn::testing {
namespace {

class Labyrinth : public MonitorSession {
 protected:
  struct Entry {
    i64 cell;
    std::string name;
    double value;  // of the expression at T = 1000, P = 1E5, VOLFR = 1, X = 0
  };
  // The list at main-record word 70, in order.
  std::vector<Entry> entries() const {
    std::vector<Entry> list;
    for (const i64 e : chain<DiffusionRecord>(iw(), word(mainrec::kRegionFunctions))) {
      const LabyrinthView v(iw(), e);
      const std::vector<double> at = {1000.0, 1e5, 1.0, 0.0};
      list.push_back({v[labyrec::kCell], std::string(trim_blanks(v.text(labyrec::kRegionName))),
                      evalf(v[labyrec::kTree], at, iw())});
    }
    return list;
  }
  std::string names() const {
    std::string all;
    for (const Entry& e : entries()) all += e.name + "=" + std::to_string(e.value) + " ";
    return all;
  }
};

TEST_F(Labyrinth, EntriesAreKeptOnePerRegionAndStarReplacesTheCell) {
  set_up_region("MOLE_FRACTION B LINEAR 0.1 0.3");
  struct Step {
    const char* line;
    i64 error;
    const char* list;  // the names and values after the command
  };
  const std::vector<Step> steps = {
      {"ENTER_LABYRINTH_FUNCTION R 2;", 0, "R=2.000000 "},
      {"ENTER_LABYRINTH_FUNCTION * 3;", 0, "*=3.000000 "},
      {"ENTER_LABYRINTH_FUNCTION R T/1000;", 0, "*=3.000000 R=1.000000 "},
      // The same region again: its entry is replaced, at the end.
      {"ENTER_LABYRINTH_FUNCTION R 5;", 0, "*=3.000000 R=5.000000 "},
      {"ENTER_LABYRINTH_FUNCTION Q 1;", 1700, "*=3.000000 R=5.000000 "},
      // An expression that does not compile keeps the region's function.
      {"ENTER_LABYRINTH_FUNCTION R (T;", -1, "*=3.000000 R=5.000000 "},
      {"ENTER_LABYRINTH_FUNCTION , 4;", 0, "*=4.000000 "},
  };
  for (const Step& s : steps) {
    UnitCapture err(output_unit());
    const i64 error = command(s.line);
    if (s.error >= 0) {
      EXPECT_EQ(error, s.error) << s.line << ": " << message();
    } else {
      EXPECT_NE(error, 0) << s.line;
    }
    if (s.error == 1700) {
      EXPECT_EQ(trim_blanks(fel2.name), "DREDDM");
      EXPECT_EQ(message(), "ILLEGAL REGION NAME");
    }
    reserr();
    EXPECT_EQ(names(), s.list) << s.line;
    for (const Entry& e : entries()) EXPECT_EQ(e.cell, 1) << s.line;
  }
}

TEST_F(Labyrinth, WithoutACellThereIsNoRegionToName) {
  ASSERT_EQ(command("!"), 0);
  EXPECT_EQ(command("ENTER_LABYRINTH_FUNCTION * 1;"), 1700);
  reserr();
  EXPECT_TRUE(entries().empty());
}

// A constant factor 0.5 halves the diffusivity: the step spreads as the
// error function with D0/2.
TEST_F(Labyrinth, AHalfFactorRunsAsHalfTheDiffusivity) {
  set_up_region("MOLE_FRACTION B FUNCTION 0.2+0.1*SIGN(X-5E-5);");
  commands({"ENTER_LABYRINTH_FUNCTION R 0.5;", "SET_SIMULATION_TIME 1E4 YES 100 1E-4 1E-7"});
  const std::vector<double> start = y_b(current());
  const std::vector<double> x0 = x_of(current());
  std::size_t step = 0;
  while (step < start.size() && start[step] < 0.2) ++step;
  ASSERT_GT(step, 0u);
  const double centre = 0.5 * (x0[step - 1] + x0[step]);
  UnitCapture out(output_unit());
  command("SIMULATE_REACTION Y");
  accept_selection_refusal();
  ASSERT_EQ(fel1.code, 0) << message();
  const std::vector<double> u = y_b(current());
  const std::vector<double> x = x_of(current());
  const double spread = 2.0 * std::sqrt(0.5 * kD0 * 1e4);
  double off_full = 0.0;
  for (std::size_t k = 0; k < u.size(); ++k) {
    const double expected = 0.2 + 0.1 * std::erf((x[k] - centre) / spread);
    EXPECT_NEAR(u[k], expected, 0.01 * 0.2) << x[k];
    off_full = std::max(off_full, std::abs(u[k] - (0.2 + 0.1 * std::erf((x[k] - centre) /
                                                                        (2.0 * std::sqrt(kD0 * 1e4))))));
  }
  // The factor made a difference the comparison can see.
  EXPECT_GT(off_full, 0.005);
}

}  // namespace
}  // namespace vn::testing
