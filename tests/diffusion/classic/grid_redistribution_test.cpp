// A shrinking region redistributed by the grid update, on the one-region
// ALPHA run (101 points over 100 um, u(B) stepping from 0.1 to 0.3): with
// the remap its B profile is carried onto the moved points within the old
// range; without it (the switch, a flux correction factor other than 1, a
// region too small in its cell) every value stays at its point.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "diffusion/classic/grid_update.hpp"
#include "diffusion/classic/one_region_fixture.hpp"

namespace vn::testing {
namespace {

constexpr double kShift = 1.5e-6;  // the lower end moves in by this over the step
constexpr double kStep = 10.0;

class GridRedistribution : public OneRegionRun {
 protected:
  void SetUp() override {
    OneRegionRun::SetUp();
    if (HasFatalFailure()) return;
    define_equilibria();
    if (HasFatalFailure()) return;
    const std::vector<double> none;
    dcaleq(lts_, 0.0, none, iw(), p3(), ws2(), rez(), u_.data(), y_.data());
    ASSERT_EQ(fel1.code, 0) << message();
    set_real(mainrec::kFluxCorrection, 1.0);
    set_real(mainrec::kTimestep, kStep);
    RegionView(iw(), region_)[regrec::kLowerVelocity] = kShift / kStep;
    RegionView(iw(), region_)[regrec::kUpperVelocity] = 0.0;
  }
  void TearDown() override {
    vokgs.linear_grid_motion = 0;
    OneRegionRun::TearDown();
  }
  void update(Ws pw, Ws gw) {
    std::vector<double> wa(10000, 0.0), wb(1000, 0.0);
    dcgrdp(lts_, iw(), wa.data(), wb.data(), pw, gw, ws2());
  }
  // The grid moved with the lower end, whether remapped or not.
  void expect_moved_grid() {
    const std::vector<double> x = grid(lts_);
    ASSERT_EQ(x.size(), static_cast<std::size_t>(kRegionPoints));
    for (i64 p = 1; p <= kRegionPoints; ++p) {
      const double s = position(p);
      EXPECT_NEAR(x[static_cast<std::size_t>(p - 1)], s + kShift * (1.0 - s / kRegionWidth), 1e-18) << p;
    }
  }
  std::vector<double> u_ = std::vector<double>(4 * 2000, 0.0);
  std::vector<double> y_ = std::vector<double>(2000, 0.0);
};

// The ROVA-3 workspace comes before the REZ one: the remap's phase checks
// and conversions read the REZ workspace.
TEST_F(GridRedistribution, ShrinkingRegionIsRemapped) {
  const std::vector<double> before = profile(lts_);
  update(p3(), rez());
  ASSERT_EQ(fel1.code, 0) << message();
  expect_moved_grid();
  const std::vector<double> after = profile(lts_);
  EXPECT_NE(after, before);
  for (const double v : after) {
    EXPECT_GE(v, 0.1);
    EXPECT_LE(v, 0.3);
  }
  // The step, carried with the material, now lies below its old point.
  const std::size_t middle = (kRegionPoints - 1) / 2;
  EXPECT_GT(after[middle], before[middle]);
}

TEST_F(GridRedistribution, ProfilesStayWithoutTheRemap) {
  struct Case {
    const char* what;
    i64 switch_word;
    double factor;
    double cell_end;
  };
  for (const Case& c : {Case{"switch", 1, 1.0, kRegionWidth}, Case{"factor", 0, 0.5, kRegionWidth},
                        Case{"small region", 0, 1.0, kRegionWidth / 0.004}}) {
    SCOPED_TRACE(c.what);
    vokgs.linear_grid_motion = c.switch_word;
    set_real(mainrec::kFluxCorrection, c.factor);
    LinkView(iw(), links_[1])[linkrec::kPosition] = c.cell_end;
    std::vector<double> x(kRegionPoints);
    for (i64 p = 1; p <= kRegionPoints; ++p) x[static_cast<std::size_t>(p - 1)] = position(p);
    const i64 g = RegionView(iw(), region_)[regrec::kGrid];
    for (i64 p = 1; p <= kRegionPoints; ++p) storr(g + p, iw(), x[static_cast<std::size_t>(p - 1)]);
    const std::vector<double> before = profile(lts_);
    update(p3(), rez());
    ASSERT_EQ(fel1.code, 0) << message();
    expect_moved_grid();
    EXPECT_EQ(profile(lts_), before);
  }
}

}  // namespace
}  // namespace vn::testing
