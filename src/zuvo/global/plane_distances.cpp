#include "zuvo/global/plane_distances.hpp"

#include <algorithm>
#include <array>

namespace vn {

namespace {

// N elements known at compile time, each column holding just them (the
// loop over points is then formed several points at a time), 0 for any
// other case: n elements read from columns `rows` long.
template <int N>
void distances_of(i64 count, i64 n, i64 rows, const double* __restrict x,
                  const double* __restrict energies, const double* __restrict potentials,
                  double* __restrict out) {
  if constexpr (N > 0) {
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
  switch (rows == n ? n : 0) {
    case 2: return distances_of<2>(count, n, rows, x, e, potentials, out);
    case 3: return distances_of<3>(count, n, rows, x, e, potentials, out);
    case 4: return distances_of<4>(count, n, rows, x, e, potentials, out);
    default: return distances_of<0>(count, n, rows, x, e, potentials, out);
  }
}

void plane_distances(const grid::phasegrid_t& pg, i64 n, const double* potentials,
                     std::vector<double>& out) {
  out.resize(static_cast<std::size_t>(std::max<i64>(pg.noPoints, 0)));
  plane_distances(pg, n, potentials, out.data());
}

}  // namespace vn
