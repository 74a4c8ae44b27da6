// DIRI as the user of `vn` meets it after STEP and MAP on the public Cu-Ni
// database: the banner and the automatic axes on entry, the axis
// variables, their types and the listing of the settings, and the
// settings kept when DIRI is entered again.
#include <string>

#include "common/console_host_fixture.hpp"

namespace vn::testing {
namespace {

using DiriHost = ConsoleHost;

const std::string kCuNi = std::string("GOTO_MODULE TDB\nSWITCH_DATABASE USER ") + VN_SHARED_TDB_DIR +
                          "/cuni_nims.tdb\n"
                          "DEFINE_ELEMENTS CU NI\n"
                          "GET_DATA\n"
                          "GOTO_MODULE ROVA3\n"
                          "SET_CONDITION T=1700 P=101325 N=1 X(NI)=0.5\n";
const std::string kStep = kCuNi + "SET_AXIS_VARIABLE 1 T 1000 1800 50\nSTEP_WITH_OPTIONS NORMAL\n";

TEST_F(DiriHost, AfterStepTheAxesAreSetListedAndKept) {
  const RunResult run = vn(kStep +
                           "DIRI\n"
                           "SET_AUTOMATIC_DIAGRAM_A\n"
                           "XYZ\n"
                           "SET_DIAGRAM_AXIS X T\n"
                           "SET_AXIS_TYPE X LOG\n"
                           "SET_DIAGRAM_AXIS Y T-C\n"
                           "LIST_PLOT_SETTINGS\n"
                           "SET_DIAGRAM_AXIS Y MA-F NI\n"
                           "LIST_PLOT_SETTINGS\n"
                           "SET_DIAGRAM_AXIS Y WEIGHT_FRACTION NI\n"
                           "SET_DIAGRAM_AXIS Y X(NI)\n"
                           "SET_DIAGRAM_AXIS Y NOSUCHSYMBOL\n"
                           "SET_DIAGRAM_AXIS Z NONE\n"
                           "SET_DIAGRAM_AXIS Y NONE\n"
                           "LIST_PLOT_SETTINGS\n"
                           "BACK\n"
                           "DIRI\n"
                           "LIST_PLOT_SETTINGS\n"
                           "EXIT\n");
  const std::string& out = run.out;
  EXPECT_EQ(run.status, 0) << out;
  EXPECT_EQ(count_of(out, "ROVA-3 POSTPROCESSOR VERSION 3.2"), 1U) << out;
  EXPECT_EQ(count_of(out, " Setting automatic diagram axes "), 2U) << out;
  EXPECT_TRUE(has(out, " No such command, use HELP")) << out;
  EXPECT_TRUE(has(out, "       X-AXIS (LOG) : YES")) << out;
  EXPECT_TRUE(has(out, "       X-AXIS VARIABLE IS :STATE-VARIABLE T")) << out;
  EXPECT_TRUE(has(out, "       Y-AXIS VARIABLE IS :TEMPERATURE_CELSIUS")) << out;
  EXPECT_EQ(count_of(out, "       Y-AXIS VARIABLE IS :MASS_FRACTION NI"), 1U) << out;
  // One calculation axis: the fraction of the whole system, no warning.
  EXPECT_FALSE(has(out, "Warning: maybe you should use")) << out;
  EXPECT_TRUE(has(out, " 3006 IN LP3SDA: NO SUCH DATA")) << out;
  // The last two listings show the X axis alone, still logarithmic.
  const std::size_t none = out.find("SET_DIAGRAM_AXIS Y NONE");
  const std::string after = out.substr(out.rfind(" AUTOMATIC SCALING"));
  EXPECT_TRUE(has(after, "       X-AXIS (LOG) : YES")) << after;
  EXPECT_FALSE(has(after, "Y-AXIS")) << after;
  (void)none;
}

// Sizes the page cannot show and tick types that are no number or too long
// to draw are told and asked once more; a second bad answer ends the command, and the lines
// after it are commands again.
TEST_F(DiriHost, NumbersOutsideTheirRangeAreToldAndAskedAgain) {
  const RunResult run = vn(kStep +
                           "DIRI\n"
                           "SET_PLOT_SIZE -5\n"
                           "0.5\n"
                           "SET_PLOT_SIZE 1E-300\n"
                           "1E300\n"
                           "SET_TIC_TYPE NaN\n"
                           "NaN\n"
                           "SET_TIC_TYPE -7\n"
                           "1E300\n"
                           "SET_TIC_TYPE -0.5\n"
                           "SET_TIC_TYPE\n"
                           "\n"
                           "LIST_PLOT_SETTINGS\n"
                           "BACK\n"
                           "EXIT\n");
  const std::string& out = run.out;
  EXPECT_EQ(run.status, 0) << out;
  EXPECT_EQ(count_of(out, "3008 IN LPOSTP: GLOBAL PLOT SIZE MUST LIE FROM 0.01 TO 100"), 3U) << out;
  // The second SET_PLOT_SIZE offers the 0.5 that the first stored.
  EXPECT_EQ(count_of(out, "GLOBAL PLOT SIZE /1/:"), 1U) << out;
  EXPECT_EQ(count_of(out, "GLOBAL PLOT SIZE /.5/:"), 1U) << out;
  EXPECT_EQ(count_of(out, "IN GETREL: NO DIGIT"), 2U) << out;
  EXPECT_EQ(count_of(out, "3008 IN LPOSTP: TIC TYPE MUST LIE FROM -5 TO 5"), 2U) << out;
  // The refused factors leave the default; -0.5 is kept.
  EXPECT_EQ(count_of(out, "TIC TYPE /1/:"), 2U) << out;
  EXPECT_EQ(count_of(out, "TIC TYPE /-.5/:"), 1U) << out;
  EXPECT_TRUE(has(out, "       X-AXIS VARIABLE IS :TEMPERATURE_KELVIN")) << out;
}

TEST_F(DiriHost, AfterAMapWithTieLinesInThePlaneAFractionOfTheSystemGetsAWarning) {
  const RunResult run = vn(kCuNi +
                           "SET_AXIS_VARIABLE 1 X(NI) 0 1 0.025\n"
                           "SET_AXIS_VARIABLE 2 T 1000 1800 25\n"
                           "MAP\n"
                           "DIRI\n"
                           "SET_DIAGRAM_AXIS X X(NI)\n"
                           "SET_DIAGRAM_AXIS Y MOLE_FRACTION NI\n"
                           "LIST_PLOT_SETTINGS\n"
                           "EXIT\n");
  const std::string& out = run.out;
  EXPECT_EQ(run.status, 0) << out;
  EXPECT_TRUE(has(out, " Setting automatic diagram axes ")) << out;
  EXPECT_TRUE(has(out, "   Warning: maybe you should use MOLE_FRACTION NI instead of X(NI)")) << out;
  EXPECT_TRUE(has(out, "       Y-AXIS VARIABLE IS :MOLE_FRACTION NI")) << out;
}

}  // namespace
}  // namespace vn::testing
