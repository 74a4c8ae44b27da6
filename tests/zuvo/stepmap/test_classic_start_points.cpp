// The start points that the classic tracer organises itself from the
// initial equilibria of list 2: how an initial equilibrium is walked along
// its axis, when the search gives up, and the bounds of its saved lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "zuvo/stepmap/classic_tracer_state.hpp"
#include "zuvo/stepmap/map_lines.hpp"
#include "zuvo/stepmap/mapping_node_services.hpp"

namespace vn::testing {
namespace {

class ClassicStartPoints : public MapLinesTest {
 protected:
  void SetUp() override {
    MapLinesTest::SetUp();
    tracer_probe().on = false;
    reset_classic_tracer();
    istfil.in_use = 0;  // no store file
    binary("pbsn.tdb", "PB SN", "X(SN)", 500, 0.3, 300, 650, 5);
    setb(6, &z[r3h::kOptions]);  // no global minimisation at start points
    qaxnum(z, w);                 // the axes as the tracer numbers them
  }
  void TearDown() override {
    reset_classic_tracer();
    MapLinesTest::TearDown();
  }

  // The equilibrium at the given X(SN) and 500 K, calculated from the
  // liquid and added as an initial equilibrium with the direction code.
  void add_initial(double x, i64 direction) {
    condition("X(SN)", x);
    z[record("LIQUID") + zpw::kStatus] = 1;
    storr(record("LIQUID") + zpw::kAmount, z, 1.0);
    ASSERT_EQ(compute(), 0) << message();
    qbseql(2, direction, z, w);
    ASSERT_EQ(code(), 0) << message();
  }
};

// An initial equilibrium that keeps a phase held at zero amount brings one
// condition too many once its axes are applied, although the current
// equilibrium has none: the search stops with the conditions listed.
TEST_F(ClassicStartPoints, InitialEquilibriumWithAnExtraConditionIsRefused) {
  z[record("LIQUID") + zpw::kStatus] = 1;
  storr(record("LIQUID") + zpw::kAmount, z, 1.0);
  ASSERT_EQ(compute(), 0) << message();
  const i64 fcc = record("FCC_A1");
  ASSERT_EQ(z[fcc + zpw::kStatus], 1);
  z[fcc + zpw::kStatus] = 3;
  qbseql(2, 0, z, w);
  ASSERT_EQ(code(), 0) << message();
  z[fcc + zpw::kStatus] = 0;
  fresh();
  Ws s = new_store(20000);
  qmpste(s, z, w);
  const std::string out = fresh();
  EXPECT_EQ(code(), 1677) << out;
  EXPECT_EQ(routine(), "QMPSTE");
  EXPECT_EQ(message(), "INCOMPATIBLE CONDITIONS AND AXIS CONDITIONS");
  EXPECT_NE(out.find(" *** FAILED TO FIND START POINTS, LAST ERROR  1677"), std::string::npos) << out;
  EXPECT_EQ(list_count(3), 0);
  reserr();
}

// Code 0 on a liquid that never changes its phases: the walk goes down the
// temperature axis (the first potential axis) by 4·max(0.025·350, 5) = 35 K
// to the last value above the minimum, then starts again from its own
// value and goes up to the last value below the maximum; no start point.
TEST_F(ClassicStartPoints, CodeZeroStepsDownThenUpFromItsOwnValue) {
  add_initial(0.7, 0);
  ASSERT_EQ(status("LIQUID"), 1);
  ASSERT_EQ(status("FCC_A1"), 0);
  std::vector<double> temperatures;
  std::vector<double> fractions;
  tracer_probe().after_iteration = [&](i64& add, i64& remove) {
    temperatures.push_back(value("T"));
    fractions.push_back(value("X(SN)"));
    add = 0;
    remove = 0;
  };
  Ws s = new_store(20000);
  qmpste(s, z, w);
  tracer_probe().after_iteration = nullptr;
  const std::string out = fresh();
  EXPECT_EQ(list_count(3), 0) << out;
  EXPECT_NE(out.find(" *** FAILED TO FIND START POINTS"), std::string::npos) << out;
  const std::vector<double> expected = {500, 465, 430, 395, 360, 325, 500, 535, 570, 605, 640};
  ASSERT_EQ(temperatures.size(), expected.size()) << out;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_NEAR(temperatures[i], expected[i], 1e-6) << i;
    EXPECT_NEAR(fractions[i], 0.7, 1e-9) << i;
  }
  reserr();
}

// A searching start (code 1001) on the liquid at X(SN) 0.7 finds the tin
// liquidus when BCT_A5 is reported once per initial equilibrium; it
// re-queues the point one increment further, which finds the same
// boundary again. The chain of re-queued initial equilibria stores 19 and
// skips the twentieth, and so ends.
TEST_F(ClassicStartPoints, SearchingStartSkipsEveryTwentiethRequeue) {
  add_initial(0.7, 1001);
  const i64 bct = record("BCT_A5");
  const i64 liquid = record("LIQUID");
  bool armed = true;
  std::size_t requeues = 0;
  int iterations = 0;
  TracerProbe& probe = tracer_probe();
  probe.on = true;
  probe.after_iteration = [&](i64& add, i64& remove) {
    ++iterations;
    if (probe.initial_codes.size() != requeues) {
      requeues = probe.initial_codes.size();
      armed = true;
    }
    add = 0;
    remove = 0;
    // The calculation of a freshly loaded initial equilibrium: X(SN)
    // stepped, BCT_A5 not held.
    if (armed && axis_direction(1, z) == 1 && z[bct + zpw::kStatus] != 3 &&
        z[liquid + zpw::kStatus] == 1) {
      armed = false;
      add = bct;
    }
  };
  Ws s = new_store(200000);
  qmpste(s, z, w);
  probe.after_iteration = nullptr;
  probe.on = false;
  const std::string out = fresh();
  EXPECT_EQ(code(), 0) << message() << out;
  EXPECT_EQ(probe.initial_codes, std::vector<i64>(19, 1001)) << out;
  EXPECT_LT(iterations, 1000) << out;
  EXPECT_EQ(list_count(2), 0);
  EXPECT_GT(list_count(3), 0) << out;
  reserr();
}

// A point whose stable phases leave no degree of freedom along the free
// axis (the counts are scripted so, and LIQUID is held beside the free
// FCC_A1) gets its start points by walking the phases held at zero amount. When a second stable record turns up on that
// walk (BCT_A5, made stable by the walk's first calculation, which is
// scripted from then on, is met before FCC_A1), the one with the smaller
// mixing count, the earlier on a tie (BCT_A5), is held in place of the
// other and the walk goes on from it: BCT_A5 gets a start point of its
// own, and FCC_A1, still stable, the last one.
TEST_F(ClassicStartPoints, SecondStableRecordOnTheWalkIsHeldInstead) {
  add_initial(0.5, 0);
  ASSERT_EQ(status("LIQUID"), 1);
  ASSERT_EQ(status("FCC_A1"), 1);
  std::vector<std::string> chain;
  for (i64 l = z[eq() + eqw::kPhases]; l > 0; l = z[l]) {
    for (const char* name : {"LIQUID", "FCC_A1", "BCT_A5"}) {
      if (record(name) == l) chain.push_back(name);
    }
  }
  ASSERT_EQ(chain, (std::vector<std::string>{"LIQUID", "BCT_A5", "FCC_A1"}));
  const i64 liquid = record("LIQUID");
  const i64 fcc = record("FCC_A1");
  const i64 bct = record("BCT_A5");
  TracerProbe& probe = tracer_probe();
  bool held = false;
  bool counted = false;
  int scripted = 0;
  probe.after_iteration = [&](i64&, i64&) { held = held || status("LIQUID") == 3 || status("FCC_A1") == 3; };
  probe.after_counts = [&]() {
    if (!held || counted) return;
    counted = true;
    qkod.phases_in_set += 10;
    // LIQUID is the phase held, FCC_A1 the free one.
    z[liquid + zpw::kStatus] = 3;
    storr(liquid + zpw::kAmount, z, 0.0);
    z[fcc + zpw::kStatus] = 1;
    storr(fcc + zpw::kAmount, z, 1.0);
    probe.scripted_iteration = [&](i64&, i64&) {
      if (++scripted == 1) {
        z[bct + zpw::kStatus] = 1;
        storr(bct + zpw::kAmount, z, 0.5);
      }
      return true;
    };
  };
  probe.record_start_codes = true;
  Ws s = new_store(20000);
  qmpste(s, z, w);
  probe.after_counts = nullptr;
  probe.after_iteration = nullptr;
  probe.scripted_iteration = nullptr;
  const std::string out = fresh();
  EXPECT_EQ(code(), 0) << message() << out;
  EXPECT_TRUE(counted) << out;
  EXPECT_EQ(probe.start_codes, (std::vector<i64>{0, liquid, bct, fcc})) << out;
  EXPECT_EQ(scripted, 3);
  reserr();
}

// The records put aside during a line are listed in room for ten. A
// twelfth record put aside while ten are listed writes nothing past the
// list (the word after it stays as it was); once a listed record is no
// longer put aside, the list is compacted and takes the next one.
TEST(ClassicPutAside, ListOfPutAsideRecordsNeverOverruns) {
  std::vector<i64> words(4000, 0);
  Ws ws(words.data());
  ClassicTracerState state;
  state.lpr.fill(77);
  i64 irc = 0;
  ClRun run{state, irc, nullptr, nullptr, ws, ws, ws};
  const auto rec = [](i64 i) { return 100 * (i + 1); };
  for (i64 i = 0; i < 12; ++i) cl_put_aside(run, rec(i));
  ASSERT_EQ(state.nphsus, kPutAsideRecords);
  for (i64 i = 0; i < kPutAsideRecords; ++i) EXPECT_EQ(state.iphsus[static_cast<std::size_t>(i)], rec(i));
  EXPECT_TRUE(std::all_of(state.lpr.begin(), state.lpr.end(), [](i64 v) { return v == 77; }));
  EXPECT_EQ(ws[rec(11) + zpw::kStatus], kStatusPutAside);
  ws[rec(3) + zpw::kStatus] = 1;  // taken back by the tracer
  cl_put_aside(run, rec(12));
  ASSERT_EQ(state.nphsus, kPutAsideRecords);
  EXPECT_EQ(state.iphsus[2], rec(2));
  EXPECT_EQ(state.iphsus[3], rec(4));
  EXPECT_EQ(state.iphsus[9], rec(12));
  EXPECT_TRUE(std::all_of(state.lpr.begin(), state.lpr.end(), [](i64 v) { return v == 77; }));
}


// The stable phase set kept between start points has room for 40 records.
// An equilibrium with 45 records of positive status (statuses 1, 2 and 3,
// between absent ones) fills the list with the first 40 in chain order and
// writes nothing past it.
TEST(ClassicStartPhases, StablePhaseListNeverOverruns) {
  std::vector<i64> words(2000, 0);
  Ws ws(words.data());
  const i64 eq = 100;
  ws[r3h::kCurrent] = eq;
  std::vector<i64> positive;
  i64 link = eq + eqw::kPhases;
  for (i64 i = 0; i < 60; ++i) {
    const i64 rec = 200 + 30 * i;
    ws[link] = rec;
    link = rec;
    ws[rec + zpw::kStatus] = i % 4 == 3 ? 0 : 1 + i % 3;
    if (ws[rec + zpw::kStatus] > 0) positive.push_back(rec);
  }
  ASSERT_EQ(positive.size(), 45u);
  struct {
    std::array<i64, kStartPointPhases> list{};
    std::array<i64, 4> after{77, 77, 77, 77};
  } kept;
  EXPECT_EQ(cl_positive_records(kept.list, ws), kStartPointPhases);
  EXPECT_TRUE(std::equal(kept.list.begin(), kept.list.end(), positive.begin()));
  EXPECT_EQ(kept.after, (std::array<i64, 4>{77, 77, 77, 77}));
}
}  // namespace
}  // namespace vn::testing
