// Runs set up, started and continued through the host interface's C
// symbols on the binary A-B system of the fixture, and read back through
// the time-series readers: Zener's parabolic growth and the coarsening law
// of Lifshitz, Slyozov and Wagner on the series of mean radii and valued
// times, the solute balance between matrix and particles
// from the matrix composition and the volume fraction, the temperature of
// every record, and runs continued from the result file and from the
// present state.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "precipitation/runs/binary_run_fixture.hpp"

namespace vn::testing {
namespace {

class HostRun : public BinaryRun {
 protected:
  static i64 precipitate() { return RootView(pw(), root())[proot::kFirstPrecipitate]; }
  // The stored times at which the class has a value, and their number.
  static std::vector<double> valued_times() {
    std::vector<double> times(10'000, 0.0);
    i64 n = 0;
    rtime2("BETA", 0, n, times.data());
    times.resize(static_cast<std::size_t>(n));
    return times;
  }
  static std::vector<double> series(void (*reader)(i64, i64, double*, i64&, Ws)) {
    std::vector<double> v(10'000, 0.0);
    i64 n = 0;
    reader(precipitate(), 0, v.data(), n, pw());
    v.resize(static_cast<std::size_t>(n));
    return v;
  }
};

TEST_F(HostRun, IsothermalRunReadThroughTheSeries) {
  zener_set_up(1e5);
  if (HasFatalFailure()) return;
  ASSERT_EQ(::ftssim(), 0) << module_message();
  EXPECT_DOUBLE_EQ(tkguipipe.time.load(), 1e5);

  const std::vector<double> times = valued_times();
  const std::vector<double> radii = series(rdmeanr);
  ASSERT_EQ(times.size(), radii.size());
  ASSERT_GE(times.size(), 10u);
  for (std::size_t i = 1; i < times.size(); ++i) EXPECT_GT(times[i], times[i - 1]);
  EXPECT_GT(times.back(), 0.9e5);
  // Zener: rbar^2 - rbar0^2 = 2 D omega t, where double precision resolves
  // the change of r^2.
  const double omega = (kX0 - xe()) / (1.0 - xe());
  const double rbar0 = radii.front();
  EXPECT_NEAR(rbar0, kR0, 1e-3 * kR0);
  int judged = 0;
  for (std::size_t i = 0; i < times.size(); ++i) {
    const double expected = 2.0 * kD * omega * times[i];
    if (expected < 1e-9 * kR0 * kR0) continue;
    EXPECT_NEAR(radii[i] * radii[i] - rbar0 * rbar0, expected, 0.01 * expected) << "t = " << times[i];
    ++judged;
  }
  EXPECT_GE(judged, 10);

  // The solute balance: with both molar volumes equal the volume fraction
  // f is the particles' share of the moles, and x0 = (1 - f) x_m + f x_p
  // with x_p = 1.
  std::vector<double> xm(10'000, 0.0);
  i64 n = 0;
  readcmf(2, xm.data(), n, pw());
  xm.resize(static_cast<std::size_t>(n));
  std::vector<double> f(10'000, 0.0);
  rdvolfra(root(), precipitate(), 0, f.data(), n, pw());
  f.resize(static_cast<std::size_t>(n));
  ASSERT_EQ(xm.size(), times.size());
  ASSERT_EQ(f.size(), times.size());
  for (std::size_t i = 0; i < times.size(); ++i) {
    EXPECT_NEAR((1.0 - f[i]) * xm[i] + f[i], kX0, 1e-10 * kX0) << "t = " << times[i];
  }

  std::vector<double> temperatures(10'000, 0.0);
  rdtempre(temperatures.data(), n, pw());
  ASSERT_EQ(static_cast<std::size_t>(n), times.size());
  for (i64 i = 0; i < n; ++i) EXPECT_EQ(temperatures[static_cast<std::size_t>(i)], kT);

  // Every accepted step is one record since the result file was started.
  std::int64_t records = -1;
  EXPECT_EQ(::ftgnorts(&records), 0);
  EXPECT_EQ(records, condition_of(root(), pw())[pcond::kAcceptedSteps]);
  EXPECT_GE(records, static_cast<std::int64_t>(times.size()));
  std::int64_t counted = -1;
  EXPECT_EQ(::ftgnts(&counted), 0);
  EXPECT_EQ(counted, static_cast<std::int64_t>(times.size()));
}

// Coarsening started by the host: the LSW set-up run by ftssim, the mean
// radius read with rdmeanr at the valued times of rtime2. Over the second
// half its cube grows at the rate of the law, and the number density
// falls as the small particles dissolve.
TEST_F(HostRun, LswCoarseningReadThroughTheSeries) {
  double end = 3.0 * std::pow(kLswRbar0, 3) / lsw_rate();
  lsw_set_up(end);
  if (HasFatalFailure()) return;
  double t = kT;
  ASSERT_EQ(::ftstem(&t), 0);
  ASSERT_EQ(::ftseti(&end), 0);
  ASSERT_EQ(::ftssim(), 0) << module_message();

  const std::vector<double> times = valued_times();
  const std::vector<double> radii = series(rdmeanr);
  ASSERT_EQ(times.size(), radii.size());
  ASSERT_GE(times.size(), 20u);
  // rdmeanr gives the radius of the mean particle volume, whose cube is
  // <u^3> rbar^3 on the self-similar LSW distribution (<u^3> about 1.13):
  // it starts at <u^3>^(1/3) rbar0 and its cube grows at <u^3> K.
  constexpr int steps = 3000;
  double moment0 = 0.0;
  double moment3 = 0.0;
  for (int i = 0; i < steps; ++i) {
    const double u = 1.5 * (i + 0.5) / steps;
    moment0 += lsw(u);
    moment3 += lsw(u) * u * u * u;
  }
  const double u3 = moment3 / moment0;
  EXPECT_NEAR(radii.front(), std::cbrt(u3) * kLswRbar0, 0.01 * kLswRbar0);
  EXPECT_GT(times.back(), 0.9 * end);
  std::vector<double> late;
  std::vector<double> r3;
  for (std::size_t i = 0; i < times.size(); ++i) {
    if (times[i] < 0.5 * end) continue;
    late.push_back(times[i]);
    r3.push_back(std::pow(radii[i], 3));
  }
  ASSERT_GE(late.size(), 10u);
  EXPECT_NEAR(slope(late, r3), u3 * lsw_rate(), 0.1 * u3 * lsw_rate());

  std::vector<double> number(10'000, 0.0);
  i64 n = 0;
  rdnumden(root(), precipitate(), 0, number.data(), n, pw());
  ASSERT_EQ(static_cast<std::size_t>(n), times.size());
  EXPECT_GT(number.front(), 0.0);
  EXPECT_LT(number[static_cast<std::size_t>(n) - 1], 0.5 * number.front());
}

// Mode 1 loads the newest stored state and keeps the host's settings made
// since (an interfacial energy); mode 3 goes on from the state as it is
// (so it follows the run at once: the readers leave the workspace holding
// the last image they loaded). Both go on in the same result file, their
// times past the first run's.
TEST_F(HostRun, RunsContinuedFromTheFileAndFromThePresentState) {
  zener_set_up(2e4);
  if (HasFatalFailure()) return;
  ASSERT_EQ(::ftssim(), 0) << module_message();
  const std::vector<double> first = valued_times();
  ASSERT_GE(first.size(), 3u);

  const std::string beta = "BETA";
  double sigma = 0.25;
  std::int64_t bulk = 0;
  ASSERT_EQ(::ftsfse(&sigma, beta.data(), &bulk, len(beta)), 0) << module_message();
  double end = 4e4;
  std::int64_t mode = 1;
  ASSERT_EQ(::ftscosi(&end, &mode), 0) << module_message();
  EXPECT_DOUBLE_EQ(tkguipipe.time.load(), 4e4);
  EXPECT_EQ(double(ClassView(pw(), RootView(pw(), root())[proot::kFirstClass])[pclass::kGivenEnergy]), 0.25);

  end = 6e4;
  mode = 3;
  ASSERT_EQ(::ftscosi(&end, &mode), 0) << module_message();
  EXPECT_DOUBLE_EQ(tkguipipe.time.load(), 6e4);
  // The driver took the continue flag and cleared it.
  EXPECT_EQ(tkguipipe.run_control.load(), 0);

  const std::vector<double> all = valued_times();
  ASSERT_GT(all.size(), first.size());
  EXPECT_EQ(all.front(), first.front());
  for (std::size_t i = 1; i < all.size(); ++i) EXPECT_GT(all[i], all[i - 1]) << i;
  const auto within = [&](double low, double high) {
    return std::any_of(all.begin(), all.end(), [&](double t) { return t > low && t <= high; });
  };
  EXPECT_TRUE(within(2e4, 4e4));
  EXPECT_TRUE(within(4e4, 6e4));
  EXPECT_GT(all.back(), 5.4e4);
}

// The TTT points of a class come sorted by temperature, the times alike.
TEST_F(HostRun, TttPointsSortedByTemperature) {
  zener_set_up(1e5);
  if (HasFatalFailure()) return;
  const ClassView k(pw(), RootView(pw(), root())[proot::kFirstClass]);
  const double temperatures[] = {800.0, 700.0, 750.0};
  const double times[] = {10.0, 100.0, 30.0};
  k[pclass::kTargetPoints] = 3;
  for (i64 j = 1; j <= 3; ++j) {
    k[nth(pclass::kTargetTemperatures, j)] = temperatures[j - 1];
    k[nth(pclass::kTargetTimes, j)] = times[j - 1];
  }
  std::vector<double> t(50, 0.0);
  std::vector<double> s(50, 0.0);
  i64 n = 0;
  rdtttda("BETA", 0, n, t.data(), s.data(), pw(), Ws(p3pwrk().at(kRezFirstWord)));
  ASSERT_EQ(n, 3);
  EXPECT_EQ((std::vector<double>{t[0], t[1], t[2]}), (std::vector<double>{700.0, 750.0, 800.0}));
  EXPECT_EQ((std::vector<double>{s[0], s[1], s[2]}), (std::vector<double>{100.0, 30.0, 10.0}));
  // No such class: n as it was.
  n = -3;
  rdtttda("BETA", 4, n, t.data(), s.data(), pw(), Ws(p3pwrk().at(kRezFirstWord)));
  EXPECT_EQ(n, -3);
}

}  // namespace
}  // namespace vn::testing
