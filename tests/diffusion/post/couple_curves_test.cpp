// Curves of the couple run of planar parabolic growth read back from its
// store file: the interface position against time follows k sqrt(t) with
// k solved here from the flux balance, every stored tie-line at ALPHA is
// the closed-form tie-line of the couple, and a history at a distance the
// interface passes changes region with a pair of points; the flux at a
// region's first point is the stored boundary flux, and weight percent is
// the mass fraction times 100.
#include <unistd.h>

#include <cmath>
#include <filesystem>

#include "common/rova3_line_double.hpp"
#include "common/unit_capture.hpp"
#include "diffusion/classic/parabolic_growth_fixture.hpp"
#include "diffusion/post/plot_condition.hpp"
#include "diffusion/post/post.hpp"
#include "post/diffusion_outside_services.hpp"
#include "post/post_records.hpp"

namespace vn::testing {
namespace {

class CoupleCurves : public ParabolicGrowth {
 protected:
  static constexpr i64 kOut = 3483;

  void SetUp() override {
    qequic_runs_lines() = true;
    ParabolicGrowth::SetUp();
    if (HasFatalFailure()) return;
    char pattern[] = "/tmp/vn-couple-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
    storc(256, iw().at(main() + mainrec::kStoreFileName), fixed_width(dir_ + "/couple.VOK", 256));
    word(mainrec::kStoreFileState) = 0;
    set_real(mainrec::kEndTime, kEnd);
    set_real(mainrec::kMaxTimestep, 400.0);
    word(mainrec::kQuiet) = 1;
    ASSERT_EQ(simulate(), 1);
    ASSERT_EQ(fel1.code, 0) << message();
    saved_output_ = output_unit();
    capture_ = std::make_unique<UnitCapture>(kOut);
    set_output_unit(kOut);
    reset_post_processor_console();
    diri_.assign(40'000, 0);
    command("TIMESTEP");
  }
  void TearDown() override {
    if (capture_) set_output_unit(saved_output_);
    capture_.reset();
    reset_post_processor_console();
    std::filesystem::remove_all(dir_);
    ParabolicGrowth::TearDown();
    qequic_runs_lines() = false;
  }
  Ws diri() { return Ws(diri_.data()); }
  void command(const std::string& text) {
    std::string l = fixed_width(text, 256);
    i64 next = 0;
    std::vector<i64> scratch(1000, 0);
    cvokps(l, Ws(scratch.data()), diri(), p3(), iw(), rez(), Ws(), 0, Ws(), Ws(), next);
    EXPECT_EQ(fel1.code, 0) << text << ": " << message();
  }
  // The collected curves of the current axes and condition.
  void collect() {
    i64 mode = 1, unit = output_unit(), valid = 0;
    pstlcp(diri(), iw(), rez(), p3(), Ws(), mode, unit, valid);
    ASSERT_EQ(fel1.code, 0) << message();
    ASSERT_EQ(valid, 1);
  }

  static constexpr double kEnd = 14000.0;
  std::string dir_;
  std::vector<i64> diri_;
  i64 saved_output_ = 0;
  std::unique_ptr<UnitCapture> capture_;
};

TEST_F(CoupleCurves, InterfacePositionAndTieLinesFollowTheClosedForms) {
  const TieLine tie = hand_tie_line();
  const double k = growth_constant(tie, kSupersaturated, kCoupleD);
  command("SET_PLOT_CONDITION INTERFACE ALPHA UPPER");
  command("SET_DIAGRAM_AXIS X TIME");
  command("SET_DIAGRAM_AXIS Y POSITION_OF_INTERFACE ALPHA UPPER");
  collect();
  const i64 n = pstv3.points[1];
  ASSERT_GT(n, 10);
  EXPECT_NEAR(pstv1.x[n], kEnd, 1e-9 * kEnd);
  i64 compared = 0;
  for (i64 p = 1; p <= n; ++p) {
    const double t = pstv1.x[p], s = pstv1.y[p];
    if (s < 5.0 * kStart) continue;
    ++compared;
    EXPECT_NEAR(s - kStart, k * std::sqrt(t), 0.03 * k * std::sqrt(t)) << "t = " << t;
  }
  EXPECT_GT(compared, 3);

  // The tie-lines at ALPHA: per stored step the pair of B fractions on
  // ALPHA's and BETA's side of the interface, at the step's time.
  command("SET_PLOT_CONDITION TIE_LINE ALPHA");
  command("SET_DIAGRAM_AXIS X X(B)");
  command("SET_DIAGRAM_AXIS Y TIME");
  collect();
  const i64 points = pstv3.points[1];
  ASSERT_GE(points, 2 * 10);
  ASSERT_EQ(points % 2, 0);
  for (i64 p = 1; p + 1 <= points; p += 2) {
    // The start holds BETA's initial composition at the interface.
    if (pstv1.y[p] <= 0.0) continue;
    EXPECT_NEAR(pstv1.x[p], tie.alpha, 1e-4) << p;
    EXPECT_NEAR(pstv1.x[p + 1], tie.beta, 1e-4) << p;
    EXPECT_EQ(pstv1.y[p], pstv1.y[p + 1]);
  }
  EXPECT_NEAR(tie.alpha, 0.54585, 1e-5);
  EXPECT_NEAR(tie.beta, 0.26526, 1e-5);

  // At 3 um, which the growing ALPHA passes: one pair of points at the
  // crossing time, BETA's (the old region's) first, both at the interface.
  command("SET_PLOT_CONDITION DISTANCE GLOBAL 3E-6");
  command("SET_DIAGRAM_AXIS X TIME");
  command("SET_DIAGRAM_AXIS Y X(B)");
  collect();
  const i64 m = pstv3.points[1];
  std::vector<i64> pairs;
  for (i64 p = 1; p < m; ++p)
    if (pstv1.x[p] == pstv1.x[p + 1]) pairs.push_back(p);
  ASSERT_EQ(pairs.size(), 1U);
  const i64 c = pairs.front();
  EXPECT_NEAR(pstv1.y[c], tie.beta, 1e-3);
  EXPECT_NEAR(pstv1.y[c + 1], tie.alpha, 1e-3);
  EXPECT_NEAR(pstv1.y[m], tie.alpha, 1e-6);
}

// The stored steps read back with the curves: JV(B) at BETA's first grid
// point in every step is the boundary flux stored in BETA's element record
// of B over the molar volume (the data's 1e-5 when none is given), to
// rounding; a flux formed from the gradient and the diffusivity would not
// match to that.
TEST_F(CoupleCurves, FluxAtARegionsFirstPointIsTheStoredBoundaryFlux) {
  command("SET_PLOT_CONDITION INTERFACE BETA LOWER");
  command("SET_DIAGRAM_AXIS X TIME");
  command("SET_DIAGRAM_AXIS Y JV(BETA,B)");
  collect();
  const std::vector<i64> steps = time_steps();
  const i64 n = pstv3.points[1];
  ASSERT_EQ(n, static_cast<i64>(steps.size()));
  constexpr double kVm = 1e-5;
  i64 flowing = 0;
  for (i64 p = 1; p <= n; ++p) {
    const i64 lts = steps[static_cast<std::size_t>(p - 1)];
    ASSERT_EQ(pstv1.x[p], time_of(lts));
    const i64 beta = region_in(lts, 1);
    const double stored =
        loadr(element_record(iw()[beta + regrec::kFirstPhase], "B") + elrec::kLowerFixedFlux, iw());
    if (stored != 0.0) ++flowing;
    EXPECT_NEAR(pstv1.y[p], stored / kVm, 1e-12 * std::abs(stored / kVm))
        << "t = " << pstv1.x[p];
  }
  EXPECT_GT(flowing, n / 2);
}

// WEIGHT-PERCENT of B: the mass fraction from the mole fraction and the
// masses of A (10) and B (20), times 100 once, on both sides of each
// tie-line and at the two points a history gets where the interface
// crosses it.
TEST_F(CoupleCurves, WeightPercentIsTheMassFractionTimesAHundred) {
  const auto percent = [](double x) { return 100.0 * 20.0 * x / (20.0 * x + 10.0 * (1.0 - x)); };
  command("SET_PLOT_CONDITION TIE_LINE ALPHA");
  command("SET_DIAGRAM_AXIS X WEIGHT-PERCENT B");
  command("SET_DIAGRAM_AXIS Y TIME");
  collect();
  const std::vector<i64> steps = time_steps();
  const i64 points = pstv3.points[1];
  ASSERT_EQ(points, 2 * static_cast<i64>(steps.size()));
  for (i64 p = 1; p + 1 <= points; p += 2) {
    const i64 lts = steps[static_cast<std::size_t>(p / 2)];
    ASSERT_EQ(pstv1.y[p], time_of(lts));
    const std::vector<double> alpha = profile(lts, 0), beta = profile(lts, 1);
    EXPECT_NEAR(pstv1.x[p], percent(alpha.back()), 1e-10) << p;
    EXPECT_NEAR(pstv1.x[p + 1], percent(beta.front()), 1e-10) << p;
  }

  const TieLine tie = hand_tie_line();
  command("SET_PLOT_CONDITION DISTANCE GLOBAL 3E-6");
  command("SET_DIAGRAM_AXIS X TIME");
  command("SET_DIAGRAM_AXIS Y WEIGHT-PERCENT B");
  collect();
  const i64 m = pstv3.points[1];
  std::vector<i64> pairs;
  for (i64 p = 1; p < m; ++p)
    if (pstv1.x[p] == pstv1.x[p + 1]) pairs.push_back(p);
  ASSERT_EQ(pairs.size(), 1U);
  const i64 c = pairs.front();
  EXPECT_NEAR(pstv1.y[c], percent(tie.beta), 0.1);
  EXPECT_NEAR(pstv1.y[c + 1], percent(tie.alpha), 0.1);
}

}  // namespace
}  // namespace vn::testing
