// Phases stepped one at a time: every stored point holds phases computed
// alone at the overall composition, lines end where a phase starts or stops
// being computable, and the errors of the axis checks.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "common/test_helpers.hpp"
#include "common/unit_capture.hpp"
#include "zuvo/stepmap/stepmap_fixture.hpp"

namespace vn {

// The phase record whose start values fail while it is the phase being
// set up (status 1); 0 leaves the library's routine alone.
i64 fail_start_values_of = 0;

void bqtstv(std::string& line, i64& pos, i64 eq, i64 mode, Ws w, Ws g) {
  if (fail_start_values_of > 0 && w[fail_start_values_of + zpw::kStatus] == 1) {
    st2err(1616, "BQMAJC", "SYNTAX ERROR");
    return;
  }
  using Routine = void (*)(std::string&, i64&, i64, i64, Ws, Ws);
  static const auto library = testing::next_definition<Routine>(
      "_ZN2vn6bqtstvERNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEERlllNS_2WsES8_");
  library(line, pos, eq, mode, w, g);
}

}  // namespace vn

namespace vn::testing {
namespace {

// Ideal A-B phases; at AC(B) = 1.2 a phase alone needs y(B) = 1.2
// exp(-G(B)/RT) below 1. ALPHA (G(B) = +20000) can always be computed
// alone. BETA has G(B) = RT (0.1 + 2.3e-5 (T - 800)^2), written out as a
// polynomial: it cannot be computed between 740.2 and 859.8 K. ZETA
// (G(B) = -25000 + 30.5T) can only above 25000/(30.5 - R ln 1.2) = 862.6 K.
const char* kActivityPhases =
    " PHASE ALPHA % 1 1 !\n CONSTITUENT ALPHA :A,B : !\n"
    " PARAMETER G(ALPHA,A;0) 298.15 0; 6000 N !\n"
    " PARAMETER G(ALPHA,B;0) 298.15 +20000; 6000 N !\n"
    " PHASE BETA % 1 1 !\n CONSTITUENT BETA :A,B : !\n"
    " PARAMETER G(BETA,A;0) 298.15 0; 6000 N !\n"
    " PARAMETER G(BETA,B;0) 298.15 +0.0001912337*T**3-0.3059739*T**2+123.2211*T; 6000 N !\n"
    " PHASE ZETA % 1 1 !\n CONSTITUENT ZETA :A,B : !\n"
    " PARAMETER G(ZETA,A;0) 298.15 0; 6000 N !\n"
    " PARAMETER G(ZETA,B;0) 298.15 -25000+30.5*T; 6000 N !\n";

double g_b(const std::string& phase, double t) {
  if (phase == "ALPHA") return 20000.0;
  if (phase == "BETA") return 0.0001912337 * t * t * t - 0.3059739 * t * t + 123.2211 * t;
  return -25000.0 + 30.5 * t;
}

// n ideal A-B phases P0001 ... Pn.
std::string many_phases(int n) {
  std::string text;
  for (int k = 1; k <= n; ++k) {
    const std::string digits = std::to_string(k);
    std::string name = "P";
    name.append(4 - digits.size(), '0');
    name += digits;
    text += " PHASE " + name + " % 1 1 !\n CONSTITUENT " + name + " :A,B : !\n";
  }
  return text;
}

struct StoredPoint {
  double axis = 0.0;
  std::vector<std::string> phases;  // status 1 in the stored point
};

class SeparatePhases : public StepMapTest {
 protected:
  void SetUp() override {
    StepMapTest::SetUp();
    istfil.in_use = 0;
  }

  // The lines of the store, each a list of its points loaded back; check
  // runs on each loaded point.
  template <typename Check>
  std::vector<std::vector<StoredPoint>> lines(const std::string& axis, Check check) {
    std::vector<std::vector<StoredPoint>> all;
    Ws s = store_ws_;
    for (i64 r = s[storeh::kFirstRegion]; r > 0; r = rword(s, r, region::kNext)) {
      std::vector<StoredPoint> line;
      for (i64 p = rword(s, r, region::kFirstPoint); p > 0 && rword(s, r, region::kPointCount) > 0;
           p = rword(s, p, stored::kNext)) {
        qsload(p, s, z, w);
        EXPECT_EQ(code(), 0) << message();
        StoredPoint point;
        point.axis = value(axis);
        for (i64 loc = z[eq() + eqw::kPhases]; loc > 0; loc = z[loc]) {
          if (z[loc + zpw::kStatus] != 1) continue;
          std::string name(30, ' ');
          qbphn1(z[loc + zpw::kPhase], z[loc + zpw::kSet], name, w);
          name = std::string(trim_blanks(name));
          if (name.size() > 2 && name.substr(name.size() - 2) == "#1") name.resize(name.size() - 2);
          point.phases.push_back(name);
          check(name);
        }
        line.push_back(point);
      }
      if (!line.empty()) all.push_back(line);
    }
    return all;
  }

  static bool has(const StoredPoint& p, const std::string& name) {
    for (const std::string& n : p.phases) {
      if (n == name) return true;
    }
    return false;
  }

  Ws store_ws_;
};

// Each phase is computed alone at X(SN) = 0.3: with one phase and N = 1
// its mole fraction is the overall one and its amount the whole system.
TEST_F(SeparatePhases, EveryStoredPhaseHasTheOverallCompositionAndAmount) {
  binary("pbsn.tdb", "PB SN", "SN", 0.3, 600);
  set_axis(1, condition_record(1), 400, 650, 25, value("T"), 1);
  store_ws_ = new_store(600000);
  UnitCapture out(output_unit());
  qstsph(store_ws_, z, w);
  ASSERT_EQ(code(), 0) << message() << out.text();
  EXPECT_EQ(qdtyp.kind, -1);
  EXPECT_EQ(z[z[eq() + eqw::kAxes] + axl::kDiagramKind], 2);
  const auto all = lines("T", [&](const std::string& phase) {
    EXPECT_NEAR(value("X(" + phase + ",SN)"), 0.3, 1e-8) << phase;
    EXPECT_NEAR(value("NP(" + phase + ")"), 1.0, 1e-8) << phase;
  });
  ASSERT_FALSE(all.empty()) << out.text();
  std::size_t points = 0;
  for (const auto& line : all) {
    points += line.size();
    for (const StoredPoint& p : line) {
      EXPECT_TRUE(has(p, "LIQUID")) << p.axis;
      EXPECT_TRUE(has(p, "FCC_A1")) << p.axis;
    }
  }
  // 600 up to 650 and 600 down to 400 in steps of 25 (both limits stored).
  EXPECT_GE(points, 12u) << out.text();
  // The temporary statuses are gone.
  for (i64 loc = z[eq() + eqw::kPhases]; loc > 0; loc = z[loc]) {
    EXPECT_GE(z[loc + zpw::kStatus], -1);
  }
}

// From 700 K up: BETA is lost at 750 K, where a line ends and the next
// begins without it, and found again above 859.8 K (some steps late: its
// failed calculations of at most 10 iterations left it far off):
// that point ends its line and opens the next one with BETA. ZETA cannot
// be computed at 700 K and is in no point of that start point, not even
// above 862.6 K. Down from 700 K every point has BETA. Each phase is
// stored with its own calculation's constitution and amount.
TEST_F(SeparatePhases, PhasesThatStartOrStopBeingComputable) {
  system(binary_tdb(kActivityPhases), "A B");
  conditions(700, 101325, 1);
  condition("AC(B)", 1.2);
  // BETA is the equilibrium at 700 K, so that it starts from its own
  // constitution there (a one-phase calculation has 10 iterations); ZETA
  // would make the equilibrium impossible: dormant, it still takes part,
  // like ALPHA.
  start("BETA", 1, 1.0, {0.14, 0.86});
  start("ALPHA", -1, 0.0, {0.96, 0.04});
  start("ZETA", -1, 0.0, {0.5, 0.5});
  ASSERT_EQ(compute(), 0) << message();
  qbseql(2, 0, z, w);
  set_axis(1, condition_record(1), 600, 1000, 25, 700, 1);
  store_ws_ = new_store(600000);
  UnitCapture out(output_unit());
  qstsph(store_ws_, z, w);
  ASSERT_EQ(code(), 0) << message() << out.text();
  const auto all = lines("T", [&](const std::string& phase) {
    const double t = value("T");
    EXPECT_NE(phase, "ZETA") << t;
    // A phase lost at this point is kept with amount 0 in the line's last
    // point.
    if (value("NP(" + phase + ")") == 0.0) return;
    EXPECT_NEAR(value("X(" + phase + ",B)"), 1.2 * std::exp(-g_b(phase, t) / (R * t)), 1e-7) << phase << t;
    EXPECT_NEAR(value("NP(" + phase + ")"), 1.0, 1e-8) << phase;
  });
  ASSERT_EQ(all.size(), 4u) << out.text();
  const auto& lost = all[0];
  const auto& gap = all[1];
  const auto& found = all[2];
  const auto& down = all[3];
  EXPECT_NEAR(lost.front().axis, 700.0, 0.01);
  EXPECT_TRUE(has(lost.front(), "BETA"));
  EXPECT_NEAR(lost.back().axis, 750.0, 1e-9);
  EXPECT_NEAR(gap.front().axis, 750.0, 1e-9);
  for (const StoredPoint& p : gap) EXPECT_FALSE(has(p, "BETA")) << p.axis;
  EXPECT_NEAR(found.front().axis, gap.back().axis, 1e-9);
  EXPECT_GT(found.front().axis, 859.8);
  EXPECT_LT(found.front().axis, 1000.0 - 1e-9);
  for (const StoredPoint& p : found) EXPECT_TRUE(has(p, "BETA")) << p.axis;
  EXPECT_NEAR(found.back().axis, 1000.0, 1e-9);
  EXPECT_NEAR(down.back().axis, 600.0, 1e-9);
  for (const StoredPoint& p : down) EXPECT_TRUE(has(p, "BETA")) << p.axis;
}

// More phases than the tables hold: an error, nothing stepped.
TEST_F(SeparatePhases, TooManyPhases) {
  struct Case {
    int phases;
    bool composition_axis;
  };
  for (const Case c : {Case{101, true}, Case{1001, false}}) {
    system(binary_tdb(many_phases(c.phases)), "A B");
    conditions(1000, 101325, 1);
    condition("X(B)", 0.5);
    start("P0001", 1, 1.0, {0.5, 0.5});
    qbseql(2, 0, z, w);
    ASSERT_EQ(code(), 0) << message();
    i64 lc = condition_record(1);
    for (i64 r = z[eq() + eqw::kConditions]; c.composition_axis && r > 0; r = z[r]) {
      if (std::llabs(z[r + cnw::kCode]) >= 100) lc = r;
    }
    set_axis(1, lc, c.composition_axis ? 0.0 : 500.0, c.composition_axis ? 1.0 : 1500.0,
             c.composition_axis ? 0.1 : 100.0, c.composition_axis ? 0.5 : 1000.0, 1);
    store_ws_ = new_store(100000);
    UnitCapture out(output_unit());
    qstsph(store_ws_, z, w);
    EXPECT_EQ(code(), 1663) << c.phases << message();
    EXPECT_EQ(message(), "TOO MANY PHASES");
    EXPECT_EQ(routine(), "QSTSPH");
    reserr();
    EXPECT_EQ(get_no_of_equilibria_in_iwsw(store_ws_), 0) << c.phases;
    // The phases take part again.
    for (i64 loc = z[eq() + eqw::kPhases]; loc > 0; loc = z[loc]) EXPECT_GE(z[loc + zpw::kStatus], -1);
  }
}

TEST_F(SeparatePhases, AxisErrors) {
  // No axis: qstster's error.
  store_ws_ = new_store(100000);
  qstsphq(store_ws_, z, w);
  EXPECT_EQ(code(), 1599);
  EXPECT_EQ(routine(), "QSTSTP");
  reserr();
  // A composition axis whose condition has two terms.
  rova3("SET_CONDITION X(NI)=NONE");
  rova3("SET_CONDITION X(NI)-X(CU)=-0.4");
  ASSERT_EQ(code(), 0) << message();
  i64 lc = 0;
  for (i64 c = z[eq() + eqw::kConditions]; c > 0; c = z[c]) {
    if (z[c + cnw::kStatus] == 1 && std::llabs(z[c + cnw::kCode]) >= 100) lc = c;
  }
  ASSERT_GT(lc, 0);
  set_axis(1, lc, -0.9, 0.9, 0.1, -0.4, 1);
  UnitCapture err(error_unit());
  qstsph(store_ws_, z, w);
  EXPECT_EQ(code(), 1632);
  EXPECT_EQ(routine(), "QSTSPH");
  EXPECT_EQ(message(), "WRONG TYPE OF AXIS VARIABLE");
  EXPECT_EQ(err.text().find("Use STEP SEPARATE"), std::string::npos);
  reserr();
  // A second axis.
  set_axis(2, condition_record(1), 1000, 2000, 50, 1500, 1);
  qstsphq(store_ws_, z, w);
  EXPECT_EQ(code(), 1599);
  EXPECT_EQ(message(), "ONE AXIS MUST BE DEFINED");
  reserr();
}

// One phase at a time on T from 500 to 1500, h = 100, from 1000: each phase
// goes 1000 ... 1400, 1499, then 1000, 900 ... 600, 501.
TEST_F(SeparatePhases, OnePhaseAtTimeWalksUpThenDown) {
  set_axis(1, condition_record(1), 500, 1500, 100, 1000, 1);
  rova3("SET_CONDITION T=1000");
  ASSERT_EQ(compute(), 0) << message();
  store_ws_ = new_store(600000);
  UnitCapture out(output_unit());
  qstsphq(store_ws_, z, w);
  ASSERT_EQ(code(), 0) << message() << out.text();
  // The axis condition is back at its value.
  EXPECT_NEAR(value("T"), 1000.0, 1e-9);
  const auto all = lines("T", [](const std::string&) {});
  const std::vector<double> up = {1000, 1100, 1200, 1300, 1400, 1499};
  const std::vector<double> down = {1000, 900, 800, 700, 600, 501};
  ASSERT_EQ(all.size(), 4u) << out.text();  // FCC_A1 and LIQUID, two directions each
  for (std::size_t k = 0; k < all.size(); ++k) {
    const auto& expected = k % 2 == 0 ? up : down;
    ASSERT_EQ(all[k].size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
      EXPECT_NEAR(all[k][i].axis, expected[i], 1e-9);
      ASSERT_EQ(all[k][i].phases.size(), 1u);
    }
  }
  EXPECT_EQ(all[0][0].phases[0], all[1][0].phases[0]);
  EXPECT_NE(all[0][0].phases[0], all[2][0].phases[0]);
}

// One phase at a time on A-B at X(B) = 0.5: the compound AB, of fixed
// composition, gives one point per direction; LIQUID, whose start values
// fail, is skipped with a message; SOLID is stepped as usual.
TEST_F(SeparatePhases, OnePhaseAtTimeFixedCompositionAndFailedStartValues) {
  system(binary_tdb(std::string(kLensPhases) +
                    " PHASE AB % 2 1 1 !\n CONSTITUENT AB :A:B: !\n"
                    " PARAMETER G(AB,A:B;0) 298.15 -3000; 6000 N !\n"),
         "A B");
  conditions(1000, 101325, 1);
  condition("X(B)", 0.5);
  start("SOLID", 1, 1.0, {0.5, 0.5});
  ASSERT_EQ(compute(), 0) << message();
  set_axis(1, condition_record(1), 500, 1500, 100, 1000, 1);
  i64 liquid = 0;
  for (i64 loc = z[eq() + eqw::kPhases]; loc > 0; loc = z[loc]) {
    std::string name(30, ' ');
    qbphn1(z[loc + zpw::kPhase], z[loc + zpw::kSet], name, w);
    if (trim_blanks(name).substr(0, 6) == "LIQUID") liquid = loc;
  }
  ASSERT_GT(liquid, 0);
  store_ws_ = new_store(600000);
  UnitCapture out(output_unit());
  fail_start_values_of = liquid;
  qstsphq(store_ws_, z, w);
  fail_start_values_of = 0;
  ASSERT_EQ(code(), 0) << message() << out.text();
  EXPECT_EQ(count_of(out.text(), "Cannot set start values for phase"), 1u) << out.text();
  std::map<std::string, std::vector<std::size_t>> sizes;  // points of each line of a phase
  for (const auto& line : lines("T", [](const std::string&) {})) {
    ASSERT_EQ(line.front().phases.size(), 1u);
    sizes[line.front().phases[0]].push_back(line.size());
  }
  using Sizes = std::vector<std::size_t>;
  EXPECT_EQ(sizes, (std::map<std::string, Sizes>{{"AB", Sizes{1, 1}}, {"SOLID", Sizes{6, 6}}})) << out.text();
}

}  // namespace
}  // namespace vn::testing
