// The named colours and the colour routines: selection by number and by
// packed red-green-blue on recording drivers with different capabilities,
// and on the colour PostScript driver.
#include <string>

#include "common/test_helpers.hpp"
#include "plot_fixture.hpp"

namespace vn::testing {
namespace {

i64 rgb(i64 red, i64 green, i64 blue) { return red + 256 * green + 65536 * blue; }

TEST_F(PlotTest, NamedColourTableHoldsTheListedPositions) {
  struct Row {
    i64 position;
    const char* name;
    i64 red, green, blue;
  };
  const Row rows[] = {
      {1, "ALICEBLUE", 240, 248, 255}, {23, "BLACK", 0, 0, 0},
      {155, "GRAY", 190, 190, 190},    {206, "GRAY50", 127, 127, 127},
      {257, "GREEN", 0, 255, 0},       {263, "GREY", 190, 190, 190},
      {458, "MAROON", 176, 48, 96},    {493, "NAVY", 0, 0, 128},
      {494, "NAVYBLUE", 0, 0, 128},    {550, "PURPLE", 160, 32, 240},
      {587, "SIENNA", 160, 82, 45},    {665, "YELLOWGREEN", 154, 205, 50},
  };
  rgbxxx = RgbxxxBlock{};
  inirgb();
  for (const Row& r : rows) {
    const auto& name = rgbxxx.names[static_cast<std::size_t>(r.position - 1)];
    EXPECT_EQ(std::string(name.data(), name.size()), fixed_width(r.name, 32)) << r.position;
    EXPECT_EQ(rgbxxx.packed[r.position - 1], rgb(r.red, r.green, r.blue)) << r.name;
  }
  // Every name is held once, in capitals and digits only.
  for (std::size_t k = 0; k < rgbxxx.names.size(); ++k) {
    const std::string name(trim_blanks(std::string_view(rgbxxx.names[k].data(), 32)));
    EXPECT_EQ(name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"), std::string::npos)
        << name;
    for (std::size_t j = 0; j < k; ++j) ASSERT_NE(rgbxxx.names[j], rgbxxx.names[k]) << name;
  }
}

TEST_F(PlotTest, ColourNamesLookedUpAsGiven) {
  const struct {
    const char* name;
    i64 packed;
  } cases[] = {
      {"  navy", 8388608},
      {"DarkSlateGrey2", 15658637},
      {"  AliceBlue", rgb(240, 248, 255)},
      {"aliceblue", rgb(240, 248, 255)},
      {"alice blue", 0},  // inner blanks stay: not found
      {"black", 0},       // found, and black is 0
      {"navyx", 0},
      {"", 0},
      {"                                navy", 0},  // cut after 32 characters
      {"yellowgreen                            trailing text", rgb(154, 205, 50)},
  };
  for (const auto& c : cases) EXPECT_EQ(iqrgb(c.name), c.packed) << '"' << c.name << '"';
}

// A recording device whose colour count and capability bits vary; its
// driver answers 21 to a colour definition.
class ColourTest : public PlotTest {
 protected:
  static void driver(i64 operation, double* a1, double* a2) {
    recording_driver(operation, a1, a2);
    if (operation == 10) a1[0] = 21.0;
  }
  void select(double colours, double capabilities) {
    set_device_driver(12, driver);
    recorder.characteristics[5] = colours;
    recorder.characteristics[6] = capabilities;
    i64 status = 1;
    devsel(12, -1, status);
    ASSERT_EQ(status, 0);
    recorder.calls.clear();
  }
};

TEST_F(ColourTest, SelectionFollowsTheDevicesColoursAndBits) {
  const struct {
    double colours, capabilities;
    i64 colour;
    i64 status;
    i64 selected;  // colour number sent with operation 8; -1 nothing sent
  } cases[] = {
      {7, 1, 0, -1, -1},     // colour 0 needs bit 4
      {7, 1, 5, 1, 5},       // the recorder leaves word 2 at 1.0
      {7, 1, 8, -1, -1},     // above the device's colours
      {1, 1, 1, 0, -1},      // single-colour device: nothing sent
      {7, 1, -255, 1, 1},    // no red-green-blue: colour 1
      {7, 4, 0, 1, 1},       // bit 4 without bit 64: 0 becomes 1
      {7, 68, 0, 1, 0},      // with bit 64, 0 reaches the device
  };
  for (const auto& c : cases) {
    select(c.colours, c.capabilities);
    i64 status = 99;
    gscolr(c.colour, status);
    EXPECT_EQ(status, c.status) << c.colour << " on " << c.capabilities;
    EXPECT_EQ(calls_of(10), 0u);
    if (c.selected < 0) {
      EXPECT_TRUE(recorder.calls.empty()) << c.colour;
    } else {
      ASSERT_EQ(recorder.calls.size(), 1u) << c.colour;
      EXPECT_EQ(recorder.calls[0].operation, 8);
      EXPECT_EQ(recorder.calls[0].a1_1, static_cast<double>(c.selected));
      EXPECT_EQ(recorder.calls[0].a2_1, 0.0);  // select, not query
    }
  }
}

TEST_F(ColourTest, DefinitionClampsTheCallersComponentsOrIsRefused) {
  select(21, 64);
  i64 colour = 0, red = 300, green = -4, blue = 128, status = 9;
  gsdrgb(colour, red, green, blue, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(red, 255);
  EXPECT_EQ(green, 0);
  EXPECT_EQ(blue, 128);
  EXPECT_EQ(colour, 21);
  ASSERT_EQ(calls_of(10), 1u);
  EXPECT_EQ(recorder.calls[0].a2_1, 255.0);

  select(7, 4);
  colour = 5, red = 300, status = 9;
  i64 selection = 7;
  gsdrgb(colour, red, green, blue, status);
  EXPECT_EQ(status, -1);
  EXPECT_EQ(red, 300);
  EXPECT_EQ(colour, 5);
  gssrgb(red, green, blue, selection, status);
  EXPECT_EQ(status, -1);
  EXPECT_EQ(selection, 7);
  EXPECT_TRUE(recorder.calls.empty());
}

// A driver that answers a negative colour number to a definition would send
// the selection of that number back into another definition, without end.
TEST_F(ColourTest, NegativeAnswerToADefinitionIsNoSelection) {
  set_device_driver(12, [](i64 operation, double* a1, double* a2) {
    recording_driver(operation, a1, a2);
    if (operation == 10) a1[0] = -3.0;
  });
  recorder.characteristics[5] = 21;
  recorder.characteristics[6] = 64;
  i64 status = 1;
  devsel(12, -1, status);
  ASSERT_EQ(status, 0);
  recorder.calls.clear();
  gscolr(-255, status);
  EXPECT_EQ(status, -1);
  EXPECT_EQ(calls_of(10), 1u);
  EXPECT_EQ(calls_of(8), 0u);
}

TEST_F(PlotTest, ColourPostScriptDefinesAndSelectsTheUserColour) {
  i64 unit = 0, status = 9;
  seldef(16, path("c.ps"), unit, status);
  ASSERT_EQ(status, 0);
  bgnplt();
  i64 packed = 7;
  EXPECT_EQ(iquclr(packed, status), 21);
  EXPECT_EQ(packed, 0);  // nothing defined yet
  gscolr(3, status);
  gscolr(-255, status);  // red
  EXPECT_EQ(status, 3);  // the colour selected before
  i64 colour = 0;
  gqcolr(colour, status);
  EXPECT_EQ(colour, 21);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(iquclr(packed, status), 21);
  EXPECT_EQ(packed, 255);
  endplt();
  rlsdev();
  EXPECT_NE(read_file(path("c.ps")).find("s  1.000  0.000  0.000 setrgbcolor"), std::string::npos);
}

}  // namespace
}  // namespace vn::testing
