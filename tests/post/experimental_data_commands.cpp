// MAKE_EXPERIMENTAL_DATAFILE, APPEND_EXPERIMENTAL_DATA and
// QUICK_EXPERIMENTAL_PLOT on the Pb-Sn diagram mapped in process: the EXP
// text on the screen and in files, an existing file kept on N, the labels
// section, and the file of the diagram appended and plotted on the
// recording device, which must reach every point of its curves.
#include <unistd.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "post/experimental_data_commands.hpp"
#include "post/labels_arrows.hpp"
#include "post/post_fixture.hpp"
#include "zuvo/stepmap/stepmap_fixture.hpp"

namespace vn::testing {
namespace {

std::string read_text(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::size_t count_of(const std::string& text, const std::string& piece) {
  std::size_t n = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

class ExperimentalData : public StepMapTest {
 protected:
  void SetUp() override {
    StepMapTest::SetUp();
    saved_store_file_ = istfil.in_use;
    saved_name_ = sstfil.current;
    saved_default_ = postck.default_device;
    for (i64 d = 1; d <= kDeviceCount; ++d) saved_drivers_.push_back(set_device_driver(d, post_recording_driver));
    post_recorder = PostRecorder{};
    postck.default_device = kTestDevice;
    postps = PostpsBlock{};
    inicxy();  // stroke font 1 at hand, from the fonts folder of the sources
    ::setenv("VNPATH", VN_SOURCE_DIR "/data", 1);
    post_.assign(static_cast<std::size_t>(kPostWords), 0);
    post()[psth::kSize] = kPostWords;
    dir_ = std::filesystem::temp_directory_path() / ("vn_exp_commands_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    rlsdev();
    player = PlayerBlock{};
    for (i64 d = 1; d <= kDeviceCount; ++d) set_device_driver(d, saved_drivers_[static_cast<std::size_t>(d - 1)]);
    postck.default_device = saved_default_;
    postps = PostpsBlock{};
    sstfil.current = saved_name_;
    istfil.in_use = saved_store_file_;
    std::filesystem::remove_all(dir_);
    StepMapTest::TearDown();
  }
  Ws post() { return Ws(post_.data()); }
  i64 plot(i64 word) { return post()[post()[psth::kPlotRecord] + word]; }

  // Pb-Sn mapped over X(SN) 0..1 and T 300..650 K, with the diagram axes
  // X(*,SN) and T.
  void map_lead_tin() {
    copy_to_width(sstfil.current, (dir_ / "map.ROVA3").string());
    istfil.in_use = 1;
    binary("pbsn.tdb", "PB SN", "SN", 0.3, 500);
    i64 pos = 1, c = 0, no_index = 0;
    i64 indices[4] = {};
    qvfind("X(SN) ", pos, c, no_index, indices, z, w);
    const double one = 1.0;
    const i64 x_condition = iqfcon(1, c, indices, &one, z, w);
    ASSERT_GT(x_condition, 0);
    set_axis(1, x_condition, 0.0, 1.0, 0.01, 0.3, 1);
    set_axis(2, condition_record(1), 300.0, 650.0, 5.0, 500.0, 1);
    map_store_ = new_store(200000);
    std::array<i64, 10> mapkod{};
    qormap(Ws(mapkod.data()), map_store_, z, w);
    ASSERT_EQ(code(), 0) << message();
    fresh();
    diri("BACK");  // lays the workspace out
    lpinit(post());
    diri("SET_DIAGRAM_AXIS X X(*,SN) *");
    diri("SET_DIAGRAM_AXIS Y T");
    ASSERT_NE(post()[post()[psth::kXAxis] + paw::kVariableCode], 0) << out_;
  }
  // One DIRI command; its output in out_.
  void diri(const std::string& command) {
    UnitCapture out(output_unit());
    i64 module = 99;
    cpostp(command, post(), Ws(), z, map_store_, w, module, 1);
    out_ = out.text();
  }

  std::vector<i64> post_;
  Ws map_store_;
  std::string out_;
  std::filesystem::path dir_;

 private:
  i64 saved_store_file_ = 0;
  std::string saved_name_;
  i64 saved_default_ = 0;
  std::vector<PlotDriver> saved_drivers_;
};

TEST_F(ExperimentalData, WithoutAnXAxisNoFileIsWritten) {
  diri("MAKE_EXPERIMENTAL_DATAFILE");
  EXPECT_NE(out_.find("3004"), std::string::npos) << out_;
  EXPECT_NE(out_.find(" NO AXIS DEFINED"), std::string::npos) << out_;
  EXPECT_EQ(out_.find("OUTPUT FILE"), std::string::npos) << out_;
}

TEST_F(ExperimentalData, TheDiagramGoesToTheScreenOrToAFileThatIsOverwrittenOnlyOnYes) {
  map_lead_tin();
  diri("MAKE_EXPERIMENTAL_DATAFILE SCREEN");
  const std::string screen = out_;
  EXPECT_NE(screen.find("PROLOG 1"), std::string::npos) << screen;
  EXPECT_NE(screen.find("DATASET 1"), std::string::npos);
  EXPECT_NE(screen.find("BLOCK X=C1; Y=C2;"), std::string::npos);
  // No labels: no label block of its own.
  EXPECT_EQ(count_of(screen, "CHAR 0.25"), 1U);
  EXPECT_EQ(screen.find("GOC=C3,MAW"), std::string::npos);
  EXPECT_FALSE(unit_is_open(sgteio.list()));

  const std::filesystem::path file = dir_ / "lead_tin.exp";
  diri("MAKE_EXPERIMENTAL_DATAFILE " + (dir_ / "lead_tin").string());
  ASSERT_TRUE(std::filesystem::exists(file)) << out_;
  EXPECT_FALSE(unit_is_open(sgteio.list()));
  const std::string written = read_text(file);
  EXPECT_NE(screen.find(written), std::string::npos) << written.substr(0, 200);

  // An existing file: N keeps it and puts the hand-shake words back.
  std::ofstream(file) << "kept\n";
  cmninc.state = 7;
  p3dtl.flag = 4711;
  std::string line = fixed_width(concat({" ", file.string()}), 256);
  i64 pos = 0;
  {
    UnitInput answer(sgteio.input(), "N\n");
    UnitCapture out(output_unit());
    make_experimental_datafile(line, pos, post(), z, map_store_, w);
    out_ = out.text();
  }
  EXPECT_NE(out_.find("FILE EXISTS, OVERWRITE (Y OR N) "), std::string::npos) << out_;
  EXPECT_FALSE(error_pending()) << fel2.message;
  EXPECT_EQ(read_text(file), "kept\n");
  EXPECT_EQ(cmninc.state, 7);
  EXPECT_EQ(p3dtl.flag, 0);
  cmninc.state = 0;

  diri("MAKE_EXPERIMENTAL_DATAFILE " + file.string() + " Y");
  EXPECT_EQ(read_text(file), written);
}

TEST_F(ExperimentalData, LabelsAndArrowsFollowTheCurves) {
  map_lead_tin();
  i64 font = 3;
  pstwal(0.5, 500.0, "LIQUID", 0.0, font, "", 10, 0, 0.5, 500.0, post());
  font = 0;
  pstwal(0.2, 400.0, "FCC_A1", 0.0, font, "", 10, 0, 0.2, 400.0, post());
  pstaar(1, 1, 4.0, 5.0, 6.0, 7.0, 0.0, 0.1, 5.0, 3.5, post());
  ASSERT_NE(post()[psth::kLabels], 0);
  diri("MAKE_EXPERIMENTAL_DATAFILE SCREEN");
  const std::size_t arrow = out_.find("\nARROW ");
  const std::size_t labels = out_.find("CHAR 0.25\nBLOCK X=C1; Y=C2; GOC=C3,MAW\n");
  ASSERT_NE(arrow, std::string::npos) << out_;
  ASSERT_NE(labels, std::string::npos) << out_;
  EXPECT_LT(arrow, labels);
  const std::string size = fmt_e(10.0 / 29.41, 14, 6, 1);
  const std::string expected =
      concat({"CHAR 0.25\nBLOCK X=C1; Y=C2; GOC=C3,MAW\n FONT  3\n CHARSIZE", size, "\n",
              fmt_e(0.5, 14, 6, 1), fmt_e(500.0, 14, 6, 1), " 'LIQUID\n FONT",
              fmt_i(gcfont.current_font, 3), "\n CHARSIZE", size, "\n", fmt_e(0.2, 14, 6, 1),
              fmt_e(400.0, 14, 6, 1), " 'FCC_A1\n BLOCKEND\n"});
  EXPECT_EQ(out_.substr(labels), expected);
}

// ADD_LABEL_TEXT on the diagram: the automatic label names the phases at
// the point and takes the point conditions off again, the hand-shake word
// is cleared, and the next plot draws a typed label where it was put.
TEST_F(ExperimentalData, LabelTextsAreMadeAtPointsAndDrawnByTheNextPlot) {
  map_lead_tin();
  post()[post()[psth::kPlotRecord] + plw::kDevice] = kTestDevice;
  const auto device = [](double x, double y) {
    double px = 0, py = 0, dx = 0, dy = 0;
    dscle(x, y, px, py);
    gsrst(px, py, dx, dy);
    return std::pair<double, double>{dx, dy};
  };
  // Pen calls within 1 cm right of and 0.5 cm around the point.
  const auto pen_near = [&](double x, double y) {
    diri("PLOT_DIAGRAM SCREEN");
    const auto [dx, dy] = device(x, y);
    double ox = 0, oy = 0, cx = 0, cy = 0;
    gsrst(0.0, 0.0, ox, oy);
    gsrst(1.0, 1.0, cx, cy);
    const double cm_x = std::fabs(cx - ox), cm_y = std::fabs(cy - oy);
    std::size_t n = 0;
    for (const PenCall& c : post_recorder.calls)
      if ((c.operation == 3 || c.operation == 4) && c.x >= dx - 0.1 * cm_x && c.x <= dx + cm_x &&
          std::fabs(c.y - dy) <= 0.5 * cm_y)
        ++n;
    post_recorder.calls.clear();
    return n;
  };
  // Above the liquidus at 10 % tin nothing is drawn before the label.
  EXPECT_EQ(pen_near(0.1, 620.0), 0U) << out_;

  p3dtl.flag = 7;
  diri("ADD_LABEL_TEXT 0.38 500 Y 0.3");
  EXPECT_EQ(p3dtl.flag, 0);
  EXPECT_NE(out_.find(" Automatic labelling not always possible\n"), std::string::npos) << out_;
  const i64 automatic = post()[psth::kLabels];
  ASSERT_GT(automatic, 0) << out_;
  const std::string text = label_record_text(automatic, post());
  EXPECT_TRUE(text == "FCC_A1+LIQUID" || text == "LIQUID+FCC_A1") << text;
  EXPECT_NE(out_.find(" Stable phases are: " + text), std::string::npos) << out_;
  EXPECT_EQ(post()[automatic + lbw::kTyped], 0);
  EXPECT_DOUBLE_EQ(loadr(automatic + lbw::kSizeCm, post()), 0.3);
  // The conditions of the point, on X(SN) and T, are taken off again.
  const auto status_of = [&](const char* variable) {
    i64 pos = 1, c = 0, no_index = 0;
    i64 indices[4] = {};
    qvfind(variable, pos, c, no_index, indices, z, w);
    const double one = 1.0;
    const i64 condition = iqfcon(1, c, indices, &one, z, w);
    return condition > 0 ? z[condition + cnw::kStatus] : -99;
  };
  EXPECT_EQ(status_of("X(SN) "), 0);
  EXPECT_EQ(status_of("T "), 0);

  p3dtl.flag = 7;
  diri("ADD_LABEL_TEXT 0.1 620 N ABC");
  EXPECT_EQ(p3dtl.flag, 0);
  const i64 typed = post()[automatic];
  ASSERT_GT(typed, 0) << out_;
  EXPECT_EQ(post()[typed], 0);
  EXPECT_EQ(label_record_text(typed, post()), "ABC");
  EXPECT_EQ(post()[typed + lbw::kTyped], 1);
  // The default size is the plot's character size.
  EXPECT_DOUBLE_EQ(loadr(typed + lbw::kSizeCm, post()), loadr(post()[psth::kPlotRecord] + plw::kCharSize, post()));
  EXPECT_GT(pen_near(0.1, 620.0), 0U) << out_;

  diri("ADD_LABEL_TEXT 0.3 1200 N");
  EXPECT_EQ(p3dtl.flag, 0);
  EXPECT_NE(out_.find(" NO TEXT"), std::string::npos) << out_;
  EXPECT_EQ(post()[typed], 0);

  // A Y axis that no condition can fix: the X condition is taken off again.
  diri("SET_DIAGRAM_AXIS Y GM");
  EXPECT_EQ(post()[psth::kLabels], 0);
  p3dtl.flag = 7;
  diri("ADD_LABEL_TEXT 0.38 500 Y 0.3");
  EXPECT_NE(out_.find(" Sorry cannot handle extensive property axes\n"), std::string::npos) << out_;
  EXPECT_EQ(p3dtl.flag, 0);
  EXPECT_EQ(post()[psth::kLabels], 0);
  EXPECT_EQ(status_of("X(SN) "), 0);
}

TEST_F(ExperimentalData, AppendNoSwitchesTheFilesOffAndKeepsTheirChain) {
  diri("SET_TITLE none");  // lays the workspace out
  post()[psth::kExpFiles] = 12345;
  post()[post()[psth::kPlotRecord] + plw::kExpData] = 1;
  post()[post()[psth::kPlotRecord] + plw::kQuickExp] = 1;
  post()[post()[psth::kXAxis] + paw::kInUse] = 0;
  diri("APPEND_EXPERIMENTAL_DATA N");
  EXPECT_EQ(post()[psth::kExpFiles], 12345);
  EXPECT_EQ(plot(plw::kExpData), 0);
  EXPECT_EQ(plot(plw::kQuickExp), 0);
  EXPECT_EQ(post()[post()[psth::kXAxis] + paw::kInUse], 1);
  post()[psth::kExpFiles] = 0;
}

// The EXP file of the diagram, appended and plotted with the calculated
// curves switched off: the pen reaches every point of every curve.
TEST_F(ExperimentalData, TheDiagramsOwnFileAppendedAndPlottedReachesEveryPoint) {
  map_lead_tin();
  const std::filesystem::path file = dir_ / "lead_tin.exp";
  diri("MAKE_EXPERIMENTAL_DATAFILE " + file.string());
  ASSERT_TRUE(std::filesystem::exists(file)) << out_;

  // The points of the file's blocks.
  std::vector<std::pair<double, double>> points;
  {
    std::ifstream in(file);
    std::string line;
    bool in_block = false;
    while (std::getline(in, line)) {
      const std::string word = to_upper(trim_blanks(line));
      if (word.rfind("BLOCKEND", 0) == 0) in_block = false;
      else if (word.rfind("BLOCK", 0) == 0) in_block = true;
      if (!in_block) continue;
      std::istringstream s(line);
      double x = 0, y = 0;
      if (s >> x >> y) points.emplace_back(x, y);
    }
  }
  ASSERT_GT(points.size(), 100U);

  diri("APPEND_EXPERIMENTAL_DATA Y " + file.string() + " 1 1");
  ASSERT_EQ(plot(plw::kExpData), 1) << out_;
  ASSERT_NE(post()[psth::kExpFiles], 0);
  player.layer_on[2] = 0;  // the calculated curves off
  post_recorder.calls.clear();
  post()[post()[psth::kPlotRecord] + plw::kDevice] = kTestDevice;
  diri("PLOT_DIAGRAM SCREEN");
  EXPECT_EQ(out_.find("ERROR"), std::string::npos) << out_;

  // Device units of the plot points and of 0.005 cm.
  const auto device = [](double x, double y) {
    double px = 0, py = 0, dx = 0, dy = 0;
    dscle(x, y, px, py);
    gsrst(px, py, dx, dy);
    return std::pair<double, double>{dx, dy};
  };
  double ox = 0, oy = 0, cx = 0, cy = 0;
  gsrst(0.0, 0.0, ox, oy);
  gsrst(0.005, 0.005, cx, cy);
  const double tx = std::fabs(cx - ox), ty = std::fabs(cy - oy);
  std::vector<std::pair<double, double>> pen;
  for (const PenCall& c : post_recorder.calls)
    if (c.operation == 3 || c.operation == 4) pen.emplace_back(c.x, c.y);
  std::size_t missed = 0;
  for (const auto& [x, y] : points) {
    const auto [dx, dy] = device(x, y);
    bool reached = false;
    for (const auto& [px, py] : pen)
      if (std::fabs(px - dx) <= tx && std::fabs(py - dy) <= ty) {
        reached = true;
        break;
      }
    if (!reached && ++missed <= 5) ADD_FAILURE() << "point (" << x << ", " << y << ") not reached";
  }
  EXPECT_EQ(missed, 0U) << points.size() << " points, " << pen.size() << " pen calls";
}

TEST_F(ExperimentalData, QuickPlotLeavesEveryAxisWithoutAVariable) {
  map_lead_tin();
  std::ofstream(dir_ / "alone.exp") << "PROLOGUE 1\n XSCALE 0 100\nDATASET 1\n 10 20\n 30 40 D\n";
  diri("QUICK_EXPERIMENTAL_PLOT " + (dir_ / "alone.exp").string() + " 1 1");
  EXPECT_EQ(ccond1.flag, 0);
  EXPECT_EQ(plot(plw::kExpData), 1) << out_;
  EXPECT_EQ(plot(plw::kQuickExp), 1);
  EXPECT_EQ(p3dtl.flag, 4711);
  EXPECT_DOUBLE_EQ(loadr(post()[psth::kPlotRecord] + plw::kTicType, post()), 1.0);
  for (i64 h : {psth::kXAxis, psth::kYAxis, psth::kZAxis}) {
    const i64 a = post()[h];
    for (i64 word : {paw::kTextAuto, paw::kScalingAuto, paw::kVariableCode, paw::kVariableCode + 1,
                     paw::kVariableCode + 2, paw::kVariableCode + 3, paw::kColumnCount, paw::kText2Auto})
      EXPECT_EQ(post()[a + word], 0) << h << " " << word;
  }
  EXPECT_EQ(post()[post()[psth::kXAxis] + paw::kInUse], 1);
  EXPECT_EQ(post()[post()[psth::kYAxis] + paw::kInUse], 1);
  // The prologue of the single file: X from 0 to 100, Y the quick default.
  EXPECT_DOUBLE_EQ(loadr(post()[psth::kXAxis] + paw::kMax, post()), 100.0);
  EXPECT_DOUBLE_EQ(loadr(post()[psth::kYAxis] + paw::kMax, post()), 1.0);
  p3dtl.flag = 0;
}

}  // namespace
}  // namespace vn::testing
