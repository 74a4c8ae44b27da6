// GENERATE_CONTOUR_DATA and DUMP_CONTOUR_DATA over the ideal ternary
// ALPHA (A,B,C)1 at 1000 K: GM over X(B) and X(C), whose contours follow
// RT(x ln x + y ln y + z ln z) computed here; the grid points beyond the
// composition triangle, the dump's layout, manual levels, and grids and
// level lists at their limits.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/rova3_line_double.hpp"
#include "common/unit_capture.hpp"
#include "diffusion/classic/classic_run_session.hpp"
#include "diffusion/data/rova3_lines.hpp"
#include "diffusion/post/contour_data.hpp"
#include "diffusion/post/post.hpp"
#include "post/post_records.hpp"

namespace vn::testing {
namespace {

constexpr double kT = 1000.0;
constexpr double kR = 8.31451;

// GM of the ideal solution at X(B) = x, X(C) = y.
double ideal_gm(double x, double y) {
  double s = 0.0;
  for (const double v : {x, y, 1.0 - x - y})
    if (v > 0.0) s += v * std::log(v);
  return kR * kT * s;
}

// A contour EXP file: the levels and, per level, its points.
struct ContourFile {
  std::vector<std::string> lines;
  std::vector<double> levels;
  std::vector<std::vector<std::pair<double, double>>> points;
};
ContourFile read_contours(const std::string& file) {
  ContourFile f;
  std::ifstream in(file);
  for (std::string l; std::getline(in, l);) {
    f.lines.push_back(l);
    if (l.starts_with(" $ Contour curve number ")) {
      f.levels.push_back(std::stod(l.substr(l.find('=') + 1)));
      f.points.emplace_back();
    } else if ((l.ends_with(" MWA ") || l.ends_with(" DWA ")) && !f.points.empty()) {
      std::istringstream s(l);
      double x = 0.0, y = 0.0;
      s >> x >> y;
      f.points.back().push_back({x, y});
    }
  }
  return f;
}

class ContourData : public ClassicRunSession {
 protected:
  static constexpr i64 kOut = 3482;

  void SetUp() override {
    qequic_runs_lines() = true;
    ClassicRunSession::SetUp();
    if (HasFatalFailure()) return;
    const std::string tdb = (folder_ / "abc.tdb").string();
    std::ofstream(tdb) << " ELEMENT /-   ELECTRON_GAS  0.0 0.0 0.0 !\n"
                          " ELEMENT VA   VACUUM        0.0 0.0 0.0 !\n"
                          " ELEMENT A    FCC_A1        10.0 0.0 0.0 !\n"
                          " ELEMENT B    FCC_A1        20.0 0.0 0.0 !\n"
                          " ELEMENT C    FCC_A1        30.0 0.0 0.0 !\n"
                          " TYPE_DEFINITION % SEQ * !\n"
                          " PHASE ALPHA % 1 1 !\n"
                          " CONSTITUENT ALPHA :A,B,C : !\n"
                          " PARAMETER G(ALPHA,A;0) 298.15 0; 6000 N !\n"
                          " PARAMETER G(ALPHA,B;0) 298.15 0; 6000 N !\n"
                          " PARAMETER G(ALPHA,C;0) 298.15 0; 6000 N !\n";
    read_system(tdb, "A B C");
    if (HasFatalFailure()) return;
    ASSERT_TRUE(run_rova3_line("SET_CONDITION T=1000 P=1E5 N=1 X(B)=0.2 X(C)=0.2;!", p3(), ws2(), rez()))
        << message();
    saved_output_ = output_unit();
    capture_ = std::make_unique<UnitCapture>(kOut);
    set_output_unit(kOut);
    reset_post_processor_console();
    vokfil.store_file = fixed_width("NONE", 256);
    diri_.assign(40'000, 0);
    std::string line = fixed_width("TIMESTEP", 256);
    std::vector<i64> scratch(1000, 0);
    i64 next = 0;
    cvokps(line, Ws(scratch.data()), diri(), p3(), iw(), rez(), Ws(), 0, Ws(), Ws(), next);
    ASSERT_EQ(fel1.code, 0) << message();
    gcd1 = {};
    gcd2 = {};
    gcd3 = {};
  }
  void TearDown() override {
    set_output_unit(saved_output_);
    capture_.reset();
    reset_post_processor_console();
    gcd1 = {};
    gcd2 = {};
    gcd3 = {};
    ClassicRunSession::TearDown();
    qequic_runs_lines() = false;
  }
  Ws diri() { return Ws(diri_.data()); }
  std::string out() { return capture_->text(); }
  std::string path(const std::string& name) { return (folder_ / name).string(); }
  // GENERATE_CONTOUR_DATA with its answers on the line, further ones typed.
  void generate(const std::string& answers, const std::string& typed = "") {
    UnitInput in(sgteio.input(), typed);
    std::string line = fixed_width(answers, 256);
    i64 pos = 0;
    pstgcd(line, pos, diri(), iw(), rez(), p3());
  }

  std::vector<i64> diri_;
  i64 saved_output_ = 0;
  std::unique_ptr<UnitCapture> capture_;
};

// A temperature axis takes its values as they are: GM over T and X(C)
// at X(B) = 0.2 is computed at every grid point, and the title names no
// temperature. A grid where no point can be computed (all beyond the
// composition triangle) is refused.
TEST_F(ContourData, ATemperatureAxisIsComputedAndAGridWithoutValuesRefused) {
  const std::string file = path("t.exp");
  generate(file + " 5 T 800 1200 X(C) 0.1 0.5 GM 1 Y 3 N N");
  ASSERT_EQ(fel1.code, 0) << message() << out();
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 5; ++j) {
      const double t = 800.0 + 100.0 * i, y = 0.1 + 0.1 * j;
      const double gm = ideal_gm(0.2, y) * t / kT;
      EXPECT_NEAR(gcd4.at(i + 1, j + 1), gm, 1e-6 * std::fabs(gm)) << i << " " << j;
    }
  const ContourFile f = read_contours(file);
  ASSERT_EQ(f.levels.size(), 3U) << out();
  // Each grid point has its own temperature: the title names none.
  EXPECT_EQ(f.lines[8], " TITLE GM");
  for (const double level : f.levels) {
    EXPECT_LT(level, 0.0);
    EXPECT_GT(level, -1e5);
  }
  generate(path("none.exp") + " N 5 X(B) 0.6 0.9 X(C) 0.6 0.9 GM 1 Y 3 N N");
  EXPECT_EQ(message(), "NO Z VALUE COULD BE COMPUTED");
  EXPECT_EQ(gcd2.z_present, 0);
  reserr();
}

TEST_F(ContourData, AutomaticLevelsFollowTheIdealSolutionAndTheDumpHoldsTheGrid) {
  const std::string file = path("gm.exp");
  generate(file + " 11 X(B) 0 1 X(C) 0 1 GM 1 Y 5 N N");
  ASSERT_EQ(fel1.code, 0) << message() << out();
  EXPECT_EQ(gcd2.z_present, 1);

  // The grid's range by hand, with the points moved off the triangle's
  // edges as the command moves them.
  double zmin = 1e37, zmax = -1e37;
  for (int i = 0; i <= 10; ++i)
    for (int j = 0; j <= 10; ++j) {
      double x = 0.1 * i, y = 0.1 * j;
      if (x <= 1e-36) x += 1e-10;
      if (y <= 1e-36) y += 1e-10;
      if (x >= 1.0) x -= 1e-10;
      if (y >= 1.0) y -= 1e-10;
      if (x + y >= 1.0) {
        if (x > 2e-10) x -= 1e-10;
        if (y > 2e-10) y -= 1e-10;
      }
      if (x + y >= 1.004) {
        EXPECT_EQ(gcd4.at(i + 1, j + 1), -1e-37) << i << " " << j;
        continue;
      }
      EXPECT_NEAR(gcd4.at(i + 1, j + 1), ideal_gm(x, y), 1e-6 * kR * kT) << i << " " << j;
      zmin = std::min(zmin, ideal_gm(x, y));
      zmax = std::max(zmax, ideal_gm(x, y));
    }

  const ContourFile f = read_contours(file);
  ASSERT_EQ(f.levels.size(), 5U) << out();
  EXPECT_EQ(f.lines[3], " PROLOGUE 1");
  EXPECT_EQ(f.lines[8], " TITLE GM at    1000.00K ");
  std::size_t checked = 0;
  for (std::size_t k = 0; k < 5; ++k) {
    const double level = zmin + static_cast<double>(k + 1) * (zmax - zmin) / 6.0;
    EXPECT_NEAR(f.levels[k], level, 1e-5 * std::fabs(level));
    EXPECT_FALSE(f.points[k].empty()) << k;
    for (const auto& [x, y] : f.points[k]) {
      // No line crosses into the points without value.
      EXPECT_LE(x + y, 1.0 + 1e-4) << x << " " << y;
      if (x < 0.1 || y < 0.1 || 1.0 - x - y < 0.1) continue;
      EXPECT_NEAR(ideal_gm(x, y), level, 0.02 * (zmax - zmin)) << x << " " << y;
      ++checked;
    }
  }
  EXPECT_GT(checked, 20U);

  // The dump: per row of 11 values three lines of three and one of two.
  const std::string dump = path("gm.dmp");
  std::string line = fixed_width(dump, 256);
  i64 pos = 0;
  pstdcd(line, pos);
  ASSERT_EQ(fel1.code, 0) << message();
  std::ifstream in(dump);
  std::vector<std::string> rows;
  for (std::string l; std::getline(in, l);) rows.push_back(l);
  ASSERT_EQ(rows.size(), 44U);
  const auto groups = [](const std::string& l) {
    std::size_t n = 0;
    for (std::size_t at = l.find(" | "); at != std::string::npos; at = l.find(" | ", at + 1)) ++n;
    return n;
  };
  for (std::size_t r = 0; r < rows.size(); ++r) EXPECT_EQ(groups(rows[r]), r % 4 == 3 ? 2U : 3U) << r;
  EXPECT_EQ(rows[0].substr(0, 9), "   1   1 ");
  EXPECT_EQ(rows[3].substr(0, 9), "   1  10 ");
  std::istringstream first(rows[0]);
  int i = 0, j = 0;
  double z = 0.0;
  first >> i >> j >> z;
  EXPECT_NEAR(z, gcd4.at(1, 1), 1e-5);
}

// Manual levels over the same Z data: an empty first answer leaves the
// file with its header lines only; more than the 100 levels held are not
// asked; out-of-range values are refused and asked again.
TEST_F(ContourData, ManualLevels) {
  const std::string file = path("gm.exp");
  generate(file + " 11 X(B) 0 1 X(C) 0 1 GM 1 Y 5 N N");
  ASSERT_EQ(fel1.code, 0) << message();

  const std::string bare = path("bare.exp");
  generate(bare + " Y N", "\n");
  ASSERT_EQ(fel1.code, 0) << message();
  const ContourFile header = read_contours(bare);
  EXPECT_TRUE(header.levels.empty());
  EXPECT_NE(std::find(header.lines.begin(), header.lines.end(), " DATASET 1 "), header.lines.end());
  EXPECT_NE(out().find("   Calculated Zmin= "), std::string::npos);

  const double lo = ideal_gm(0.3, 0.3), hi = ideal_gm(0.1, 0.1);
  std::string typed = "1.0\n";  // above Zmax: asked again
  for (int k = 0; k < 101; ++k) typed += fmt_g(lo + (hi - lo) * k / 101.0, 16, 8) + "\n";
  const std::string many = path("many.exp");
  generate(many + " Y N", typed);
  ASSERT_EQ(fel1.code, 0) << message();
  EXPECT_NE(out().find(" Illegal value > Zmax"), std::string::npos);
  EXPECT_EQ(read_contours(many).levels.size(), 100U);

  // A count of automatic levels above 100.
  generate(path("over.exp") + " Y Y 101");
  EXPECT_NE(out().find(" ERROR: Value out of range 0 < N < 101"), std::string::npos) << out();
}

// 201 grid points are held whole: over X(B) and X(C) from 10 down to 0.3
// only the last few points of each axis lie in the triangle, and the
// last of all is computed. 202 is out of range; nothing to dump before a
// grid.
TEST_F(ContourData, GridsAtTheLimitAndTheRefusals) {
  std::string line = fixed_width(path("none.dmp"), 256);
  i64 pos = 0;
  pstdcd(line, pos);
  EXPECT_EQ(fel1.code, 100);
  EXPECT_EQ(message(), "NO DATA TO DUMP !");
  reserr();

  generate(path("wide.exp") + " 201 X(B) 10 0.3 X(C) 10 0.3 GM 1 Y 1 N N");
  ASSERT_EQ(fel1.code, 0) << message();
  EXPECT_NEAR(gcd4.at(201, 201), ideal_gm(0.3, 0.3), 1e-6 * kR * kT);
  EXPECT_EQ(gcd4.at(1, 201), -1e-37);
  EXPECT_EQ(gcd4.at(201, 1), -1e-37);

  generate(path("wider.exp") + " N 202");
  EXPECT_NE(out().find(" ERROR: Value out of range 4 < N < 202"), std::string::npos) << out();
  generate(path("other.exp") + " N 11 X(B) 0 1 X(C) 0 1 GM 7");
  EXPECT_NE(out().find(" ERROR: Creat that equilibrium in ROVA-3 first !"), std::string::npos) << out();
}

}  // namespace
}  // namespace vn::testing
