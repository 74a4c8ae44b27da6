#include "zuvo/global/plane_distances.hpp"

#include <algorithm>
#include <array>
#include <cstring>

#include "support/fixed_sizes.hpp"

namespace vn {

namespace {

// N elements known at compile time, each column holding just them (the
// loop over points is then formed several points at a time), 0 for any
// other case: n elements read from columns `rows` long.
template <int N>
void distances_of(i64 count, i64 n, i64 rows, const double* __restrict x,
                  const double* __restrict energies, const double* __restrict potentials,
                  double* __restrict out) {
  if constexpr (N == 3) {
    // Two points at a time: their six fractions, read as three pairs, are
    // regrouped element by element, and each lane forms one point's sum.
    using Pair = double __attribute__((vector_size(16)));
    const Pair m0 = {potentials[0], potentials[0]};
    const Pair m1 = {potentials[1], potentials[1]};
    const Pair m2 = {potentials[2], potentials[2]};
    i64 p = 0;
    for (; p + 2 <= count; p += 2) {
      Pair a;
      Pair b;
      Pair c;
      std::memcpy(&a, x + 3 * p, sizeof a);
      std::memcpy(&b, x + 3 * p + 2, sizeof b);
      std::memcpy(&c, x + 3 * p + 4, sizeof c);
      Pair plane = {0.0, 0.0};
      plane += m0 * __builtin_shufflevector(a, b, 0, 3);
      plane += m1 * __builtin_shufflevector(a, c, 1, 2);
      plane += m2 * __builtin_shufflevector(b, c, 0, 3);
      Pair e;
      std::memcpy(&e, energies + p, sizeof e);
      const Pair d = e - plane;
      std::memcpy(out + p, &d, sizeof d);
    }
    for (; p < count; ++p) {
      const double* xp = x + 3 * p;
      double plane = 0.0;
      for (int i = 0; i < 3; ++i) plane += potentials[i] * xp[i];
      out[p] = energies[p] - plane;
    }
  } else if constexpr (N > 0) {
    std::array<double, N> mu{};
    std::copy_n(potentials, N, mu.begin());
    for (i64 p = 0; p < count; ++p) {
      const double* xp = x + p * N;
      double plane = 0.0;
      for (int i = 0; i < N; ++i) plane += mu[static_cast<std::size_t>(i)] * xp[i];
      out[p] = energies[p] - plane;
    }
  } else {
    for (i64 p = 0; p < count; ++p) {
      const double* xp = x + p * rows;
      double plane = 0.0;
      for (i64 i = 0; i < n; ++i) plane += potentials[i] * xp[i];
      out[p] = energies[p] - plane;
    }
  }
}

}  // namespace

void plane_distances(const grid::phasegrid_t& pg, i64 n, const double* potentials, double* out) {
  const i64 count = pg.noPoints;
  if (count <= 0) return;
  const double* x = pg.molefractions.v.data();
  const double* e = pg.energies.data();
  const i64 rows = pg.molefractions.rows;
  with_fixed_size<2, 3, 4>(rows == n ? n : 0, [&](auto size) {
    distances_of<decltype(size)::value>(count, n, rows, x, e, potentials, out);
  });
}

void plane_distances(const grid::phasegrid_t& pg, i64 n, const double* potentials,
                     std::vector<double>& out) {
  out.resize(static_cast<std::size_t>(std::max<i64>(pg.noPoints, 0)));
  plane_distances(pg, n, potentials, out.data());
}

}  // namespace vn
