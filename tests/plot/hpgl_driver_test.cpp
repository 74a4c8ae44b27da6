// The HP-GL and HP-GL/2 drivers: characteristics, the job streams byte for
// byte, pens and pen styles, and LaserJet labels.
#include <algorithm>
#include <string>
#include <tuple>

#include "../../examples/diagram_page.hpp"
#include "common/test_helpers.hpp"
#include "driver_fixture.hpp"
#include "text_fixture.hpp"

namespace vn::testing {
namespace {

const std::string kEsc = "\x1b";

class HpglTest : public StreamDriverTest {
 protected:
  void SetUp() override {
    StreamDriverTest::SetUp();
    reset_hpgl_driver();
    hptfm = HptfmBlock{};
  }
  void TearDown() override {
    postps.text_mode = 0;
    StreamDriverTest::TearDown();
  }
  // Hardware text: sub-code, character code, array 2 word 1.
  double text(double sub, double code = 0, double value = 0) {
    double a1[2] = {sub, code}, a2[2] = {value, 0};
    entry_(11, a1, a2);
    return a2[0];
  }
};

TEST_F(HpglTest, CharacteristicsOfTheEntries) {
  const std::vector<std::pair<PlotDriver, std::vector<double>>> cases = {
      {gd475l, {7475, 25, 18, 400, 400, 6, 24, 15}},
      {gd475t, {7475, 18, 25, 400, 400, 6, 24, 15}},
      {gdlj3l, {3333, 28, 18, 400, 400, 8, 2072, 15}},
      {gdlj3p, {3333, 18, 28, 400, 400, 8, 2072, 15}},
      // The generic entries keep the LaserJet constants the last call left.
      {gdhpgt, {0, 18, 28, 400, 400, 8, 2072, 15}},
  };
  for (const auto& [entry, expected] : cases) {
    double a1[8] = {}, a2[2] = {};
    entry(7, a1, a2);
    for (int k = 0; k < 8; ++k) EXPECT_EQ(a1[k], expected[static_cast<std::size_t>(k)]) << k;
  }
  // Device selection treats identifier 0 as no usable device.
  reset_hpgl_driver();
  double a1[8] = {}, a2[2] = {};
  gdhpgl(7, a1, a2);
  EXPECT_EQ(a1[0], 0.0);
  EXPECT_EQ(a1[1], 0.0);
}

TEST_F(HpglTest, LaserJetJobStartAndPortraitPoints) {
  start(gdlj3p);
  EXPECT_EQ(out_.text(), kEsc + "E" + kEsc + "&l1O" + kEsc + "%1BDT!;DI0,-1;SC0,11200,0,7200;");
  // The first move opens "PA" without "PU;"; two draws share one "PA";
  // a portrait point (1, 2) cm is written turned: (800, 7200 - 400).
  op(3, 1, 2);
  op(4, 2, 2);
  op(4, 2, 3);
  EXPECT_EQ(drawn(), "PA800,6800;PD;PA800,6400,1200,6400");
  // End plot with the pen down in an open "PA".
  op(5);
  EXPECT_EQ(drawn(), ";PU;");
  op(5);
  EXPECT_EQ(drawn(), "");
  op(6);
  EXPECT_EQ(drawn(), kEsc + "E");
}

TEST_F(HpglTest, PenPlotterPageStreamAndRelease) {
  start(gd475l);
  EXPECT_EQ(out_.text(), kEsc + ".(" + kEsc + ".@;0:" + kEsc + ".I81;;17:" + kEsc +
                             ".N;19:DF;SC0,10000,0,7200;");
  op(2);
  op(3, 1, 1);
  op(4, 2, 1);
  op(4, 2, 2);
  op(3, 3, 3);
  EXPECT_EQ(drawn(), "PU;SP0;SP1;PA400,400;PD;PA800,400,800,800;PU;PA1200,1200");
  op(5);
  EXPECT_EQ(drawn(), ";");
  op(6);
  EXPECT_EQ(drawn(), "PU;SP0;PA10000,7200;" + kEsc + ".)");
}

TEST_F(HpglTest, SheetPromptOnlyWhenTheOutputIsNotTheTerminal) {
  start(gd475l);
  op(2);
  EXPECT_EQ(drawn(), "PU;SP0;SP1;");
  // Output to a file: the plotter asks for a sheet; the end of the input
  // ends the wait.
  gbbufr.output_unit = 7;
  UnitInput none(5, "");
  op(2);
  gbbufr.output_unit = 6;
  EXPECT_EQ(drawn(), "PU;SP0; Please place a fresh sheet of paper on the HP Plotter\nSP1;");
}

TEST_F(HpglTest, PensAndPenStyles) {
  start(gd475t);
  op(3, 1, 1);
  op(4, 2, 1);
  drawn();
  double a1[2] = {3, 0}, a2[2] = {0, 0};
  gd475t(8, a1, a2);
  EXPECT_EQ(drawn(), ";PU;SP3;");
  // Pen 7 is beyond the plotter's six: nothing written, but remembered.
  a1[0] = 7;
  gd475t(8, a1, a2);
  EXPECT_EQ(drawn(), "");
  a1[0] = 0;
  a2[0] = 1;
  gd475t(8, a1, a2);
  EXPECT_EQ(a1[0], 7.0);

  start(gdlj3l);
  const std::vector<std::string> styles = {
      "SP1;LT;PW;",           "SP1;LT;PW0.8;",         "SP1;LT;PW0.15;",
      "SP1;LT;PW0.5;",        "SP1;LT;PW0.075;",       "SP1;UL6,10,5;LT6,1;PW;",
      "SP1;UL7,1,5;LT7,1;PW;", "SP1;UL7,1,4;LT7,1;PW0.075;"};
  for (int c = 1; c <= 8; ++c) {
    double b1[2] = {static_cast<double>(c), 0}, b2[2] = {0, 0};
    gdlj3l(8, b1, b2);
    EXPECT_EQ(drawn(), styles[static_cast<std::size_t>(c - 1)]) << c;
    EXPECT_EQ(postps.printer_colour, c);
  }
}

TEST_F(HpglTest, LaserJetLabels) {
  start(gdlj3l);
  // Hardware text only in the PCL text mode.
  text(12, 0, 45);
  EXPECT_EQ(drawn(), "");
  postps.text_mode = 2;
  text(12, 0, 45);
  EXPECT_EQ(drawn(), "DI.7071,.7071;");
  text(12, 0, 45);
  EXPECT_EQ(drawn(), "");
  text(12, 0, 90);
  EXPECT_EQ(drawn(), "DI0,1;");
  // The size query before any size answers 15 and makes a definition due.
  EXPECT_EQ(text(13), 15.0);
  text(14, 0, 21);
  text(1, 'A');
  text(0, 'b');
  text(-1);
  EXPECT_EQ(drawn(), "SD1,405,2,1,4,600,5,0,6,0,7,4148;LBAb!;");
  // No definition again until the size changes.
  text(1, 'C');
  text(-1);
  EXPECT_EQ(drawn(), "LBC!;");
  text(10, 0, 0.3);
  text(1, 'D');
  text(-1);
  EXPECT_EQ(drawn(), "SD1,405,2,1,4,12,5,0,6,0,7,4148;LBD!;");
}

TEST_F(HpglTest, ExclamationMarkNeverEndsALabel) {
  start(gdlj3p);
  postps.text_mode = 2;
  text(14, 0, 21);
  text(10, 0, 0.3);
  // "a!PG;" would end the label after "a" and eject a page: the "!" is
  // left out, so "PG;" stays label text.
  const std::string label = "a!PG;";
  for (std::size_t k = 0; k < label.size(); ++k) text(k == 0 ? 1 : 0, label[k]);
  text(-1);
  const std::string stream = drawn();
  EXPECT_EQ(stream.substr(stream.find("LB")), "LBaPG;!;");
  // A label of "!" alone is empty.
  text(1, '!');
  text(-1);
  EXPECT_EQ(drawn(), "LB!;");
}

TEST_F(HpglTest, PointPairs) {
  start(gd475l);
  gdhpglc(0, -12);
  gdhpglc(1000000000, 5);
  EXPECT_EQ(drawn(), "0,-12*********,5");
}

// The example diagram on the pen plotter (stroke text) and on the LaserJet
// (the printer's fonts), as the example program writes them.
TEST_F(HpglTest, ExampleDiagramOnBothDevices) {
  const std::vector<std::tuple<i64, i64, std::string, std::string>> pages = {
      {7, 0, kEsc + ".(", kEsc + ".)"}, {15, 2, kEsc + "E" + kEsc + "&l1O", "!;"}};
  for (const auto& [device, mode, head, inside] : pages) {
    const std::string file = path(numbered("d", device));
    i64 unit = 0, status = 9;
    seldef(device, file, unit, status);
    ASSERT_EQ(status, 0) << device;
    bgnplt();
    vn_example::draw_diagram(mode);
    endplt();
    rlsdev();
    const std::string text = read_file(file);
    EXPECT_EQ(text.substr(0, head.size()), head) << device;
    EXPECT_NE(text.find(inside), std::string::npos) << device;
    EXPECT_GT(std::count(text.begin(), text.end(), ';'), 500) << device;
    EXPECT_NE(text.find("PD;PA"), std::string::npos) << device;
    if (mode == 2) {
      EXPECT_NE(text.find("SD1,"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace vn::testing
