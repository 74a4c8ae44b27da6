// The grid types of ENTER_GRID_COORDINATES at the diffusion monitor: the
// points each type makes, compared with the spacing worked out by hand,
// and the refusals of types and parameters that cannot make a grid.
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "diffusion/console/monitor_session.hpp"
#include "zuvo/equilibrium/symbols.hpp"

namespace vn::testing {
namespace {

class GridTypes : public MonitorSession {
 protected:
  // The grid of region R after one ENTER_GRID_COORDINATES with the words
  // behind "ENTER_GRID_COORDINATES R".
  std::vector<double> grid(const std::string& words) {
    enter_region();
    EXPECT_EQ(command("ENTER_GRID_COORDINATES R " + words), 0) << words << ": " << message();
    return x_of(current());
  }
  // The error code and message of a refused grid entry.
  std::pair<i64, std::string> refusal(const std::string& words) {
    enter_region();
    const i64 code = command("ENTER_GRID_COORDINATES R " + words);
    std::pair<i64, std::string> out = {code, message()};
    reserr();
    return out;
  }
  void enter_region() {
    if (!region_entered_) commands({"ENTER_REGION R"});
    region_entered_ = true;
  }
  std::string data_file(const std::string& name, const std::string& text) {
    const std::string path = (folder_ / name).string();
    std::ofstream(path) << text;
    return path;
  }

 private:
  bool region_entered_ = false;
};

void expect_points(const std::vector<double>& got, const std::vector<double>& want,
                   const std::string& what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_NEAR(got[i], want[i], 1e-12 * std::max(1.0, std::abs(want[i]))) << what << " point " << i + 1;
  }
}

TEST_F(GridTypes, EachTypeSpacesItsPoints) {
  struct Case {
    const char* words;
    std::vector<double> want;
  };
  const Case cases[] = {
      {"1E-6 LINEAR 3", {0.0, 5e-7, 1e-6}},
      // Each interval twice the one before: 1, 2, 4 over a width of 7.
      {"7 GEOMETRIC 4 2", {0.0, 1.0, 3.0, 7.0}},
      // The middle point halfway, each half geometric with R = 2:
      // intervals 1/6, 2/6 below it and 1/6, 2/6 above it.
      {"1 DOUBLE_GEOMETRIC 5 2 2", {0.0, 1.0 / 6.0, 0.5, 0.5 + 1.0 / 6.0, 1.0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words);
    expect_points(grid(c.words), c.want, c.words);
  }
}

TEST_F(GridTypes, SubRegionsFollowOneIntervalApart) {
  const std::vector<double> x = grid("2E-6 SUB_REGION 1E-6 11 LINEAR 2E-6 10 LINEAR");
  ASSERT_EQ(x.size(), 21u);
  for (std::size_t i = 0; i <= 10; ++i) EXPECT_NEAR(x[i], 1e-7 * static_cast<double>(i), 1e-18);
  // The second sub-region starts one interval of the first beyond its end.
  EXPECT_NEAR(x[11], 1.1e-6, 1e-18);
  EXPECT_NEAR(x[20], 2e-6, 1e-18);
  EXPECT_NEAR(x[12] - x[11], 0.9e-6 / 9.0, 1e-18);
}

TEST_F(GridTypes, FunctionRunsOverEvenPointsAcrossTheRegion) {
  // X at 0, 0.25, 0.5, 0.75, 1 of the width 1.
  expect_points(grid("1 FUNCTION 5 X*X;"), {0.0, 0.0625, 0.25, 0.5625, 1.0}, "X*X");
  const auto [code, text] = refusal("1 FUNCTION 5 1-X;");
  EXPECT_EQ(code, 1722);
  EXPECT_EQ(text, "NOT IN INCREASING ORDER");
}

TEST_F(GridTypes, AutoMakesEvenPointsAndFlagsTheRegion) {
  const std::vector<double> x = grid("1E-6 AUTO");
  ASSERT_EQ(x.size(), 256u);
  EXPECT_DOUBLE_EQ(x.front(), 0.0);
  EXPECT_DOUBLE_EQ(x.back(), 1e-6);
  EXPECT_NEAR(x[1], 1e-6 / 255.0, 1e-20);
  EXPECT_EQ(iw()[region_of(current()) + 13], 1);
}

TEST_F(GridTypes, PointsFromAFileLieBetweenTheLimits) {
  const std::string file = data_file("inner.dat", "2.5E-7\n5E-7\n7.5E-7\n");
  expect_points(grid("1E-6 READ_POINT_BY_POINT 5 " + file), {0.0, 2.5e-7, 5e-7, 7.5e-7, 1e-6},
                "inner points");
  const std::string short_file = data_file("short.dat", "5E-7\n");
  const auto [code, text] = refusal("1E-6 READ_POINT_BY_POINT 5 " + short_file);
  EXPECT_EQ(code, 1999);
  EXPECT_EQ(text, " NOT ENOUGH VALUES");
  const std::string falling = data_file("falling.dat", "5E-7\n2.5E-7\n7.5E-7\n");
  const auto [code2, text2] = refusal("1E-6 READ_POINT_BY_POINT 5 " + falling);
  EXPECT_EQ(code2, 1722);
  EXPECT_EQ(text2, "NOT IN INCREASING ORDER");
}

TEST_F(GridTypes, RefusedTypesAndParameters) {
  struct Case {
    const char* words;
    i64 code;
    const char* text;
  };
  const Case cases[] = {
      {"1 GEOMETRIC 4 1", 1723, "NOT APPLICABLE"},
      {"1 GEOMETRIC 4 -2", 1723, "NOT APPLICABLE"},
      {"1 DOUBLE_GEOMETRIC 5 1 2", 1723, "NOT APPLICABLE R"},
      {"1 SUB_LINEAR 5", 1723, "NOT APPLICABLE"},
      {"1 LINEAR 2", 1723, "NUMBER OF PONTS LESS THAN 3"},
      {"1 SUB_REGION 2 11 LINEAR", 1723, "ILLEGAL VALUE"},
      {"1 SUB_REGION 0.5 11 FUNCTION", 1722, "NOT ALLOWED IN SUB-REGION"},
      {"1 CURVED 5", 1722, "NO SUCH TYPE OF GRID"},
  };
  for (const Case& c : cases) {
    const auto [code, text] = refusal(c.words);
    EXPECT_EQ(code, c.code) << c.words;
    EXPECT_EQ(text, c.text) << c.words;
  }
}

TEST_F(GridTypes, WidthMayNameARova3Constant) {
  enter_region();  // the monitor's start-up comes first
  qcrcon("WID", 2e-6, p3());
  ASSERT_EQ(fel1.code, 0) << message();
  expect_points(grid("WID LINEAR 3"), {0.0, 1e-6, 2e-6}, "WID");
  const auto [code, text] = refusal("*W LINEAR 3");
  EXPECT_EQ(code, 1234);
  EXPECT_EQ(text, "NOT AV VARIABLE");
  const auto [code2, text2] = refusal("NOSUCH LINEAR 3");
  EXPECT_EQ(code2, 1234);
  EXPECT_EQ(text2, "no such variable/constant");
}

}  // namespace
}  // namespace vn::testing
