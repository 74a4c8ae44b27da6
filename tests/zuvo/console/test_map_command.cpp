// MAP on handed-in lines over Cu-Ni of the public database, with the
// mapping stood in for by this program: the version choice, the codes
// handed to the mapping, the start point made once when the mapping finds
// none, the failure to make one, and the clean-up after a successful map.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "common/test_helpers.hpp"
#include "common/unit_capture.hpp"
#include "zuvo/compute_drivers_fixture.hpp"
#include "zuvo/console/console_commands.hpp"
#include "zuvo/console/console_state.hpp"

namespace vn {

namespace testing {
namespace {

struct MapProbe {
  struct Call {
    i64 restart, file_state, version;
    i64 initial_equilibria;
  };
  bool on = false;
  std::vector<Call> calls;
  // The error each call leaves (0 none, used up: none).
  std::vector<i64> codes;
};

MapProbe& map_probe() {
  static MapProbe probe;
  return probe;
}

// Members of list 2 (initial equilibria) of the current equilibrium.
i64 initial_equilibria(Ws w) {
  const i64 head = w[w[r3h::kCurrent] + eqw::kStoreSlot];
  if (head <= 0) return 0;
  i64 n = 0;
  for (i64 r = w[head + savedh::first(2) - 1]; r > 0; r = w[r]) ++n;
  return n;
}

}  // namespace
}  // namespace testing

// The mapping of this program: records the codes it is handed and answers
// from the probe's script while the probe is on.
void qormap(Ws mapkod, Ws store, Ws w, Ws g) {
  using Fn = void (*)(Ws, Ws, Ws, Ws);
  static const Fn engine = testing::next_definition<Fn>("_ZN2vn6qormapENS_2WsES0_S0_S0_");
  testing::MapProbe& probe = testing::map_probe();
  if (!probe.on) return engine(mapkod, store, w, g);
  probe.calls.push_back({mapkod[1], mapkod[2], mapkod[3], testing::initial_equilibria(w)});
  const std::size_t n = probe.calls.size();
  const i64 code = n <= probe.codes.size() ? probe.codes[n - 1] : 0;
  if (code == 1673) st2err(code, "QMBTIP", "NO INITIAL EQUILIBRIUM");
  else if (code != 0) st2err(code, "QORMAP", "FATAL ERROR DURING MAPPING");
}

namespace testing {
namespace {

class MapCommandTest : public DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    saved_global_ = roptim2.mode;
    roptim2.mode = 0;
    load(std::string(VN_SHARED_TDB_DIR) + "/cuni_nims.tdb", "CU NI");
    rova3_console_state().kgsama = -1;
    run("");
    ASSERT_EQ(code(), 0) << message();
    ASSERT_EQ(run("SET_CONDITION T=1500 P=101325 N=1 X(NI)=0.3"), 0) << message();
    ASSERT_EQ(run("SET_AXIS_VARIABLE 1 X(NI) 0 1 0.01"), 0) << message();
    ASSERT_EQ(run("SET_AXIS_VARIABLE 2 T 500 2000 10"), 0) << message();
    map_probe() = MapProbe{};
    map_probe().on = true;
    mapmod.map_version = 0;
  }
  void TearDown() override {
    map_probe() = MapProbe{};
    mapmod.map_version = 0;
    roptim2.mode = saved_global_;
    DriverTest::TearDown();
  }
  // One handed-in line; out_ gets what it wrote on the output and error
  // units.
  i64 run(const std::string& text) {
    UnitCapture out(output_unit());
    std::optional<UnitCapture> errors;
    if (error_unit() != output_unit()) errors.emplace(error_unit());
    std::string l = text;
    i64 pos = 0;
    qequic(l, pos, z, Ws(store_.data()), w);
    out_ = out.text() + (errors ? errors->text() : std::string());
    return code();
  }
  bool said(const std::string& text) const { return out_.find(text) != std::string::npos; }

  std::vector<i64> store_ = std::vector<i64>(20000, 0);
  std::string out_;
  i64 saved_global_ = 0;
};

TEST_F(MapCommandTest, VersionFollowsTheAxesTheArgumentAndTheForcedSetting) {
  struct Case {
    const char* what;
    const char* command;
    i64 axes, before, after;
    bool switched_off;
  };
  const Case cases[] = {
      {"two axes", "MAP", 2, 0, 0, false},
      {"minus", "MAP -", 2, 0, -2, false},
      {"three axes", "MAP", 3, 0, -2, false},
      {"version R chosen before", "MAP", 2, -2, 0, false},
      {"version R forced", "MAP", 2, -1, -1, true},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.what);
    if (cs.axes == 3) {
      ASSERT_EQ(run("SET_AXIS_VARIABLE 3 P 1E4 1E6 1E4"), 0) << message();
    }
    map_probe().calls.clear();
    mapmod.map_version = cs.before;
    ASSERT_EQ(run(cs.command), 0) << message() << out_;
    const bool r = cs.after != 0;
    EXPECT_EQ(said(" Version R mapping is selected"), r) << out_;
    EXPECT_EQ(said(" Version S mapping is selected"), !r) << out_;
    EXPECT_EQ(said(" Version S mapping is switched OFF!"), cs.switched_off) << out_;
    EXPECT_EQ(mapmod.map_version, cs.after);
    ASSERT_EQ(map_probe().calls.size(), 1u);
    EXPECT_EQ(map_probe().calls[0].restart, 0);
    EXPECT_EQ(map_probe().calls[0].version, cs.after);
    if (cs.axes == 3) {
      ASSERT_EQ(run("SET_AXIS_VARIABLE 3 NONE"), 0) << message();
    }
  }
}

// Success: the saved copy goes, and the equilibrium cannot be listed until
// it is calculated again.
TEST_F(MapCommandTest, SuccessClearsTheSavedCopyAndTheListing) {
  ASSERT_EQ(run("COMPUTE_EQUILIBRIUM"), 0) << message();
  qsseql(1, 0, z, w);
  const i64 head = z[z[r3h::kCurrent] + eqw::kStoreSlot];
  ASSERT_GT(head, 0);
  ASSERT_GT(z[head + savedh::first(1) - 1], 0);
  ASSERT_EQ(run("MAP"), 0) << message();
  EXPECT_EQ(map_probe().calls[0].file_state, 0);
  EXPECT_EQ(z[head + savedh::first(1) - 1], 0);
  ASSERT_EQ(run("LIST_EQUILIBRIUM"), 0) << message();
  EXPECT_TRUE(said("can not be listed")) << out_;
}

// No start point: the current equilibrium is calculated and stored with
// direction 0, and the mapping runs again; a second miss in the same
// command is the mapping's error.
TEST_F(MapCommandTest, MissingStartPointIsMadeOncePerCommand) {
  map_probe().codes = {1673, 0};
  ASSERT_EQ(run("MAP"), 0) << message() << out_;
  ASSERT_EQ(map_probe().calls.size(), 2u);
  EXPECT_EQ(map_probe().calls[0].initial_equilibria, 0);
  EXPECT_EQ(map_probe().calls[1].initial_equilibria, 1);
  EXPECT_GT(map_probe().calls[1].restart, -1);

  map_probe() = MapProbe{};
  map_probe().on = true;
  map_probe().codes = {1673, 1673, 1673};
  EXPECT_EQ(run("MAP"), 1673);
  EXPECT_EQ(map_probe().calls.size(), 2u);
}

// Without global minimisation and with both phases fixed besides the
// conditions the start point cannot be calculated: the message, and the
// calculation's error is left for the caller. Version R leaves global
// minimisation off.
TEST_F(MapCommandTest, FailedStartPointEndsTheCommandWithTheError) {
  ASSERT_EQ(run("CHANGE_STATUS PHASE LIQUID FCC_A1 =FIXED 0.5"), 0) << message();
  roptim2.mode = -1;
  map_probe().codes = {1673};
  EXPECT_NE(run("MAP -"), 0);
  EXPECT_NE(code(), 1673);
  EXPECT_EQ(map_probe().calls.size(), 1u);
  EXPECT_TRUE(said(" Failed to calculate start point for mapping")) << out_;
  EXPECT_TRUE(testb(6, z.at(r3h::kOptions)));
  EXPECT_EQ(initial_equilibria(z), 0);
}

// The question that leads a diagram definition into MAP: "Y" maps from the
// initial equilibria as they are, after deleting them; any other answer
// stores the current equilibrium in the four default directions first.
TEST_F(MapCommandTest, MultipleStartPointsQuestion) {
  ASSERT_EQ(run("COMPUTE_EQUILIBRIUM"), 0) << message();
  Rova3Call c;
  c.mode = MonitorMode::line;
  c.rova3 = z;
  c.rez = w;
  c.store = Ws(store_.data());
  struct Case {
    const char* answer;
    i64 stored;
    bool default_directions;
  };
  for (const Case cs : {Case{"Y", 0, false}, Case{"N", 4, true}}) {
    SCOPED_TRACE(cs.answer);
    qbseql(2, 1, z, w);
    map_probe().calls.clear();
    Rova3ConsoleState& st = rova3_console_state();
    st.line = fixed_width(cs.answer, 512);
    i64 pos = 0;
    UnitCapture out(output_unit());
    multiple_start_points(c, pos);
    ASSERT_EQ(code(), 0) << message();
    ASSERT_EQ(map_probe().calls.size(), 1u);
    EXPECT_EQ(map_probe().calls[0].initial_equilibria, cs.stored);
    EXPECT_EQ(testb(10, z.at(r3h::kOptions)), cs.default_directions);
  }
  std::vector<i64> codes;
  for (i64 n = 4; n >= 1; --n) {
    i64 number = 0;
    i64 position = 0;
    qstloa(2, number, position, z, w);
    codes.push_back(number);
    qstdel(2, 0, z);
  }
  EXPECT_EQ(codes, (std::vector<i64>{-2, 2, -1, 1}));
}

}  // namespace
}  // namespace testing
}  // namespace vn
