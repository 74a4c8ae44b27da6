// The volume contribution of a 20-constituent phase with every parameter
// depending on the fractions (G/RT with its T, P and first and second
// fraction derivatives): the molar-volume model in its compressible case,
// and the quasi-harmonic equation of state with both thermal parts.
// Goal: at most 100 us per evaluation of either.

#include <benchmark/benchmark.h>

#include <vector>

#include "rez/data/data.hpp"
#include "rez/gibbs/models.hpp"
#include "support/support.hpp"

namespace {

using vn::i64;

constexpr i64 kN = 20;

struct Phase {
  std::vector<i64> words = std::vector<i64>(100'000, 0);
  vn::Ws w{words.data()};
  std::vector<double> q0 = std::vector<double>(vn::kPropertySlots * 6, 0.0);
  std::vector<double> q1 = std::vector<double>(kN * vn::kPropertySlots * 3, 0.0);
  std::vector<double> q2 = std::vector<double>(kN * (kN + 1) / 2 * vn::kPropertySlots, 0.0);
  vn::ResultView view;

  // Parameter slot -> (value, T-derivative).
  Phase(const std::vector<std::pair<i64, double>>& values, double va_t) {
    vn::reserr();
    vn::set_output_unit(0);
    vn::rez507.initialised = vn::kFalse;
    vn::gsini(static_cast<i64>(words.size()), w);
    const double tp[2] = {1000.0, 5.0e9};
    vn::puttp(tp, w);
    view.q0 = q0.data();
    view.q1 = q1.data();
    view.q2 = q2.data();
    view.n = kN;
    view.first = view.second = true;
    for (const auto& [slot, v] : values) {
      view.c0(slot, 1) = v;
      for (i64 i = 1; i <= kN; ++i) {
        view.c1(i, slot, 1) = v * 0.01 * static_cast<double>(i % 5 - 2);
        for (i64 j = i; j <= kN; ++j) {
          view.c2(vn::result_pair(i, j), slot) = v * 0.001 * static_cast<double>((i + j) % 3);
        }
      }
    }
    view.c0(6, 2) = va_t;
  }
};

void BM_MolarVolumeCompressible(benchmark::State& state) {
  Phase phase({{5, 7.0e-6}, {6, 0.02}, {7, 1.0e-6}, {8, 1.0e-11}}, 3.0e-5);
  for (auto _ : state) {
    vn::gzvolmj(0, phase.view, phase.w);
    benchmark::DoNotOptimize(phase.q0.data());
  }
}
BENCHMARK(BM_MolarVolumeCompressible);

void BM_QuasiHarmonicBothParts(benchmark::State& state) {
  Phase phase({{5, 7.0e-6}, {6, 0.02}, {7, 4.5}, {8, 1.5e11}, {11, 300.0}, {12, 1.8}, {13, 1.2},
               {14, 1.0e-4}, {15, 1.5}},
              3.0e-5);
  for (auto _ : state) {
    vn::gzvolqc(0, phase.view, phase.w);
    benchmark::DoNotOptimize(phase.q0.data());
  }
}
BENCHMARK(BM_QuasiHarmonicBothParts);

}  // namespace
