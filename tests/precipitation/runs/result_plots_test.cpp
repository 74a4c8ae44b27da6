// The EXP plot files of a coarsening run, written from the getters'
// results, drawn at the vn prompt by DIRI's QUICK_EXPERIMENTAL_PLOT to
// PostScript and rendered by Ghostscript: ink where the files put their
// points, none far from them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "post/diagram_picture.hpp"
#include "precipitation/runs/lsw_run_fixture.hpp"
#include "precipitation/runs/precipitation_host_fixture.hpp"

namespace vn::testing {
namespace {

constexpr std::int64_t kRows = 10'000;

class ResultPlots : public LswRun {
 protected:
  void SetUp() override {
    // Beside the test program, before the run moves to its own folder.
    pictures_ = picture_folder();
    LswRun::SetUp();
    console_.start();
  }
  void TearDown() override {
    console_.finish();
    LswRun::TearDown();
  }
  static double& cell(std::vector<double>& table, std::int64_t row, std::int64_t column) {
    return table[static_cast<std::size_t>((column - 1) * kRows + row - 1)];
  }
  // Draws the file at the vn prompt and renders the page.
  void draw(const std::string& file, Picture& page) {
    const RunResult run = console_.run("GOTO_MODULE ROVA3\nDIRI\nSET_PLOT_FORMAT 5\nY\n\n\n"
                                       "QUICK_EXPERIMENTAL_PLOT " + file + " 1 1\n"
                                       "PLOT_DIAGRAM " + file + ".ps\nEXIT\n");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(run.out.find("*** ERROR"), std::string::npos) << run.out;
    ASSERT_TRUE(render(console_.folder() / (file + ".ps"), page, pictures_ / ("precipitation_" + file + ".png")))
        << run.out;
    page.find_frame();
    ASSERT_GT(page.right - page.left, 200);
  }

  ConsoleRunner console_;
  std::filesystem::path pictures_;
};

TEST_F(ResultPlots, MeanRadiusAndScaledDistributionOfACoarseningRun) {
  ASSERT_EQ(std::system("gs --version > /dev/null 2>&1"), 0) << "Ghostscript is missing";
  run_lsw();
  if (HasFatalFailure()) return;
  // The mean radius against time, from row 2 on.
  std::vector<double> times(400, 0.0), mean(400, 0.0);
  std::int64_t n = 0;
  std::int64_t nt = 0;
  ASSERT_EQ(::ftrmpr(beta_.data(), &bulk_, mean.data(), &n, len(beta_)), 0);
  ASSERT_EQ(::ftrtim2(beta_.data(), &bulk_, times.data(), &nt, len(beta_)), 0);
  ASSERT_EQ(n, nt);
  ASSERT_GT(n, 20);
  std::vector<double> table(static_cast<std::size_t>(20 * kRows), 0.0);
  for (std::int64_t k = 0; k < n; ++k) {
    cell(table, k + 2, 1) = times[static_cast<std::size_t>(k)];
    cell(table, k + 2, 2) = mean[static_cast<std::size_t>(k)];
  }
  std::int64_t ycols[] = {2};
  const std::string radius_file = (console_.folder() / "mpr.exp").string();
  expmat1(0, 71, radius_file, "MEAN RADIUS", n + 1, 1, ycols, 1, table.data());

  // The distribution over u at the last time, as a density per unit u.
  double t = times[static_cast<std::size_t>(n - 1)];
  std::vector<double> fractions(5000, 0.0), u(5000, 0.0);
  std::int64_t points = 5000;
  std::int64_t option = 1;
  ::ftrldn(beta_.data(), &bulk_, &t, fractions.data(), u.data(), &points, &option, len(beta_));
  ASSERT_GT(points, 10);
  double area = 0.0;
  std::vector<double> du(static_cast<std::size_t>(points));
  for (std::int64_t k = 0; k < points; ++k) {
    const std::size_t i = static_cast<std::size_t>(k);
    du[i] = 0.5 * ((k > 0 ? u[i - 1] : u[i]) - (k + 1 < points ? u[i + 1] : 0.0));
    area += fractions[i] * du[i];
  }
  std::vector<double> scaled(static_cast<std::size_t>(20 * kRows), 0.0);
  for (std::int64_t k = 0; k < points; ++k) {
    cell(scaled, k + 1, 9) = u[static_cast<std::size_t>(k)];
    cell(scaled, k + 1, 15) = fractions[static_cast<std::size_t>(k)] / area;
  }
  std::int64_t scaled_cols[] = {17};
  const std::string scaled_file = (console_.folder() / "psd.exp").string();
  expmat1(0, 71, scaled_file, "SCALED DISTRIBUTION", points, 9, scaled_cols, 1, scaled.data());

  // The time plot on logarithmic axes that DIRI widens to whole decades.
  Picture page;
  draw("mpr.exp", page);
  if (HasFatalFailure()) return;
  page.x0 = std::floor(std::log10(0.001));
  page.x1 = std::ceil(std::log10(times[static_cast<std::size_t>(n - 1)]));
  page.y0 = std::floor(std::log10(mean[0]));
  page.y1 = std::ceil(std::log10(mean[static_cast<std::size_t>(n - 1)]));
  for (const std::int64_t k : {n / 2, 3 * n / 4, n - 1}) {
    const double x = std::log10(times[static_cast<std::size_t>(k)]);
    const double y = std::log10(mean[static_cast<std::size_t>(k)]);
    if (x < page.x0) continue;
    EXPECT_TRUE(page.ink_near(x, y, 2)) << "t = " << times[static_cast<std::size_t>(k)];
    EXPECT_FALSE(page.ink_near(x, y + 0.3, 2)) << "t = " << times[static_cast<std::size_t>(k)];
  }
  EXPECT_FALSE(page.ink_near(0.5 * (page.x0 + page.x1), page.y1 - 0.2, 3));

  // The distribution and the reference curve on 0 .. 1.6 of u; DIRI
  // widens p(u) to whole ticks of 0.4 (2.2 or more: 2.4).
  Picture curves;
  draw("psd.exp", curves);
  if (HasFatalFailure()) return;
  curves.x0 = 0.0, curves.x1 = 1.6, curves.y0 = 0.0, curves.y1 = 2.4;
  std::int64_t top = 0;
  for (std::int64_t k = 0; k < points; ++k) {
    if (cell(scaled, k + 1, 15) > cell(scaled, top + 1, 15)) top = k;
  }
  ASSERT_LT(cell(scaled, top + 1, 15), 2.4);
  EXPECT_TRUE(curves.ink_near(cell(scaled, top + 1, 9), cell(scaled, top + 1, 15), 2));
  // The reference curve is dashed: ink along a short stretch of it.
  for (const double r : {0.6, 0.9}) {
    bool inked = false;
    for (int k = 0; k < 5; ++k) inked = inked || curves.ink_near(r + 0.01 * k, lsw(r + 0.01 * k), 1);
    EXPECT_TRUE(inked) << r;
  }
  for (const auto& [x, y] : {std::pair{0.3, 1.5}, {1.45, 1.5}, {0.6, 2.0}})
    EXPECT_FALSE(curves.ink_near(x, y, 3)) << x << ", " << y;
}

}  // namespace
}  // namespace vn::testing
