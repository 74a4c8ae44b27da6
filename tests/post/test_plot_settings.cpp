// The plot-setting commands on a laid-out post workspace, answered from
// the command line.
#include "post/post_fixture.hpp"

namespace vn::testing {
namespace {

// Calls the setting routines directly, without the monitor, which would clear the error code
// before it could be checked.
class PlotSettings : public PostTest {
 protected:
  void SetUp() override {
    PostTest::SetUp();
    lay_out();
    lpinit(post());
    ASSERT_EQ(fel1.code, 0) << fel2.message;
  }
  // Runs a setting routine on the answers; the error code it left.
  template <class F>
  i64 answer(const std::string& answers, F f) {
    AnswersFromLineOnly line_only;
    UnitCapture out(output_unit());
    std::optional<UnitCapture> err;
    // A second capture is opened just when errors have a unit of their own. If both share one
    // unit, err_ gets the same text as out_, so the checks on err_ hold in either case.
    if (error_unit() != output_unit()) err.emplace(error_unit());
    std::string line = fixed_width(" " + answers, 256);
    i64 pos = 0;
    // Clears what an earlier call left, so the code read below belongs to this routine.
    reserr();
    f(line, pos);
    out_ = out.text();
    err_ = err ? err->text() : out_;
    // The code has to be copied before the second clearing, which lets the next call start without
    // an error.
    const i64 code = fel1.code;
    reserr();
    return code;
  }
};

TEST_F(PlotSettings, AxisNamesAndTypes) {
  struct Case {
    const char* answer;
    i64 axis;
    i64 code;
  };
  // Lower case is accepted, and X2 has a number of its own, 4. For a refused name the axis is not
  // compared, just the code.
  for (const Case& c : {Case{"x2", 4, 0}, Case{"Y", 2, 0}, Case{"XY", 0, 3005}, Case{"R", 0, 3005}}) {
    i64 axis = 0;
    EXPECT_EQ(answer(c.answer, [&](std::string& l, i64& p) { pstgax(l, p, axis); }), c.code) << c.answer;
    if (c.code == 0) {
      EXPECT_EQ(axis, c.axis) << c.answer;
    }
  }
  const i64 a = post()[psth::kXAxis];
  struct TypeCase {
    const char* answer;
    i64 type;
    i64 code;
  };
  // The cases run in order on one record. QUAD is refused and expects 2 because INVERSE stored it
  // just before, so moving a case changes what the next one must find.
  for (const TypeCase& c : {TypeCase{"LOGLIN", 1, 0}, TypeCase{"INVERSE", 2, 0}, TypeCase{"QUAD", 2, 1000},
                            TypeCase{"YES", 1, 0}, TypeCase{"LINEAR", 0, 0}}) {
    EXPECT_EQ(answer(c.answer, [&](std::string& l, i64& p) { pstsat(l, p, a, post()); }), c.code) << c.answer;
    EXPECT_EQ(post()[a + paw::kType], c.type) << c.answer;
  }
}

TEST_F(PlotSettings, ScalingLimitsInTheWrongOrderAreAskedOnce) {
  i64 axis = 0, status = 0;
  double min = 0, max = 0;
  // N declines automatic scaling and the limits 5 and 1 follow twice. The first pair brings the
  // message and a new question; the second is taken as it stands, leaving a minimum of 5 above a
  // maximum of 1.
  EXPECT_EQ(answer("Y N 5 1 5 1",
                   [&](std::string& l, i64& p) { pstsss(l, p, axis, status, min, max); }),
            0);
  EXPECT_EQ(count_of(err_, "MAX VALUE LESS THEN OR EQUAL TO MIN VALUE"), 1U) << err_;
  EXPECT_EQ(axis, 2);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(min, 5.0);
  EXPECT_EQ(max, 1.0);
  EXPECT_EQ(answer("X2 Y", [&](std::string& l, i64& p) { pstsss(l, p, axis, status, min, max); }), 0);
  // Here the upper X axis comes back as 1, the X axis itself, unlike the 4 that pstgax gives.
  // Automatic scaling is answered with status -1, and no limits are asked for.
  EXPECT_EQ(axis, 1);
  EXPECT_EQ(status, -1);
}

TEST_F(PlotSettings, PrefixScalingTicTypeAndOptions) {
  // X, Y and Z, then X and Y once more for the second axes. A setting for Y2 therefore lands in
  // the Y record, which is where the next checks look.
  const i64 records[5] = {post()[13], post()[14], post()[15], post()[13], post()[14]};
  EXPECT_EQ(answer("Y2 -2.7", [&](std::string& l, i64& p) { pstspx(l, p, records, post()); }), 0);
  EXPECT_EQ(post()[records[1] + paw::kPrefix], 2);
  // The fraction is cut off towards zero: -2.7 becomes -2, not -3.
  EXPECT_EQ(loadr(records[1] + paw::kPrefixExponent, post()), -2.0);
  EXPECT_EQ(answer("Y N", [&](std::string& l, i64& p) { pstspx(l, p, records, post()); }), 0);
  EXPECT_EQ(post()[records[1] + paw::kPrefix], 0);
  // Answering N restores -999, the value lpinit gives an axis without a prefix.
  EXPECT_EQ(loadr(records[1] + paw::kPrefixExponent, post()), -999.0);
  EXPECT_EQ(answer("-0.5", [&](std::string& l, i64& p) { pststt(l, p, post()); }), 0);
  EXPECT_EQ(loadr(post()[psth::kPlotRecord] + plw::kTicType, post()), -0.5);
  EXPECT_EQ(answer("N Y N Y N 3 0.2 N Y", [&](std::string& l, i64& p) { pstspo(l, p, post()); }), 0);
  EXPECT_EQ(plot(plw::kHeader), 0);
  EXPECT_EQ(plot(plw::kLogo), 1);
  EXPECT_EQ(plot(plw::kWhiteChars), 1);
  EXPECT_EQ(plot(plw::kNodeSymbol), 3);
  EXPECT_EQ(plot(plw::kWriteConditions), 0);
}

TEST_F(PlotSettings, ColoursByNameRgbAndTable) {
  EXPECT_EQ(answer("RGB 255 0 0 BLUE GREE FOREGROUND ORANGE1",
                   [&](std::string& l, i64& p) { zfarga(l, p, post()); }),
            0);
  // A colour given by its RGB parts is stored as a negative number, here -255 for 255 0 0, while a
  // named colour is its positive index in the table, such as 4 for BLUE.
  EXPECT_EQ(zfarg.text_and_axes, -255);
  EXPECT_EQ(zfarg.invariants, 4);
  EXPECT_EQ(zfarg.other_lines, 1);
  EXPECT_EQ(zfarg.veridade_default, 19);
  i64 index = 0;
  zqcolr("RED", index);
  // Looks a name up without asking anything; a name not in the table gives -1.
  EXPECT_EQ(index, 2);
  zqcolr("NOCOLOUR", index);
  EXPECT_EQ(index, -1);
  post()[psth::kOwner] = 3;
  // For owner 3 three answers are enough, and the last one, BLUE, fills both the other lines and
  // the default.
  EXPECT_EQ(answer("RED GREEN BLUE", [&](std::string& l, i64& p) { zfarga(l, p, post()); }), 0);
  EXPECT_EQ(zfarg.other_lines, 4);
  EXPECT_EQ(zfarg.veridade_default, 4);
  post_recorder.characteristics[5] = 1.0;
  i64 status = 1;
  // The changed characteristic is set before the device is selected; after that the routine that
  // took RED above ends with code 1234.
  devsel(kTestDevice, -1, status);
  EXPECT_EQ(answer("RED", [&](std::string& l, i64& p) { zfarga(l, p, post()); }), 1234);
}

}  // namespace
}  // namespace vn::testing
