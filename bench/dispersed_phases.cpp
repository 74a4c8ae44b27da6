// The re-equilibration after a timestep of a region holding a dispersed
// phase: ALPHA, 50 grid points over 10 um, as MATRIX with BETA as SPHEROID,
// the couple's ideal (A,B)1 phases at 1000 K. The start-up equilibrium has
// split every point of a profile across the two-phase field; the step then
// moved the matrix composition of every point, and the accuracies are set
// so small that every point is computed. Goal: at most 50 ms for the
// region. Counter: the time per grid point.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "diffusion/classic/dispersed_phase_drivers.hpp"
#include "diffusion/data/site_fraction_profiles.hpp"
#include "diffusion/data/timestep_copy.hpp"

#include "classic_run_session.hpp"
#include "smoke_runs.hpp"

namespace {

using vn::i64;
using vn::Ws;

constexpr i64 kPoints = 50;
constexpr double kWidth = 10e-6;
constexpr double kTemperature = 1000.0;

class DispersedRegion : public vn::bench::ClassicRunSession {
 public:
  DispersedRegion() : ClassicRunSession("vn_bench_dispersed", vn::bench::kCoupleTdb, "A B") {
    if (!started()) return;
    build();
    keep();
  }
  bool run() {
    vn::decwuf(vn::host::diffusion(), vn::host::rova3(), vn::host::rez(), vn::host::scratch());
    return !vn::error_pending();
  }

 private:
  std::vector<double> profile(double low, double step) const {
    std::vector<double> ub;
    for (i64 p = 0; p < kPoints; ++p) ub.push_back(low + step * static_cast<double>(p));
    return ub;
  }
  static void store_matrix(i64 d, const std::vector<double>& ub) {
    const Ws w = vn::host::diffusion();
    for (i64 p = 1; p <= kPoints; ++p) {
      const double u = ub[static_cast<std::size_t>(p - 1)];
      const double y[2] = {1.0 - u, u};
      vn::dsyfw(d, w[d + vn::regrec::kFirstPhase], p, y, w);
    }
  }
  void build() {
    build_cell({{"ALPHA", vn::bench::spread_grid(kWidth, kPoints, 1.0), profile(0.30, 0.004)}},
               kTemperature);
    vn::cfdsst(1e4, 1, 1e2, 1e-6, 1e2);
    settle();
    const Ws w = vn::host::diffusion();
    const i64 m = w[vn::dws::kMainRecord];
    const i64 lts = w[vn::dws::kFirstTimeStep];
    const i64 cell = w[lts + vn::tsrec::kFirstCell];
    const i64 link = w[cell + vn::cellrec::kFirstLink];
    const i64 d = w[link + vn::linkrec::kRegion];
    const i64 matrix = w[d + vn::regrec::kFirstPhase];
    const i64 beta = vn::bench::take(vn::phrec::kWords);
    vn::gspha("BETA", w[beta + vn::phrec::kPhase], vn::host::rez());
    w[beta + vn::phrec::kSet] = 1;
    w[beta + vn::phrec::kType] = vn::phrec::kSpheroid;
    w[matrix + vn::phrec::kNext] = beta;
    const i64 vf = vn::bench::take(kPoints + 1);
    w[beta + vn::phrec::kVolumeFractions] = vf;
    std::vector<double> y(2 * kPoints, vn::kMissingReal);
    vn::cfd_enter_compositions(1, "ALPHA", "BETA", "A", 2, kPoints, y.data());
    const i64 a = w[beta + vn::phrec::kSiteFractions];
    for (i64 k = 0; k < 2 * kPoints; ++k)
      vn::storr(a + vn::yfarr::kFirstValue + k, w, vn::kMissingReal);
    for (i64 p = 1; p <= kPoints; ++p) vn::storr(vf + p, w, vn::kMissingReal);
    i64 number = 0;
    for (i64 l = link; l > 0; l = w[l + 1]) {
      vn::defint(l, cell, number, w, vn::host::rova3(), vn::host::scratch(), vn::host::rez());
    }
    vn::dstrtv(w, vn::host::rova3(), vn::host::scratch(), vn::host::rez());
    vn::storr(m + vn::mainrec::kMaxAbsoluteError, w, 1e-9);
    vn::storr(m + vn::mainrec::kMaxRelativeError, w, 1e-9);
    vn::dsphgc(lts, w, vn::host::rova3(), vn::host::rez());
    vn::dtcopy(lts, w, vn::host::rez());
    const i64 now = w[lts + vn::tsrec::kNext];
    w[m + vn::mainrec::kPreviousTimeStep] = lts;
    w[m + vn::mainrec::kCurrentTimeStep] = now;
    const i64 dnow = w[w[w[now + vn::tsrec::kFirstCell] + vn::cellrec::kFirstLink] + vn::linkrec::kRegion];
    vn::storr(dnow + vn::regrec::kLowerVelocity, w, 0.0);
    vn::storr(dnow + vn::regrec::kUpperVelocity, w, 0.0);
    store_matrix(dnow, profile(0.54, 0.0002));
  }
};

DispersedRegion& region() {
  static DispersedRegion r;
  return r;
}

void BM_DispersedRegionAfterAStep(benchmark::State& state) {
  vn::bench::time_runs(state, region(), kPoints);
}
BENCHMARK(BM_DispersedRegionAfterAStep)
    ->Unit(benchmark::kMillisecond)->Iterations(vn_bench::fixed_count(5));

}  // namespace
