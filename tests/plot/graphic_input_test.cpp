// Graphic input: device positions back to plot centimetres and world
// coordinates, keys and buttons, and devices without either service.
#include <cmath>
#include <string>

#include "plot_fixture.hpp"

namespace vn::testing {
namespace {

// Checks how positions, keys and button states from a device come back as plot centimetres and
// world coordinates. A test sets the recording driver's capability word with select, loads an
// answer, and then calls a reading routine. The key service is driver operation 9 and the cursor
// service operation 12, so the call counts show which path was taken. gsgin, gscrsr and gsinpt
// give plot centimetres, while grafin and cursor go on to world coordinates through the frame in
// pltsiz and the axis scaling in pltcom.
constexpr double kGraphicInput = 128.0;
constexpr double kCursorRead = 1024.0;

class GraphicInputTest : public PlotTest {
 protected:
  void SetUp() override {
    PlotTest::SetUp();
    // pltsiz and pltcom are shared blocks that frame() and single tests overwrite, so their old
    // contents are kept here and put back in TearDown.
    saved_size_ = pltsiz;
    saved_scaling_ = pltcom;
    set_device_driver(12, recording_driver);
  }
  void TearDown() override {
    pltsiz = saved_size_;
    pltcom = saved_scaling_;
    PlotTest::TearDown();
  }
  // Selects the recording driver with the capability bits, device = plot cm.
  void select(double capabilities) {
    recorder.characteristics[6] = capabilities;
    // Starts at 1, so the 0 expected below has to come from devsel.
    i64 status = 1;
    devsel(12, -1, status);
    ASSERT_EQ(status, 0);
    gsetdp(0.0, 1.0, 1.0, 0.0, 0.0);
    // Drops the calls made during selection, so that calls_of counts just what the test itself
    // causes.
    recorder.calls.clear();
  }
  void answer(double key_or_state, double xd, double yd) {
    recorder.answers_input = true;
    recorder.input[0] = key_or_state;
    recorder.input[1] = xd;
    recorder.input[2] = yd;
  }
  // Frame at (2, 3) cm, 10 by 8 cm; x = 0 at the left edge over 10 units,
  // y = 1 at the bottom over 4 units: world x = px - 2, y = (py - 3) / 2 + 1.
  void frame() {
    pltsiz.left = 2.0;
    pltsiz.bottom = 3.0;
    pltsiz.width = 10.0;
    pltsiz.height = 8.0;
    // A fresh block also clears axis switches, which would otherwise change the linear mapping.
    pltcom = PltcomBlock{};
    pltcom.x0 = 0.0;
    pltcom.x_range = 10.0;
    pltcom.y0 = 1.0;
    pltcom.y_range = 4.0;
  }

  PltsizBlock saved_size_;
  PltcomBlock saved_scaling_;
};

TEST_F(GraphicInputTest, InverseUndoesTheDeviceTransformation) {
  struct Case {
    double angle, x_scale, y_scale, x_offset, y_offset;
  };
  // Scaling comes before the offset: in the second case the point (3.5, -1.25) goes to 2.5 * 3.5 +
  // 3 = 11.75 and 0.5 * -1.25 - 1 = -1.625, and gsirst must lead back.
  const Case cases[] = {{0, 1, 1, 0, 0}, {0, 2.5, 0.5, 3, -1}, {30, 1.2, 1.2, 4, 2},
                        {90, 1, 2, 20, 0}, {-45, 0.8, 1.5, -2, 7}};
  const double points[][2] = {{0, 0}, {3.5, -1.25}, {-7, 12}};
  for (const auto& c : cases) {
    gsetdp(c.angle, c.x_scale, c.y_scale, c.x_offset, c.y_offset);
    for (const auto& p : points) {
      double xd = 0, yd = 0, x = 0, y = 0;
      gsrst(p[0], p[1], xd, yd);
      gsirst(xd, yd, x, y);
      EXPECT_NEAR(x, p[0], 1e-12) << c.angle << " at " << p[0] << ", " << p[1];
      EXPECT_NEAR(y, p[1], 1e-12) << c.angle << " at " << p[0] << ", " << p[1];
    }
  }
}

TEST_F(GraphicInputTest, GraphicInputReadsKeyAndPlotPosition) {
  select(kGraphicInput);
  // The device position (5, 9) is undone to (5 - 1) / 2 = 2 and (9 - 1) / 4 = 2.
  gsetdp(0.0, 2.0, 4.0, 1.0, 1.0);
  answer(65.0, 5.0, 9.0);
  double x = 0, y = 0;
  // The key keeps its length of three: the character goes first and the rest is blanked.
  std::string key = "xyz";
  i64 status = 9;
  gsgin(x, y, key, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(calls_of(9), 1u);
  EXPECT_DOUBLE_EQ(x, 2.0);
  EXPECT_DOUBLE_EQ(y, 2.0);
  EXPECT_EQ(key, "A  ");
  // A driver that fills nothing repeats the previous answer.
  recorder.answers_input = false;
  // Cleared so that the 2.0 below must be delivered again by the second call.
  x = y = 0;
  key = std::string("q");  // a string moved in: GCC 12 -O3 misreads a literal assigned here
  gsgin(x, y, key, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(calls_of(9), 2u);
  EXPECT_DOUBLE_EQ(x, 2.0);
  EXPECT_DOUBLE_EQ(y, 2.0);
  EXPECT_EQ(key, "A");
}

TEST_F(GraphicInputTest, KeyCodesOutsideAsciiGiveABlank) {
  select(kGraphicInput);
  // The range 0 to 127 is tested before the fraction is cut off: 65.7 gives 'A', but 127.5 and
  // -0.5 give a blank although cutting first would make them 127 and 0.
  const struct {
    double code;
    char key;
  } cases[] = {{65, 'A'}, {65.7, 'A'}, {0, '\0'}, {32, ' '}, {127, '\x7f'},
               {127.5, ' '}, {128, ' '}, {255, ' '}, {-1, ' '}, {-0.5, ' '}};
  for (const auto& c : cases) {
    answer(c.code, 0.0, 0.0);
    double x = 0, y = 0;
    std::string key = "##";
    i64 status = 9;
    gsgin(x, y, key, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(key[0], c.key) << c.code;
    EXPECT_EQ(key[1], ' ') << c.code;
  }
}

TEST_F(GraphicInputTest, DeviceWithoutAServiceChangesNothing) {
  // A capability word of 1 holds neither the 128 nor the 1024 bit.
  select(1.0);
  answer(65.0, 5.0, 6.0);
  double x = -3, y = -4;
  std::string key = "Q";
  i64 status = 9, state = 7, pressed = kFalse;
  gsgin(x, y, key, status);
  EXPECT_EQ(status, -1);
  status = 9;
  gscrsr(x, y, state, status);
  EXPECT_EQ(status, -1);
  status = 9;
  gsinpt(x, y, pressed, status);
  EXPECT_EQ(status, -1);
  // grafin returns no status, so the unchanged variables and the call counts below are the
  // evidence for it.
  grafin(x, y, pressed);
  EXPECT_EQ(calls_of(9) + calls_of(12), 0u);
  EXPECT_EQ(x, -3.0);
  EXPECT_EQ(y, -4.0);
  EXPECT_EQ(key, "Q");
  EXPECT_EQ(state, 7);
  EXPECT_EQ(pressed, kFalse);
}

TEST_F(GraphicInputTest, KeyInputIsPressedOnlyForTheSpaceBar) {
  // With no cursor bit, gsinpt falls back on the key service, and code 32 alone among these counts
  // as pressed.
  select(kGraphicInput);
  const struct {
    double code;
    i64 pressed;
  } cases[] = {{32, kTrue}, {65, kFalse}, {13, kFalse}, {0, kFalse}};
  for (const auto& c : cases) {
    answer(c.code, 1.0, 2.0);
    double x = 0, y = 0;
    i64 pressed = 5, status = 9;
    gsinpt(x, y, pressed, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(pressed, c.pressed) << c.code;
    EXPECT_DOUBLE_EQ(x, 1.0);
    EXPECT_DOUBLE_EQ(y, 2.0);
  }
  EXPECT_EQ(calls_of(12), 0u);
}

TEST_F(GraphicInputTest, CursorServiceGivesButtonStateFirst) {
  // With both bits set the cursor service is preferred; the count of operation 9 at the end must
  // stay 0.
  select(kGraphicInput + kCursorRead);
  frame();
  // The state is cut toward zero, 3.9 to 3 and -3.7 to -3, and an odd whole number means pressed,
  // whatever its sign.
  const struct {
    double state;
    i64 whole, pressed;
  } cases[] = {{1, 1, kTrue}, {2, 2, kFalse}, {3.9, 3, kTrue}, {-3.7, -3, kTrue}, {0, 0, kFalse}};
  for (const auto& c : cases) {
    answer(c.state, 4.0, 7.0);
    double x = 0, y = 0;
    i64 state = 99, status = 9, pressed = 5;
    gscrsr(x, y, state, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(state, c.whole) << c.state;
    EXPECT_DOUBLE_EQ(x, 4.0);
    EXPECT_DOUBLE_EQ(y, 7.0);
    gsinpt(x, y, pressed, status);
    EXPECT_EQ(pressed, c.pressed) << c.state;
    pressed = 5;
    grafin(x, y, pressed);
    EXPECT_EQ(pressed, c.pressed) << c.state;
    // grafin turns the plot position (4, 7) into world values: 4 - 2 = 2 and (7 - 3) / 2 + 1 = 3.
    EXPECT_DOUBLE_EQ(x, 2.0);
    EXPECT_DOUBLE_EQ(y, 3.0);
  }
  EXPECT_EQ(calls_of(9), 0u);
}

TEST_F(GraphicInputTest, WorldCoordinatesFollowTheAxisSwitches) {
  select(kGraphicInput);
  frame();
  // Linear world values are placed on the device; the switches then act.
  const struct {
    // A logarithmic axis gives a whole power of ten: 0.5 is added to the linear value and the
    // fraction cut toward zero, so 2.4 gives 100, 2.6 gives 1000 and -1.7 gives 0.1. The
    // reciprocal is taken last, which turns 100 into 0.01. Both 1 and kTrue switch an option on.
    i64 x_log, x_reciprocal, y_log, y_reciprocal;
    double linear_x, linear_y, want_x, want_y;
  } cases[] = {
      {0, 0, 0, 0, 2.5, 3.0, 2.5, 3.0},
      {1, 0, 0, 0, 2.4, 2.4, 100.0, 2.4},
      {kTrue, 0, 0, 0, 2.6, 3.0, 1000.0, 3.0},
      {1, 0, 0, 0, -1.7, 3.0, 0.1, 3.0},
      {0, 0, 1, 0, 2.0, 2.6, 2.0, 1000.0},
      {0, 1, 0, kTrue, 4.0, 2.0, 0.25, 0.5},
      {1, 1, 1, 1, 2.4, -1.7, 0.01, 10.0},
  };
  for (const auto& c : cases) {
    pltcom.x_log = c.x_log;
    pltcom.x_reciprocal = c.x_reciprocal;
    pltcom.y_log = c.y_log;
    pltcom.y_reciprocal = c.y_reciprocal;
    // Runs the frame mapping backwards: linear y = 3 is placed at 3 + 2 * (3 - 1) = 7 cm.
    answer(70.0, c.linear_x + 2.0, 3.0 + 2.0 * (c.linear_y - 1.0));
    double x = 0, y = 0;
    std::string key = " ";
    cursor(x, y, key);
    EXPECT_EQ(key, "F");
    // The tolerance is relative because the expected values run from 0.01 to 1000.
    EXPECT_NEAR(x, c.want_x, 1e-12 * std::abs(c.want_x)) << c.linear_x;
    EXPECT_NEAR(y, c.want_y, 1e-12 * std::abs(c.want_y)) << c.linear_y;
  }
}

TEST_F(GraphicInputTest, CursorWithoutGraphicInputAnswersTheFrameOrigin) {
  select(1.0);
  frame();
  // Origins other than zero tell an answer taken from pltcom apart from variables left at 0.
  // Unlike gsgin, cursor does write x and y when the service is absent, and leaves just the key.
  pltcom.x0 = 5.0;
  pltcom.y0 = 7.0;
  double x = 0, y = 0;
  std::string key = "Q";
  cursor(x, y, key);
  EXPECT_DOUBLE_EQ(x, 5.0);
  EXPECT_DOUBLE_EQ(y, 7.0);
  EXPECT_EQ(key, "Q");
  EXPECT_EQ(calls_of(9), 0u);
}

}  // namespace
}  // namespace vn::testing
