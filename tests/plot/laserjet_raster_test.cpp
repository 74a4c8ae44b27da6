// The LaserJet II raster driver: the bitmap, its lines and the PCL page.
#include <string>

#include "driver_fixture.hpp"

namespace vn::testing {
namespace {

const std::string kEsc = "\x1b";

class RasterTest : public StreamDriverTest {
 protected:
  // The bytes of a row as the release sends them, its words given.
  static std::string row(const std::vector<unsigned> & words) {
    std::string r = kEsc + "*b" + std::to_string(2 * words.size() + 2) + "W" + std::string(2, '\0');
    for (unsigned w : words) {
      r += static_cast<char>(w >> 8);
      r += static_cast<char>(w & 0xff);
    }
    return r;
  }
  static std::string trailer() { return kEsc + "*rB" + "\f" + kEsc + "E"; }
  int dots() const {
    int n = 0;
    for (const auto& r : laserjet_bitmap())
      for (auto w : r) n += __builtin_popcount(w);
    return n;
  }
};

TEST_F(RasterTest, EmptyPage) {
  start(gdhpj);
  EXPECT_EQ(out_.text(), kEsc + "E" + kEsc + "*t100R" + kEsc + "*r0A");
  op(6);
  std::string expected;
  for (int r = 0; r < 705; ++r) expected += row({});
  EXPECT_EQ(drawn(), expected + trailer());
}

TEST_F(RasterTest, LinesIntoTheBitmap) {
  start(gdhpj);
  // 0 to 1 cm along x: 28 dots, rows 0 to 27, dot 0 of each.
  op(3, 0, 0);
  op(4, 1, 0);
  EXPECT_EQ(dots(), 28);
  for (int r = 0; r <= 27; ++r) EXPECT_EQ(laserjet_bitmap()[r][0], 0x8000u) << r;
  // A draw to the current point sets one dot; a diagonal sets one per row.
  op(3, 10, 10);
  op(4, 10, 10);
  EXPECT_EQ(dots(), 29);
  op(3, 5, 5);
  op(4, 6, 6);
  EXPECT_EQ(dots(), 29 + 28);
  for (int k = 0; k <= 27; ++k) {
    const int x = 135 + k, y = 135 + k;
    EXPECT_NE(laserjet_bitmap()[x][y / 16] & (0x8000u >> (y % 16)), 0u) << k;
  }
  // Dots beyond the bitmap are dropped.
  // Dots beyond the bitmap are dropped: of the dots 702 to 743 of row 540
  // only those up to 719 are set.
  op(3, 20, 26);
  op(4, 20, 27.5);
  EXPECT_EQ(dots(), 29 + 28 + 18);
  // A new page keeps the dots; the release sends them.
  op(2);
  op(5);
  drawn();
  op(6);
  const std::string page = drawn();
  EXPECT_EQ(page.substr(0, row({0x8000}).size()), row({0x8000}));
  EXPECT_EQ(page.substr(page.size() - trailer().size()), trailer());
}

TEST_F(RasterTest, Characteristics) {
  const std::vector<std::pair<PlotDriver, std::vector<double>>> cases = {
      {gdhpj, {101, 26, 18, 27, 27, 1, 19, 1}}, {gdhpjl, {101, 17, 17, 40, 40, 1, 19, 1}}};
  for (const auto& [entry, expected] : cases) {
    double a1[8] = {}, a2[2] = {};
    entry(7, a1, a2);
    for (int k = 0; k < 8; ++k) EXPECT_EQ(a1[k], expected[static_cast<std::size_t>(k)]) << k;
  }
}

}  // namespace
}  // namespace vn::testing
