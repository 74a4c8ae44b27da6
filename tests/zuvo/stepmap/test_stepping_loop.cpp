// The stepping loop on real binary systems: the phase boundaries met on
// the way, the lines that meet there, and the loop's errors and modes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "common/test_helpers.hpp"
#include "common/unit_capture.hpp"
#include "zuvo/stepmap/stepmap_fixture.hpp"

namespace vn::testing {
namespace {

// One stored line: its points' axis values and the stable phases (status
// above 0, with their status) at its first and last point.
struct Line {
  std::vector<double> t;
  std::vector<std::pair<std::string, i64>> first, last;
  i64 last_record = 0;
};

class SteppingLoop : public StepMapTest {
 protected:
  void SetUp() override {
    StepMapTest::SetUp();
    reset_stepping_loop();
    grid::deallocateglobalgrid();
    istfil.in_use = 0;
  }

  // A T axis; the store of the run.
  i64 t_axis(double lo, double hi, double h) {
    return set_axis(1, condition_record(1), lo, hi, h, value("T"), 1);
  }

  i64 step(i64 icode = -1, std::string yaxel = "NP(*)") {
    store_ws_ = new_store(600000);
    ncav_ = 500;
    cav_.assign(500, 0.0);
    npr_.assign(kSteppingPhaseCodes, 0);
    yaxel.resize(60, ' ');
    qstepl(icode, ncav_, cav_.data(), npr_.data(), yaxel, nyv_, store_ws_, z, w);
    return icode;
  }

  std::vector<std::pair<std::string, i64>> stable_phases() {
    std::vector<std::pair<std::string, i64>> names;
    for (i64 loc = z[eq() + eqw::kPhases]; loc > 0; loc = z[loc]) {
      if (z[loc + zpw::kStatus] <= 0) continue;
      std::string name(30, ' ');
      qbphn1(z[loc + zpw::kPhase], z[loc + zpw::kSet], name, w);
      name = std::string(trim_blanks(name));
      if (name.size() > 2 && name.substr(name.size() - 2) == "#1") name.resize(name.size() - 2);
      names.emplace_back(name, z[loc + zpw::kStatus]);
    }
    return names;
  }

  // The lines of the store in order, each point loaded back.
  std::vector<Line> lines() {
    std::vector<Line> all;
    Ws s = store_ws_;
    for (i64 r = s[storeh::kFirstRegion]; r > 0; r = rword(s, r, region::kNext)) {
      Line line;
      for (i64 p = rword(s, r, region::kFirstPoint); p > 0 && rword(s, r, region::kPointCount) > 0;
           p = rword(s, p, stored::kNext)) {
        qsload(p, s, z, w);
        EXPECT_EQ(code(), 0) << message();
        line.t.push_back(value("T"));
        if (line.t.size() == 1) line.first = stable_phases();
        line.last = stable_phases();
        line.last_record = p;
      }
      if (!line.t.empty()) all.push_back(line);
    }
    return all;
  }

  static bool has(const std::vector<std::pair<std::string, i64>>& set, const std::string& name) {
    for (const auto& [n, st] : set) {
      if (n == name) return true;
    }
    return false;
  }

  // The first line ending at t (within tol).
  static const Line* ending_at(const std::vector<Line>& all, double t, double tol) {
    for (const Line& l : all) {
      if (std::fabs(l.t.back() - t) < tol) return &l;
    }
    return nullptr;
  }

  Ws store_ws_;
  i64 ncav_ = 0;
  i64 nyv_ = 0;
  std::vector<double> cav_;
  std::vector<i64> npr_;
};

// Boundaries computed by two independent programs (P = 101325, N = 1).
TEST_F(SteppingLoop, CuNiLensBoundariesMeetAtOneAxisValue) {
  binary("cuni_nims.tdb", "CU NI", "NI", 0.5, 1700);
  t_axis(1000, 1800, 10);
  UnitCapture out(output_unit());
  EXPECT_EQ(step(), -1);
  ASSERT_EQ(code(), 0) << message() << out.text();
  const auto all = lines();
  ASSERT_EQ(all.size(), 4u) << out.text();
  // Up to 1800 in LIQUID first (the start point towards the maximum is
  // taken first), then down.
  EXPECT_DOUBLE_EQ(all[0].t.front(), 1700.0);
  EXPECT_NEAR(all[0].t.back(), 1800.0, 1e-9);
  EXPECT_EQ(all[0].last.size(), 1u);
  EXPECT_TRUE(has(all[0].last, "LIQUID"));
  EXPECT_NEAR(all[1].t.back(), 1584.987, 0.01);
  EXPECT_NEAR(all[2].t.back(), 1534.813, 0.01);
  EXPECT_NEAR(all[3].t.back(), 1000.0, 1e-9);
  // Adjacent lines meet at one axis value.
  EXPECT_NEAR(all[2].t.front(), all[1].t.back(), 1e-9);
  EXPECT_NEAR(all[3].t.front(), all[2].t.back(), 1e-9);
  EXPECT_TRUE(has(all[2].first, "FCC_A1") && has(all[2].first, "LIQUID"));
  EXPECT_EQ(all[3].last.size(), 1u);
  EXPECT_TRUE(has(all[3].last, "FCC_A1"));
  // FCC_A1 at zero amount where it appears, with its tie-line composition.
  qsload(all[1].last_record, store_ws_, z, w);
  EXPECT_NEAR(value("X(FCC_A1,NI)"), 0.6351, 1e-4);
  EXPECT_NEAR(value("NP(FCC_A1)"), 0.0, 1e-9);
  // LIQUID at zero amount where it leaves.
  qsload(all[2].last_record, store_ws_, z, w);
  EXPECT_NEAR(value("NP(LIQUID)"), 0.0, 1e-9);
  // Regular points lie on the grid of the start value and the point 1e-4
  // of a step behind a start point is not stored; the line from a located
  // boundary continues that grid.
  for (const Line& l : all) {
    for (std::size_t k = 1; k + 1 < l.t.size(); ++k) {
      EXPECT_NEAR(std::remainder(l.t[k], 10.0), 0.0, 1e-6) << l.t[k];
    }
  }
  EXPECT_NEAR(all[2].t[1], 1580.0, 1e-6);
  EXPECT_NEAR(all[3].t[1], 1530.0, 1e-6);
  EXPECT_NE(out.text().find(" Terminating at "), std::string::npos);
}

TEST_F(SteppingLoop, PbSnEutecticLeavesByTheTooManyPhasesPath) {
  binary("pbsn.tdb", "PB SN", "SN", 0.3, 600);
  t_axis(400, 650, 10);
  UnitCapture out(output_unit());
  EXPECT_EQ(step(), -1);
  ASSERT_EQ(code(), 0) << message() << out.text();
  const auto all = lines();
  std::string dump;
  for (const Line& l : all) dump += std::to_string(l.t.front()) + ".." + std::to_string(l.t.back()) + "\n";
  const Line* fcc = ending_at(all, 542.5056, 0.01);
  ASSERT_NE(fcc, nullptr) << dump << out.text();
  const Line* eutectic = ending_at(all, 454.5620, 0.01);
  ASSERT_NE(eutectic, nullptr) << dump << out.text();
  EXPECT_TRUE(has(all.back().last, "BCT_A5") && has(all.back().last, "FCC_A1")) << dump;
  EXPECT_FALSE(has(all.back().last, "LIQUID"));
  EXPECT_NEAR(all.back().t.back(), 400.0, 1e-9) << dump;
  // A fraction change above 0.05 below the liquidus retakes the step from
  // the last stored point with a fifth of it.
  ASSERT_GE(fcc[1].t.size(), 4u);
  EXPECT_NEAR(fcc[1].t[2] - fcc[1].t[3], 2.0, 1e-9) << dump;
}

TEST_F(SteppingLoop, AlZnLiquidLeavesWhereHcpAppears) {
  binary("alzn_mey.tdb", "AL ZN", "ZN", 0.8, 700);
  t_axis(500, 800, 10);
  UnitCapture out(output_unit());
  EXPECT_EQ(step(), -1);
  ASSERT_EQ(code(), 0) << message() << out.text();
  const auto all = lines();
  std::string dump;
  for (const Line& l : all) dump += std::to_string(l.t.front()) + ".." + std::to_string(l.t.back()) + "\n";
  ASSERT_NE(ending_at(all, 695.1470, 0.01), nullptr) << dump << out.text();
  ASSERT_NE(ending_at(all, 654.0085, 0.01), nullptr) << dump << out.text();
  EXPECT_TRUE(has(all.back().last, "HCP_A3")) << dump;
  EXPECT_FALSE(has(all.back().last, "LIQUID")) << dump;
}

TEST_F(SteppingLoop, ErrorsBeforeAnyCalculation) {
  UnitCapture out(output_unit());
  qbseql(2, 0, z, w);
  // No axis: 1779, and the keep-set-numbers bit is set again.
  setb(14, z.at(r3h::kOptions));
  step();
  EXPECT_EQ(code(), 1779);
  EXPECT_EQ(message(), "NO STEP AXIS");
  EXPECT_TRUE(testb(14, z.at(r3h::kOptions)));
  reserr();
  // A listed variable with a derivative part, before any calculation: the
  // initial equilibrium is still there.
  t_axis(1000, 1800, 10);
  step(-1, "HM.T");
  EXPECT_EQ(code(), 1777);
  EXPECT_EQ(message(), "ILLEGAL DEPENDENT AXIS");
  reserr();
  i64 number = 0;
  i64 position = 0;
  qstloa(2, number, position, z, w);
  EXPECT_NE(position, 0);
  // Two axes: the start points' own error.
  set_axis(2, condition_record(1), 1000, 1800, 10, 1500, 1);
  step();
  EXPECT_EQ(code(), 1599);
  reserr();
  // A re-entry without a re-entrant run, or with an unknown code.
  i64 icode = 3;
  i64 ncav = 0;
  i64 nyv = 0;
  std::string yaxel(60, ' ');
  qstepl(icode, ncav, nullptr, nullptr, yaxel, nyv, new_store(1000), z, w);
  EXPECT_EQ(code(), 1789);
  EXPECT_EQ(message(), "Illegal reenter code");
}

TEST_F(SteppingLoop, TemperatureStepsAreAtMostTenDuringTheCall) {
  condition("T", 1700);
  start("LIQUID", 1, 1.0, {0.7, 0.3});
  start("FCC_A1", 0, 0.0, {0.7, 0.3, 1.0});
  ASSERT_EQ(compute(), 0) << message();
  qbseql(2, 0, z, w);
  t_axis(1700, 1800, 25);
  UnitCapture out(output_unit());
  step();
  ASSERT_EQ(code(), 0) << message();
  const auto all = lines();
  ASSERT_EQ(all.size(), 1u);
  ASSERT_EQ(all[0].t.size(), 11u);
  EXPECT_NEAR(all[0].t[1], 1710.0, 1e-9);
  EXPECT_DOUBLE_EQ(qaspax.increment(1), 25.0);
}

TEST_F(SteppingLoop, BreakConditionEndsTheWholeStep) {
  condition("T", 1000);
  ASSERT_EQ(compute(), 0) << message();
  qbseql(2, 0, z, w);
  t_axis(600, 1200, 10);
  sbreak("T<800", 0, z, w);
  UnitCapture out(output_unit());
  const i64 icode = step();
  sbreak("NONE", 0, z, w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(icode, 0);
  const auto all = lines();
  ASSERT_GE(all.size(), 2u);
  // Up to 1200 first; the line down stops after the first point below 800.
  EXPECT_NEAR(all.back().t.back(), 790.0, 1e-9);
  EXPECT_EQ(count_of(out.text(), " Terminating at "), 1u);
}

TEST_F(SteppingLoop, ReentrantRunReturnsBetweenLines) {
  binary("cuni_nims.tdb", "CU NI", "NI", 0.5, 1700);
  t_axis(1000, 1800, 10);
  UnitCapture out(output_unit());
  store_ws_ = new_store(600000);
  std::vector<double> cav(20, 0.0);
  std::vector<i64> npr(kSteppingPhaseCodes, 0);
  std::string yaxel = "NP(*)";
  yaxel.resize(60, ' ');
  i64 icode = 0;
  i64 ncav = 20;
  i64 nyv = 0;
  qstepl(icode, ncav, cav.data(), npr.data(), yaxel, nyv, store_ws_, z, w);
  ASSERT_EQ(code(), 0) << message();
  // The line up to 1800 in LIQUID: values appended while there is room,
  // then a warning at every further point.
  EXPECT_EQ(icode, 2);
  EXPECT_EQ(ncav, 12);
  EXPECT_EQ(nyv, 2);
  EXPECT_NEAR(cav[0], 1710.0, 1e-9);
  EXPECT_NEAR(cav[1], 1.0, 1e-12);
  EXPECT_EQ(count_of(out.text(), " *** Warning,too small array for axis values"), 4u);
  EXPECT_EQ(npr[0], 1);
  // An unknown re-enter code is refused; the run goes on with a known one.
  i64 wrong = 3;
  qstepl(wrong, ncav, cav.data(), npr.data(), yaxel, nyv, store_ws_, z, w);
  EXPECT_EQ(code(), 1789);
  reserr();
  std::vector<i64> codes;
  for (int k = 0; k < 10 && icode != 0; ++k) {
    qstepl(icode, ncav, cav.data(), npr.data(), yaxel, nyv, store_ws_, z, w);
    ASSERT_EQ(code(), 0) << message();
    codes.push_back(icode);
  }
  EXPECT_EQ(codes, (std::vector<i64>{1, 1, 2, 0}));
  EXPECT_EQ(lines().size(), 4u);
}

// The forced phase-set change needs the last point of the line.
TEST_F(SteppingLoop, ForcedChangeWithoutPointOrWithTheSameSet) {
  set_axis(1, condition_record(1), 1000, 1800, 10, 1500, 1);
  qaxnum(z, w);
  Ws s = new_store(100000);
  roptim1.grid_points = 2000;
  i64 grid_during = 0;
  stepmap_event_probe = [&]() { grid_during = roptim1.grid_points; };
  i64 iflag = 5;
  i64 noliq = 0;
  UnitCapture out(output_unit());
  qbsmer(iflag, 1, 1, 1500, 1510, 0, noliq, s, z, w);
  stepmap_event_probe = nullptr;
  EXPECT_EQ(code(), 1717);
  EXPECT_EQ(message(), "Failed to find equilibrium");
  EXPECT_EQ(grid_during, 20000);
  EXPECT_EQ(roptim1.grid_points, 2000);
  reserr();
  for (const i64 modst : {0, 1}) {
    qssave(0, 0, z, w, s);
    qssave(0, 1, z, w, s);
    ASSERT_EQ(code(), 0) << message();
    const i64 region = s[storeh::kCurrentRegion];
    qbsmer(iflag, 1, 1, 1500, 1505, modst, noliq, s, z, w);
    ASSERT_EQ(code(), 0) << modst << " " << message();
    EXPECT_EQ(iflag, 0);
    EXPECT_EQ(rword(s, region, region::kPointCount), 1);
    i64 number = 0;
    i64 position = 0;
    qstloa(3, number, position, z, w);
    EXPECT_EQ(position, 0);
    EXPECT_EQ(status("FCC_A1"), 1);
    EXPECT_NEAR(value("T"), 1505.0, 1e-9);
  }
  EXPECT_EQ(roptim1.grid_points, 2000);
}

// A compound AB at its own composition, X(B) = 0.5, melts at 547.55 K
// (where (-30000 + 5T)/2 = -10T + RT ln 0.5 - 5000). From the point at
// 546 K (AB with the liquid at zero amount) the forced change at 548 K
// finds that AB has left: its full calculation changes the set itself,
// and that is a change, stored with the old set and pushed as the start
// point of the liquid's line.
TEST_F(SteppingLoop, ForcedChangeCountsTheSetItsCalculationChanged) {
  system(binary_tdb(" PHASE LIQUID % 1 1 !\n CONSTITUENT LIQUID :A,B : !\n"
                    " PARAMETER G(LIQUID,A;0) 1 -10*T; 6000 N !\n"
                    " PARAMETER G(LIQUID,B;0) 1 -10*T; 6000 N !\n"
                    " PARAMETER G(LIQUID,A,B;0) 1 -20000; 6000 N !\n"
                    " PHASE AB % 2 1 1 !\n CONSTITUENT AB :A:B: !\n"
                    " PARAMETER G(AB,A:B;0) 1 -30000+5*T; 6000 N !\n"),
         "A B");
  conditions(546, 101325, 1);
  condition("X(B)", 0.5);
  NewPhaseList newphl;
  qmjbsv1(0, 0, newphl.words(), z, w);
  ASSERT_EQ(code(), 0) << message();
  ASSERT_EQ(status("AB"), 1);
  set_axis(1, condition_record(1), 300, 800, 10, 546, 1);
  qaxnum(z, w);
  Ws s = new_store(100000);
  qssave(0, 0, z, w, s);
  qssave(0, 1, z, w, s);
  ASSERT_EQ(code(), 0) << message();
  const i64 region = s[storeh::kCurrentRegion];
  i64 iflag = 0;
  i64 noliq = 0;
  UnitCapture out(output_unit());
  qbsmer(iflag, 1, 1, 546, 548, 0, noliq, s, z, w);
  ASSERT_EQ(code(), 0) << message() << out.text();
  EXPECT_EQ(iflag, 1) << out.text();
  EXPECT_EQ(rword(s, region, region::kPointCount), 2);
  i64 number = 0;
  i64 position = 0;
  qstloa(3, number, position, z, w);
  ASSERT_NE(position, 0);
  EXPECT_LE(status("AB"), 0);
  EXPECT_EQ(status("LIQUID"), 1);
  EXPECT_NEAR(value("T"), 548.0, 1e-9);
}

TEST_F(SteppingLoop, StoichiometricPartnerOfAPolymorph) {
  system(binary_tdb(std::string(kLensPhases) +
                  " PHASE ALPHA % 2 1 1 !\n CONSTITUENT ALPHA :A:B: !\n"
                  " PARAMETER G(ALPHA,A:B;0) 298.15 -10000; 6000 N !\n"
                  " PHASE BETA % 2 1 1 !\n CONSTITUENT BETA :A:B: !\n"
                  " PARAMETER G(BETA,A:B;0) 298.15 -10000; 6000 N !\n"
                  " PHASE GAMMA % 2 2 1 !\n CONSTITUENT GAMMA :A:B: !\n"
                  " PARAMETER G(GAMMA,A:B;0) 298.15 -10000; 6000 N !\n"),
       "A B");
  start("ALPHA", 1, 0.5, {1.0, 1.0});
  start("GAMMA", 1, 0.5, {1.0, 1.0});
  // Only GAMMA, of another stoichiometry, is stable besides ALPHA.
  i64 rec = record("ALPHA");
  qbssst(rec, z, w);
  EXPECT_EQ(code(), 1689);
  reserr();
  start("BETA", 1, 0.5, {1.0, 1.0});
  rec = record("ALPHA");
  qbssst(rec, z, w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(rec, record("BETA"));
  rec = record("LIQUID");
  qbssst(rec, z, w);
  EXPECT_EQ(code(), 1688);
  EXPECT_EQ(message(), "Phase is not stoichimetric");
}

TEST_F(SteppingLoop, TemperatureDerivativeSetUp) {
  const i64 t = condition_record(1);
  qderiv(t, z, w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(qtpde2.kind, 1);
  EXPECT_EQ(z[t + cnw::kStatus], -1);
  i64 p = 0;
  qpfind(p, 1, 0, z);
  EXPECT_EQ(z[p + ptw::kStatus], -1);
}

// The NORMAL front with the store file on, and while a Scheil
// calculation runs.
TEST_F(SteppingLoop, FrontWritesTheStoreFile) {
  condition("T", 1700);
  start("LIQUID", 1, 1.0, {0.7, 0.3});
  start("FCC_A1", 0, 0.0, {0.7, 0.3, 1.0});
  ASSERT_EQ(compute(), 0) << message();
  qbseql(2, 0, z, w);
  t_axis(1700, 1800, 10);
  const std::string saved_name = sstfil.current;
  const std::string file = (std::filesystem::temp_directory_path() /
                            ("vn_stepping_front_" + std::to_string(::getpid()) + ".ROVA3"))
                               .string();
  copy_to_width(sstfil.current, file);
  fsinit(istfil.unit, file, istfil.file_type);
  istfil.in_use = 1;
  store_ws_ = new_store(100000);
  UnitCapture out(output_unit());
  qstepp(store_ws_, z, w);
  EXPECT_EQ(code(), 0) << message();
  const std::string text = out.text();
  // The count is the point number of the line (the start step counts).
  EXPECT_TRUE(count_of(text, " Calculated    13 equilibria") > 0) << text;
  EXPECT_TRUE(count_of(text, concat({"*** Buffer saved on file: ", file})) > 0) << text;
  // The last buffer is the file's list-3 entry.
  fsopen(istfil.unit, file, istfil.file_type);
  std::vector<i64> words(100000, 0);
  i64 mode = 0;
  i64 entry = 0;
  i64 state = 0;
  fsread(istfil.unit, 3, mode, entry, state, 100000, Ws(words.data()));
  unit_close(istfil.unit);
  EXPECT_EQ(code(), 0) << message();
  EXPECT_EQ(get_no_of_equilibria_in_iwsw(Ws(words.data())), 11);
  std::filesystem::remove(file);
  sstfil.current = saved_name;

  // In a Scheil calculation the front runs the re-entrant loop.
  cscheil.scheil_on = 1;
  istfil.in_use = 0;
  qbseql(2, 0, z, w);
  qstepp(store_ws_, z, w);
  cscheil.scheil_on = 0;
  EXPECT_EQ(code(), 0) << message();
  EXPECT_GT(get_no_of_equilibria_in_iwsw(store_ws_), 0);
}

}  // namespace
}  // namespace vn::testing
