// The defaults of the plot records (REINITIATE_PLOT_SETTINGS) and the
// choice of the default device, plot file and font.
#include <array>

#include "post/post_fixture.hpp"

namespace vn::testing {

namespace {

using PlotRecords = PostTest;

using RoleColours = std::array<i64, 6>;
// Puts the named fields into one row for comparison: text and axes, invariants, tie-lines, other
// lines, the default and the spare one. The literals below follow this order, so {1, 2, 3, 1, 1,
// 5} has tie-lines in colour 3.
RoleColours colours_by_role(const ZfargBlock& z) {
  return {z.text_and_axes, z.invariants,       z.tie_lines,
          z.other_lines,   z.veridade_default, z.spare};
}

TEST_F(PlotRecords, DefaultsOfColoursAxesAndOptions) {
  lay_out();
  lpinit(post());
  ASSERT_EQ(fel1.code, 0) << fel2.message;
  EXPECT_EQ(colours_by_role(zfarg), (RoleColours{1, 2, 3, 1, 1, 5}));
  for (i64 h : {psth::kXAxis, psth::kYAxis, psth::kZAxis}) {
    const i64 a = post()[h];
    // The minimum starts far above the maximum, which marks a range that holds no value yet.
    EXPECT_EQ(loadr(a + paw::kMin, post()), 1.0e14);
    EXPECT_EQ(loadr(a + paw::kMax, post()), -1.0e14);
    EXPECT_EQ(loadr(a + paw::kLength, post()), 11.5);
    EXPECT_EQ(loadr(a + paw::kPrefixExponent, post()), -999.0);
    EXPECT_EQ(post()[a + paw::kScalingAuto], 1);
  }
  EXPECT_EQ(plot(plw::kDevice), kTestDevice);
  EXPECT_EQ(trim_blanks(loadc(kPostTextChars, post().at(post()[psth::kPlotRecord] + plw::kPlotFile))),
            "SCREEN");
  EXPECT_EQ(plot(plw::kFindLine), 1);
  EXPECT_EQ(loadr(post()[psth::kPlotRecord] + plw::kOriginX, post()), 3.0);
  // The defaults depend on the owner word: for 3 and 5 each role gets colour 1. The word must be
  // set before lpinit, which reads it.
  for (i64 owner : {3, 5}) {
    post()[psth::kOwner] = owner;
    lpinit(post());
    EXPECT_EQ(colours_by_role(zfarg), (RoleColours{1, 1, 1, 1, 1, 1})) << "owner " << owner;
  }
}

TEST_F(PlotRecords, LabelsAndArrowsSurviveCornerTextsAndExperimentFilesGo) {
  lay_out();
  i64 corner = 0, file = 0, second = 0;
  wtake(corner, psth::kCornerSize, post());
  wtake(file, psth::kExpFileSize, post());
  wtake(second, psth::kExpFileSize, post());
  // Chains two file records through their first word, so the header word must be cleared for a
  // list and not just for a single record.
  post()[file] = second;
  post()[psth::kFirstCorner + 1] = corner;
  post()[psth::kExpFiles] = file;
  // Plain numbers, not addresses of real records: they come back unchanged because lpinit leaves
  // these two words alone.
  post()[psth::kLabels] = 1234;
  post()[psth::kArrows] = 5678;
  lpinit(post());
  ASSERT_EQ(fel1.code, 0) << fel2.message;
  EXPECT_EQ(post()[psth::kFirstCorner + 1], 0);
  EXPECT_EQ(post()[psth::kExpFiles], 0);
  EXPECT_EQ(post()[psth::kLabels], 1234);
  EXPECT_EQ(post()[psth::kArrows], 5678);
}

TEST_F(PlotRecords, HardwareTextOfTheDefaultDevice) {
  lay_out();
  // The font and text mode follow from the default device when lpinit runs, so it is called again
  // after each change of device.
  postck.default_device = 5;  // PostScript portrait
  lpinit(post());
  EXPECT_EQ(plot(plw::kFont), 9);
  EXPECT_EQ(postps.text_mode, 1);
  postck.default_device = 22;  // the graphical front end
  lpinit(post());
  EXPECT_EQ(fel1.code, 0) << fel2.message;
  EXPECT_EQ(plot(plw::kDevice), 22);
  EXPECT_EQ(postps.text_mode, 3);
  // The font starts at 7 so that the 1 found afterwards is known to have been written by the call.
  i64 mode = 0, font = 7;
  default_hardware_text("COLOR POSTSCRIPT TO EMF", mode, font);
  EXPECT_EQ(font, 1);
  EXPECT_EQ(mode, 4);
}

TEST_F(PlotRecords, PseudoNameOfTheDeviceGivesThePlotFile) {
  const i64 saved_count = postck.pseudo_name_count;
  // With a count of one, the first entry is the whole table. The count is put back right after the
  // call, ahead of the checks.
  postck.pseudo_name_count = 1;
  postcc.pseudo_name(1) = fixed_width("TEKTRONIX 4105", kPseudoNameWidth);
  postcc.plot_file(1) = fixed_width("tek.plt", kPlotFileWidth);
  // Starts as device 1 and must come back as the test device, together with the plot file stored
  // beside the pseudo name.
  i64 device = 1, font = 1;
  double size = 0;
  std::string file(40, ' '), name(40, ' '), font_name(40, ' ');
  pstcdp(device, file, name, font, size, font_name);
  postck.pseudo_name_count = saved_count;
  EXPECT_EQ(device, kTestDevice);
  EXPECT_EQ(trim_blanks(file), "tek.plt");
}

TEST_F(PlotRecords, NoDeviceGivesAnErrorAndTheEngineGoesOn) {
  // Both the preferred device and device 1 are taken away, which leaves the search nothing to
  // settle on. It reports the error by code and message, and the default device ends as 1.
  set_device_driver(kTestDevice, absent_driver);
  set_device_driver(1, absent_driver);
  i64 device = 1, font = 1;
  double size = 0;
  std::string file(40, ' '), name(40, ' '), font_name(40, ' ');
  pstcdp(device, file, name, font, size, font_name);
  EXPECT_EQ(fel1.code, 1234);
  EXPECT_EQ(trim_blanks(fel2.message), "NO GRAPHICS DEVICE AVAILABLE");
  EXPECT_EQ(postck.default_device, 1);
}

TEST_F(PlotRecords, CharacterSizeOnADeviceWithoutGrid) {
  const GcdchrBlock saved = gcdchr;
  // A block of zeros is a device without a character grid. The size is then halfway between the
  // two limits, (0.36 + 0.44) / 2 = 0.4, with no rounding to a grid.
  gcdchr = GcdchrBlock{};
  EXPECT_NEAR(finecs(0.36, 0.44), 0.4, 1e-12);
  gcdchr = saved;
}

}  // namespace
}  // namespace vn::testing
