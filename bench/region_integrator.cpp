// One call of the region integrator for three diffusing components on 200
// grid points: an ideal quaternary (A,B,C,D)1 with all mobilities D0/RT, A
// dependent, smooth profiles of B, C and D over 100 um, closed ends, the
// trapezoidal rule over 100 s. Each iteration starts from the same
// profiles. Goal: at most 50 ms a call. Counter: the iterations of the
// call.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "classic_run_session.hpp"

namespace {

using vn::i64;
using vn::Ws;

constexpr i64 kPoints = 200;
constexpr i64 kComponents = 3;
constexpr double kWidth = 100e-6;

constexpr const char* kTdb =
    " ELEMENT /-   ELECTRON_GAS  0.0 0.0 0.0 !\n"
    " ELEMENT VA   VACUUM        0.0 0.0 0.0 !\n"
    " ELEMENT A    FCC_A1        10.0 0.0 0.0 !\n"
    " ELEMENT B    FCC_A1        20.0 0.0 0.0 !\n"
    " ELEMENT C    FCC_A1        30.0 0.0 0.0 !\n"
    " ELEMENT D    FCC_A1        40.0 0.0 0.0 !\n"
    " TYPE_DEFINITION % SEQ * !\n"
    " PHASE ALPHA % 1 1 !\n"
    " CONSTITUENT ALPHA :A,B,C,D : !\n"
    " PARAMETER G(ALPHA,A;0) 298.15 0; 6000 N !\n"
    " PARAMETER G(ALPHA,B;0) 298.15 0; 6000 N !\n"
    " PARAMETER G(ALPHA,C;0) 298.15 0; 6000 N !\n"
    " PARAMETER G(ALPHA,D;0) 298.15 0; 6000 N !\n"
   " PARAMETER MQ(ALPHA&A,A;0) 298.15 8.31451*T*LN(1E-14); 6000 N !\n"
    " PARAMETER MQ(ALPHA&A,B;0) 298.15 8.31451*T*LN(1E-14); 6000 N !\n"
    " PARAMETER MQ(ALPHA&A,C;0) 298.15 8.31451*T*LN(1E-14); 6000 N !\n"
    " PARAMETER MQ(ALPHA&A,D;0) 298.15 8.31451*T*LN(1E-14); 6000 N !\n"
    " PARAMETER MQ(ALPHA&B,A;0) 298.15 8.31451*T*LN(1E-14); 6000 N !\n"
    " PARAMETER MQ(ALPHA&B,B;0) 298.15 8.31451*T*LN(1E-14); 6000 N !\n"
    " PARAMETER MQ(ALPHA&B,C;0) 298.15 8.31451*T*LN(1E-14); 6000 N !\n"
    " PARAMETER MQ(ALPHA&B,D;0) 298.15 8.31451*T*LN(1E-14); 6000 N !\n"
    " PARAMETER MQ(ALPHA&C,A;0) 298.15 8.31451*T*LN(1E-14); 6000 N !\n"
    " PARAMETER MQ(ALPHA&C,B;0) 298.15 8.31451*T*LN(1E-14); 6000 N !\n"
    " PARAMETER MQ(ALPHA&C,C;0) 298.15 8.31451*T*LN(1E-14); 6000 N !\n"
    " PARAMETER MQ(ALPHA&C,D;0) 298.15 8.31451*T*LN(1E-14); 6000 N !\n"
    " PARAMETER MQ(ALPHA&D,A;0) 298.15 8.31451*T*LN(1E-14); 6000 N !\n"
    " PARAMETER MQ(ALPHA&D,B;0) 298.15 8.31451*T*LN(1E-14); 6000 N !\n"
    " PARAMETER MQ(ALPHA&D,C;0) 298.15 8.31451*T*LN(1E-14); 6000 N !\n"
    " PARAMETER MQ(ALPHA&D,D;0) 298.15 8.31451*T*LN(1E-14); 6000 N !\n";

// Closed ends: no flux of any component through either end.
void closed_ends(i64 n, i64, double, const double*, i64, double* g, double* a, double*, i64* kind,
                 i64 mode, const double*, i64, i64, i64, Ws, Ws, Ws) {
  for (i64 k = 0; k < n; ++k) {
    kind[k] = 1;
    if (mode != 2) g[k] = 0.0;
    if (mode != 1) {
      for (i64 j = 0; j < n; ++j) a[j * n + k] = 0.0;
    }
  }
}

class QuaternaryRegion : public vn::bench::ClassicRunSession {
 public:
  QuaternaryRegion() : ClassicRunSession("vn_bench_zuzavo", kTdb, "A B C D") {
    if (!started()) return;
    std::vector<double> x;
    for (i64 p = 1; p <= kPoints; ++p) {
      x.push_back(kWidth * static_cast<double>(p - 1) / static_cast<double>(kPoints - 1));
    }
    build_cell({{"ALPHA", x, std::vector<double>(kPoints, 0.2)}}, 1000.0);
    vn::reserr();
    std::vector<double> y;
    for (i64 p = 0; p < kPoints; ++p) {
      const double s = static_cast<double>(p) / static_cast<double>(kPoints - 1);
      const double b = 0.1 + 0.2 * s, c = 0.3 - 0.2 * s, d = 0.1 + 0.05 * std::sin(6.0 * s);
      y.insert(y.end(), {1.0 - b - c - d, b, c, d});
    }
    vn::cfd_enter_compositions(1, "ALPHA", "ALPHA", "A", 4, kPoints, y.data());
    settle();
    const Ws iw = vn::host::diffusion();
    const i64 m = iw[vn::dws::kMainRecord];
    const i64 lts = iw[m + vn::mainrec::kCurrentTimeStep];
    cell_ = iw[lts + vn::tsrec::kFirstCell];
    link_ = iw[cell_ + vn::cellrec::kFirstLink];
    const i64 region = iw[link_ + vn::linkrec::kRegion];
    lap_ = iw[region + vn::regrec::kFirstPhase];
    iw[m + vn::mainrec::kCurrentPhase] = lap_;
    iw[m + vn::mainrec::kAssembledPhases] = lap_;
    for (i64 p = 0; p < kPoints; ++p) {
      grid_.push_back(x[static_cast<std::size_t>(p)]);
      for (i64 k = 0; k < kComponents; ++k) {
        start_.resize(static_cast<std::size_t>(kComponents * kPoints));
        start_[static_cast<std::size_t>(k * kPoints + p)] = y[static_cast<std::size_t>(4 * p + k + 1)];
      }
    }
    work_.assign(static_cast<std::size_t>(vn::zuzavo_work_length(kComponents, kPoints)), 0.0);
    keep();
  }
  // One call over [0, 100 s]; the iterations, or -1 when it failed.
  i64 integrate() {
    std::vector<double> u = start_;
    std::vector<double> flux(2 * kComponents, 0.0);
    const double shape[2] = {0.0, 0.0};
    i64 iterations = 0, ifail = 0;
    vn::zuzavo(kComponents, 0, shape, nullptr, closed_ends, 0.0, 100.0, u.data(), kComponents,
               kPoints, grid_.data(), 0.5, 1e-8, 1e-16, 1, nullptr, 2, nullptr, work_.data(),
               static_cast<i64>(work_.size()), -1, iterations, ifail, flux.data(), cell_, link_,
               lap_, false, true, vn::host::rez(), vn::host::diffusion(), vn::host::rova3());
    return ifail == 0 && !vn::error_pending() ? iterations : -1;
  }

 private:
  i64 cell_ = 0, link_ = 0, lap_ = 0;
  std::vector<double> grid_, start_, work_;
};

void BM_OneIntegrationOfThreeComponentsOn200Points(benchmark::State& state) {
  static QuaternaryRegion region;
  if (!region.ok()) {
    state.SkipWithError("the region could not be set up");
    return;
  }
  i64 iterations = 0;
  for (auto _ : state) {
    iterations = region.integrate();
    if (iterations < 0) {
      state.SkipWithError("the integration failed");
      return;
    }
  }
  state.counters["iterations"] = static_cast<double>(iterations);
}
BENCHMARK(BM_OneIntegrationOfThreeComponentsOn200Points)->Unit(benchmark::kMillisecond);

}  // namespace
