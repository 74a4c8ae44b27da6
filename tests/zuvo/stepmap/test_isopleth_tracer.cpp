// The isopleth of Cr-Ti-V at X(V) = 0.1 traced by the isopleth tracer and
// read back from the store file: every line a zero-phase-fraction line,
// the liquid boundary checked by an independent calculation; the calling
// protocol of the tracer and its node, limit and amount services.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "zuvo/stepmap/map_lines.hpp"

namespace vn::testing {
namespace {

// A stored point: the names of its phases held at zero (with their
// amounts), of its stable phases, and its T and X(TI).
struct ZpfPoint {
  std::vector<std::string> zero;
  std::vector<double> zero_amounts;
  std::vector<std::string> stable;
  double t = 0.0;
  double xti = 0.0;
};
using ZpfLine = std::vector<ZpfPoint>;

class IsoplethMap : public MapLinesTest {
 protected:
  void SetUp() override {
    MapLinesTest::SetUp();
    tracer_probe().on = false;
    isopleth_tracer_state().reset();
  }

  // Cr-Ti-V at P = 101325, N = 1, X(V) = 0.1, from T = 2000, X(TI) = 0.3;
  // axes X(TI) 0..0.9 step 0.01 and T 1500..2300 step 10.
  void crtiv() {
    bare("crtiv_ghosh.tdb", "CR TI V");
    conditions(2000, 101325, 1);
    condition("X(V)", 0.1);
    axis_on(1, "X(TI)", 0.3, 0.0, 0.9, 0.01);
    axis_on(2, "T", 2000, 1500, 2300, 10);
  }

  std::string name_of(i64 loc) {
    std::string name;
    qphname(name, 0, loc, z, w);
    return std::string(trim_blanks(name));
  }

  ZpfPoint point() {
    ZpfPoint p;
    for (i64 loc = z[eq() + eqw::kPhases]; loc > 0; loc = z[loc]) {
      const i64 st = z[loc + zpw::kStatus];
      if (st == 3) {
        p.zero.push_back(name_of(loc));
        p.zero_amounts.push_back(loadr(loc + zpw::kAmount, z));
      } else if (st == 1) {
        p.stable.push_back(name_of(loc));
      }
    }
    p.t = value("T");
    p.xti = value("X(TI)");
    return p;
  }

  // The lines of every buffer of the store file, suspended ones left out.
  // With `check_liquid`, every point whose zero phase is LIQUID is
  // calculated again on its own: LIQUID fixed at zero amount, T free and
  // X(TI) at the point's value, from the point's phase set.
  std::vector<ZpfLine> stored_lines(bool check_liquid, int& checked) {
    std::vector<ZpfLine> lines;
    ZpfLine line;
    for_each_stored_point(
        [&] {
          line.push_back(point());
          const ZpfPoint& pt = line.back();
          if (check_liquid && pt.zero.size() == 1 && pt.zero[0] == "LIQUID") {
            EXPECT_NEAR(liquid_boundary_t(pt.xti), pt.t, 0.01) << "X(TI) " << pt.xti;
            ++checked;
          }
        },
        [&] {
          if (!line.empty()) lines.push_back(line);
          line.clear();
        });
    return lines;
  }

  // T of the equilibrium with LIQUID fixed at zero amount, T free, X(TI)
  // = xti, X(V) = 0.1, from the phases and constitutions now loaded.
  double liquid_boundary_t(double xti) {
    remove_condition("T");
    condition("X(TI)", xti);
    condition("X(V)", 0.1);
    condition("P", 101325);
    condition("N", 1);
    const i64 liquid = phase_index("LIQUID");
    qphsts(liquid, 1, 2, 0.0, z, w);
    EXPECT_EQ(compute(), 0) << message();
    const double t = value("T");
    reserr();
    condition("T", t);
    return t;
  }
};

TEST_F(IsoplethMap, CrTiVLinesHoldOnePhaseAtZeroAndTheLiquidBoundaryIsExact) {
  crtiv();
  Ws s = new_store(200000);
  qormap(mapkod(), s, z, w);
  ASSERT_EQ(code(), 0) << message() << fresh();
  EXPECT_EQ(qdtyp.kind, 1);
  EXPECT_EQ(map_[0], 0);
  const std::string out = fresh();
  EXPECT_NE(out.find("*** BUFFER SAVED ON FILE: "), std::string::npos) << out;

  int checked = 0;
  const std::vector<ZpfLine> lines = stored_lines(true, checked);
  int zpf_lines = 0;
  for (const ZpfLine& line : lines) {
    // A node's own line holds the node with two phases at zero; a traced
    // line holds exactly one at every point.
    if (std::all_of(line.begin(), line.end(), [](const ZpfPoint& p) { return p.zero.size() == 2; })) {
      continue;
    }
    ++zpf_lines;
    for (const ZpfPoint& p : line) {
      ASSERT_EQ(p.zero.size(), 1u) << p.t << " " << p.xti;
      EXPECT_EQ(p.zero_amounts[0], 0.0);
    }
  }
  EXPECT_GT(zpf_lines, 3);
  EXPECT_GT(checked, 10);
}

TEST_F(IsoplethMap, CancellationWritesTheStoreFileAndEndsWithoutError) {
  crtiv();
  const std::string stop = file_.string() + ".stop";
  set_interrupt_file(stop);
  int lines = 0;
  stepmap_event_probe = [&]() {
    // The second line announced: the request arrives in the middle of it.
    if (++lines == 2) std::ofstream(stop) << "stop\n";
  };
  Ws s = new_store(200000);
  qormap(mapkod(), s, z, w);
  stepmap_event_probe = nullptr;
  set_interrupt_file("");
  set_cancellation_in_progress(false);
  EXPECT_EQ(code(), 0) << message();
  EXPECT_EQ(map_[0], 0);
  EXPECT_EQ(map_[2], 0);
  const std::string out = fresh();
  EXPECT_NE(out.find("The calculation is canceled"), std::string::npos) << out;
  EXPECT_NE(out.find("*** BUFFER SAVED ON FILE: " + file_.string()), std::string::npos) << out;
  std::filesystem::remove(stop);
}

// A start point with more phase records in its phase set than the
// composition table holds (40): the first point ends the MAP with the
// table's error instead of writing beyond it or dropping every line
// silently.
TEST_F(IsoplethMap, PhaseSetLargerThanTheCompositionTableEndsTheMapWithTheError) {
  crtiv();
  for (const char* name : {"BCC_A2", "HCP_A3", "LAVES_C14", "LAVES_C36", "LAVES_C15"}) {
    for (i64 k = 2; k <= 9; ++k) {
      i64 set = k;
      newcs(phase_index(name), set, w);
      ASSERT_EQ(code(), 0) << name << " " << message();
    }
  }
  qnewpb(eq(), z, w);
  ASSERT_EQ(code(), 0) << message();
  i64 records = 0;
  for (i64 loc = z[eq() + eqw::kPhases]; loc > 0; loc = z[loc]) ++records;
  ASSERT_GT(records, 40);
  for (i64 loc = z[eq() + eqw::kPhases]; loc > 0; loc = z[loc]) {
    z[loc + zpw::kStatus] = 1;
    storr(loc + zpw::kAmount, z, 1.0 / static_cast<double>(records));
  }
  istfil.in_use = 0;
  qaxnum(z, w);
  qsseql(3, 0, z, w);
  ASSERT_EQ(code(), 0) << message();
  Ws s = new_store(400000);
  qmbipmap(mapkod(), s, z, w);
  ASSERT_EQ(map_[0], 1);
  qmbipmap(mapkod(), s, z, w);
  EXPECT_EQ(code(), 99998);
  EXPECT_EQ(message(), "TOO MANY PHASES OR ELEMENTS");
  reserr();
  EXPECT_EQ(map_[0], 0);
  EXPECT_EQ(map_[2], 0);
  EXPECT_EQ(isopleth_tracer_state().nph, 40);
}

// The Cu-Ni point of the fixture (1500 K, X(NI) = 0.3) as the only start
// point; axes T and X(NI).
class IsoplethCalls : public MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    tracer_probe().on = false;
    isopleth_tracer_state().reset();
    axis_on(1, "T", 1500, 1000, 2000, 10);
    axis_on(2, "X(NI)", 0.3, 0, 1, 0.01);
    qaxnum(z, w);
  }
  void one_start_point() {
    qsseql(3, 0, z, w);
    ASSERT_EQ(code(), 0) << message();
  }
  // A store file whose first entry is `workspace`, as the MAP set-up
  // leaves it.
  void store_file_with(Ws workspace) {
    const i64 unit = istfil.unit;
    fsinit(unit, file_.string(), istfil.file_type);
    fsopen(unit, file_.string(), istfil.file_type);
    fsaddw(unit, 1, workspace);
    fsaddw(unit, 2, w);
    unit_close(unit);
    ASSERT_EQ(code(), 0) << message();
    istfil.in_use = 1;
  }
};

TEST_F(IsoplethCalls, FirstCallOnlyLoadsTheStartPoint) {
  istfil.in_use = 0;
  one_start_point();
  Ws s = new_store(20000);
  qmbipmap(mapkod(), s, z, w);
  EXPECT_EQ(code(), 0) << message();
  EXPECT_EQ(map_[0], 1);
  EXPECT_EQ(map_[2], 1);
  EXPECT_EQ(s[storeh::kFirstRegion], 0);  // nothing stored, nothing calculated
  EXPECT_EQ(list_count(3), 1);
}

TEST_F(IsoplethCalls, NoStartPointLeftEndsTheMapWithTheWorkspaceOfTheFile) {
  const i64 limit = z[r3h::kMaxIterations] = 200;
  store_file_with(z);
  Ws s = new_store(20000);
  map_[0] = 4;
  qmbipmap(mapkod(), s, z, w);
  EXPECT_EQ(code(), 0) << message();
  EXPECT_EQ(map_[0], 0);
  EXPECT_EQ(map_[2], 0);
  // The tracer's own iteration limit is gone with the workspace read back.
  EXPECT_EQ(z[r3h::kMaxIterations], limit);
  EXPECT_NE(fresh().find("*** BUFFER SAVED ON FILE: " + file_.string()), std::string::npos);
}

TEST_F(IsoplethCalls, ACutStoreFileIsAnErrorAndLeavesTheWorkspaceAsItWas) {
  z[r3h::kMaxIterations] = 200;
  const i64 unit = istfil.unit;
  fsinit(unit, file_.string(), istfil.file_type);
  fsopen(unit, file_.string(), istfil.file_type);
  fsaddw(unit, 1, z);
  unit_close(unit);
  ASSERT_EQ(code(), 0) << message();
  istfil.in_use = 1;
  // The file ends inside the saved workspace.
  std::filesystem::resize_file(file_, std::filesystem::file_size(file_) / 2);
  Ws s = new_store(20000);
  map_[0] = 4;
  qmbipmap(mapkod(), s, z, w);
  EXPECT_NE(code(), 0);
  reserr();
  EXPECT_EQ(map_[0], 0);
  EXPECT_EQ(z[r3h::kMaxIterations], 105);  // the tracer's, not the file's
}

TEST_F(IsoplethCalls, StartPointBeyondALimitIsDeletedAfterItsFirstPoint) {
  istfil.in_use = 0;
  storr(qispax.record(1) + axw::kMaximum, z, 1400.0);  // T = 1500 lies beyond
  one_start_point();
  Ws s = new_store(20000);
  qmbipmap(mapkod(), s, z, w);
  qmbipmap(mapkod(), s, z, w);
  EXPECT_EQ(code(), 0) << message();
  EXPECT_EQ(list_count(3), 0);
  // Its line was opened and holds no point beyond its first.
  EXPECT_GT(s[storeh::kFirstRegion], 0);
  EXPECT_LE(get_no_of_equilibria_in_iwsw(s), 1);
  EXPECT_EQ(map_[2], 1);
  EXPECT_EQ(fresh().find("Terminating at axis limit."), std::string::npos);
  qmbipmap(mapkod(), s, z, w);  // no start point left: the MAP ends
  EXPECT_EQ(code(), 0) << message();
  EXPECT_EQ(map_[0], 0);
  EXPECT_EQ(map_[2], 0);
}

TEST_F(IsoplethCalls, LeavingStartPhaseAtTheFirstStepOfANodeLineAnswers700) {
  const i64 fcc = record("FCC_A1");
  i64 igone = fcc;
  i64 answer = 0;
  double a[5] = {1500, 0.3};
  const double b[5] = {1500, 0.3};
  const double c[5] = {1500, 0.3};
  Ws s = new_store(20000);
  for (const i64 noeq : {0, 1}) {
    qtipnps2(igone, 0, nullptr, fcc, answer, noeq, 1, 10.0, 1, a, b, c, s, z, w);
    EXPECT_EQ(answer, 700);
    EXPECT_EQ(igone, fcc);
    EXPECT_EQ(z[fcc + zpw::kStatus], 1);  // nothing was changed
  }
  EXPECT_EQ(code(), 0) << message();
}

TEST_F(IsoplethCalls, NodeOfALeavingPhaseIsJudgedAgainstTheLastSteps) {
  // Cu-Ni at X(NI) = 0.3 inside its two-phase band, stepping T upwards:
  // FCC_A1 wants to leave; its node is the liquidus.
  double t = 0.0;
  for (double tt = 1400; tt <= 1650 && t == 0.0; tt += 10) {
    condition("T", tt);
    ASSERT_EQ(compute(), 0) << message();
    if (status("FCC_A1") == 1 && status("LIQUID") == 1) t = tt;
  }
  ASSERT_GT(t, 0.0);
  const i64 fcc = record("FCC_A1");
  Ws s = new_store(20000);
  // The node from the two-phase point at t; axis values a, b, c.
  const auto node = [&](double b_t, double c_t, i64& answer) {
    z[fcc + zpw::kStatus] = 1;
    z[qispax.record(1) + axw::kDirection] = 1;
    storr(qispax.record(1) + axw::kValue, z, t);
    condition("T", t);
    EXPECT_EQ(compute(), 0) << message();
    double a[5] = {t, 0.3};
    const double b[5] = {b_t, 0.3};
    const double c[5] = {c_t, 0.3};
    i64 igone = fcc;
    qtipnps2(igone, 0, nullptr, 0, answer, 3, 1, 10.0, 1, a, b, c, s, z, w);
    EXPECT_EQ(code(), 0) << message();
    return a[0];
  };
  i64 answer = -1;
  const double liquidus = node(t - 5, t - 15, answer);
  EXPECT_GT(liquidus, t);
  EXPECT_EQ(z[fcc + zpw::kStatus], 3);  // held at zero at the node
  EXPECT_EQ(z[qispax.record(1) + axw::kDirection], 0);
  struct Case {
    double b, c;  // previous and earlier point, relative to the node
    i64 want;
  };
  // Step 10 upwards: ahead by more than 15 gives 500; behind by more
  // than half of the previous step 660.
  const Case cases[] = {
      {-5, -15, 0}, {-14, -24, 0}, {-16, -26, 500}, {2, -8, 0}, {6, -4, 660},
  };
  for (const Case& k : cases) {
    node(liquidus + k.b, liquidus + k.c, answer);
    EXPECT_EQ(answer, k.want) << k.b << " " << k.c;
  }
}

TEST_F(IsoplethCalls, ANodeWithoutAPhaseAtZeroIsRefusedAndTakenBack) {
  // The liquidus node of Cu-Ni at X(NI) = 0.3: a binary line has no phase
  // held at zero besides the leaving one.
  double t = 0.0;
  for (double tt = 1400; tt <= 1650 && t == 0.0; tt += 10) {
    condition("T", tt);
    ASSERT_EQ(compute(), 0) << message();
    if (status("FCC_A1") == 1 && status("LIQUID") == 1) t = tt;
  }
  ASSERT_GT(t, 0.0);
  const i64 fcc = record("FCC_A1");
  Ws s = new_store(20000);
  double a[5] = {t, 0.3};
  const double b[5] = {t, 0.3};
  const double c[5] = {t - 10, 0.3};
  i64 igone = fcc;
  i64 answer = -1;
  qtipnps2(igone, 0, nullptr, 0, answer, 3, 1, 1000.0, 1, a, b, c, s, z, w);
  ASSERT_EQ(answer, 0);
  i64 line = 1;
  qbsave(output_unit(), line++, z, w, s);
  qsseql(3, 0, z, w);
  i64 ieq = 0;
  NewPhaseList newphl;
  qipnode(1, 0, fcc, 1, line, ieq, 1, newphl.words(), answer, s, z, w);
  EXPECT_EQ(code(), 99999);
  EXPECT_EQ(routine(), "QNODE");
  EXPECT_EQ(message(), "Not a fix and a stable phase !");
  reserr();
  EXPECT_EQ(line, 2);                     // no line opened
  EXPECT_EQ(list_count(3), 1);            // the start point kept
  EXPECT_EQ(z[fcc + zpw::kStatus], 1);    // the leaving phase back in the set
  EXPECT_EQ(z[qispax.record(1) + axw::kDirection], 1);
}

TEST_F(IsoplethCalls, AmountsOfPhasesAtZeroAndOfStablePhases) {
  struct Case {
    i64 status;
    double amount, want;
  };
  const Case cases[] = {
      {3, 0.5, 0.0},      // held at zero: no amount
      {1, 1e-15, 1e-12},  // stable with almost nothing: raised
      {1, 0.0, 1e-12},
      {1, 0.3, 0.3},      // stable: as it is
      {0, 1e-15, 1e-15},  // not stable: untouched
      {2, 1e-13, 1e-12},  // fixed with a positive status: raised
  };
  const i64 liquid = record("LIQUID");
  for (const Case& k : cases) {
    z[liquid + zpw::kStatus] = k.status;
    storr(liquid + zpw::kAmount, z, k.amount);
    qsetamount2(z, w);
    ASSERT_EQ(code(), 0) << message();
    EXPECT_DOUBLE_EQ(loadr(liquid + zpw::kAmount, z), k.want) << k.status << " " << k.amount;
  }
}

TEST_F(IsoplethCalls, AxisLimitsAreWidenedByATenThousandth) {
  // The point stays at T = 1500, X(NI) = 0.3; the limits move around it.
  // A limit is widened by max(1e-4, 1e-4 |limit|): 0.15 for T = 1500,
  // 1e-4 for X(NI).
  struct Case {
    i64 axis;
    double lo, hi;
    i64 want;
  };
  const Case cases[] = {
      {1, 1500.1, 2000, 0}, {1, 1500.2, 2000, 1}, {1, 1000, 1499.9, 0}, {1, 1000, 1499.8, 1},
      {2, 0.30005, 1, 0},   {2, 0.3002, 1, 2},    {2, 0, 0.29995, 0},   {2, 0, 0.2998, 2},
  };
  const auto set_limits = [&](i64 axis, double lo, double hi) {
    storr(qispax.record(axis) + axw::kMinimum, z, lo);
    storr(qispax.record(axis) + axw::kMaximum, z, hi);
  };
  for (const Case& k : cases) {
    set_limits(1, 1000, 2000);
    set_limits(2, 0, 1);
    set_limits(k.axis, k.lo, k.hi);
    i64 limax = -1;
    qaxlim2(limax, z, w);
    ASSERT_EQ(code(), 0) << message();
    EXPECT_EQ(limax, k.want) << k.axis << " " << k.lo << " " << k.hi;
  }
  // Both axes beyond their limits: the last one counts.
  set_limits(1, 1600, 2000);
  set_limits(2, 0.4, 1);
  i64 limax = 0;
  qaxlim2(limax, z, w);
  EXPECT_EQ(limax, 2);
}

TEST_F(IsoplethCalls, PhaseSearchWithoutCandidatesGivesUpAfterTwelveWalks) {
  // Only FCC_A1 is left in the set: no entered phase that is not stable.
  const i64 fcc = record("FCC_A1");
  for (i64 loc = z[eq() + eqw::kPhases]; loc > 0; loc = z[loc]) {
    if (loc != fcc) z[loc + zpw::kStatus] = -1;
  }
  one_start_point();
  IsoplethTracerState& st = isopleth_tracer_state();
  st.iax = 1;
  st.idir = 1;
  Ws s = new_store(20000);
  IsoRun run{st, mapkod(), s, z, w};
  EXPECT_EQ(iso_phase_search(run), LineLabel::DeleteStart);
  EXPECT_EQ(code(), 0) << message();
  // Walks at 0.001, 0.01 and 0.1, each up, down, on the next axis down
  // and up: the last on axis 2 upwards with the factor 0.1.
  EXPECT_DOUBLE_EQ(st.fact, 0.1);
  EXPECT_EQ(st.iax, 2);
  EXPECT_EQ(st.idir, 1);
}

TEST_F(IsoplethCalls, PhaseSearchTakesOnlyACandidateThatMovedTheActivitiesNearby) {
  // Single-phase FCC_A1 at T = 1400, X(NI) = 0.3; LIQUID, entered and not
  // stable, is the only candidate. The calculations are scripted: each
  // trial leaves the point where the step put it, then moves T to `steps`
  // steps (0.01 K each) from the start, and the element activities of the
  // first trial are those of the start point times `scale`. Later trials
  // give an activity beyond 1E10, which is never taken, so a rejected
  // first trial ends in the twelve walks and the exit deleted.
  struct Case {
    const char* what;
    double scale;
    double steps;
    bool taken;
  };
  const Case cases[] = {
      {"activities moved by 0.1 %", 1.001, 1.0, false},
      {"point 1.6 steps away", 1.01, 1.6, false},
      {"activities moved by 1 %, point 1.4 steps away", 1.01, 1.4, true},
  };
  condition("T", 1400);
  ASSERT_EQ(compute(), 0) << message();
  const i64 fcc = record("FCC_A1");
  const i64 liquid = record("LIQUID");
  ASSERT_EQ(status("FCC_A1"), 1);
  ASSERT_EQ(z[liquid + zpw::kStatus], 0);
  for (i64 loc = z[eq() + eqw::kPhases]; loc > 0; loc = z[loc]) {
    if (loc != fcc && loc != liquid) z[loc + zpw::kStatus] = -1;
  }
  storr(qispax.record(1) + axw::kValue, z, 1400.0);
  one_start_point();
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    IsoplethTracerState& st = isopleth_tracer_state();
    st.reset();
    st.iax = 1;
    st.idir = 1;
    TracerProbe& probe = tracer_probe();
    probe = TracerProbe{};
    probe.scripted_search = true;
    int trials = 0;
    std::vector<double> reference;
    probe.iteration = [&]() {
      ++trials;
      storr(qispax.record(1) + axw::kValue, z, 1400.0 + k.steps * 0.01);
      qaxval(z, w);
    };
    probe.lnac = [&](std::int64_t, double& v) {
      if (trials == 0) {
        reference.push_back(v);
      } else {
        v = trials == 1 ? v * k.scale : 1e10;
      }
    };
    probe.isopleth_node = []() { return std::int64_t{0}; };
    Ws s = new_store(20000);
    IsoRun run{st, mapkod(), s, z, w};
    const LineLabel label = iso_phase_search(run);
    EXPECT_EQ(code(), 0) << message();
    // The reference activities: Cu and Ni alone. The file also defines the
    // electron "/-", which the data model counts as an element; it has no
    // activity to compare, and none of the two reaches the 1E10 rule.
    ASSERT_EQ(reference.size(), 2u);
    for (double v : reference) EXPECT_LT(std::fabs(v), 1e10);
    if (k.taken) {
      EXPECT_EQ(label, LineLabel::NextStart);
      EXPECT_EQ(probe.isopleth_nodes, std::vector<std::int64_t>{liquid});
      EXPECT_EQ(trials, 1);
    } else {
      EXPECT_EQ(label, LineLabel::DeleteStart);
      EXPECT_TRUE(probe.isopleth_nodes.empty());
      EXPECT_EQ(trials, 12);
    }
    probe = TracerProbe{};
  }
}

TEST_F(IsoplethCalls, KnownNodeDeletesOnlyTheExitOfTheSamePhasesAndStatuses) {
  // Exits of node 7 and node 8 with FCC_A1 stable and LIQUID at zero.
  const i64 liquid = record("LIQUID");
  z[liquid + zpw::kStatus] = 3;
  qbsseql(3, 0, 7, z, w);
  qbsseql(3, 0, 8, z, w);
  ASSERT_EQ(code(), 0) << message();
  struct Case {
    i64 node, liquid_status, want_node, left;
  };
  const Case cases[] = {
      {9, 3, -77, 2},  // no exit of that node
      {7, 1, -77, 2},  // LIQUID stable now, at zero at the exit
      {7, 3, 7, 1},    // the exit of node 7 goes, node 8's stays
      {7, 3, -77, 1},  // and only once
  };
  for (const Case& k : cases) {
    z[liquid + zpw::kStatus] = k.liquid_status;
    i64 node = k.node;
    qipdex(node, z, w);
    ASSERT_EQ(code(), 0) << message();
    EXPECT_EQ(node, k.want_node) << k.node << " " << k.liquid_status;
    EXPECT_EQ(list_count(3), k.left);
  }
}

TEST_F(IsoplethCalls, AmountDerivativeAlongTheAxisAgreesWithAFiniteDifference) {
  // A temperature inside the two-phase band of Cu-Ni at X(NI) = 0.3.
  double t = 0.0;
  for (double tt = 1400; tt <= 1650 && t == 0.0; tt += 10) {
    condition("T", tt);
    ASSERT_EQ(compute(), 0) << message();
    if (status("FCC_A1") == 1 && status("LIQUID") == 1) t = tt;
  }
  ASSERT_GT(t, 0.0);
  const auto np_at = [&](double temperature) {
    condition("T", temperature);
    EXPECT_EQ(compute(), 0) << message();
    return value("NP(FCC_A1)");
  };
  const double h = 0.01;
  const double fd = (np_at(t + h) - np_at(t - h)) / (2 * h);
  np_at(t);
  double deriv = 0.0;
  qdph(deriv, 141, record("FCC_A1"), 1, z, w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_LT(deriv, 0.0);  // the solid melts as T rises
  EXPECT_NEAR(deriv, fd, 1e-4 * std::fabs(fd) + 1e-8);
  // Nothing to derive: the value is left alone.
  for (const auto& [rec, axis] : {std::pair<i64, i64>{0, 1}, {record("FCC_A1"), 0}}) {
    double kept = 123.0;
    qdph(kept, 141, rec, axis, z, w);
    EXPECT_EQ(kept, 123.0);
  }
}

}  // namespace
}  // namespace vn::testing
