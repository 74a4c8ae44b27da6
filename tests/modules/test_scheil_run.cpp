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

#include "api/composition_set_order.hpp"
#include "common/unit_capture.hpp"
#include "modules/scheil/scheil.hpp"
#include "modules/scheil/scheil_run.hpp"
#include "scheil_rova3_doubles.hpp"
#include "scheil_run_doubles.hpp"
#include "support/packed_text.hpp"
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

bool starts_with(const std::string& text, const std::string& head) { return text.rfind(head, 0) == 0; }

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
    UnitCapture out(sgteio[2]);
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
  i64 store_entries(i64 list) {
    const std::string name(trim_blanks(sstfil.current));
    fsopen(istfil[2], name, istfil[3]);
    EXPECT_EQ(code(), 0) << message();
    std::vector<i64> copy;
    i64 used = 0;
    i64 n = 0;
    if (read_first_entry_copy(istfil[2], list, 500'000, copy, used)) {
      ++n;
      while (read_next_entry_copy(istfil[2], list, 500'000, copy, used)) ++n;
    }
    reserr();
    unit_close(istfil[2]);
    return n;
  }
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
  // The conditions the loop found, T at the liquidus the driver set, come
  // back in their order.
  std::vector<std::string> after = conditions();
  ASSERT_EQ(after.size(), before.size());
  EXPECT_TRUE(starts_with(after[0], "T=542.5"));
  after[0] = before[0];
  EXPECT_EQ(after, before);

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
