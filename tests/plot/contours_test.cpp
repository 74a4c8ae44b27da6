// Contour tracing over a value grid, drawn or written as move and draw lines.
#include <algorithm>
#include <fstream>

#include "drawing_fixture.hpp"

namespace vn::testing {
namespace {

class ContourTest : public DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    // World 0..4 on both axes over a 4 cm frame at the origin.
    pltsiz = PltsizBlock{0, 0, 4, 4};
    pltcom = PltcomBlock{};
    pltcom.x_range = 4;
    pltcom.y_range = 4;
  }
  // Z(i, j) = i + j - 2 on a 5 by 5 grid.
  static std::vector<double> plane() {
    std::vector<double> z(25);
    for (int j = 1; j <= 5; ++j)
      for (int i = 1; i <= 5; ++i) z[static_cast<std::size_t>((i - 1) + (j - 1) * 5)] = i + j - 2;
    return z;
  }
  void contours(const std::vector<double>& z, std::vector<double> levels, i64 unit = 0) {
    std::vector<i64> mark(25);
    contor(z.data(), 5, mark.data(), 5, 5, 0, 4, 0, 4, static_cast<i64>(levels.size()), levels.data(), unit);
  }
  // Contours as polylines: a move starts a new one.
  static std::vector<std::vector<std::pair<double, double>>> polylines() {
    std::vector<std::vector<std::pair<double, double>>> lines;
    for (const auto& c : recorder.calls) {
      if (c.operation == 3) lines.push_back({{c.a1_1, c.a2_1}});
      if (c.operation == 4 && !lines.empty()) lines.back().push_back({c.a1_1, c.a2_1});
    }
    recorder.calls.clear();
    return lines;
  }
};

TEST_F(ContourTest, EachLevelOfAPlaneIsOneOpenContour) {
  const auto z = plane();
  for (double level = 0.5; level < 8; level += 1.0) {
    contours(z, {level});
    const auto lines = polylines();
    ASSERT_EQ(lines.size(), 1u) << level;
    // On the line x + y = level, from border to border.
    for (const auto& [x, y] : lines[0]) EXPECT_NEAR(x + y, level, 1e-12) << level;
    const auto& a = lines[0].front();
    const auto& b = lines[0].back();
    EXPECT_NEAR(std::fabs(a.first - b.first), level < 4 ? level : 8 - level, 1e-12) << level;
  }
  contours(z, {0.5});
  const auto first = polylines();
  ASSERT_EQ(first[0].size(), 2u);
  EXPECT_NEAR(first[0][0].first, 0.5, 1e-12);
  EXPECT_NEAR(first[0][0].second, 0, 1e-12);
  EXPECT_NEAR(first[0][1].first, 0, 1e-12);
  EXPECT_NEAR(first[0][1].second, 0.5, 1e-12);
  // Levels outside the values draw nothing; so does no level at all.
  contours(z, {9, -1});
  contours(z, {});
  EXPECT_TRUE(polylines().empty());
}

TEST_F(ContourTest, ClosedContourOfAPeakIsDrawnOnce) {
  // A ridge of two points, (3, 2) on the second ring and the centre (3, 3).
  std::vector<double> z(25, 0.0);
  z[static_cast<std::size_t>(2 + 1 * 5)] = 3;
  z[static_cast<std::size_t>(2 + 2 * 5)] = 4;
  contours(z, {1});
  const auto lines = polylines();
  ASSERT_EQ(lines.size(), 1u);
  // Six crossings round the ridge, then back to the first.
  ASSERT_EQ(lines[0].size(), 7u);
  EXPECT_NEAR(lines[0].front().first, lines[0].back().first, 1e-12);
  EXPECT_NEAR(lines[0].front().second, lines[0].back().second, 1e-12);
  // Each crossing lies 2/3 of the way from the point of value 3, or 3/4
  // from the centre, towards its neighbour of value 0.
  for (const auto& [x, y] : lines[0]) {
    const double from_ridge = std::fabs(x - 2) < 1e-12 ? std::min(std::fabs(y - 1), std::fabs(y - 2)) : std::fabs(x - 2);
    EXPECT_TRUE(std::fabs(from_ridge - 2.0 / 3.0) < 1e-12 || std::fabs(from_ridge - 0.75) < 1e-12) << x << " " << y;
  }
  // A peak whose contour crosses only segments between rings is not found.
  std::vector<double> peak(25, 0.0);
  peak[12] = 4;
  contours(peak, {1});
  EXPECT_TRUE(polylines().empty());
}

TEST_F(ContourTest, NoValuePointBreaksTheContourBesideIt) {
  auto z = plane();
  EXPECT_TRUE(srnone(kNoGridValue));
  EXPECT_FALSE(srnone(0.0));
  EXPECT_FALSE(srnone(-2e-37));
  // Level 4.5 runs along the diagonal i + j = 6.5; without a value at
  // (3, 3) the contour stops next to it, and its other part starts anew.
  z[static_cast<std::size_t>(2 + 2 * 5)] = kNoGridValue;
  contours(z, {4.5});
  const auto lines = polylines();
  std::size_t points = 0;
  for (const auto& l : lines) points += l.size();
  contours(plane(), {4.5});
  std::size_t whole = 0;
  for (const auto& l : polylines()) whole += l.size();
  EXPECT_LT(points, whole);
}

TEST_F(ContourTest, PointsWrittenAsMoveAndDrawLines) {
  const std::string file = path("contour.exp");
  ASSERT_TRUE(unit_open(77, file, UnitAccess::write));
  auto z = plane();
  contours(z, {2.5}, 77);
  unit_close(77);
  EXPECT_TRUE(recorder.calls.empty());
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], "    2.50000    0.00000 MWA ");
  EXPECT_EQ(lines[1], "    2.00000    0.50000 DWA ");
  EXPECT_EQ(lines[5], "    0.00000    2.50000 DWA ");
}

}  // namespace
}  // namespace vn::testing
