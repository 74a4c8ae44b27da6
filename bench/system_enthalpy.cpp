// The enthalpy of the state that trial unknowns would give a timestep
// (dqqqqq), as the heat balance evaluates it once per residual: the
// two-phase couple of an ideal binary, a planar ALPHA layer at its
// interface composition, 50 grid points over 10 um, beside BETA with
// u(B) = 0.35, 50 grid points over 100 um spaced finer towards the
// interface, at 1000 K. The time step's equilibria, start values, layout of
// the unknowns and composition vector are made as the time loop makes them
// before its first trial; the trial unknowns are the laid-out start values
// with the interface moving into BETA. Each iteration copies the step,
// moves the copy over 100 s, sums its enthalpy and deletes the copy. Goal:
// at most 20 ms an evaluation.

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "rez/data/setter_entries.hpp"
#include "diffusion/classic/grid_update.hpp"
#include "diffusion/interface/interface_start_values.hpp"
#include "diffusion/data/simulation_equilibria.hpp"
#include "diffusion/interface/system_enthalpy.hpp"
#include "diffusion/interface/unknown_layout.hpp"

#include "classic_run_session.hpp"

namespace {

using vn::i64;
using vn::Ws;

constexpr i64 kPoints = 50;  // in each region
constexpr double kAlphaWidth = 10e-6;
constexpr double kBetaWidth = 100e-6;
constexpr double kTimestep = 100.0;
constexpr double kVelocity = 1e-9;  // of the interface into BETA, m/s

class TrialEnthalpy : public vn::bench::ClassicRunSession {
 public:
  TrialEnthalpy() : ClassicRunSession("vn_bench_enthalpy", vn::bench::kCoupleTdb, "A B") {
    if (!started()) return;
    build_cell({{"ALPHA", vn::bench::spread_grid(kAlphaWidth, kPoints, 1.0),
                 std::vector<double>(kPoints, vn::bench::couple_alpha_interface())},
                {"BETA", vn::bench::spread_grid(kBetaWidth, kPoints, 1.06),
                 std::vector<double>(kPoints, 0.35)}},
               1000.0);
    vn::cfdsst(1e4, 1, kTimestep, 1e-6, kTimestep);
    settle();
    prepare();
    keep();
  }
  // One evaluation; false when it failed or the enthalpy is not BETA's
  // (-4000·u(A) + 6000·u(B) = -500 J/mol, ALPHA's is 0) times the share of
  // the cell that BETA keeps once the interface has moved.
  bool run() {
    double h = 0.0;
    vn::dqqqqq(lts_, kTimestep, h, x_.data(), w_.data(), u_.data(), vn::host::diffusion(),
               vn::host::rez(), vn::host::rova3(), vn::host::scratch());
    const double expected = -500.0 * (kBetaWidth - kVelocity * kTimestep) / (kAlphaWidth + kBetaWidth);
    return !vn::error_pending() && std::abs(h - expected) < 1e-6 * std::abs(expected);
  }

 private:
  void prepare() {
    const Ws iw = vn::host::diffusion();
    const Ws p3 = vn::host::rova3();
    const Ws scr = vn::host::scratch();
    const Ws rez = vn::host::rez();
    const i64 m = iw[vn::dws::kMainRecord];
    lts_ = iw[m + vn::mainrec::kCurrentTimeStep];
    const i64 cell = iw[lts_ + vn::tsrec::kFirstCell];
    i64 number = 0;
    for (i64 l = iw[cell + vn::cellrec::kFirstLink]; l > 0; l = iw[l + 1]) {
      vn::defint(l, cell, number, iw, p3, scr, rez);
    }
    vn::dstrtv(iw, p3, scr, rez);
    std::string line(80, ' ');
    vn::dchpot(1, lts_, line, 0, 0, 0, iw, rez, p3, scr, static_cast<i64>(line.size()));
    i64 neq = 0, nmb = 0, ncb = 0, nact = 0;
    vn::nmklur(lts_, neq, nmb, ncb, nact, iw, p3, scr, rez);
    if (vn::error_pending() || neq < 1) return;
    std::array<double, 2> tp{1000.0, 1e5};
    vn::puttp(tp.data(), rez);
    vn::dcgrdp(lts_, iw, u_.data(), w_.data(), p3, rez, scr);
    // The start values in the order of the unknowns, the interface moving
    // into BETA at kVelocity.
    x_.assign(static_cast<std::size_t>(neq), 0.0);
    std::size_t k = 0;
    for (i64 r = iw[m + vn::mainrec::kInterfaces]; r > 0 && k < x_.size(); r = iw[r + 1], ++k) {
      x_[k] = vn::loadr(r + vn::unkrec::kValue, iw);
      if (iw[r + vn::unkrec::kKind] == vn::unkrec::kVelocity) {
        vn::storr(r + vn::unkrec::kScale, iw, 1.0);
        x_[k] = kVelocity;
      }
    }
  }

  i64 lts_ = 0;
  std::vector<double> x_;
  std::vector<double> u_ = std::vector<double>(10'000, 0.0);
  std::vector<double> w_ = std::vector<double>(100'000, 0.0);
};

void BM_TrialEnthalpyOfTwoRegionsOf50Points(benchmark::State& state) {
  // The evaluation leaves the workspace as it was: no restore between
  // iterations.
  static TrialEnthalpy session;
  if (!session.ok()) {
    state.SkipWithError("set-up failed");
    return;
  }
  for (auto _ : state) {
    if (!session.run()) {
      state.SkipWithError("the evaluation failed");
      return;
    }
  }
}
BENCHMARK(BM_TrialEnthalpyOfTwoRegionsOf50Points)->Unit(benchmark::kMillisecond);

}  // namespace
