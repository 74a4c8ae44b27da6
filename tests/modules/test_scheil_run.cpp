// Scheil runs on the shared Pb-Sn database from the driver down: the
// liquidus, the liquid on the liquidus at every step, the eutectic end,
// the mass balance of frozen solid and liquid, the phase-boundary
// bisection and the global-minimisation switches of the steps, the ways
// out of the loop and what each leaves behind.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "zuvo/console/composition_set_order.hpp"
#include "common/unit_capture.hpp"
#include "modules/scheil/scheil.hpp"
#include "modules/scheil/scheil_fast_diffusers.hpp"
#include "modules/scheil/scheil_run.hpp"
#include "scheil_rova3_doubles.hpp"
#include "scheil_run_doubles.hpp"
#include "support/packed_text.hpp"
#include "support/questions.hpp"
#include "zuvo/equilibrium/conditions.hpp"
#include "zuvo/equilibrium/save_files.hpp"
#include "zuvo/equilibrium_fixture.hpp"

namespace vn::testing {
namespace {

// Independent references for Pb-Sn at X(SN) = 0.3: the liquidus, the
// eutectic and its liquid, the liquid of LIQUID + FCC_A1 at 500 K.
constexpr double kLiquidus = 542.5055;
constexpr double kEutectic = 454.562;
constexpr double kEutecticLiquid = 0.73733;
constexpr double kLiquidAt500 = 0.558952;


std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The two numbers of each step line of the log (T in C, fraction solid).
std::vector<std::pair<double, double>> step_lines(const std::string& log) {
  std::vector<std::pair<double, double>> steps;
  for (const std::string& line : lines_of(log)) {
    std::istringstream in(line);
    double a = 0.0;
    double b = 0.0;
    std::string rest;
    if (line.size() == 30 && (in >> a >> b) && !(in >> rest)) steps.emplace_back(a, b);
  }
  return steps;
}

struct Settings {
  bool global = true;
  double tstep = 1.0;
  double tend = 300.0;
  double max_liquid = 0.01;
  i64 fast[5] = {};
  i64 n_fast = 0;
  bool back_diffusion = false;
  double cooling_rate = 1.0;
  double arm_spacing = 1e-4;
  i64 primary = -1;
  i64 primary_set = -1;
  i64 interval = 10;
  bool above = false;
  bool curve = false;
  bool profile = false;
  i64 slices = 100;
  i64 backward = 0;
};

class ScheilRun : public EquilibriumTest {
 protected:
  void SetUp() override {
    EquilibriumTest::SetUp();
    scheil_doubles().clear();
    scheil_run_doubles().clear();
    further_.assign(400'000, 0);
    further_[1] = static_cast<i64>(further_.size());
    char pattern[] = "/tmp/vn_scheil_run_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    folder_ = pattern;
    char here[PATH_MAX];
    ASSERT_NE(::getcwd(here, sizeof here), nullptr);
    home_ = here;
    ASSERT_EQ(::chdir(folder_.c_str()), 0);
    sstfil.current = "SCHEIL_STORE";
    sstfil.current.resize(256, ' ');
  }
  void TearDown() override {
    scheil_doubles().clear();
    scheil_run_doubles().clear();
    scheil_freeze_in::set_freeze_in_calculation_status(false);
    (void)::chdir(home_.c_str());
    std::filesystem::remove_all(folder_);
    EquilibriumTest::TearDown();
  }
  void pbsn(const std::string& conditions = "T=600 P=1E5 N=1 X(SN)=0.3") {
    load(shared_tdb("pbsn.tdb"), "PB SN");
    send("SET_CONDITION " + conditions);
    send("COMPUTE_EQUILIBRIUM");
    ASSERT_EQ(code(), 0) << message();
    liquid_ = phase_index("LIQUID");
  }
  void send(const std::string& text) {
    std::string line = text + " !";
    i64 pos = 0;
    qequic(line, pos, z, further(), w, static_cast<i64>(line.size()));
  }
  // The active conditions as ROVA-3 writes them, in order.
  std::vector<std::string> conditions() {
    std::vector<std::string> texts;
    const i64 eq = z[r3h::kCurrent];
    for (i64 rec = z[eq + eqw::kConditions]; rec >= 1; rec = z[rec]) {
      if (z[rec + cnw::kStatus] == 0) continue;
      std::string text(256, ' ');
      i64 pos = 1;
      qwcond(1, pos, text, rec, z, w);
      texts.emplace_back(trim_blanks(text));
    }
    return texts;
  }
  // One run through the driver; the log.
  std::string run(Settings s) {
    UnitCapture out(output_unit());
    calc_above_ = s.above;
    newsch(s.global, s.tstep, s.tend, s.max_liquid, liquid_, 0, 0, s.n_fast, s.fast,
           s.back_diffusion, s.cooling_rate, s.arm_spacing, s.primary, s.primary_set, false,
           s.interval, calc_above_, s.curve, "SCHEIL_WS", s.profile, s.slices, s.backward,
           "XF.TXT", further(), further(), z, w, further());
    return out.text();
  }
  // The liquid of LIQUID + FCC_A1 alone at T, from an ordinary equilibrium
  // of an alloy of x(SN) = x, which must lie between the two phases.
  double two_phase_liquid(double t, double x) {
    std::ostringstream line;
    line.precision(12);
    line << "SET_CONDITION T=" << t << " X(SN)=" << x;
    send(line.str());
    send("CHANGE_STATUS PHASE *=SUSPENDED");
    send("CHANGE_STATUS PHASE LIQUID FCC_A1=ENTERED 0.5");
    send("COMPUTE_EQUILIBRIUM");
    EXPECT_EQ(code(), 0) << message();
    return value("X(LIQUID,SN)");
  }
  i64 store_entries(i64 list) { return scheil_store_entries(list); }
  Ws further() { return Ws(further_.data()); }
  std::vector<i64> further_;
  std::string folder_;
  std::string home_;
  i64 liquid_ = 0;
  bool calc_above_ = false;
};

TEST_F(ScheilRun, PlainScheilOfPbSnFollowsTheLiquidusDownToTheEutectic) {
  pbsn();
  const std::vector<std::string> before = conditions();
  const std::string log = run(Settings{});
  ASSERT_EQ(code(), 0) << message();
  EXPECT_NE(log.find("\n CALCULATING SCHEIL SOLIDFICATION\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("Restarting"), std::string::npos);
  EXPECT_NEAR(scheil_temperatures::get_scheil_temperature("LIQUIDUS"), kLiquidus, 0.01);
  EXPECT_NEAR(scheil_temperatures::get_scheil_temperature("SCHEILEND"), kEutectic, 1.0);
  EXPECT_TRUE(testb(12, &z[r3h::kOptions]));
  // The user's conditions come back in their order, T as typed, and the
  // current equilibrium is the one at them, not the run's last step.
  EXPECT_EQ(conditions(), before);
  EXPECT_NEAR(value("T"), 600.0, 1e-9);
  EXPECT_NEAR(value("NP(LIQUID)"), 1.0, 1e-9);
  EXPECT_NEAR(value("X(LIQUID,SN)"), 0.3, 1e-9);

  // The states: the initial amounts in frozen solid and liquid together,
  // the liquid of every step on the liquidus.
  const auto& states = scheil_run_doubles().states;
  ASSERT_GT(states.size(), 50u);
  const i64 fcc = phase_index("FCC_A1");
  std::vector<std::pair<double, double>> two_phase;
  const ScheilRunDoubles::State* last_liquid = nullptr;
  for (const auto& s : states) {
    SCOPED_TRACE(s.t);
    ASSERT_EQ(s.total.size(), 2u);
    EXPECT_NEAR(s.total[0], 0.7, 1e-10);
    EXPECT_NEAR(s.total[1], 0.3, 1e-10);
    const double nl = s.liquid[0] + s.liquid[1];
    if (nl > 1e-12) last_liquid = &s;
    const std::vector<std::pair<i64, i64>> lf = {{liquid_, 1}, {fcc, 1}};
    auto present = s.present;
    std::sort(present.begin(), present.end());
    auto expected = lf;
    std::sort(expected.begin(), expected.end());
    if (present == expected) two_phase.emplace_back(s.t, s.liquid[1] / nl);
  }
  ASSERT_NE(last_liquid, nullptr);
  EXPECT_NEAR(last_liquid->liquid[1] / (last_liquid->liquid[0] + last_liquid->liquid[1]),
              kEutecticLiquid, 2e-3);
  ASSERT_GT(two_phase.size(), 50u);
  EXPECT_NEAR(two_phase_liquid(500.0, 0.4), kLiquidAt500, 1e-5);
  for (const auto& [t, x] : two_phase) EXPECT_NEAR(x, two_phase_liquid(t, 0.9 * x), 1e-5) << t;

  // The logged fraction solid never falls and is never negative.
  const auto steps = step_lines(log);
  ASSERT_GT(steps.size(), 50u);
  EXPECT_EQ(steps.front().second, 0.0);
  for (std::size_t k = 0; k < steps.size(); ++k) {
    EXPECT_GE(steps[k].second, 0.0);
    if (k > 0) {
      EXPECT_GE(steps[k].second, steps[k - 1].second) << k;
    }
  }

  // The store file: the workspaces and the stepped line.
  EXPECT_EQ(store_entries(1), 1);
  EXPECT_GE(store_entries(2), 1);
  EXPECT_GE(store_entries(3), 1);
}

}  // namespace
}  // namespace vn::testing

namespace vn::testing {
namespace {

// The step equilibria of the loop: the first step and the first after a
// new region without global minimisation, a global test at every
// GLOBAL_TEST_INTERVAL-th step and every bisection step (none periodic
// below 1), and each phase boundary bracketed from the middle of
// [T - 0.02 TSTEP, T + step] down to 0.1 TSTEP.
TEST_F(ScheilRun, StepSwitchesAndPhaseBoundaryBisection) {
  struct Case {
    double tstep;
    i64 interval;
  };
  for (const Case c : {Case{1.0, 10}, Case{2.0, 0}}) {
    SCOPED_TRACE(c.tstep);
    pbsn();
    Settings s;
    s.tstep = c.tstep;
    s.interval = c.interval;
    const std::string log = run(s);
    ASSERT_EQ(code(), 0) << message();
    const auto& calcs = scheil_run_doubles().calculations;
    ASSERT_GT(calcs.size(), 20u);
    // The loop's set-up computes at the liquidus as the driver asked.
    EXPECT_TRUE(calcs[0].global);
    EXPECT_TRUE(calcs[0].check);
    EXPECT_DOUBLE_EQ(calcs[1].t, calcs[0].t);
    EXPECT_FALSE(calcs[1].global);

    // Regular steps go down by TSTEP; the others are bisection steps.
    const auto regular = [&](std::size_t i) {
      return i == 1 || std::abs(calcs[i].t - (calcs[i - 1].t - c.tstep)) < 1e-9;
    };
    i64 counter = 0;
    i64 bisections = 0;
    i64 skipped_after_region = 0;
    for (std::size_t i = 1; i < calcs.size(); ++i) {
      SCOPED_TRACE(calcs[i].t);
      if (regular(i)) {
        ++counter;
        EXPECT_EQ(calcs[i].check, c.interval >= 1 && counter % c.interval == 0);
        // Without global minimisation: the first step, and a step after an
        // accepted bisection (a new region).
        if (!calcs[i].global) {
          EXPECT_TRUE(i == 1 || !regular(i - 1));
          if (i > 1) ++skipped_after_region;
        }
        continue;
      }
      counter = 0;
      EXPECT_TRUE(calcs[i].check);
      EXPECT_TRUE(calcs[i].global);
      if (regular(i - 1)) {
        ++bisections;
        const double tc = calcs[i - 1].t;
        EXPECT_NEAR(calcs[i].t, 0.5 * ((tc + c.tstep) + (tc - 0.02 * c.tstep)), 1e-9);
      }
      EXPECT_LE(std::abs(calcs[i].t - calcs[i - 1].t), c.tstep + 1e-9);
      // The last point of a bracket lies within 0.1 TSTEP of a boundary.
      if (i + 1 == calcs.size() || regular(i + 1)) {
        const double boundary =
            std::abs(calcs[i].t - kLiquidus) < std::abs(calcs[i].t - kEutectic) ? kLiquidus : kEutectic;
        EXPECT_LE(std::abs(calcs[i].t - boundary), 0.1 * c.tstep + 1e-3);
      }
    }
    EXPECT_GE(bisections, 2);
    EXPECT_GE(skipped_after_region, 1);
    EXPECT_EQ(log.find("Restarting"), std::string::npos);
  }
}

// Where the loop stops: plain Scheil makes one step more once the liquid
// fraction is at MAX_REMAINING_LIQUID, back diffusion stops before it; a
// liquidus at or below TEND makes no step.
TEST_F(ScheilRun, WhereTheLoopStops) {
  struct Case {
    const char* what;
    bool back_diffusion;
    double max_liquid;
    double tend;
    std::size_t steps_past;  // logged steps with fs >= 1 - MAX_REMAINING_LIQUID
  };
  const Case cases[] = {
      {"plain", false, 0.9, 300.0, 2},
      {"back diffusion", true, 0.9, 300.0, 1},
      {"liquidus below TEND", false, 0.01, 600.0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pbsn();
    Settings s;
    s.back_diffusion = c.back_diffusion;
    s.max_liquid = c.max_liquid;
    s.tend = c.tend;
    const std::string log = run(s);
    ASSERT_EQ(code(), 0) << message();
    const auto steps = step_lines(log);
    std::size_t past = 0;
    for (const auto& [t, fs] : steps) past += fs >= 1.0 - c.max_liquid ? 1 : 0;
    EXPECT_EQ(past, c.steps_past);
    if (c.tend > kLiquidus) {
      EXPECT_TRUE(steps.empty());
      EXPECT_EQ(scheil_run_doubles().calculations.size(), 1u);
    } else {
      // The remaining liquid is more than 1 %: all states but the last
      // are stored as points.
      const auto& states = scheil_run_doubles().states;
      const auto& points = scheil_run_doubles().stored_points;
      ASSERT_GE(states.size(), 3u);
      ASSERT_FALSE(points.empty());
      EXPECT_NEAR(points.back(), states[states.size() - 2].t, 1e-6);
    }
  }
}

// A temperature step of 0 or below never starts a run (it would never
// end, or climb for ever); a huge step still brackets the eutectic to a
// tenth of a degree and never goes below the lowest temperature, 1 K
// without an end temperature.
TEST_F(ScheilRun, StepsThatAreNotPositiveAndAHugeStep) {
  for (const double tstep : {0.0, -5.0}) {
    SCOPED_TRACE(tstep);
    pbsn();
    // The loop clears the recorded calculations when it starts.
    scheil_run_doubles().calculations.assign(1, {});
    Settings s;
    s.tstep = tstep;
    const std::string log = run(s);
    EXPECT_EQ(code(), kScheilStepNotPositive) << message();
    reserr();
    EXPECT_EQ(scheil_run_doubles().calculations.size(), 1u);
    EXPECT_EQ(log.find("CALCULATING"), std::string::npos) << log;
    EXPECT_FALSE(std::filesystem::exists("SCHEIL_STORE"));
  }

  pbsn();
  Settings s;
  s.tstep = 500.0;
  s.tend = 0.0;
  const std::string log = run(s);
  ASSERT_EQ(code(), 0) << message() << log;
  EXPECT_NEAR(scheil_temperatures::get_scheil_temperature("SOLIDUS"), kEutectic, 0.1) << log;
  const auto& calcs = scheil_run_doubles().calculations;
  ASSERT_FALSE(calcs.empty());
  for (const auto& c : calcs) EXPECT_GE(c.t, 1.0);
  // The liquid of the last state with liquid is the eutectic one.
  const ScheilRunDoubles::State* last_liquid = nullptr;
  for (const auto& state : scheil_run_doubles().states) {
    if (state.liquid[0] + state.liquid[1] > 1e-12) last_liquid = &state;
  }
  ASSERT_NE(last_liquid, nullptr);
  EXPECT_NEAR(last_liquid->t, kEutectic, 0.1);
  EXPECT_NEAR(last_liquid->liquid[1] / (last_liquid->liquid[0] + last_liquid->liquid[1]),
              kEutecticLiquid, 2e-3);
  EXPECT_EQ(store_entries(3), 1);
}

// The ways out of a run: a failed step with little liquid left, a failed
// step with much liquid, an interrupt, and no liquid at the liquidus. The
// user's conditions come back on each, and the profile is written on each.
TEST_F(ScheilRun, WaysOut) {
  struct Case {
    const char* what;
    double fail_below_amount;  // scripted failures below this amount
    double fail_below_t;       // or below this T, and from then on
    i64 abort_on_call;
    i64 error;
    const char* line;
  };
  const Case cases[] = {
      {"failed step, little liquid", 0.09, 0.0, 0, 0, " Sorry cannot continue"},
      {"failed step, much liquid", 0.0, 570.0, 0, 7856, nullptr},
      {"interrupt", 0.0, 0.0, 30, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pbsn("T=600 P=1E5 N=1 X(SN)=0.1");
    const std::vector<std::string> before = conditions();
    // From the first failure on, every calculation fails.
    scheil_run_doubles().fail = [c, failing = false](const ScheilRunDoubles::Calculation& calc) mutable {
      failing = failing || (calc.n > 0.0 && calc.n < c.fail_below_amount) || calc.t < c.fail_below_t;
      return failing;
    };
    scheil_run_doubles().abort_on_call = c.abort_on_call;
    Settings s;
    s.profile = true;
    s.slices = 10;
    std::filesystem::remove("XF.TXT");
    const std::string log = run(s);
    scheil_run_doubles().fail = nullptr;
    scheil_run_doubles().abort_on_call = 0;
    EXPECT_EQ(code(), c.error) << message();
    reserr();
    const auto lines = lines_of(log);
    if (c.line != nullptr) {
      EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string(c.line)), 1) << log;
    }
    EXPECT_EQ(log.find("Restarting"), std::string::npos);
    EXPECT_EQ(conditions(), before);
    // The profile of the solid laid down so far.
    EXPECT_NE(log.find("\n WRITING SEGREGATION PROFILE TO FILE\n"), std::string::npos);
    std::ifstream xf("XF.TXT");
    std::size_t n = 0;
    for (std::string line; std::getline(xf, line);) ++n;
    EXPECT_EQ(n, 10u);
    if (c.error != 0) continue;
    // Stopped with liquid left: every state but the last is a point.
    const auto& states = scheil_run_doubles().states;
    const auto& points = scheil_run_doubles().stored_points;
    ASSERT_GE(states.size(), 3u);
    ASSERT_FALSE(points.empty());
    EXPECT_NEAR(points.back(), states[states.size() - 2].t, 1e-6);
    EXPECT_GT(scheil_temperatures::get_scheil_temperature("SCHEILEND"), kEutectic);
    EXPECT_EQ(store_entries(3), 1);
  }

  // No liquid at the liquidus: the message, no error, no store; the
  // conditions exactly as on entry; an empty profile is an error of the
  // file only.
  pbsn("T=400 P=1E5 N=1 X(SN)=0.3");
  const std::vector<std::string> before = conditions();
  UnitCapture out(output_unit());
  i64 restart = 7;
  i64 primary = -1;
  i64 set = -1;
  double rate = 1.0;
  double spacing = 1e-4;
  new_scheil_calc(restart, 400.0, 1.0, true, liquid_, 0, 0, 0.01, 300.0, 0, nullptr, false,
                  primary, set, rate, spacing, false, false, 10, false, 400.0, true, 10, 0,
                  "XF.TXT", w, z, further());
  EXPECT_EQ(code(), 0) << message();
  EXPECT_EQ(restart, 0);
  const std::string log = out.text();
  const auto lines = lines_of(log);
  EXPECT_EQ(std::count(lines.begin(), lines.end(),
                       std::string(" Error calculating initial equilibrium in Scheil: no liquid")),
            1)
      << log;
  EXPECT_NE(log.find("\n ERROR WRITING SEGREGATION PROFILE TO FILE\n"), std::string::npos);
  EXPECT_EQ(conditions(), before);
  EXPECT_FALSE(std::filesystem::exists("SCHEIL_STORE"));
}

}  // namespace
}  // namespace vn::testing

#include "modules/scheil/trapping/scheil_trap_bridge.hpp"

namespace vn::testing {
namespace {

namespace st = scheil_solute_trapping_variables;

// A run with solute trapping at an interface velocity near 0, in
// workspaces of the sizes the trapping model works in: the model then
// freezes what plain Scheil freezes.
class ScheilTrappingRun : public EquilibriumTest {
 protected:
  void SetUp() override {
    EquilibriumTest::SetUp();
    scheil_doubles().clear();
    scheil_run_doubles().clear();
    rez_.assign(static_cast<std::size_t>(st::kRezWords), 0);
    w = Ws(rez_.data());
    rez507.initialised = kFalse;
    gsini(static_cast<i64>(st::kRezWords), w);
    further_.assign(static_cast<std::size_t>(st::kScratchWords), 0);
    winit(static_cast<i64>(st::kScratchWords), 10, Ws(further_.data()));
    char pattern[] = "/tmp/vn_scheil_trap_run_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    folder_ = pattern;
    char here[PATH_MAX];
    ASSERT_NE(::getcwd(here, sizeof here), nullptr);
    home_ = here;
    ASSERT_EQ(::chdir(folder_.c_str()), 0);
    sstfil.current = "SCHEIL_STORE";
    sstfil.current.resize(256, ' ');
  }
  void TearDown() override {
    st::iwse = {};
    st::iwsg = {};
    st::iwsw = {};
    st::liquidph = st::t_trap_store{};
    st::solids = {};
    st::previous_liquid_stored = st::t_trap_store{};
    st::previous_solids_stored = {};
    st::numocc = 0;
    st::numsolid = 0;
    st::velocity = 0.0;
    st::fatal_solute_trap_error = false;
    st::ifp = 0;
    scheil_doubles().clear();
    scheil_run_doubles().clear();
    (void)::chdir(home_.c_str());
    std::filesystem::remove_all(folder_);
    EquilibriumTest::TearDown();
  }
  void send(const std::string& text) {
    std::string line = text + " !";
    i64 pos = 0;
    qequic(line, pos, z, Ws(further_.data()), w, static_cast<i64>(line.size()));
  }
  std::vector<i64> rez_;
  std::vector<i64> rova3_;
  std::vector<i64> further_;
  std::string folder_;
  std::string home_;
};

TEST_F(ScheilTrappingRun, NearZeroVelocityFreezesAsPlainScheil) {
  retrieve(shared_tdb("pbsn.tdb"), "PB SN");
  ASSERT_EQ(code(), 0) << message();
  rova3_.assign(static_cast<std::size_t>(st::kRova3Words), 0);
  z = Ws(rova3_.data());
  qinit(static_cast<i64>(st::kRova3Words), z);
  qcinit(z, w);
  qneweq(2, 1, z, w);
  qspini(z, w);
  send("SET_CONDITION T=600 P=1E5 N=1 X(SN)=0.3");
  send("COMPUTE_EQUILIBRIUM");
  ASSERT_EQ(code(), 0) << message();
  const i64 liquid = phase_index("LIQUID");
  st::set_solidification_speed(1e-9);

  UnitCapture out(output_unit());
  i64 primary = -1;
  i64 set = -1;
  double rate = 1.0;
  double spacing = 1e-4;
  bool above = false;
  const i64 fast[5] = {};
  newsch(true, 1.0, 500.0, 0.01, liquid, 0, 0, 0, fast, false, rate, spacing, primary, set, true,
         10, above, false, "SCHEIL_WS", false, 100, 0, "XF.TXT", Ws(further_.data()),
         Ws(further_.data()), z, w, Ws(further_.data()));
  const std::string log = out.text();
  ASSERT_EQ(code(), 0) << message() << log;
  EXPECT_NEAR(scheil_temperatures::get_scheil_temperature("LIQUIDUS"), kLiquidus, 0.01);
  const auto steps = step_lines(log);
  ASSERT_GT(steps.size(), 20u) << log;
  for (std::size_t k = 1; k < steps.size(); ++k) EXPECT_GE(steps[k].second, steps[k - 1].second - 1e-9);
  // Frozen solid and liquid hold the alloy; the liquid of the last state,
  // near 500 K, lies on the liquidus.
  const auto& states = scheil_run_doubles().states;
  ASSERT_FALSE(states.empty());
  for (const auto& s : states) {
    EXPECT_NEAR(s.total[0], 0.7, 1e-8) << s.t;
    EXPECT_NEAR(s.total[1], 0.3, 1e-8) << s.t;
  }
  const auto& last = states.back();
  // The run ends at TEND: a step that would go below it is made there.
  EXPECT_NEAR(last.t, 500.0, 1e-9);
  // Its liquid is that of an ordinary LIQUID + FCC_A1 equilibrium at the
  // state's own temperature (the liquidus of the alloy near 500 K).
  std::ostringstream two_phase;
  two_phase.precision(12);
  two_phase << "SET_CONDITION T=" << last.t << " X(SN)=0.4";
  send(two_phase.str());
  send("CHANGE_STATUS PHASE *=SUSPENDED");
  send("CHANGE_STATUS PHASE LIQUID FCC_A1=ENTERED 0.5");
  send("COMPUTE_EQUILIBRIUM");
  ASSERT_EQ(code(), 0) << message();
  double x_liquid = 0.0;
  qgval("X(LIQUID,SN)", x_liquid, z, w);
  EXPECT_NEAR(x_liquid, kLiquidAt500, 5e-3);
  EXPECT_NEAR(last.liquid[1] / (last.liquid[0] + last.liquid[1]), x_liquid, 2e-4);
}

}  // namespace
}  // namespace vn::testing

namespace vn::testing {
namespace {

// A ternary A-B-C: A and B form an ideal lens (A melts at 1000 K, B at
// 800 K), C dissolves ideally in the liquid and interstitially in FCC_A1
// (A,B)1(C,VA)1 at 5000 J/mol above the liquid's reference, whichever
// metal it sits beside. So at T the potential of C is R T ln x(C) in the
// liquid and 5000 + R T ln(y(C)/y(VA)) in FCC_A1, with y(C) the moles of
// C per mole of metal.
constexpr const char* kInterstitialTernary = R"( ELEMENT /-   ELECTRON_GAS  0.0 0.0 0.0 !
 ELEMENT VA   VACUUM        0.0 0.0 0.0 !
 ELEMENT A    FCC_A1       50.0 0.0 0.0 !
 ELEMENT B    FCC_A1       60.0 0.0 0.0 !
 ELEMENT C    LIQUID       12.0 0.0 0.0 !
 TYPE_DEFINITION % SEQ * !
 DEFAULT_COMMAND DEF_SYS_ELEMENT VA /- !
 PHASE LIQUID %  1  1.0 !
 CONSTITUENT LIQUID :A,B,C : !
 PHASE FCC_A1 %  2  1.0 1.0 !
 CONSTITUENT FCC_A1 :A,B : C,VA : !
 PARAMETER G(LIQUID,A;0) 298.15 0; 3000 N !
 PARAMETER G(LIQUID,B;0) 298.15 0; 3000 N !
 PARAMETER G(LIQUID,C;0) 298.15 0; 3000 N !
 PARAMETER G(FCC_A1,A:VA;0) 298.15 -10000+10*T; 3000 N !
 PARAMETER G(FCC_A1,B:VA;0) 298.15 -8000+10*T; 3000 N !
 PARAMETER G(FCC_A1,A:C;0) 298.15 -5000+10*T; 3000 N !
 PARAMETER G(FCC_A1,B:C;0) 298.15 -3000+10*T; 3000 N !
)";
constexpr double kGasConstant = 8.31451;
constexpr double kCarbonAboveLiquid = 5000.0;

// C as a fast diffuser: at every stored step it has one potential in the
// liquid and in all the solid frozen so far, while every component keeps
// its initial amount in frozen solid and liquid together. The database
// selects VA by its default command: without it FCC_A1 would be entered
// as (A,B)(C), a phase saturated with C that never forms here.
TEST_F(ScheilRun, FastDiffuserSharesOnePotentialBetweenLiquidAndFrozenSolid) {
  load(kInterstitialTernary, "A B C");
  send("SET_CONDITION T=1100 P=1E5 N=1 X(B)=0.3 X(C)=0.01");
  send("COMPUTE_EQUILIBRIUM");
  ASSERT_EQ(code(), 0) << message();
  liquid_ = phase_index("LIQUID");
  const i64 fcc = phase_index("FCC_A1");
  i64 carbon = 0;
  gsela("C", carbon, w);
  ASSERT_EQ(code(), 0) << message();

  Settings s;
  s.tstep = 5.0;
  s.tend = 700.0;
  s.max_liquid = 0.05;
  s.fast[0] = carbon;
  s.n_fast = 1;
  const std::string log = run(s);
  ASSERT_EQ(code(), 0) << message() << log;
  const double liquidus = scheil_temperatures::get_scheil_temperature("LIQUIDUS");
  EXPECT_GT(liquidus, 800.0) << log;
  EXPECT_LT(liquidus, 1000.0);

  const ScheilComponents c = scheil_components(z, w);
  ASSERT_EQ(c.names, (std::vector<std::string>{"A", "B", "C"}));
  const std::vector<double> initial = {0.69, 0.3, 0.01};
  const auto& states = scheil_run_doubles().states;
  std::size_t with_solid = 0;
  for (const auto& st : states) {
    SCOPED_TRACE(st.t);
    ASSERT_EQ(st.total.size(), 3u);
    for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(st.total[k], initial[k], 1e-10) << c.names[k];
    const double nl = st.liquid[0] + st.liquid[1] + st.liquid[2];
    if (nl <= 1e-12) continue;
    const double liquid_mu = std::log(st.liquid[2] / nl);
    for (const auto& e : st.entries) {
      if (e.phase == liquid_ || e.accumulated <= 1e-12) continue;
      ASSERT_EQ(e.phase, fcc);
      ++with_solid;
      const double y = e.moles[2] / (e.moles[0] + e.moles[1]);
      const double solid_mu = kCarbonAboveLiquid / (kGasConstant * st.t) + std::log(y / (1.0 - y));
      EXPECT_NEAR(solid_mu, liquid_mu, 1e-4);
    }
  }
  EXPECT_GE(with_solid, 8u);

  const auto steps = step_lines(log);
  ASSERT_GE(steps.size(), 8u) << log;
  for (std::size_t k = 0; k < steps.size(); ++k) {
    EXPECT_GE(steps[k].second, 0.0);
    if (k > 0) {
      EXPECT_GE(steps[k].second, steps[k - 1].second) << k;
    }
  }
}

}  // namespace
}  // namespace vn::testing
