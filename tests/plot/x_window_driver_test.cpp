// The X-window driver with the library's own, empty window-system
// functions: no display can be opened, selection fails cleanly and the
// process goes on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "plot_fixture.hpp"
#include "plot/x_window_layer.hpp"

namespace vn::testing {
namespace {

class XWindowDriverTest : public PlotTest {
 protected:
  // Initialises the driver on the plot-file answer; the status and what
  // reached standard error.
  std::pair<double, std::string> initialise(const std::string& answer) {
    patch.c.fill(' ');
    std::copy(answer.begin(), answer.end(), patch.c.begin());
    double a1[2] = {0.0, 0.0}, a2[2] = {9.0, 0.0};
    ::testing::internal::CaptureStderr();
    gdxwnd(1, a1, a2);
    return {a2[0], ::testing::internal::GetCapturedStderr()};
  }
};

TEST_F(XWindowDriverTest, SelectionWithoutAWindowSystemFailsWithTheConnectLine) {
  ::testing::internal::CaptureStderr();
  i64 status = 0;
  devsel(1, 0, status);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 1000);
  EXPECT_EQ(gcdsel.device, 0);
  EXPECT_NE(err.find("Vantrel: cannot connect to X server \n"), std::string::npos) << err;
  EXPECT_EQ(err.find("(null)"), std::string::npos) << err;

  // The characteristics of a device without colours: no display answers
  // no colour visual.
  double ch[8] = {};
  ::testing::internal::CaptureStderr();
  gdxwnd(7, ch, ch + 4);
  ::testing::internal::GetCapturedStderr();
  const double expected[8] = {4711.0, 29.6, 21.0, 30.71, 30.71, 20.0, 2177.0, 1.0};
  for (int k = 0; k < 8; ++k) EXPECT_EQ(ch[k], expected[k]) << "word " << k + 1;
}

TEST_F(XWindowDriverTest, DisplayNameComesFromThePlotFileAnswer) {
  const struct {
    std::string answer, shown, patch_after;
  } cases[] = {
      {"SCREEN", "", "SCREEN "},
      {"screen", "", "screen "},
      {"", "", " "},
      {"plotter:0.1", "plotter:0.1", "plotter:0.1 "},
      {"plotter:0.", "plotter:0", "plotter:0  "},       // a last "." is removed
      {"plotter.lab:0", "plotter.", "plotter.lab:0 "},  // cut behind the "."
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    const auto [status, err] = initialise(c.answer);
    EXPECT_EQ(status, 1000.0);
    EXPECT_EQ(err, "Vantrel: cannot connect to X server " + c.shown + "\n");
    EXPECT_EQ(std::string(patch.view().substr(0, c.patch_after.size())), c.patch_after);
  }
}

TEST_F(XWindowDriverTest, ColoursSelectPensAndSlots) {
  // Colour 19 takes "coral1" (slot 20) and colour 20 "Orange1" (slot 19);
  // 0 and every number outside 0 to 20 the slot "white".
  const struct {
    double colour;
    int slot;
  } cases[] = {{0, 0},  {1, 1},    {2, 2},  {7.4, 7}, {18, 18}, {19, 20},
               {20, 19}, {21, 0}, {-1, 0}, {1e300, 0}, {20.6, 0}};
  for (const auto& c : cases) {
    double a1[2] = {c.colour, 0.0}, a2[2] = {0.0, 0.0};
    colNr = -1;
    gdxwnd(8, a1, a2);
    EXPECT_EQ(colNr, c.slot) << c.colour;
  }
  EXPECT_STREQ(cnames[19], "Orange1");
  EXPECT_STREQ(cnames[20], "coral1");
}

TEST_F(XWindowDriverTest, NoLoadableFontIsReportedAndTheProcessGoesOn) {
  XFontStruct* font = nullptr;
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(load_font(&font), -1);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), " Panic! Vantrel: Cannot open fixed font\n");
  EXPECT_EQ(font, nullptr);
}

TEST_F(XWindowDriverTest, OperationsWithoutADisplayDrawNothing) {
  double a1[2] = {3.0, 0.0}, a2[2] = {4.0, 0.0};
  for (i64 operation : {2, 3, 4, 5, 6, 9, 11, 12, 1027}) gdxwnd(operation, a1, a2);
  EXPECT_EQ(display, nullptr);
  EXPECT_EQ(a1[0], 3.0);  // graphic input leaves the caller's words
  EXPECT_EQ(a2[0], 4.0);
}

}  // namespace
}  // namespace vn::testing
