// Precipitation runs end to end on the binary A-B system of the fixture,
// checked against what such runs must give: Zener's parabolic growth of
// particles in a supersaturated matrix, the coarsening law of Lifshitz,
// Slyozov and Wagner, the balance of solute between matrix and particles,
// and nucleation from a supersaturated matrix.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "precipitation/runs/binary_run_fixture.hpp"

namespace vn::testing {
namespace {

// B of the matrix and of the particles against the system's B, x0 N.
void expect_solute_balance(const std::vector<StoredRecord>& records, double x0) {
  for (const StoredRecord& r : records) {
    const double total = r.system_moles * x0;
    EXPECT_NEAR(r.matrix_moles * r.matrix_b + r.b_in_particles(), total, 1e-10 * total) << "t = " << r.time;
  }
}

TEST_F(BinaryRun, ZenerGrowthOfOneSizeClass) {
  constexpr double x0 = 0.02;
  constexpr double r0 = 5e-7;
  set_up(x0, false, 1e5);
  if (HasFatalFailure()) return;
  initial_particles({0.99 * r0, 1.01 * r0}, {1.0}, 1e-6);
  if (HasFatalFailure()) return;
  EXPECT_EQ(run(), 1) << module_message();
  const std::vector<StoredRecord> records = stored_records();
  ASSERT_GE(records.size(), 3u);
  const double omega = (x0 - xe()) / (1.0 - xe());
  const double rbar0 = records.front().mean_radius();
  EXPECT_NEAR(rbar0, r0, 1e-3 * r0);
  // Every record whose change of r^2 double precision resolves (the first
  // steps of 1e-15 s change it by less than the rounding of r0^2).
  int judged = 0;
  for (const StoredRecord& r : records) {
    const double expected = 2.0 * kD * omega * r.time;
    if (expected < 1e-9 * r0 * r0) continue;
    const double rbar = r.mean_radius();
    EXPECT_NEAR(rbar * rbar - rbar0 * rbar0, expected, 0.01 * expected) << "t = " << r.time;
    ++judged;
  }
  EXPECT_GE(judged, 10);
  // The run reached its end time (the last records are thinned in the
  // file; the newest stays in the workspace).
  EXPECT_DOUBLE_EQ(tkguipipe.time.load(), 1e5);
  EXPECT_GT(records.back().time, 0.9e5);
  expect_solute_balance(records, x0);

  // The host reads the result file back: its newest stored state becomes
  // the workspace's.
  tpread("TKDATA", 0, p3pwrk(), Ws(p3pwrk().at(kRezFirstWord)), pw(), 0);
  EXPECT_EQ(fel1.code, 0) << message();
  EXPECT_EQ(trim_blanks(tkwio.result_file), "TKDATA.NUV");
  const Ws w = pw();
  EXPECT_DOUBLE_EQ(TimeView(w, condition_of(root(), w)[pcond::kNewestTime])[ptime::kTime], records.back().time);
}

}  // namespace
}  // namespace vn::testing

namespace vn::testing {
namespace {

// Coarsening of an LSW distribution around rbar0 = 2e-8 m with the matrix
// in equilibrium with particles of that radius. The particles fill 1e-3 of
// the volume: with 1e-4 the solute that the matrix gives up on its way to
// x_e (x_e l / rbar0, about 2.2e-4) would outweigh the particles, which
// then keep growing in volume and raise rbar^3 by 40 % over the law.
TEST_F(BinaryRun, LswCoarsening) {
  constexpr double rbar0 = 2e-8;
  constexpr double fraction = 1e-3;
  constexpr double xp = 1.0;
  const double l = 2.0 * kSigma * kVm * (1.0 - xe()) / ((xp - xe()) * kR * kT);
  const double xm = xe() * std::exp(l / rbar0);
  const double x0 = xm + fraction * (xp - xm);
  const double k_lsw = 8.0 / 9.0 * kD * kSigma * kVm * xe() * (1.0 - xe()) / ((xp - xe()) * (xp - xe()) * kR * kT);
  // rbar^3 about four times its start.
  const double end = 3.0 * std::pow(rbar0, 3) / k_lsw;
  set_up(x0, false, end);
  if (HasFatalFailure()) return;
  std::vector<double> radii;
  std::vector<double> values;
  constexpr int n = 30;
  for (int i = 0; i <= n; ++i) radii.push_back(rbar0 * (0.05 + 1.44 * i / n));
  for (int i = 0; i < n; ++i) values.push_back(lsw(0.5 * (radii[i] + radii[i + 1]) / rbar0));
  initial_particles(radii, values, fraction);
  // Coarser re-binning: merging below 40 and splitting above 20 size
  // classes a decade.
  numerical_parameter(7, 40.0);
  numerical_parameter(8, 20.0);
  if (HasFatalFailure()) return;
  EXPECT_EQ(run(), 1) << module_message();
  const std::vector<StoredRecord> records = stored_records();
  ASSERT_GE(records.size(), 20u);
  EXPECT_NEAR(records.front().mean_radius(), rbar0, 0.01 * rbar0);
  std::vector<double> t;
  std::vector<double> r3;
  for (const StoredRecord& r : records) {
    if (r.time < 0.5 * end) continue;
    t.push_back(r.time);
    r3.push_back(std::pow(r.mean_radius(), 3));
  }
  ASSERT_GE(t.size(), 10u);
  EXPECT_NEAR(slope(t, r3), k_lsw, 0.1 * k_lsw);
  EXPECT_LT(records.back().particles(), 0.5 * records.front().particles());
  expect_solute_balance(records, x0);
}

TEST_F(BinaryRun, MatrixThatCannotNucleate) {
  struct Case {
    double x0;
    i64 code;  // of the module's error record
    std::string message;
  };
  const Case cases[] = {
      // Just above the solubility: the barrier is too high.
      {0.0105, 12, "VERY LARGE NUCLEATION BARRIER" + std::string(19, ' ') + "FOR ISOTHERMAL SIMULATION"},
      // Below it: no driving force; the run goes to its end untouched.
      {0.008, 0, ""},
  };
  for (const Case& c : cases) {
    fresh_module();
    set_up(c.x0, true, 100.0);
    if (HasFatalFailure()) return;
    EXPECT_EQ(run(), 1) << module_message();
    EXPECT_EQ(tkerr.code, c.code) << c.x0;
    EXPECT_EQ(trim_blanks(tkerr.message), c.message) << c.x0;
    for (const StoredRecord& r : stored_records()) EXPECT_EQ(r.particles(), 0.0) << c.x0 << " t = " << r.time;
  }
}

TEST_F(BinaryRun, NucleationFromASupersaturatedMatrix) {
  constexpr double x0 = 0.02;
  set_up(x0, true, 4000.0);
  if (HasFatalFailure()) return;
  numerical_parameter(7, 40.0);
  numerical_parameter(8, 20.0);
  if (HasFatalFailure()) return;
  EXPECT_EQ(run(), 1) << module_message();
  const std::vector<StoredRecord> records = stored_records();
  ASSERT_GE(records.size(), 10u);
  EXPECT_EQ(records.front().particles(), 0.0);
  EXPECT_GT(records.back().particles(), 0.0);
  // Once nucleation is over the particles only grow.
  double rbar = 0.0;
  for (const StoredRecord& r : records) {
    EXPECT_GE(r.matrix_b, xe() * (1.0 - 1e-3)) << "t = " << r.time;
    if (r.time < 1000.0) continue;
    EXPECT_GE(r.mean_radius(), rbar) << "t = " << r.time;
    rbar = r.mean_radius();
  }
  EXPECT_GT(rbar, 10.0 * records[1].mean_radius());
  // Most of the supersaturation is gone.
  EXPECT_LT(records.back().matrix_b - xe(), 0.2 * (x0 - xe()));
  expect_solute_balance(records, x0);
}

}  // namespace
}  // namespace vn::testing
