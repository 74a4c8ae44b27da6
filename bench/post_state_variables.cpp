// Values along a stored profile as the diffusion post-processor plots
// them: the region ALPHA of an ideal binary, 101 grid points over 100 um
// with u(B) rising from 0.1 to 0.3, at 1000 K. One benchmark evaluates GM
// at every point (the point's site fractions set as the constitution
// first, as the axis values are formed), the other the integral IN(B) of
// the step. Goals: at most 2 ms for the 101 values of GM, 1 ms for IN(B).

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <vector>

#include "diffusion/interface/system_enthalpy.hpp"
#include "diffusion/post/state_variable_parsing.hpp"
#include "diffusion/post/state_variable_values.hpp"
#include "rez/gibbs/outside_services.hpp"

#include "classic_run_session.hpp"

namespace {

using vn::i64;
using vn::Ws;

constexpr i64 kPoints = 101;
constexpr double kWidth = 100e-6;

std::vector<double> even_grid() {
  std::vector<double> x(kPoints);
  for (i64 p = 0; p < kPoints; ++p) x[static_cast<std::size_t>(p)] = kWidth * static_cast<double>(p) / (kPoints - 1);
  return x;
}
std::vector<double> rising_profile() {
  std::vector<double> u(kPoints);
  for (i64 p = 0; p < kPoints; ++p) u[static_cast<std::size_t>(p)] = 0.1 + 0.2 * static_cast<double>(p) / (kPoints - 1);
  return u;
}

class StoredProfile : public vn::bench::ClassicRunSession {
 public:
  StoredProfile() : ClassicRunSession("vn_bench_post_values", vn::bench::kCoupleTdb, "A B") {
    if (!started()) return;
    build_cell({{"ALPHA", even_grid(), rising_profile()}}, 1000.0);
    settle();
    const Ws iw = vn::host::diffusion();
    const i64 m = iw[vn::dws::kMainRecord];
    lts_ = iw[m + vn::mainrec::kCurrentTimeStep];
    const i64 link = iw[iw[lts_ + vn::tsrec::kFirstCell] + vn::cellrec::kFirstLink];
    lap_ = iw[iw[link + vn::linkrec::kRegion] + vn::regrec::kFirstPhase];
    alpha_ = iw[lap_ + vn::phrec::kPhase];
    const std::array<double, 2> tp{1000.0, 1e5};
    vn::puttp(tp.data(), vn::host::rez());
    i64 pos = 1;
    vn::stvfnd("GM", pos, gm_, gm_desc_.data(), vn::host::rez(), vn::host::rova3());
    in_b_desc_[vn::stvdesc::kPhase] = vn::kAllIndices;
    vn::gsela("B", in_b_desc_[vn::stvdesc::kComponent], vn::host::rez());
    keep();
  }
  // GM at every point; false when a value is not the ideal mixing energy.
  bool profile() {
    const Ws iw = vn::host::diffusion();
    const Ws rez = vn::host::rez();
    std::array<double, 16> y{};
    for (i64 j = 1; j <= kPoints; ++j) {
      vn::rtvyfr(lap_, j, y.data(), iw, rez);
      vn::dgspyf(alpha_, 1, y.data(), rez);
      gm_desc_[vn::stvdesc::kPoint] = j;
      double gm = 0.0;
      vn::stvcal(lap_, lts_, gm_, gm_desc_.data(), gm, rez, iw, vn::host::rova3());
      const double x = y[1];
      const double expected = 8.31451 * 1000.0 * (x * std::log(x) + (1.0 - x) * std::log(1.0 - x));
      if (vn::error_pending() || std::abs(gm - expected) > 1e-8 * std::abs(expected)) return false;
    }
    return true;
  }
  // IN(B); false unless it is 2e-4 / Vm · mean u(B) = 2 mol per unit area.
  bool integral() {
    double v = 0.0;
    vn::stvcal(lap_, lts_, in_b_, in_b_desc_.data(), v, vn::host::rez(), vn::host::diffusion(),
               vn::host::rova3());
    return !vn::error_pending() && std::abs(v - 2.0) < 1e-6;
  }

 private:
  // IN(B): 1000 + 100 (moles) + 10·7 (one component) + 1 (not normalised).
  static constexpr i64 in_b_ = 1171;
  i64 lts_ = 0, lap_ = 0, alpha_ = 0, gm_ = 0;
  std::array<i64, vn::stvdesc::kWords + 1> gm_desc_{};
  std::array<i64, vn::stvdesc::kWords + 1> in_b_desc_{};
};

StoredProfile& session() {
  static StoredProfile s;
  return s;
}

void BM_GmAtEveryPointOf101(benchmark::State& state) {
  if (!session().ok()) {
    state.SkipWithError("set-up failed");
    return;
  }
  for (auto _ : state) {
    if (!session().profile()) {
      state.SkipWithError("a value is wrong");
      return;
    }
  }
}
BENCHMARK(BM_GmAtEveryPointOf101)->Unit(benchmark::kMicrosecond);

void BM_IntegralOfBOver101Points(benchmark::State& state) {
  if (!session().ok()) {
    state.SkipWithError("set-up failed");
    return;
  }
  for (auto _ : state) {
    if (!session().integral()) {
      state.SkipWithError("the integral is wrong");
      return;
    }
  }
}
BENCHMARK(BM_IntegralOfBOver101Points)->Unit(benchmark::kMicrosecond);

}  // namespace
