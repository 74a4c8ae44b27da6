// SET_AXIS_VARIABLE and LIST_AXIS_VARIABLE on the Fe-C-VA console: axes on
// existing and new conditions, logarithmic steps, the refusals, and the
// listing's columns.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/test_helpers.hpp"
#include "zuvo/console_fixture.hpp"
#include "zuvo/stepmap/stepmap.hpp"

namespace vn::testing {
namespace {

class AxisCommands : public Console {
 protected:
  void SetUp() override {
    Console::SetUp();
    line("SET_CONDITION T=1000 P=1E5 N=1");
    ASSERT_EQ(code(), 0) << message();
  }
  i64 axis(i64 slot) { return axis_record(eq(), slot, z); }
  i64 condition_of(const char* name) {
    for (const i64 c : records(eq() + eqw::kConditions)) {
      std::string text(60, ' ');
      i64 pos = 1;
      qwcond(0, pos, text, c, z, w);
      if (trim_blanks(text) == name) return c;
    }
    return 0;
  }
  std::vector<double> range(i64 la) {
    return {loadr(la + axw::kMinimum, z), loadr(la + axw::kMaximum, z),
            loadr(la + axw::kIncrement, z)};
  }
};

TEST_F(AxisCommands, AnAxisOnAnExistingConditionKeepsItsValue) {
  z[r3h::kDefaultDiagram] = 1;
  mapmod.start_points_made = 7;
  line("SET_AXIS_VARIABLE 1 T 300 2000 10");
  ASSERT_EQ(code(), 0) << message();
  const i64 la = axis(1);
  ASSERT_GT(la, 0);
  EXPECT_EQ(z[la + axw::kCondition], condition_of("T"));
  EXPECT_EQ(z[la + axw::kStepType], 0);
  EXPECT_EQ(range(la), (std::vector<double>{300, 2000, 10}));
  EXPECT_EQ(z[r3h::kDefaultDiagram], 0);
  EXPECT_EQ(mapmod.start_points_made, 0);
  qaxnum(z, w);
  EXPECT_EQ(qispax.count, 1);
}

// The increment offered is a fortieth of the range, written with its
// exponent letter however small it is, so that taking the default gives
// that increment.
TEST_F(AxisCommands, TheIncrementOfferedIsReadBackAsShown) {
  console("SET_AXIS_VARIABLE 1 X(C) 0 1E-200\n\nBACK\n");
  EXPECT_EQ(code(), 0) << message();
  EXPECT_TRUE(has(out_, "Increment /2.5E-202/: ")) << out_;
  const i64 la = axis(1);
  ASSERT_GT(la, 0);
  EXPECT_DOUBLE_EQ(loadr(la + axw::kIncrement, z), 2.5e-202);
}

TEST_F(AxisCommands, ANewConditionIsCreatedInsideTheRangeAndAnnounced) {
  line("SET_AXIS_VARIABLE 2 X(C) 0 0.1 0.001");
  ASSERT_EQ(code(), 0) << message();
  const i64 lc = condition_of("X(C)");
  ASSERT_GT(lc, 0);
  EXPECT_EQ(z[axis(2) + axw::kCondition], lc);
  // min + 0.1234 (min + max) for a range within 1.
  EXPECT_NEAR(loadr(lc + cnw::kValue, z), 0.01234, 1e-15);
  EXPECT_TRUE(has(out_, " The condition X(C)=")) << out_;
  EXPECT_TRUE(has(out_, "  created")) << out_;

  // With no degree of freedom left a new condition is refused.
  line("SET_AXIS_VARIABLE 3 MU(C) -1E5 0 1000");
  EXPECT_EQ(code(), 1616);
  EXPECT_EQ(message(), "CANNOT SET NEW AXIS CONDITION AS DEGREES OF FREEDOM ARE ZERO");
  reserr();
  // 0.4711 (min + max) for a range beyond 1.
  line("SET_CONDITION X(C)=NONE");
  line("SET_AXIS_VARIABLE 3 AC(C) 2 8 0.1");
  ASSERT_EQ(code(), 0) << message();
  EXPECT_NEAR(loadr(condition_of("AC(C)") + cnw::kValue, z), 0.4711 * 10.0, 1e-12);
}

// A condition whose state variable holds a comma inside its parentheses
// is read whole.
TEST_F(AxisCommands, AConditionWithACommaInItsParenthesesIsReadWhole) {
  line("SET_AXIS_VARIABLE 1 LNACR(C,LIQUID) -10 0 0.1");
  ASSERT_EQ(code(), 0) << message();
  const i64 lc = condition_of("LNACR(C,LIQUID)");
  ASSERT_GT(lc, 0);
  EXPECT_EQ(z[axis(1) + axw::kCondition], lc);
  EXPECT_EQ(range(axis(1)), (std::vector<double>{-10, 0, 0.1}));
}

TEST_F(AxisCommands, LogarithmicStepsAndTheWarnings) {
  line("SET_AXIS_VARIABLE 1 T 300 2000 1.2*");
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(z[axis(1) + axw::kStepType], axw::kLogarithmic);
  EXPECT_DOUBLE_EQ(loadr(axis(1) + axw::kIncrement, z), 1.2);
  EXPECT_TRUE(has(out_, " Logarithmic step set"));

  line("SET_AXIS_VARIABLE 1 T 300 2000 0.5*");
  ASSERT_EQ(code(), 0) << message();
  EXPECT_DOUBLE_EQ(loadr(axis(1) + axw::kIncrement, z), 1.1 / 0.5);
  EXPECT_TRUE(has(out_, " Logarithmic axis increment factor must be >1 changed to   2.200E+00"))
      << out_;

  line("SET_AXIS_VARIABLE 1 T 300 2000 0.01");
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(z[axis(1) + axw::kStepType], 0);
  EXPECT_TRUE(has(out_, " *** Warning, axis increment very small!")) << out_;
}

TEST_F(AxisCommands, RefusalsLeaveTheAxisAsItWas) {
  line("SET_AXIS_VARIABLE 1 T 300 2000 10");
  struct Case {
    const char* command;
    i64 code;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"SET_AXIS_VARIABLE 0", 1700, "NO SUCH AXIS"},
      {"SET_AXIS_VARIABLE 6", 1700, "NO SUCH AXIS"},
      {"SET_AXIS_VARIABLE 3 X(C)", 1122, "AXIS 3 AND HIGHER CAN ONLY HAVE POTENTIAL CONDITIONS"},
      {"SET_AXIS_VARIABLE 1 T 900 800", 1616, "MAX LESS OR EQUAL TO MIN"},
      // A factor of 0 or below and a zero increment give no steps.
      {"SET_AXIS_VARIABLE 1 T 300 2000 -2*", 1616, "ILLEGAL AXIS INCREMENT"},
      {"SET_AXIS_VARIABLE 1 T 300 2000 0*", 1616, "ILLEGAL AXIS INCREMENT"},
      {"SET_AXIS_VARIABLE 1 T 300 2000 0", 1616, "ILLEGAL AXIS INCREMENT"},
      // Ranges that no step can follow: a temperature at or below 0 K or
      // far above any database, and more steps than a user can wait for.
      {"SET_AXIS_VARIABLE 1 T -50 300 10", 1616, "TEMPERATURE AXIS MINIMUM MUST BE ABOVE 0 K"},
      {"SET_AXIS_VARIABLE 1 T 0 300 10", 1616, "TEMPERATURE AXIS MINIMUM MUST BE ABOVE 0 K"},
      {"SET_AXIS_VARIABLE 1 T 300 1E30 10", 1616, "TEMPERATURE AXIS MAXIMUM TOO HIGH"},
      {"SET_AXIS_VARIABLE 1 T 900 1100 1E-6", 1616, "AXIS INCREMENT TOO SMALL FOR ITS RANGE"},
      {"SET_AXIS_VARIABLE 1 T 300 2000 1.000001*", 1616, "AXIS INCREMENT TOO SMALL FOR ITS RANGE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    z[r3h::kDefaultDiagram] = 1;
    line(c.command);
    EXPECT_EQ(code(), c.code);
    EXPECT_EQ(message(), c.message);
    reserr();
    EXPECT_EQ(z[r3h::kDefaultDiagram], 0);
    EXPECT_EQ(range(axis(1)), (std::vector<double>{300, 2000, 10}));
  }
}

// An axis that reached the workspace without the command's checks (a
// workspace file, a host) and one that is missing: STEP refuses it before
// it writes its store file.
TEST_F(AxisCommands, StepRefusesAnUnusableAxisBeforeItsStoreFile) {
  const std::string saved_name = sstfil.current;
  const std::filesystem::path file = dir_ / "STEP.ROVA3";
  copy_to_width(sstfil.current, file.string());
  rova3_console_state().inifil = 0;
  struct Case {
    double lo, hi, step;
    i64 code;
    const char* message;
  };
  const Case cases[] = {
      {-50, 300, 10, 1616, "TEMPERATURE AXIS MINIMUM MUST BE ABOVE 0 K"},
      {900, 1100, 1e-6, 1616, "AXIS INCREMENT TOO SMALL FOR ITS RANGE"},
      {0, 0, 0, 1779, "NO STEP AXIS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    line("SET_AXIS_VARIABLE 1 T 300 2000 10");
    ASSERT_EQ(code(), 0) << message();
    if (c.code == 1779) {
      line("SET_AXIS_VARIABLE 1 NONE");
    } else {
      storr(axis(1) + axw::kMinimum, z, c.lo);
      storr(axis(1) + axw::kMaximum, z, c.hi);
      storr(axis(1) + axw::kIncrement, z, c.step);
    }
    line("STEP_WITH_OPTIONS NORMAL");
    EXPECT_EQ(code(), c.code);
    EXPECT_EQ(message(), c.message);
    reserr();
    EXPECT_FALSE(std::filesystem::exists(file));
  }
  sstfil.current = saved_name;
}

TEST_F(AxisCommands, NoneUnsetsTheAxisAndTheListingShowsTheRest) {
  line("SET_AXIS_VARIABLE 1 T 300 2000 10");
  line("SET_AXIS_VARIABLE 2 P 1E4 1E6 1.1*");
  line("LIST_AXIS_VARIABLE");
  ASSERT_EQ(code(), 0) << message();
  const std::vector<std::string> lines = lines_of(out_);
  ASSERT_EQ(lines.size(), 2u) << out_;
  EXPECT_TRUE(lines[0].starts_with(" Axis No 1: T=1000")) << lines[0];
  EXPECT_EQ(lines[0].substr(34, 8), "Min: 300");
  EXPECT_EQ(lines[0].substr(49, 9), "Max: 2000");
  EXPECT_EQ(lines[0].substr(64), "Inc: 10");
  EXPECT_TRUE(lines[1].starts_with(" Axis No 2: P=100000")) << lines[1];
  EXPECT_TRUE(lines[1].ends_with("Inc: 1.1*")) << lines[1];

  line("SET_AXIS_VARIABLE 1 NONE");
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(z[axis(1) + axw::kCondition], 0);
  EXPECT_GT(condition_of("T"), 0);
  line("LIST_AXIS_VARIABLE");
  EXPECT_EQ(lines_of(out_).size(), 1u);
  qaxnum(z, w);
  EXPECT_EQ(qispax.count, 1);
}

}  // namespace
}  // namespace vn::testing
