// The whole classic run of one region of an ideal binary: the step profile
// spreads as the error function, the amount of B stays put, and each step
// is reported and stored.
#include <cmath>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "common/unit_capture.hpp"
#include "diffusion/classic/one_region_fixture.hpp"
#include "diffusion/classic/timestep_solve_double.hpp"

namespace vn::testing {
namespace {

TEST_F(OneRegionRun, SetUpHoldsTheStepProfile) {
  const std::vector<double> u = profile(lts_);
  const std::vector<double> x = grid(lts_);
  ASSERT_EQ(u.size(), 101u);
  EXPECT_DOUBLE_EQ(u[0], 0.1);
  EXPECT_DOUBLE_EQ(u[50], 0.2);
  EXPECT_DOUBLE_EQ(u[100], 0.3);
  EXPECT_NEAR(x[100], kRegionWidth, 1e-18);
  EXPECT_NEAR(integral(x, u), 0.2 * kRegionWidth, 1e-15);
  define_equilibria();
  if (HasFatalFailure()) return;
  // The interdiffusion coefficient of the phase is D0 at any composition.
  const double tp[2] = {kTemperature, 1e5};
  puttp(tp, rez());
  word(mainrec::kCurrentPhase) = lap_;
  for (const double ub : {0.1, 0.25}) {
    i64 n = 1;
    double u1[1] = {ub}, du[1] = {0.0}, f[1], g[1], c[1], scale[1] = {1.0};
    pdef(1, n, 1, 1, 0.0, u1, du, f, g, c, scale, 0, links_[0], 1, rez(), p3(), iw());
    ASSERT_EQ(fel1.code, 0) << message();
    EXPECT_NEAR(g[0], kD0, 1e-6 * kD0) << ub;
  }
}

// A number as the step lines write it: 16 characters, a mantissa of 8
// significant digits and a two-digit exponent.
bool is_step_field(const std::string& f) {
  if (f.size() != 16) return false;
  const std::size_t at = f.find_first_not_of(' ');
  if (at == std::string::npos) return false;
  std::string t = f.substr(at);
  if (t[0] == '-') t.erase(0, 1);
  if (t.size() != 13 || t[1] != '.' || t[9] != 'E' || (t[10] != '+' && t[10] != '-')) return false;
  for (const std::size_t k : {0u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 11u, 12u}) {
    if (t[k] < '0' || t[k] > '9') return false;
  }
  return true;
}

// The whole run: status 0 and no error, every completed step keeps the
// amount of B, the last one ends at the end time, and there the profile is
// the error function of sqrt(D0 t) = 10 um to 1 % of the step height.
TEST_F(OneRegionRun, StepProfileSpreadsAsTheErrorFunction) {
  const double start_amount = integral(grid(lts_), profile(lts_));
  std::vector<std::pair<double, double>> amounts;  // time, amount of B
  cmpcal_observer() = [&](i64 t, Ws) { amounts.emplace_back(time_of(t), integral(grid(t), profile(t))); };
  UnitCapture out(output_unit());
  EXPECT_EQ(simulate(), 1);
  cmpcal_observer() = nullptr;
  const std::string text = out.text();
  ASSERT_EQ(fel1.code, 0) << message();
  EXPECT_EQ(vokfil.status, 0);
  EXPECT_EQ(roptim2.mode, -2);

  ASSERT_GT(amounts.size(), 10u);
  double before = 0.0;
  for (const auto& [t, amount] : amounts) {
    EXPECT_NEAR(amount, start_amount, 1e-6 * start_amount) << t;
    EXPECT_GT(t, before);
    before = t;
  }
  const i64 last = word(mainrec::kCurrentTimeStep);
  EXPECT_NEAR(time_of(last), kEndTime, 1e-9 * kEndTime);
  EXPECT_NEAR(amounts.back().first, kEndTime, 1e-9 * kEndTime);

  const std::vector<double> u = profile(last);
  const std::vector<double> x = grid(last);
  const double spread = 2.0 * std::sqrt(kD0 * time_of(last));
  const double height = 0.3 - 0.1;
  for (std::size_t k = 0; k < u.size(); ++k) {
    const double expected = 0.2 + 0.1 * std::erf((x[k] - 0.5 * kRegionWidth) / spread);
    EXPECT_NEAR(u[k], expected, 0.01 * height) << "x = " << x[k];
  }
  EXPECT_NEAR(integral(x, u), start_amount, 1e-6 * start_amount);

  // One line per step: the time, the timestep and the sum of squares in
  // fields of 16 characters; the CPU line between steps.
  std::istringstream lines(text);
  std::string line;
  std::size_t reported = 0, cpu = 0;
  double last_time = 0.0;
  const std::string cpu_head = " CPU time used in timestep";
  while (std::getline(lines, line)) {
    if (line.rfind(cpu_head, 0) == 0) {
      ++cpu;
      EXPECT_EQ(line.substr(line.size() - 8), " seconds") << line;
      continue;
    }
    if (line.rfind(" TIME =", 0) != 0) continue;
    ++reported;
    ASSERT_EQ(line.size(), 7u + 16 + 5 + 16 + 17 + 16) << line;
    EXPECT_EQ(line.substr(23, 5), " DT =") << line;
    EXPECT_EQ(line.substr(44, 17), " SUM OF SQUARES =") << line;
    for (const std::size_t at : {7u, 28u, 61u}) EXPECT_TRUE(is_step_field(line.substr(at, 16))) << line;
    EXPECT_EQ(std::stod(line.substr(61)), 0.0) << line;
    last_time = std::stod(line.substr(7, 16));
  }
  EXPECT_EQ(reported, amounts.size());
  EXPECT_EQ(cpu, amounts.size() - 1);
  EXPECT_NEAR(last_time, kEndTime, 1e-7 * kEndTime);
}

// Fixed steps of 0.1 s add up to 1 s only within rounding: the tenth step
// ends the run at the end time, with no step of a few ulps after it, and
// the smallest timestep is the one set.
TEST_F(OneRegionRun, TenFixedStepsEndAtTheEndTime) {
  ASSERT_EQ(cfdsst(1.0, 1, 0.1, 1e-3, 0.1), 0) << message();
  word(mainrec::kQuiet) = 1;
  std::vector<double> times;
  cmpcal_observer() = [&](i64 t, Ws) { times.push_back(time_of(t)); };
  EXPECT_EQ(simulate(), 1);
  cmpcal_observer() = nullptr;
  ASSERT_EQ(fel1.code, 0) << message();
  EXPECT_EQ(times.size(), 10u);
  ASSERT_FALSE(times.empty());
  EXPECT_EQ(times.back(), 1.0);
  EXPECT_EQ(time_of(word(mainrec::kCurrentTimeStep)), 1.0);
  EXPECT_EQ(real(mainrec::kSmallestTimestep), 1e-3);
}

// Set-ups the integrator cannot run are refused before the first step.
TEST_F(OneRegionRun, RegionsThatCannotRunAreRefusedBeforeTheRun) {
  const Ws w = iw();
  const i64 a = w[lap_ + phrec::kSiteFractions];
  const double kept = loadr(a + yfarr::kFirstValue, w);
  storr(a + yfarr::kFirstValue, w, -0.01);
  EXPECT_EQ(simulate(), 1);
  EXPECT_EQ(fel1.code, 1234);
  EXPECT_EQ(message(), "NEGATIVE START FRACTION IN REGION ALPHA");
  EXPECT_EQ(time_steps().size(), 1u);
  reserr();
  storr(a + yfarr::kFirstValue, w, kept);
  w[region_ + regrec::kPoints] = 2;
  EXPECT_EQ(simulate(), 1);
  EXPECT_EQ(fel1.code, 1234);
  EXPECT_EQ(message(), "REGION ALPHA HAS FEWER THAN 3 GRID POINTS");
  EXPECT_EQ(time_steps().size(), 1u);
  w[region_ + regrec::kPoints] = kRegionPoints;
  reserr();
}

}  // namespace
}  // namespace vn::testing
