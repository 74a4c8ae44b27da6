// A thin ALPHA layer at its interface composition dissolves into
// undersaturated BETA: the interface moves as s0 + k·sqrt(t), k the
// negative root of the flux balance, the layer disappears near (s0/k)²,
// is deleted, and the run goes on with BETA alone to the end time; the
// amount of B stays what it was.
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/unit_capture.hpp"
#include "diffusion/classic/couple_fixture.hpp"
#include "diffusion/classic/region_change_doubles.hpp"
#include "support/error_state.hpp"

namespace vn::testing {
namespace {

constexpr double kLayer = 2e-6;
constexpr double kFarField = 0.15;

// The root k < 0 of (xa - xb)·k/2 = sqrt(D/pi)·(x0 - xb)·exp(-k²/4D)/erfc(k/(2 sqrt D)),
// by bisection on a = k/(2 sqrt D).
double dissolution_rate(double xa, double xb, double x0, double d) {
  auto balance = [&](double a) {
    return (xa - xb) * a - (x0 - xb) / std::sqrt(M_PI) * std::exp(-a * a) / std::erfc(a);
  };
  double lo = -3.0, hi = 0.0;  // balance(lo) < 0 < balance(hi) for x0 < xb
  for (int k = 0; k < 200; ++k) {
    const double mid = 0.5 * (lo + hi);
    (balance(mid) < 0.0 ? lo : hi) = mid;
  }
  return 2.0 * std::sqrt(d) * 0.5 * (lo + hi);
}

class Dissolution : public TwoPhaseCouple {
 protected:
  CoupleLayout layout() const override {
    CoupleLayout l;
    l.alpha_grid = spread_grid(kLayer, 11);
    l.beta_grid = spread_grid(100e-6, 101, 1.06);
    l.alpha_b = hand_tie_line().alpha;
    l.beta_b = kFarField;
    return l;
  }
  void SetUp() override {
    TwoPhaseCouple::SetUp();
    if (HasFatalFailure()) return;
    host_events() = HostEvents{};
    host_events().on = true;
  }
  void TearDown() override {
    host_events() = HostEvents{};
    TwoPhaseCouple::TearDown();
  }
};

TEST_F(Dissolution, TheLayerDisappearsAtTheAnalyticalTimeAndTheRunGoesOn) {
  const TieLine tie = hand_tie_line();
  const double k = dissolution_rate(tie.alpha, tie.beta, kFarField, kCoupleD);
  ASSERT_LT(k, 0.0);
  const double expected = (kLayer / k) * (kLayer / k);
  set_real(mainrec::kEndTime, 1.5 * expected);
  set_real(mainrec::kMaxTimestep, 100.0);
  const double start = amount_of_b(lts_);
  std::string text;
  {
    UnitCapture out(output_unit());
    simulate();
    text = out.text();
  }
  ASSERT_EQ(fel1.code, 0) << message() << text.substr(text.size() > 20000 ? text.size() - 20000 : 0);
  EXPECT_NE(text.find(" INFO: REGION ALPHA IS SCHEDULED TO DISAPPEAR"), std::string::npos);
  EXPECT_NE(text.find(" REGION STATUS CHANGE, ITERATING: TIME="), std::string::npos);
  const std::size_t deleted = text.find("INFO: CELL   1 REGION ALPHA DELETED");
  ASSERT_NE(deleted, std::string::npos) << text.substr(text.size() > 20000 ? text.size() - 20000 : 0);
  // The step that reached the event time is the last one written before
  // the deletion.
  const std::size_t at = text.rfind(" TIME =", deleted);
  ASSERT_NE(at, std::string::npos);
  const double when = std::atof(text.substr(at + 7, 16).c_str());
  EXPECT_NEAR(when, expected, 0.05 * expected) << "k = " << k;
  bool told = false;
  for (const auto& [code, name] : host_events().events) {
    if (code == 2002) told = std::string(trim_blanks(name)) == "ALPHA";
  }
  EXPECT_TRUE(told);
  // BETA alone to the end time.
  EXPECT_EQ(vokfil.status, 0);
  const i64 lts = word(mainrec::kCurrentTimeStep);
  EXPECT_DOUBLE_EQ(time_of(lts), 1.5 * expected);
  const i64 cell = iw()[lts + tsrec::kFirstCell];
  const i64 first = iw()[cell + cellrec::kFirstLink];
  ASSERT_GT(first, 0);
  EXPECT_EQ(iw()[iw()[first + 1] + 1], 0) << "one region and the closing link";
  const i64 beta = iw()[first + linkrec::kRegion];
  const i64 n = iw()[beta + regrec::kPoints];
  std::vector<double> x(static_cast<std::size_t>(n)), u(static_cast<std::size_t>(n));
  const i64 y = iw()[iw()[beta + regrec::kFirstPhase] + phrec::kSiteFractions];
  for (i64 p = 1; p <= n; ++p) {
    x[static_cast<std::size_t>(p - 1)] = loadr(iw()[beta + regrec::kGrid] + p, iw());
    u[static_cast<std::size_t>(p - 1)] = loadr(y + 1 + n + p, iw());
  }
  EXPECT_NEAR(integral(x, u), start, 1e-3 * start);
}

}  // namespace
}  // namespace vn::testing
