// The stepping loop behind test doubles: a phase that the local
// calculation misses between two global tests (the global test finds it,
// the loop returns to the last checked point, deletes the points behind it
// and locates the boundary from there), and start points that come back
// without end at one axis value.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/test_helpers.hpp"
#include "common/unit_capture.hpp"
#include "stepmap_fixture.hpp"
#include "tracer_probe.hpp"

namespace {

// While set, the iteration never proposes to add this phase record (through
// the probe's iteration hook), and the global test of the minimiser names
// it below `found_below` while it is not stable.
vn::i64 hidden_record = 0;
double found_below = 0.0;
// While set, a start point taken from list 3 is never removed.
bool keep_start_points = false;

}  // namespace

namespace vn {

void qmjbsv1(i64 mode, i64 message, i64* newphl, Ws w, Ws g) {
  using Fn = void (*)(i64, i64, i64*, Ws, Ws);
  static const Fn engine = testing::next_definition<Fn>("_ZN2vn7qmjbsv1EllPlNS_2WsES1_");
  testing::TracerProbe& probe = testing::tracer_probe();
  if (mode == 30 && probe.record_global_tests) probe.global_test_points.push_back(tie_line_tracer_state().noeq);
  if (mode == 30 && !probe.global_answers.empty()) {
    // The scripted answers of the tie-line tracer's tests.
    ++probe.global_tests;
    const i64 answer = probe.global_answers.front();
    probe.global_answers.erase(probe.global_answers.begin());
    if (newphl != nullptr) NewPhaseListView(newphl).clear();
    if (answer != 0) st2err(answer, "QMJBSV", "SCRIPTED ANSWER");
    if (probe.after_global_test) probe.after_global_test();
    return;
  }
  if (mode == 10 && probe.named_phase != 0) {
    // The sets are there already; the test names the phase to watch.
    ++probe.new_set_calls;
    NewPhaseListView(newphl).name_record(probe.named_phase);
    return;
  }
  double t = 0.0;
  if (hidden_record != 0 && mode == 10) qgval("T", t, w, g);
  if (hidden_record != 0 && mode == 10 && t < found_below && w[hidden_record + zpw::kStatus] == 0) {
    NewPhaseListView(newphl).name_record(hidden_record);
    hidden_record = 0;
    st2err(2009, "QMJBSV1", "Current equilibrium not global, try again");
    return;
  }
  engine(mode, message, newphl, w, g);
}

void qstdel(i64 list, i64 number, Ws w) {
  using Fn = void (*)(i64, i64, Ws);
  static const Fn engine = testing::next_definition<Fn>("_ZN2vn6qstdelEllNS_2WsE");
  if (keep_start_points && list == 3 && number == 0) return;
  engine(list, number, w);
}

}  // namespace vn

namespace vn::testing {
namespace {

class Backtracking : public StepMapTest {
 protected:
  void SetUp() override {
    StepMapTest::SetUp();
    grid::deallocateglobalgrid();
  }
};

TEST_F(Backtracking, GlobalTestFindsTheMissedPhase) {
  command("REJECT_SYSTEM");
  // GAMMA, nearly pure B, appears below about 899 K at X(B) = 0.4.
  load(lens_and_tdb("GAMMA", "3000", "-12000+10*T"), "A B");
  conditions(1000, 101325, 1);
  condition("X(B)", 0.4);
  start("SOLID", 1, 1.0, {0.6, 0.4});
  start("LIQUID", 0, 0.0, {0.6, 0.4});
  start("GAMMA", 0, 0.0, {0.1, 0.9});
  ASSERT_EQ(compute(), 0) << message();
  qbseql(2, 0, z, w);
  set_axis(1, condition_record(1), 300, 1000, 10, 1000, 1);
  istfil.in_use = 0;
  reset_stepping_loop();
  // The local calculation misses GAMMA until the first global test below
  // the boundary finds it.
  hidden_record = record("GAMMA");
  found_below = 890.0;
  tracer_probe().after_iteration = [](i64& add, i64&) {
    if (hidden_record != 0 && add == hidden_record) add = 0;
  };
  std::vector<i64> words(600000, 0);
  Ws s(words.data());
  qsinit(600000, s);
  std::vector<double> cav(500, 0.0);
  std::vector<i64> npr(kSteppingPhaseCodes, 0);
  std::string yaxel(60, ' ');
  i64 icode = -1;
  i64 ncav = 500;
  i64 nyv = 0;
  UnitCapture out(output_unit());
  qstepl(icode, ncav, cav.data(), npr.data(), yaxel, nyv, s, z, w);
  hidden_record = 0;
  tracer_probe().after_iteration = nullptr;
  grid::deallocateglobalgrid();
  ASSERT_EQ(code(), 0) << message();
  const std::string text = out.text();
  EXPECT_TRUE(has(text, "Backtracking to find phase change for GAMMA")) << text;
  // The first line ends where GAMMA appears, with no point of SOLID alone
  // left below it.
  const i64 first = s[storeh::kFirstRegion];
  std::vector<double> t;
  for (i64 p = rword(s, first, region::kFirstPoint); p > 0; p = rword(s, p, stored::kNext)) {
    qsload(p, s, z, w);
    t.push_back(value("T"));
  }
  ASSERT_GE(t.size(), 3u);
  EXPECT_NEAR(t.back(), 898.98, 0.01) << text;
  for (const double v : t) EXPECT_GE(v, t.back() - 1e-9) << text;
  EXPECT_EQ(rword(s, first, region::kPointCount), static_cast<i64>(t.size()));
  // Points had been stored below the boundary before the global test.
  EXPECT_TRUE(has(text, "8.300E+02")) << text;
}

TEST_F(Backtracking, LinesWithoutEndAtOneAxisValueStopWithAnError) {
  condition("T", 1700);
  start("LIQUID", 1, 1.0, {0.7, 0.3});
  start("FCC_A1", 0, 0.0, {0.7, 0.3, 1.0});
  ASSERT_EQ(compute(), 0) << message();
  qbseql(2, 0, z, w);
  set_axis(1, condition_record(1), 1700, 1710, 10, 1700, 1);
  istfil.in_use = 0;
  reset_stepping_loop();
  std::vector<i64> words(600000, 0);
  Ws s(words.data());
  qsinit(600000, s);
  std::string yaxel(60, ' ');
  i64 icode = -1;
  i64 ncav = 0;
  i64 nyv = 0;
  UnitCapture out(output_unit());
  keep_start_points = true;
  qstepl(icode, ncav, nullptr, nullptr, yaxel, nyv, s, z, w);
  keep_start_points = false;
  EXPECT_EQ(code(), 1781);
  EXPECT_EQ(message(), "Too many lines start at one axis value");
}

}  // namespace
}  // namespace vn::testing
