// The linear solvers of the homogenization model's Newton systems on a
// chain of 1000 finite volumes with 3 elements (n = 3000, the block
// tridiagonal pattern of a one-region grid, non-symmetric and diagonally
// dominant): the ILU(0) factorisation with its preconditioned BiCGSTAB
// solve (goal 30 ms) and the QMR solve (goal 50 ms), each to the Newton
// iteration's tolerance.

#include <benchmark/benchmark.h>

#include <vector>

#include "diffusion/homogenization/iterative_solvers.hpp"

namespace {

using vn::i64;

constexpr i64 kVolumes = 1000;
constexpr i64 kElements = 3;
constexpr i64 kOrder = kVolumes * kElements;

struct ChainSystem {
  std::vector<i64> columns, rows, diagonal;
  std::vector<double> values, b;
  ChainSystem() {
    for (i64 v = 1; v <= kVolumes; ++v) {
      for (i64 e = 1; e <= kElements; ++e) {
        const i64 j = (v - 1) * kElements + e;
        columns.push_back(static_cast<i64>(rows.size()) + 1);
        for (i64 q = v - 1; q <= v + 1; ++q) {
          if (q < 1 || q > kVolumes) continue;
          for (i64 f = 1; f <= kElements; ++f) {
            const i64 r = (q - 1) * kElements + f;
            if (r == j) diagonal.push_back(static_cast<i64>(rows.size()) + 1);
            rows.push_back(r);
            // Couplings of a diffusion Jacobian: a strong diagonal, weaker
            // off-diagonal terms that differ above and below.
            const double off = q == v ? 0.2 : (q < v ? -1.0 : -0.7);
            values.push_back(r == j ? 4.0 + 0.001 * double(e) : off / double(1 + (f + e) % 3));
          }
        }
      }
    }
    columns.push_back(static_cast<i64>(rows.size()) + 1);
    for (i64 i = 1; i <= kOrder; ++i) b.push_back(1e-3 * double(i % 17) - 0.005);
  }
};

void BM_IluBicgstab(benchmark::State& state) {
  const ChainSystem a;
  std::vector<double> factor(a.values.size()), scratch(kOrder), x(kOrder);
  std::vector<i64> index(kOrder);
  std::vector<std::vector<double>> w(8, std::vector<double>(kOrder));
  for (auto _ : state) {
    vn::mrxilu(kOrder, a.columns.data(), a.rows.data(), a.values.data(), factor.data(),
               index.data(), scratch.data(), a.diagonal.data());
    i64 error = 0;
    vn::mrxbcilu(a.columns.data(), a.rows.data(), a.values.data(), kElements, kVolumes, error, 1.0,
                 1e-3, a.b.data(), x.data(), w[0].data(), w[1].data(), w[2].data(), w[3].data(),
                 w[4].data(), w[5].data(), w[6].data(), w[7].data(), factor.data(),
                 a.diagonal.data());
    if (error != 0) state.SkipWithError("BiCGSTAB failed");
    benchmark::DoNotOptimize(x.data());
  }
}
BENCHMARK(BM_IluBicgstab)->Unit(benchmark::kMillisecond);

void BM_Qmr(benchmark::State& state) {
  const ChainSystem a;
  std::vector<double> x(kOrder), r(kOrder);
  std::vector<std::vector<double>> w(15, std::vector<double>(kOrder));
  for (auto _ : state) {
    i64 error = 0;
    double sum = 0.0;
    vn::mrxqmr(a.columns.data(), a.rows.data(), a.values.data(), kElements, kVolumes, error, 1e-9,
               sum, a.b.data(), x.data(), r.data(), w[0].data(), w[1].data(), w[2].data(),
               w[3].data(), w[4].data(), w[5].data(), w[6].data(), w[7].data(), w[8].data(),
               w[9].data(), w[10].data(), w[11].data(), w[12].data(), w[13].data(), w[14].data(),
               false);
    if (error != 0) state.SkipWithError("QMR failed");
    benchmark::DoNotOptimize(x.data());
  }
}
BENCHMARK(BM_Qmr)->Unit(benchmark::kMillisecond);

}  // namespace
