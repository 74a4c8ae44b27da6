// The one-region couple of the ideal binary run with the homogenization
// model from the one-line entry: the step of height 0.2 between the
// points at 45 and 50 um, which the finite volumes hold at 47.5 um, spreads
// as the error function, the amount of B stays, every stored step is a
// homogenization step, and a run in a diffusion workspace made anew gives
// the same profile. The interdiffusion coefficient of the ideal binary is
// D0, so at time t
//   y(B) = 0.2 + 0.1 erf((x - 47.5 um) / (2 sqrt(D0 t))).
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "common/unit_capture.hpp"
#include "diffusion/console/monitor_session.hpp"
#include "diffusion/console/run_doubles.hpp"
#include "diffusion/homogenization/settings_records.hpp"
#include "support/diffusion_files.hpp"
#include "support/text.hpp"
#include "support/units.hpp"

namespace vn::testing {
namespace {

struct Profile {
  std::vector<double> x, y;
};

class HomogenizationCouple : public MonitorSession {
 protected:
  void SetUp() override {
    MonitorSession::SetUp();
    run_doubles().clear();
    // No store file: the time-step selection after the run must not take
    // back the steps an earlier run left in one.
    kept_ = vokfil;
    vokfil = VokfilBlock{};
  }
  void TearDown() override {
    vokfil = kept_;
    run_doubles().clear();
    MonitorSession::TearDown();
  }
  VokfilBlock kept_;

  // Sets the couple up on `points` points to run to `end` seconds, with
  // the further commands `more`.
  void set_up(i64 points, const std::vector<std::string>& more = {}, const std::string& end = "1E4") {
    commands({"ENTER_REGION R", "ENTER_GRID_COORDINATES R 1E-4 LINEAR " + std::to_string(points),
              "ENTER_PHASE_IN_REGION ACTIVE R MATRIX ALPHA",
              "ENTER_COMPOSITIONS R ALPHA A MOLE_FRACTION B FUNCTION 0.2+0.1*SIGN(X-4.75E-5);",
              "SET_CONDITION GLOBAL T 0 1000; * N", "SET_SIMULATION_TIME " + end + " YES 1E3 1E-4 1E-7",
              "HOMOGENIZATION_MODEL Y Y"});
    commands(more);
  }
  // SIMULATE_REACTION, which succeeds; its output. The run status says
  // so whatever an earlier failed run left in it.
  std::string simulate() {
    UnitCapture out(output_unit());
    vokfil.status = VokfilBlock::kRunFailed;
    command("SIMULATE_REACTION Y");
    accept_selection_refusal();
    EXPECT_EQ(fel1.code, 0) << message();
    EXPECT_EQ(vokfil.status, 0);
    return out.text();
  }
  // The couple to 1e4 s; `direct` turns the interpolation scheme off.
  std::string run(i64 points, bool direct) {
    set_up(points);
    if (direct) root()[hroot::kUseInterpolation] = 0;
    return simulate();
  }
  static RecordView<HomRootRecord> root() { return {iw(), iw()[dws::kHomogenization]}; }
  static RecordView<HomUtilitiesSettings> utilities() {
    return {iw(), root()[hroot::kUtilitiesSettings]};
  }
  static Profile last_profile() {
    const std::vector<i64> steps = time_steps();
    if (steps.empty()) return {};
    return {x_of(steps.back()), y_b(steps.back())};
  }
  static double erfc_solution(double x, double t) {
    return 0.2 + 0.1 * std::erf((x - 47.5e-6) / (2.0 * std::sqrt(kD0 * t)));
  }

  // The checks every run must pass: the model's start line and no error
  // line, the end profile against the error function, the amount of B
  // kept, and homogenization steps only.
  void check_run(const std::string& out, i64 points) {
    EXPECT_NE(out.find("STARTING SIMULATION USING HOMOGENIZATION MODEL"), std::string::npos) << out;
    for (const char* error : {"ERROR", "Error"}) EXPECT_EQ(out.find(error), std::string::npos) << out;
    const std::vector<i64> steps = time_steps();
    // The run's end keeps the last steps only; the selection after it the
    // selected one.
    ASSERT_GE(steps.size(), 1U) << out;
    for (const i64 lts : steps) EXPECT_EQ(TimeStepView(iw(), lts)[tsrec::kHomogenization], 1);
    EXPECT_NEAR(time_of(steps.back()), 1e4, 1e-6);
    const Profile end = last_profile();
    ASSERT_EQ(end.x.size(), end.y.size());
    ASSERT_GE(static_cast<i64>(end.x.size()), points);
    for (std::size_t p = 0; p < end.x.size(); ++p) {
      EXPECT_NEAR(end.y[p], erfc_solution(end.x[p], 1e4), 0.02 * 0.2) << "x = " << end.x[p];
    }
    // The start profile, 0.1 below 47.5 um and 0.3 above, holds
    // 0.1 * 47.5 um + 0.3 * 52.5 um of B (also the trapezoid sum over the
    // start's points).
    const double amount = 0.1 * 47.5e-6 + 0.3 * 52.5e-6;
    EXPECT_NEAR(integral(end.x, end.y), amount, 1e-6 * amount);
  }
};

TEST_F(HomogenizationCouple, SpreadsAsTheErrorFunctionAndRepeatsInANewWorkspace) {
  const std::string first = run(21, false);
  check_run(first, 21);
  const Profile before = last_profile();

  dpfini(kDiffusionWords, iw());
  const std::string second = run(21, false);
  check_run(second, 21);
  const Profile again = last_profile();
  ASSERT_EQ(again.y.size(), before.y.size());
  for (std::size_t p = 0; p < before.y.size(); ++p) {
    EXPECT_NEAR(again.x[p], before.x[p], 1e-10 * 1e-4);
    EXPECT_NEAR(again.y[p], before.y[p], 1e-10) << p;
  }
}

TEST_F(HomogenizationCouple, DirectEquilibriaGiveTheSameSpread) {
  check_run(run(21, true), 21);
}

// The simplified activity condition at the upper end of the closed cell:
// B, the element the mixed condition asks about, starts with
// a(B) = x(B) from 0.1 to 0.3 (both end members have G = 0). A boundary
// activity of 0.2 inside that range switches the condition off; 0.5 above
// it marks B's activity -1, 0.05 below it +1, and A is not marked.
TEST_F(HomogenizationCouple, ABoundaryActivityInsideTheStartRangeSwitchesTheSimplifiedConditionOff) {
  struct Case {
    const char* activity;
    i64 check;
    i64 mark;
  };
  for (const Case c : {Case{"0.2", 0, 0}, Case{"0.5", 1, -1}, Case{"0.05", 1, 1}}) {
    dpfini(kDiffusionWords, iw());
    set_up(11,
           {concat({"SET_CONDITION BOUNDARY UPPER MIXED_ZERO_FLUX_AND_ACTIVITY ACTIVITY 0 ",
                    c.activity, "; * N"})},
           "1");
    utilities()[hutil::kSimplifiedActivity] = 1;
    simulate();
    EXPECT_EQ(utilities()[hutil::kCheckActivities], c.check) << c.activity;
    if (c.check == 1) {
      ASSERT_GT(utilities()[hutil::kActivityMarks], 0);
      const i64 marks = utilities()[hutil::kActivityMarks];
      EXPECT_EQ(iw()[marks], 0) << c.activity;
      EXPECT_EQ(iw()[marks + 1], c.mark) << c.activity;
    }
  }
}

// A run that the homogenization model refuses ends as a failed classic run
// does: after its message the run status says the run failed and the
// error is left for the caller.
TEST_F(HomogenizationCouple, ARefusedRunIsReportedAsFailed) {
  struct Case {
    const char* what;
    std::function<void()> arrange;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      // Under heat-flux control the temperature is the time step's; the
      // heat-transfer switch makes it vary in space.
      {"heat flux with a temperature that varies in space",
       [] {
         iw()[dws::kHeatTransfer] = 1;
         MainView(iw(), iw()[dws::kMainRecord])[mainrec::kTemperatureSource] = 1;
       },
       {"HEAT FLUX CONTROL NOT COMPATIBLE", "WITH NON-ISOTHERMAL SIMULATION"}},
      {"solidus tailing with a temperature that varies in space",
       [this] {
         commands({"SET_CONDITION GLOBAL T 0 1000+1E6*X; * N"});
         utilities()[hutil::kSolidusTailing] = 1;
       },
       {"SPATIALLY NON-ISOTHERMAL SIMULATION NOT", "COMPATIBLE WITH T-SOLIDUS TAILING UTILITY"}},
  };
  for (const Case& c : cases) {
    dpfini(kDiffusionWords, iw());
    set_up(11);
    c.arrange();
    vokfil.status = 0;
    UnitCapture out(output_unit());
    command("SIMULATE_REACTION Y");
    EXPECT_EQ(vokfil.status, VokfilBlock::kRunFailed) << c.what;
    EXPECT_EQ(fel1.code, 1234) << c.what;
    EXPECT_EQ(message().find(c.lines.front()), 0U) << c.what << ": " << message();
    const std::string text = out.text();
    std::size_t at = text.find("STARTING SIMULATION USING HOMOGENIZATION MODEL");
    for (const std::string& line : c.lines) {
      at = text.find(line, at);
      EXPECT_NE(at, std::string::npos) << c.what << ": " << line << "\n" << text;
    }
    reserr();
  }
}

}  // namespace
}  // namespace vn::testing
