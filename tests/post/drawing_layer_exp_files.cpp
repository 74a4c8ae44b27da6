// EXP files drawn through the drawing layer: the in-memory plot of the
// appended files, a clip polygon longer than its buffer, and the arrows of
// the arrow list drawn at once, each seen at the recorder.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/test_helpers.hpp"
#include "post/drawing_layer.hpp"
#include "post/labels_arrows.hpp"
#include "post/post_fixture.hpp"
#include "post/veridade.hpp"

namespace vn::testing {
namespace {

struct Record {
  double x, y;
  i64 move;
};
std::vector<std::vector<Record>> recorded;

void keep(const PostgexpCall& c) {
  std::vector<Record> records;
  for (i64 k = 0; k < c.n; ++k) records.push_back({c.x[k], c.y[k], c.move[k]});
  recorded.push_back(std::move(records));
}

class LayerFiles : public PostTest {
 protected:
  void SetUp() override {
    PostTest::SetUp();
    lay_out();
    lpinit(post());
    saved_frame_ = pltsiz;
    saved_scaling_ = pltcom;
    recorded.clear();
    saved_observer_ = set_postgexp_observer(keep);
    drawing_layer = DrawingLayerState{};
    p3zini();
  }
  void TearDown() override {
    set_postgexp_observer(saved_observer_);
    pltsiz = saved_frame_;
    pltcom = saved_scaling_;
    rlsdev();
    for (const std::filesystem::path& file : attached_) std::filesystem::remove(file);
    PostTest::TearDown();
  }
  // Attaches the file with dataset 1 (no prologue) to the workspace.
  void attach(const std::string& name, const std::string& text) {
    const std::filesystem::path file = own_temp_path(name);
    std::ofstream(file) << text;
    attached_.push_back(file);
    std::string line = fixed_width(concat({file.string(), " 0 1"}), 512);
    i64 pos = 0;
    UnitCapture out(output_unit());
    pltexp(2, line, pos, post());
    ASSERT_FALSE(error_pending()) << fel2.message << out.text();
    ASSERT_NE(post()[psth::kExpFiles], 0);
    storr(post()[psth::kXAxis] + paw::kMin, post(), 0.0);
    storr(post()[psth::kXAxis] + paw::kMax, post(), 100.0);
    storr(post()[psth::kYAxis] + paw::kMin, post(), 0.0);
    storr(post()[psth::kYAxis] + paw::kMax, post(), 100.0);
    post()[post()[psth::kPlotRecord] + plw::kQuickExp] = 1;
    post()[post()[psth::kPlotRecord] + plw::kExpData] = 1;
  }

 private:
  PostgexpObserver saved_observer_ = nullptr;
  std::vector<std::filesystem::path> attached_;
  PltsizBlock saved_frame_;
  PltcomBlock saved_scaling_;
};

TEST_F(LayerFiles, TheInMemoryPlotRecordsABlockOfTheAppendedFileInWorldValues) {
  attach("in_memory.exp",
         "DATASET 1\nBLOCK X=C1; Y=C2; GOC=C3,MAW\n10 20\n30 40 D\n55 45 D\nBLOCKEND\n");
  pltsiz = PltsizBlock{1.0, 1.0, 5.0, 5.0};
  p3zini();
  p3zmak(post());
  ASSERT_FALSE(recorded.empty());
  const std::vector<Record>& block = recorded.back();
  ASSERT_EQ(block.size(), 3U);
  const double expected[3][3] = {{10, 20, -1}, {30, 40, 0}, {55, 45, 0}};
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(block[static_cast<std::size_t>(k)].x, expected[k][0], 1e-9) << k;
    EXPECT_NEAR(block[static_cast<std::size_t>(k)].y, expected[k][1], 1e-9) << k;
    EXPECT_EQ(block[static_cast<std::size_t>(k)].move, static_cast<i64>(expected[k][2])) << k;
  }
  // The frame and scaling of before come back.
  EXPECT_DOUBLE_EQ(pltsiz.left, 1.0);
  EXPECT_DOUBLE_EQ(pltsiz.width, 5.0);
}

// A clip polygon of more points than its buffer holds keeps the first 1450
// and the lines after CLIPEND are drawn as usual.
TEST_F(LayerFiles, AClipPolygonStopsAtItsBufferAndTheDrawingGoesOn) {
  std::string text = "DATASET 1\nCLIPDEFINE X=C1; Y=C2; 2\n";
  for (int k = 1; k <= 1600; ++k) text += concat({fmt_i(k, 5), " ", fmt_i(2 * k, 5), "\n"});
  text += "CLIPEND\n5 6\n7 8 D\n";
  attach("clip.exp", text);
  zarras.x[kVeridadePoints] = 0.0;
  p3zmak(post());
  EXPECT_DOUBLE_EQ(zarras.x[kVeridadePoints], 1450.0);
  EXPECT_DOUBLE_EQ(zarras.y[kVeridadePoints], 2900.0);
  ASSERT_GE(recorded.size(), 2U);
  const Record& draw = recorded.back().back();
  EXPECT_NEAR(draw.x, 7.0, 1e-9);
  EXPECT_NEAR(draw.y, 8.0, 1e-9);
  EXPECT_EQ(draw.move, 0);
}

// The arrows of the list drawn at once: their moves and draws reach the
// recorder in world values, the tip among them.
TEST_F(LayerFiles, ArrowsOfTheListAreDrawnThroughTheLayer) {
  i64 unit = 0, status = 0;
  seldef(kTestDevice, "SCREEN", unit, status);
  ASSERT_EQ(status, 0);
  bgnplt();
  pltsiz = PltsizBlock{2.0, 2.0, 10.0, 10.0};
  pltcom = PltcomBlock{};
  pltcom.x_range = 1.0;
  pltcom.y0 = 300.0;
  pltcom.y_range = 350.0;
  pstaar(1, 1, 4.0, 5.0, 9.0, 9.0, 0.0, 0.1, 5.0, 3.5, post());
  post_recorder.calls.clear();
  pstpar(0, post());
  EXPECT_FALSE(error_pending()) << fel2.message;
  i64 draws = 0;
  bool tip = false;
  for (const auto& call : recorded)
    for (const Record& r : call) {
      draws += r.move == 0 ? 1 : 0;
      tip = tip || (std::fabs(r.x - 0.7) < 1e-9 && std::fabs(r.y - 545.0) < 1e-9);
    }
  EXPECT_GE(draws, 5);
  EXPECT_TRUE(tip);
  EXPECT_FALSE(post_recorder.calls.empty());
}

}  // namespace
}  // namespace vn::testing
