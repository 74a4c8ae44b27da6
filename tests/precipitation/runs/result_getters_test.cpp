// The results of runs on the binary A-B system fetched as a host fetches
// them, through the exported getters: the time axes, the series against
// the readers and the stored records, the size distribution of a run that
// coarsens against the LSW distribution, and the getters' error codes.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include "precipitation/runs/lsw_run_fixture.hpp"

namespace vn::testing {
namespace {

class ResultGetters : public LswRun {
 protected:
  std::int64_t stored_count() {
    std::int64_t n = 0;
    EXPECT_EQ(::ftgnorts(&n), 0);
    return n;
  }
  std::vector<double> times() {
    std::int64_t n = stored_count();
    std::vector<double> t(static_cast<std::size_t>(n) + 1, -1.0);
    EXPECT_EQ(::ftrtim(t.data(), &n), 0) << module_message();
    t.resize(static_cast<std::size_t>(n));
    return t;
  }
  i64 precipitate() { return RootView(pw(), root())[proot::kFirstPrecipitate]; }
  i64 element_number(i64 position) {
    i64 e = RootView(pw(), root())[proot::kFirstElement];
    for (i64 k = 1; k < position; ++k) e = PrecipitationElementView(pw(), e)[pelem::kNext];
    return PrecipitationElementView(pw(), e)[pelem::kElement];
  }
  struct Distribution {
    std::int64_t n = 0;
    std::vector<double> values;
    std::vector<double> sizes;
  };
  Distribution distribution(void (*getter)(const char*, std::int64_t*, double*, double*, double*, std::int64_t*,
                                           std::int64_t*, std::int64_t),
                            double t, std::int64_t capacity = 5000) {
    Distribution d;
    d.values.assign(static_cast<std::size_t>(capacity) + 2, -1.0);
    d.sizes.assign(static_cast<std::size_t>(capacity) + 2, -1.0);
    d.n = capacity;
    std::int64_t option = 1;
    getter(beta_.data(), &bulk_, &t, d.values.data(), d.sizes.data(), &d.n, &option, len(beta_));
    return d;
  }
};

TEST_F(ResultGetters, SeriesAndTimeAxesOfACoarseningRun) {
  run_lsw();
  if (HasFatalFailure()) return;
  // The stored records after the start record, which the readers pass
  // over as the first of its image.
  std::vector<StoredRecord> records = stored_records();
  ASSERT_FALSE(records.empty());
  records.erase(records.begin());
  std::int64_t n = stored_count();
  ASSERT_GE(n, 20);
  // One time short: code 10; the right count: every stored time.
  std::vector<double> t(static_cast<std::size_t>(n) + 1, -1.0);
  std::int64_t short_by_one = n - 1;
  EXPECT_EQ(::ftrtim(t.data(), &short_by_one), 10);
  EXPECT_EQ(module_message(), "INCONSISTENT NUMBER OF TIME STEPS");
  EXPECT_EQ(fel1.code, 0);
  ::ftrerr();
  const std::vector<double> axis = times();
  ASSERT_EQ(axis.size(), records.size());
  for (std::size_t k = 0; k < axis.size(); ++k) EXPECT_EQ(axis[k], records[k].time) << k;

  // The mean radius at the times of ftrtim2, as the reader gives it and
  // as the stored size classes give it.
  std::vector<double> mean(axis.size() + 1, -1.0);
  std::vector<double> at(axis.size() + 1, -1.0);
  std::int64_t nm = 0;
  std::int64_t nt = 0;
  ASSERT_EQ(::ftrmpr(beta_.data(), &bulk_, mean.data(), &nm, len(beta_)), 0) << module_message();
  ASSERT_EQ(::ftrtim2(beta_.data(), &bulk_, at.data(), &nt, len(beta_)), 0) << module_message();
  ASSERT_EQ(nm, nt);
  ASSERT_EQ(nm, static_cast<std::int64_t>(records.size()));
  std::vector<double> reader(axis.size() + 1, -1.0);
  i64 nr = 0;
  rdmeanr(precipitate(), 0, reader.data(), nr, pw());
  EXPECT_EQ(nr, nm);
  EXPECT_EQ(reader, mean);
  for (std::size_t k = 0; k < records.size(); ++k) {
    EXPECT_EQ(at[k], records[k].time) << k;
    // The run stores the radius of the mean particle volume.
    double particles = 0.0;
    double cubes = 0.0;
    for (const StoredSizeClass& c : records[k].size_classes) {
      particles += c.particles;
      cubes += c.particles * std::pow(c.radius, 3);
    }
    const double volume_mean = std::cbrt(cubes / particles);
    EXPECT_NEAR(mean[k], volume_mean, 1e-3 * volume_mean) << k;
  }

  // Volume fraction, number density, matrix and particle content of B:
  // the readers' values, handed on.
  const auto same = [&](const std::vector<double>& got, const std::vector<double>& want, const char* what) {
    for (std::size_t k = 0; k < records.size(); ++k) EXPECT_EQ(got[k], want[k]) << what << " " << k;
  };
  std::vector<double> a(axis.size() + 1, -1.0);
  std::vector<double> b(axis.size() + 1, -1.0);
  EXPECT_EQ(::ftrvfp(beta_.data(), &bulk_, a.data(), nullptr, len(beta_)), 0);
  rdvolfra(root(), precipitate(), 0, b.data(), nr, pw());
  same(a, b, "volume fraction");
  EXPECT_GT(a[0], 0.5e-3);
  EXPECT_EQ(::ftrndp(beta_.data(), &bulk_, a.data(), nullptr, len(beta_)), 0);
  rdnumden(root(), precipitate(), 0, b.data(), nr, pw());
  same(a, b, "number density");
  const std::string element = "B";
  ::ftrcom(element.data(), a.data(), nullptr, len(element));
  EXPECT_EQ(fel1.code, 0);
  readcmf(2, b.data(), nr, pw());
  same(a, b, "matrix B");
  for (std::size_t k = 0; k < records.size(); ++k) EXPECT_NEAR(a[k], records[k].matrix_b, 1e-12) << k;
  std::int64_t np = 0;
  EXPECT_EQ(::ftrpcom(beta_.data(), &bulk_, element.data(), a.data(), &np, len(beta_), len(element)), 0);
  rdpcomp(precipitate(), 0, element_number(2), b.data(), nr, pw());
  EXPECT_EQ(np, nr);
  same(a, b, "particle B");
  EXPECT_NEAR(a[0], 1.0, 1e-12);
  std::vector<double> temperatures(axis.size() + 1, -1.0);
  EXPECT_EQ(::ftrtmp(temperatures.data(), &n), 0);
  EXPECT_EQ(n, static_cast<std::int64_t>(records.size()));
  EXPECT_EQ(temperatures[0], kT);
  EXPECT_EQ(temperatures[records.size()], -1.0);
}

TEST_F(ResultGetters, SizeDistributionOfACoarseningRun) {
  run_lsw();
  if (HasFatalFailure()) return;
  const std::vector<double> axis = times();
  ASSERT_FALSE(axis.empty());
  const double last = axis.back();
  // Normalised over r / rbar: the fractions add up to 1, and as a density
  // per unit u = r / rbar (rbar the number mean of the distribution, a few
  // per cent below the mean radius that the run stores) they follow g(u)
  // of LSW coarsening.
  const Distribution d = distribution(::ftrldn, last);
  ASSERT_GE(d.n, 10);
  EXPECT_NEAR(std::accumulate(d.values.begin(), d.values.begin() + d.n, 0.0), 1.0, 1e-12);
  EXPECT_EQ(fel1.code, 0);
  std::vector<double> du(static_cast<std::size_t>(d.n));
  double area = 0.0;
  for (std::int64_t k = 0; k < d.n; ++k) {
    const std::size_t i = static_cast<std::size_t>(k);
    const double above = k > 0 ? d.sizes[i - 1] : d.sizes[i];
    const double below = k + 1 < d.n ? d.sizes[i + 1] : 0.0;
    du[i] = 0.5 * (above - below);
    area += d.values[i] * du[i];
  }
  // u taken from the mean radius of the distribution itself.
  double mean_u = 0.0;
  for (std::int64_t k = 0; k < d.n; ++k) {
    const std::size_t i = static_cast<std::size_t>(k);
    mean_u += d.sizes[i] * d.values[i] * du[i] / area;
  }
  int compared = 0;
  double peak = 0.0;
  for (std::int64_t k = 0; k < d.n; ++k) {
    const std::size_t i = static_cast<std::size_t>(k);
    const double u = d.sizes[i] / mean_u;
    const double p = d.values[i] / area * mean_u;
    peak = std::max(peak, p);
    if (lsw(u) <= 0.2) continue;
    EXPECT_NEAR(p, lsw(u), 0.15) << "u = " << u;
    ++compared;
  }
  EXPECT_GE(compared, 5);
  EXPECT_NEAR(peak, 2.2, 0.3);

  // Per unit size past the last stored time: the last record's points.
  const Distribution at_last = distribution(::ftrszd, last);
  const Distribution past = distribution(::ftrszd, 10.0 * last);
  ASSERT_GT(at_last.n, 2);
  EXPECT_EQ(past.n, at_last.n);
  EXPECT_EQ(past.values, at_last.values);
  EXPECT_EQ(past.sizes, at_last.sizes);
  // Summing to the number density.
  const Distribution number = distribution(::ftrlnd, last);
  std::vector<double> densities(axis.size() + 1, 0.0);
  ASSERT_EQ(::ftrndp(beta_.data(), &bulk_, densities.data(), nullptr, len(beta_)), 0);
  const double nv = densities[axis.size() - 1];
  EXPECT_NEAR(std::accumulate(number.values.begin(), number.values.begin() + number.n, 0.0), nv, 0.05 * nv);
  // The host's count is the capacity of its arrays: nothing past it.
  const Distribution two = distribution(::ftrszd, last, 2);
  EXPECT_EQ(two.n, 2);
  EXPECT_EQ(two.values[0], at_last.values[0]);
  EXPECT_EQ(two.values[2], -1.0);
  EXPECT_EQ(two.sizes[2], -1.0);
  // Nothing on the file: no record of the class.
  tkwfil.written = 0;
  EXPECT_EQ(distribution(::ftrszd, last).n, -1);
}

TEST_F(ResultGetters, ErrorCodes) {
  std::vector<double> v(4, -1.0);
  std::int64_t n = 0;
  EXPECT_EQ(::ftrmpr(beta_.data(), &bulk_, v.data(), &n, len(beta_)), 1);
  EXPECT_EQ(module_message(), "TK WORKSPACE NOT INITIATED");
  EXPECT_EQ(::ftrgmr(v.data()), 1);
  ::ftrerr();
  // A class without particles: its series are empty.
  set_up(0.001, false, 100.0);
  if (HasFatalFailure()) return;
  ASSERT_EQ(run(), 1) << module_message();
  n = -5;
  EXPECT_EQ(::ftrmpr(beta_.data(), &bulk_, v.data(), &n, len(beta_)), 0) << module_message();
  EXPECT_EQ(n, 0);
  EXPECT_EQ(v[0], -1.0);

  const std::string unknown = "FCC_A1";
  const std::string carbon = "C";
  const std::string b = "B";
  const auto check = [&](std::int64_t got, std::int64_t code, const char* message) {
    EXPECT_EQ(got, code) << message;
    EXPECT_EQ(module_message(), message);
    EXPECT_EQ(fel1.code, 0) << message;
    ::ftrerr();
  };
  check(::ftrmpr(unknown.data(), &bulk_, v.data(), &n, len(unknown)), 3, "NO SUCH PHASE INDEX IN LIST");
  check(::ftrcrr(unknown.data(), &bulk_, v.data(), &n, len(unknown)), 7, "PRECIPITATE NOT IN LIST");
  check(::ftrcow(carbon.data(), v.data(), nullptr, len(carbon)), 11, "NO SUCH ELEMENT IN LIST");
  ::ftrcom(carbon.data(), v.data(), nullptr, len(carbon));
  check(tkerr.code, 7, "NO SUCH ELEMENT IN LIST");
  check(::ftrpcom(beta_.data(), &bulk_, carbon.data(), v.data(), &n, len(beta_), len(carbon)), 7,
        "NO SUCH ELEMENT IN LIST");
  // A pending error is returned again by a getter whose own work succeeds.
  ::ftrcrr(unknown.data(), &bulk_, v.data(), &n, len(unknown));
  EXPECT_EQ(::ftrmpr(beta_.data(), &bulk_, v.data(), &n, len(beta_)), 7);
  ::ftrerr();
  // No stored record: 12, the arrays as they were.
  condition_of(root(), pw())[pcond::kAcceptedSteps] = 0;
  std::fill(v.begin(), v.end(), -1.0);
  check(::ftrmpr(beta_.data(), &bulk_, v.data(), &n, len(beta_)), 12, "NO TIME STEPS STORED IN WORKSPACE");
  check(::ftrgmr(v.data()), 12, "NO TIME STEPS STORED IN WORKSPACE");
  check(::ftrtmp(v.data(), &n), 12, "NO TIME STEPS STORED IN WORKSPACE");
  n = 0;
  check(::ftrtim(v.data(), &n), 12, "NO TIME STEPS STORED IN WORKSPACE");
  ::ftrcom(b.data(), v.data(), nullptr, len(b));
  check(tkerr.code, 12, "NO TIME STEPS STORED IN WORKSPACE");
  EXPECT_EQ(v, std::vector<double>(4, -1.0));
}

}  // namespace
}  // namespace vn::testing
