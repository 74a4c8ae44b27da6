// The road of a MAP to its tracer: checks of conditions and axes, the
// store file with the workspaces, the automatic set-up of a binary, the
// choice of tracer and the restart loop.
#include <gtest/gtest.h>

#include <string>

#include "zuvo/stepmap/map_fixture.hpp"

namespace vn::testing {
namespace {

using MapSetup = MapTest;

TEST_F(MapSetup, BinaryWithoutConditionsOrAxesIsSetUpAutomatically) {
  bare("cuni_nims.tdb", "CU NI");
  Ws s = new_store(20000);
  map_[2] = 0;  // word 3: new mode
  qormap(mapkod(), s, z, w);
  ASSERT_EQ(code(), 0) << message();
  const std::string out = fresh();

  // Conditions T=1000, P=1E5, N=1, LNAC(NI)=-5, X(NI) entered switched
  // off. The start points leave T at the last automatic value and the
  // activity axis switched off.
  struct Expected {
    const char* variable;
    double value;
    i64 status;
  };
  for (const Expected& e : {Expected{"T", 3975.0, 1}, Expected{"P", 1e5, 1}, Expected{"N", 1.0, 1},
                            Expected{"LNAC(NI)", -5.0, 0}, Expected{"X(NI)", 0.1, 0}}) {
    const i64 c = condition_of(e.variable);
    ASSERT_GT(c, 0) << e.variable;
    EXPECT_EQ(z[c + cnw::kStatus] != 0 ? 1 : 0, e.status) << e.variable;
    EXPECT_DOUBLE_EQ(loadr(z[c + cnw::kValueWord], z), e.value) << e.variable;
  }
  // Axes LNAC(NI) -1000..1000 step 2 and T 300..4000 step 25.
  const i64 a1 = axis_record(eq(), 1, z);
  const i64 a2 = axis_record(eq(), 2, z);
  ASSERT_GT(a1, 0);
  ASSERT_GT(a2, 0);
  EXPECT_EQ(z[a1 + axw::kCondition], condition_of("LNAC(NI)"));
  EXPECT_EQ(z[a2 + axw::kCondition], condition_of("T"));
  EXPECT_EQ(z[a1 + axw::kCode], 7);
  EXPECT_EQ(z[a2 + axw::kCode], 1);
  const double limits[2][3] = {{-1000, 1000, 2}, {300, 4000, 25}};
  for (int k = 0; k < 2; ++k) {
    const i64 la = k == 0 ? a1 : a2;
    EXPECT_DOUBLE_EQ(loadr(la + axw::kMinimum, z), limits[k][0]);
    EXPECT_DOUBLE_EQ(loadr(la + axw::kMaximum, z), limits[k][1]);
    EXPECT_DOUBLE_EQ(loadr(la + axw::kIncrement, z), limits[k][2]);
  }

  // Saved twice, announced to the host; tie-lines in the plane; the
  // tie-line tracer ran; the CPU time closes the MAP.
  const std::string name = file_.string();
  const std::size_t first = out.find("INITIATED WORKSPACES ON FILE " + name);
  const std::size_t second = out.find("SAVED WORKSPACES ON FILE " + name);
  ASSERT_NE(first, std::string::npos) << out;
  ASSERT_NE(second, std::string::npos) << out;
  EXPECT_LT(first, second);
  std::vector<i64> codes;
  for (const auto& e : events_) {
    if (e.first == 300 || e.first == 401) codes.push_back(e.first);
  }
  EXPECT_EQ(codes, (std::vector<i64>{300, 401}));
  EXPECT_EQ(qdtyp.kind, 0);
  // Start points along T, each stored for both directions.
  EXPECT_GE(list_count(3), 2);
  EXPECT_EQ(list_count(3) % 2, 0);
  EXPECT_EQ(map_[4], 0);  // word 5: start points of the automatic set-up
  EXPECT_EQ(map_[9], 2);  // word 10
  ASSERT_EQ(tracer_probe().calls.size(), 1u);
  EXPECT_EQ(tracer_probe().calls[0].tracer, "tie-line");
  const std::size_t cpu = out.rfind("CPU time for mapping");
  ASSERT_NE(cpu, std::string::npos) << out;
  EXPECT_NE(out.find(" seconds", cpu), std::string::npos);
  EXPECT_EQ(out.find_first_not_of(" \n", out.find('\n', cpu)), std::string::npos) << out;
}

TEST_F(MapSetup, AutomaticStartPointThatCannotBeStoredEndsTheMap) {
  bare("cuni_nims.tdb", "CU NI");
  tracer_probe().fail_start_point_store = true;
  Ws s = new_store(20000);
  qormap(mapkod(), s, z, w);
  EXPECT_EQ(code(), 1675);
  EXPECT_EQ(routine(), "QMBZPF");
  EXPECT_EQ(tracer_probe().failed_stores, 20);
  const std::string out = fresh();
  EXPECT_NE(out.find(" WARNING, FAILED TO STORE START POINT"), std::string::npos);
  EXPECT_EQ(out.find("CPU time for mapping"), std::string::npos);
  EXPECT_TRUE(tracer_probe().calls.empty());
  reserr();
}

TEST_F(MapSetup, RefusalsBeforeAnyTracer) {
  struct Case {
    const char* tdb;
    const char* elements;
    bool conditions;
    int axes;
    i64 mode;
    i64 code;
    const char* routine;
    const char* message;
  };
  const Case cases[] = {
      {"cuni_nims.tdb", "CU NI", false, 0, -1, 1590, "QORMAP", "NO INITIAL EQUILIBRIUM"},
      {"crtiv_ghosh.tdb", "CR TI V", true, 1, 0, 1599, "QORMAP", "TWO AXIS MUST BE DEFIND"},
      {"cuni_nims.tdb", "CU", false, 0, 0, 1316, "QMJCAX",
       "MANUAL AXES REQUIRED FOR ONE COMPONENT SYSTEMS"},
  };
  for (const Case& c : cases) {
    bare(c.tdb, c.elements);
    if (c.conditions) conditions(1500, 1e5, 1);
    if (c.axes > 0) axis_on(1, "T", 1500, 1000, 2000, 10);
    map_ = {};
    map_[2] = c.mode;
    Ws s = new_store(20000);
    qormap(mapkod(), s, z, w);
    EXPECT_EQ(code(), c.code) << c.elements;
    EXPECT_EQ(routine(), c.routine) << c.elements;
    EXPECT_EQ(message(), c.message) << c.elements;
    // The first two are written at once, the automatic set-up's is silent.
    EXPECT_EQ(fel3.written, c.code == 1316 ? 0 : 1) << c.elements;
    EXPECT_TRUE(tracer_probe().calls.empty());
    EXPECT_EQ(fresh().find("CPU time for mapping"), std::string::npos);
    reserr();
  }
}

class ClassicRoad : public MapTest {
 protected:
  // Cu-Ni with its conditions and axes T and X(NI) (and P as a third).
  void axes(int n) {
    axis_on(1, "T", 1500, 1000, 2000, 10);
    axis_on(2, "X(NI)", 0.3, 0, 1, 0.01);
    if (n == 3) axis_on(3, "P", 101325, 1e4, 1e6, 1e4);
  }
  void run(i64 mode) {
    map_[2] = mode;
    map_[1] = 1;  // the store file already holds the workspaces
    Ws s = new_store(20000);
    qormap(mapkod(), s, z, w);
  }
  std::vector<i64> classic_codes_in() {
    std::vector<i64> in;
    for (const auto& c : tracer_probe().calls) {
      EXPECT_EQ(c.tracer, "classic");
      EXPECT_TRUE(c.classic_bit);
      in.push_back(c.code);
    }
    return in;
  }
};

TEST_F(ClassicRoad, RestartCodesAndFailures) {
  struct Case {
    int axes;
    i64 mode;
    std::vector<i64> returned;
    std::vector<i64> passed;
    i64 error;
  };
  const Case cases[] = {
      {3, 0, {0}, {0}, 0},            // three axes: classic whatever the mode
      {2, -1, {2, 1, 0}, {0, 2, 1}, 0},  // called again with its own code
      {2, -1, {-1599}, {0}, 1599},
      {2, -1, {2, 1673}, {0, 2}, 1673},
  };
  for (const Case& c : cases) {
    prepare();
    axes(c.axes);
    tracer_probe().calls.clear();
    tracer_probe().classic_codes = c.returned;
    fresh();
    run(c.mode);
    EXPECT_EQ(code(), c.error);
    EXPECT_EQ(classic_codes_in(), c.passed);
    EXPECT_EQ(map_[2], -1);  // word 3
    EXPECT_FALSE(testb(6, &z[r3h::kOptions]));
    const std::string out = fresh();
    if (c.error != 0) {
      EXPECT_EQ(routine(), "QORMAP");
      EXPECT_EQ(message(), "FATAL ERROR DURING MAPPING");
      EXPECT_EQ(out.find("CPU time for mapping"), std::string::npos);
      reserr();
    } else {
      EXPECT_NE(out.find("CPU time for mapping"), std::string::npos);
    }
  }
}

TEST_F(MapSetup, ModeWordIsPutBackAndOptionsReachTheHost) {
  z[r3h::kDrivingForces] = 7;
  axis_on(1, "T", 1500, 1000, 2000, 10);
  axis_on(2, "X(NI)", 0.3, 0, 1, 0.01);
  setb(13, &z[r3h::kOptions]);  // no mesh of initial equilibria
  map_[2] = -1;
  tracer_probe().classic_codes = {0};
  Ws s = new_store(20000);
  qormap(mapkod(), s, z, w);
  EXPECT_EQ(code(), 0) << message();
  EXPECT_EQ(z[r3h::kDrivingForces], 7);

  events_.clear();
  pdebug(z);
  ASSERT_EQ(events_.size(), 10u);
  for (const auto& e : events_) EXPECT_EQ(e.first, 402);
  EXPECT_EQ(events_[0].second, " debug output for testing calculation options");
  EXPECT_EQ(events_[7].second.rfind("Add mesh of initial equilibria: No", 0), 0u) << events_[7].second;
}

}  // namespace
}  // namespace vn::testing
