// The stepping loop of a Scheil calculation: every phase region a line of
// its own, the next line just beyond each boundary, the re-enter codes and
// the values collected per point.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "common/test_helpers.hpp"
#include "common/unit_capture.hpp"
#include "support/process_services.hpp"
#include "zuvo/stepmap/stepmap_fixture.hpp"
#include "zuvo/stepmap/tracer_probe.hpp"

namespace vn::testing {
namespace {

struct Line {
  std::vector<double> t;
  std::vector<std::string> first_phases;  // status 1 at the first point
};

class ReentrantStepping : public StepMapTest {
 protected:
  void SetUp() override {
    StepMapTest::SetUp();
    istfil.in_use = 0;
    binary("cuni_nims.tdb", "CU NI", "NI", 0.5, 1700);
    set_axis(1, condition_record(1), 1000, 1800, 10, 1700, 1);
    store_ws_ = new_store(2000000);
    cav_.assign(500, 0.0);
    npr_.assign(20, 0);
  }

  void call(i64& istep, std::string yaxel = "NP(*)", i64 room = 500) {
    yaxel.resize(60, ' ');
    nv_ = istep == 0 ? room : nv_;
    qsteplr(istep, nv_, cav_.data(), npr_.data(), yaxel, ncol_, store_ws_, z, w);
  }

  std::vector<Line> lines() {
    std::vector<Line> all;
    Ws s = store_ws_;
    for (i64 r = s[storeh::kFirstRegion]; r > 0; r = rword(s, r, region::kNext)) {
      Line line;
      for (i64 p = rword(s, r, region::kFirstPoint); p > 0 && rword(s, r, region::kPointCount) > 0;
           p = rword(s, p, stored::kNext)) {
        qsload(p, s, z, w);
        line.t.push_back(value("T"));
        if (line.t.size() > 1) continue;
        for (i64 loc = z[eq() + eqw::kPhases]; loc > 0; loc = z[loc]) {
          if (z[loc + zpw::kStatus] != 1) continue;
          std::string name(30, ' ');
          qbphn1(z[loc + zpw::kPhase], z[loc + zpw::kSet], name, w);
          line.first_phases.emplace_back(trim_blanks(name).substr(0, 6));
        }
      }
      if (!line.t.empty()) all.push_back(line);
    }
    return all;
  }

  Ws store_ws_;
  std::vector<double> cav_;
  std::vector<i64> npr_;
  i64 nv_ = 0;
  i64 ncol_ = 0;
};

// Boundaries of X(NI) = 0.5 from two independent programs.
TEST_F(ReentrantStepping, EveryPhaseRegionIsALineOfItsOwn) {
  UnitCapture out(output_unit());
  i64 istep = -1;
  call(istep);
  ASSERT_EQ(code(), 0) << message() << out.text();
  EXPECT_EQ(istep, -1);
  const auto all = lines();
  ASSERT_EQ(all.size(), 4u) << out.text();
  EXPECT_NEAR(all[0].t.front(), 1700.0, 1e-9);
  EXPECT_NEAR(all[0].t.back(), 1800.0, 1e-9);
  EXPECT_NEAR(all[1].t.back(), 1584.987, 0.01) << out.text();
  EXPECT_NEAR(all[2].t.back(), 1534.813, 0.01);
  EXPECT_NEAR(all[3].t.back(), 1000.0, 1e-9);
  // Each next line starts 1e-5 of a step beyond the boundary, with the
  // new phase stable.
  EXPECT_NEAR(all[2].t.front(), all[1].t.back() - 1e-4, 1e-9);
  EXPECT_NEAR(all[3].t.front(), all[2].t.back() - 1e-4, 1e-9);
  EXPECT_EQ(all[2].first_phases.size(), 2u);
  ASSERT_EQ(all[3].first_phases.size(), 1u);
  EXPECT_EQ(all[3].first_phases[0], "FCC_A1");
}

// A re-entrant run returns between lines: 2 at an axis limit, 1 before the
// line behind a boundary, 0 at the end; a symbol as listed variable gives
// pairs of axis value and symbol value.
TEST_F(ReentrantStepping, ReenterCodesAndCollectedValues) {
  rova3("ENTER_SYMBOL FUNCTION TWICE=2*T;");
  ASSERT_EQ(code(), 0) << message();
  UnitCapture out(output_unit());
  i64 istep = 0;
  call(istep, "TWICE");
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(istep, 2);  // 1700 up to 1800
  EXPECT_EQ(ncol_, 2);
  ASSERT_GE(nv_, 4);
  // The symbol's value at the start, then pairs.
  EXPECT_NEAR(cav_[0], 3400.0, 1e-6);
  for (i64 k = 1; k + 1 < nv_; k += 2) EXPECT_NEAR(cav_[k + 1], 2.0 * cav_[k], 1e-6) << k;
  std::vector<i64> codes = {istep};
  for (int calls = 0; calls < 20 && istep > 0; ++calls) {
    istep = istep == 2 ? 2 : 1;
    call(istep, "TWICE");
    ASSERT_EQ(code(), 0) << message();
    codes.push_back(istep);
  }
  EXPECT_EQ(codes, (std::vector<i64>{2, 1, 1, 2, 0}));
  // The stable phases at the last line start: FCC_A1 alone.
  EXPECT_EQ(npr_[0], 1);
  // Another code is refused and nothing runs.
  i64 bad = 3;
  call(bad);
  EXPECT_EQ(code(), 1789);
  EXPECT_EQ(message(), "Illegal reenter code");
  EXPECT_EQ(routine(), "QSTEPL");
  reserr();
}

// A full value array warns and takes no more values.
TEST_F(ReentrantStepping, FullValueArrayWarns) {
  UnitCapture out(output_unit());
  i64 istep = 0;
  call(istep, "T", 14);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_NE(out.text().find(" *** Warning,too small array for axis values"), std::string::npos);
  EXPECT_LE(nv_, 14);
}

// A start point at the value of the last three start points is skipped:
// in the liquid alone, four initial equilibria at 1700 K give eight start
// points, but only three lines are stepped.
TEST_F(ReentrantStepping, RepeatedStartPointIsSkipped) {
  set_axis(1, condition_record(1), 1650, 1800, 10, 1700, 1);
  for (int k = 0; k < 3; ++k) qbseql(2, 0, z, w);
  UnitCapture out(output_unit());
  i64 istep = -1;
  call(istep);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(lines().size(), 3u) << out.text();
}

// With the stability check at every point, one composition set of ALPHA
// (A,B with L = 20000 J) at x(B) = 0.5 stepped downwards from 1500 K: the
// spinodal at x = 0.5 begins at L/(2R) = 1202.7 K, so the line ends at the
// first point below it and nothing below is stored.
TEST_F(ReentrantStepping, StablePhaseInsideItsSpinodalEndsTheLine) {
  system(binary_tdb(" PHASE ALPHA % 1 1 !\n CONSTITUENT ALPHA :A,B : !\n"
                    " PARAMETER G(ALPHA,A;0) 298.15 0; 6000 N !\n"
                    " PARAMETER G(ALPHA,B;0) 298.15 0; 6000 N !\n"
                    " PARAMETER G(ALPHA,A,B;0) 298.15 +20000; 6000 N !\n"),
         "A B");
  conditions(1500, 101325, 1);
  condition("X(B)", 0.5);
  start("ALPHA", 1, 1.0, {0.5, 0.5});
  ASSERT_EQ(compute(), 0) << message();
  qbseql(2, 0, z, w);
  set_axis(1, condition_record(1), 800, 1500, 50, 1500, 1);
  setb(3, &z[r3h::kOptions]);
  z[8] = 1;  // the check at every point
  UnitCapture out(output_unit());
  i64 istep = -1;
  call(istep);
  ASSERT_EQ(code(), 0) << message();
  const std::string text = out.text();
  EXPECT_NE(text.find(" *** Terminating as ALPHA"), std::string::npos) << text;
  EXPECT_NE(text.find(" is inside a spinodal."), std::string::npos);
  EXPECT_NE(text.find("set SPECIAL-OPTION stability-check OFF."), std::string::npos);
  EXPECT_NE(text.find(" *** Sorry cannot continue"), std::string::npos);
  double lowest = 1e9;
  for (const Line& line : lines()) {
    for (const double t : line.t) lowest = std::min(lowest, t);
  }
  EXPECT_NEAR(lowest, 1250.0, 1e-9);
}

// FCC_A1 located at the liquidus (1584.987 K) and proposed again at the
// second point of the next line, which lies 1e-5 of a step beyond: it is
// excluded (-4) for the rest of the STEP, and the lines below go on with
// the liquid alone.
TEST_F(ReentrantStepping, PhaseAppearingAgainAtItsLastPlaceIsExcluded) {
  const i64 la = set_axis(1, condition_record(1), 1000, 1800, 10, 1700, 1);
  i64 fcc = 0;
  for (i64 loc = z[eq() + eqw::kPhases]; loc > 0; loc = z[loc]) {
    std::string name(30, ' ');
    qbphn1(z[loc + zpw::kPhase], z[loc + zpw::kSet], name, w);
    if (trim_blanks(name).substr(0, 6) == "FCC_A1") fcc = loc;
  }
  ASSERT_GT(fcc, 0);
  bool proposed = false;
  tracer_probe().after_iteration = [&](i64& add, i64&) {
    const double t = loadr(la + axw::kValue, z);
    if (!proposed && z[fcc + zpw::kStatus] == 1 && t < 1584.9 && t > 1570.0) {
      proposed = true;
      add = fcc;
    }
  };
  UnitCapture out(output_unit());
  i64 istep = -1;
  call(istep);
  tracer_probe().after_iteration = nullptr;
  ASSERT_EQ(code(), 0) << message();
  ASSERT_TRUE(proposed) << out.text();
  EXPECT_EQ(z[fcc + zpw::kStatus], -4);
  EXPECT_NE(out.text().find("Error at first increment"), std::string::npos) << out.text();
  double lowest_with_fcc = 1e9;
  double lowest = 1e9;
  for (const Line& line : lines()) {
    lowest = std::min(lowest, line.t.back());
    for (const std::string& p : line.first_phases) {
      if (p == "FCC_A1") lowest_with_fcc = std::min(lowest_with_fcc, line.t.front());
    }
  }
  EXPECT_GT(lowest_with_fcc, 1584.9);
  EXPECT_NEAR(lowest, 1000.0, 1e-9);
}

// A cancel request ends the line it meets, not the STEP: the other start
// point's lines are still stepped.
TEST_F(ReentrantStepping, CancelRequestMovesToTheNextStartPoint) {
  const std::string stop = file("stop", "stop\n");
  set_interrupt_file(stop);
  UnitCapture out(output_unit());
  i64 istep = -1;
  call(istep);
  set_interrupt_file("");
  set_cancellation_in_progress(false);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_NE(out.text().find("The calculation is canceled"), std::string::npos);
  // Without the request: four lines, one up from 1700 K and three down.
  const std::size_t n = lines().size();
  EXPECT_TRUE(n == 1 || n == 3) << n << out.text();
}

// Between liquidus and solidus of X(NI) = 0.5 (1560 K) with only the
// liquid allowed: the whole system is liquid of the overall composition.
// With no phase allowed the failure is logged and cleared. The marks are
// back afterwards in both cases.
TEST_F(ReentrantStepping, OnlyOnePhaseAllowedToBeStable) {
  binary("cuni_nims.tdb", "CU NI", "NI", 0.5, 1560);
  i64 liquid = 0;
  for (i64 loc = z[eq() + eqw::kPhases]; loc > 0; loc = z[loc]) {
    std::string name(30, ' ');
    qbphn1(z[loc + zpw::kPhase], z[loc + zpw::kSet], name, w);
    if (trim_blanks(name).substr(0, 6) == "LIQUID") liquid = loc;
  }
  ASSERT_GT(liquid, 0);
  ASSERT_GT(value("NP(FCC_A1)"), 0.1);
  std::vector<i64> marks;
  for (i64 loc = z[eq() + eqw::kPhases]; loc > 0; loc = z[loc]) {
    marks.push_back(z[loc + zpw::kStatus] == 1 ? 0 : z[loc + zpw::kStatus]);
  }
  UnitCapture out(output_unit());
  qblqc(eq(), z[liquid + zpw::kPhase], z, w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_NEAR(value("NP(LIQUID)"), 1.0, 1e-8);
  EXPECT_NEAR(value("X(LIQUID,NI)"), 0.5, 1e-8);
  EXPECT_NEAR(value("NP(FCC_A1)"), 0.0, 1e-12);
  qblqc(eq(), 9999, z, w);
  EXPECT_EQ(code(), 0);
  EXPECT_NE(out.text().find("Error when just calculating liquid"), std::string::npos) << out.text();
  std::vector<i64> after;
  for (i64 loc = z[eq() + eqw::kPhases]; loc > 0; loc = z[loc]) {
    after.push_back(z[loc + zpw::kStatus] == 1 ? 0 : z[loc + zpw::kStatus]);
  }
  EXPECT_EQ(after, marks);
}

TEST_F(ReentrantStepping, Errors) {
  // A table or derivative as listed variable.
  i64 istep = 0;
  call(istep, "HM.T");
  EXPECT_EQ(code(), 1777);
  EXPECT_EQ(istep, -1777);
  reserr();
}

}  // namespace
}  // namespace vn::testing
