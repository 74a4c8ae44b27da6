// An EXP file appended to a diagram and drawn by the plot page to
// PostScript, rendered by Ghostscript: its block curve, its plain line and
// its symbol are on the page where their world values lie, inside the
// frame, and nothing is drawn where the file has nothing.
#include <filesystem>
#include <fstream>

#include "common/test_helpers.hpp"
#include "post/diagram_picture.hpp"
#include "post/post_fixture.hpp"
#include "post/veridade.hpp"

namespace vn::testing {
namespace {

class ExpPicture : public PostTest {
 protected:
  void SetUp() override {
    PostTest::SetUp();
    lay_out();
    lpinit(post());
    for (i64 h : {psth::kXAxis, psth::kYAxis}) {
      const i64 a = post()[h];
      post()[a + paw::kScalingAuto] = 0;
      storr(a + paw::kMin, post(), 0.0);
      storr(a + paw::kMax, post(), 1.0);
    }
    dir_ = own_temp_path("vn_exp_picture");
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    rlsdev();
    std::filesystem::remove_all(dir_);
    PostTest::TearDown();
  }
  std::filesystem::path dir_;
};

TEST_F(ExpPicture, AppendedFileIsDrawnOnThePage) {
  const std::string exp = (dir_ / "points.exp").string();
  std::ofstream(exp) << "$ measured points\n"
                        "DATASET 1\n"
                        "BLOCK X=C1; Y=C2; GOC=C3,WDA\n"
                        "0.1 0.1 M\n0.3 0.3\n0.5 0.5\n0.7 0.7\n0.9 0.9\n"
                        "BLOCKEND\n"
                        "0.1 0.8\n0.9 0.8 D\n"
                        "0.5 0.2 MS2\n"
                        "DATASET 2\n"
                        "0.1 0.4\n0.9 0.4 D\n";
  std::string line = exp + " 0 1" + std::string(40, ' ');
  i64 pos = 0;
  {
    UnitCapture out(output_unit());
    pltexp(2, line, pos, post());
  }
  ASSERT_FALSE(error_pending()) << fel2.message;
  const i64 p = post()[psth::kPlotRecord];
  set_device_driver(5, gdpsp);
  const std::string page = (dir_ / "page.ps").string();
  post()[p + plw::kDevice] = 5;
  storc(kPostTextChars, post().at(p + plw::kPlotFile), page);
  post()[p + plw::kExpData] = 1;
  std::string texts[4] = {std::string(256, ' '), std::string(256, ' '), std::string(256, ' '),
                          std::string(256, ' ')};
  lplot(1, post(), kCurvePoints, xyzcmn.x, xyzcmn.y, xyzcmn.z, rova3(), rez(), store(), texts);
  ASSERT_FALSE(error_pending()) << fel2.message;

  Picture picture;
  ASSERT_TRUE(render(page, picture, picture_folder() / "exp_file.png"));
  picture.find_frame();
  ASSERT_GT(picture.right - picture.left, 100);
  for (double t : {0.15, 0.4, 0.6, 0.85}) {
    EXPECT_TRUE(picture.ink_near(t, t, 2)) << "block curve at " << t;
    EXPECT_TRUE(picture.ink_near(t, 0.8, 2)) << "plain line at " << t;
  }
  for (double t : {0.15, 0.6, 0.85}) EXPECT_FALSE(picture.ink_near(t, 0.4, 3)) << "dataset 2 is not selected, at " << t;
  EXPECT_TRUE(picture.ink_near(0.5, 0.2, 3)) << "symbol";
  EXPECT_FALSE(picture.ink_near(0.8, 0.2, 3));
}

// A spline through a point far beyond the axis range is drawn in steps of
// the page, not of the data's extent: the page is written at once and
// stays small, and the part of the curve inside the frame is there.
TEST_F(ExpPicture, ASplineThroughAFarPointStaysWithinThePage) {
  const std::string exp = (dir_ / "far.exp").string();
  std::ofstream(exp) << "$ one point far off the axis\n"
                        "DATASET 1\n"
                        "BLOCK X=C1; Y=C2; GOC=C3,WDB\n"
                        "0.1 0.5 M\n0.2 0.5\n0.3 0.5\n1E6 0.5\n0.5 0.5\n0.6 0.5\n"
                        "BLOCKEND\n";
  std::string line = exp + " 0 1" + std::string(40, ' ');
  i64 pos = 0;
  {
    UnitCapture out(output_unit());
    pltexp(2, line, pos, post());
  }
  ASSERT_FALSE(error_pending()) << fel2.message;
  const i64 p = post()[psth::kPlotRecord];
  set_device_driver(5, gdpsp);
  const std::string page = (dir_ / "far.ps").string();
  post()[p + plw::kDevice] = 5;
  storc(kPostTextChars, post().at(p + plw::kPlotFile), page);
  post()[p + plw::kExpData] = 1;
  std::string texts[4] = {std::string(256, ' '), std::string(256, ' '), std::string(256, ' '),
                          std::string(256, ' ')};
  lplot(1, post(), kCurvePoints, xyzcmn.x, xyzcmn.y, xyzcmn.z, rova3(), rez(), store(), texts);
  ASSERT_FALSE(error_pending()) << fel2.message;
  EXPECT_LT(std::filesystem::file_size(page), 2'000'000U);
  Picture picture;
  ASSERT_TRUE(render(page, picture, picture_folder() / "exp_far_point.png"));
  picture.find_frame();
  EXPECT_TRUE(picture.ink_near(0.15, 0.5, 3));
}

}  // namespace
}  // namespace vn::testing
