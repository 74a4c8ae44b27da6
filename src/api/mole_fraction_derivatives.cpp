#include "api/mole_fraction_derivatives.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include "api/interface_state.hpp"
#include "api/interface_system.hpp"
#include "api/one_phase_gibbs_energy.hpp"
#include "numerics/lapack.hpp"
#include "numerics/numerics.hpp"
#include "rez/data/data.hpp"
#include "support/support.hpp"

namespace vn {

namespace {

constexpr i64 kFractionSolverLimit = 8;
constexpr std::size_t kNc = static_cast<std::size_t>(kMaxFractionComponents);
constexpr std::size_t kNy = static_cast<std::size_t>(kMaxFractionConstituents);

// The constituents of one phase and set with their composition: the real
// constituents (molar mass not 0) in sublattice order and, per sublattice,
// its last zero-mass constituent. A is nc x ny with leading dimension 80.
struct PhaseComposition {
  i64 nc = 0;
  i64 ny = 0;
  i64 ncon = 0;
  i64 nsub = 0;
  std::array<i64, kMaxSublattices> counts{};
  std::array<double, kMaxSublattices> sites{};
  std::array<i64, kMaxSublattices> vacancy{};  // constituent index, 0 when none
  std::array<double, 3> sums{};
  std::array<double, kNy> y{};           // stored site fractions per constituent
  std::array<i64, kNy> sublattice_of{};  // per constituent
  std::array<i64, kNy> real{};           // constituent index of real constituent j
  std::array<double, kNc * kNy> a{};
  double& A(i64 k, i64 j) { return a[static_cast<std::size_t>((j - 1) * kMaxFractionComponents + k - 1)]; }
};

PhaseComposition& scratch() {
  static PhaseComposition pc;
  return pc;
}

// Fills pc for interface phase `index` with nc components; false with an
// error when the phase lies beyond the limits of these routines.
bool build(i64 index, i64 nc, const char* routine, PhaseComposition& pc, Ws rez, Ws rova3) {
  i64 phase = 0;
  i64 set = 0;
  if (!kz2_entry(index, routine, phase, set)) return false;
  if (nc < 1 || nc > kMaxFractionComponents) {
    st2err(1234, routine, "TOO MANY COMPONENTS");
    return false;
  }
  std::vector<i64> species(static_cast<std::size_t>(kMaxPhaseConstituents));
  std::vector<double> fractions(static_cast<std::size_t>(kMaxPhaseConstituents));
  std::array<i64, kMaxSublattices> counts{};
  std::array<double, kMaxSublattices> sites{};
  pc.nc = nc;
  gsphs(phase, set, pc.nsub, counts.data(), species.data(), fractions.data(), sites.data(),
        pc.sums.data(), rez);
  if (error_pending()) return false;
  if (pc.nsub > kMaxSublattices) {
    st2err(1234, routine, "TOO MANY SUBLATTICES");
    return false;
  }
  pc.ncon = 0;
  for (i64 s = 0; s < pc.nsub; ++s) pc.ncon += counts[static_cast<std::size_t>(s)];
  if (pc.ncon > kMaxFractionConstituents) {
    st2err(1234, routine, "TOO MANY CONSTITUENTS");
    return false;
  }
  pc.counts = counts;
  pc.sites = sites;
  std::fill(pc.a.begin(), pc.a.end(), 0.0);
  pc.vacancy.fill(0);
  pc.ny = 0;
  std::array<double, kNc> stoichiometry{};
  i64 c = 0;
  for (i64 s = 1; s <= pc.nsub; ++s) {
    const double site = sites[static_cast<std::size_t>(s - 1)];
    for (i64 m = 1; m <= counts[static_cast<std::size_t>(s - 1)]; ++m) {
      ++c;
      pc.y[static_cast<std::size_t>(c - 1)] = fractions[static_cast<std::size_t>(c - 1)];
      pc.sublattice_of[static_cast<std::size_t>(c - 1)] = s;
      double mass = 0.0;
      stoichiometry.fill(0.0);
      kzgpcs(index, c, stoichiometry.data(), mass, rez, rova3);
      if (mass == 0.0) {
        pc.vacancy[static_cast<std::size_t>(s - 1)] = c;
        continue;
      }
      ++pc.ny;
      pc.real[static_cast<std::size_t>(pc.ny - 1)] = c;
      for (i64 k = 1; k <= nc; ++k) pc.A(k, pc.ny) = site * stoichiometry[static_cast<std::size_t>(k - 1)];
    }
  }
  return true;
}

i64 sub_of_real(const PhaseComposition& pc, i64 j) {
  return pc.sublattice_of[static_cast<std::size_t>(pc.real[static_cast<std::size_t>(j - 1)] - 1)];
}

// Writes the line and sets the error of a matrix that cannot be inverted.
void inversion_failed(const char* text) {
  unit_write_line(6, text);
  // The message without the line's leading blank.
  st2err(1235, "QMATINV", std::string_view(text).substr(1));
}

void transpose_inverse(i64 m, i64 n, double* p, i64 ld) {
  if (m > n) {
    inversion_failed(" IMPOSSIBLE TO INVERSE ?");
    return;
  }
  if (m < 1) return;
  // H = P transposed (n x m).
  std::vector<double> h(static_cast<std::size_t>(n * m));
  for (i64 i = 1; i <= m; ++i) {
    for (i64 j = 1; j <= n; ++j) {
      h[static_cast<std::size_t>((i - 1) * n + (j - 1))] = p[(j - 1) * ld + (i - 1)];
    }
  }
  if (m == n) {
    const int order = static_cast<int>(n);
    std::vector<int> pivots(static_cast<std::size_t>(n));
    int info = 0;
    dgetrf_(&order, &order, h.data(), &order, pivots.data(), &info);
    if (info == 0) {
      const int lwork = std::max(1, order * 8);
      std::vector<double> work(static_cast<std::size_t>(lwork));
      dgetri_(&order, h.data(), &order, pivots.data(), work.data(), &lwork, &info);
    }
    if (info != 0) {
      inversion_failed(" FAILED TO INVERT MATRIX !");
      return;
    }
    for (i64 j = 1; j <= n; ++j) {
      for (i64 i = 1; i <= m; ++i) p[(j - 1) * ld + (i - 1)] = h[static_cast<std::size_t>((j - 1) * n + (i - 1))];
    }
    return;
  }
  // m < n: the pseudo-inverse of H (n x m) is m x n.
  const i64 ldx = n;
  const std::size_t sz = static_cast<std::size_t>(ldx * n);
  std::vector<double> hinv(sz, 0.0), s(static_cast<std::size_t>(n + 1)), e(static_cast<std::size_t>(n + 1)),
      u(sz), v(sz), work(static_cast<std::size_t>(n + 1));
  i64 rank = 0;
  i64 info = 0;
  mpinv(ldx, n, m, m, h.data(), hinv.data(), s.data(), e.data(), u.data(), v.data(), work.data(),
        rank, info);
  if (info != 0) {
    inversion_failed(" FAILED TO INVERT MATRIX !");
    return;
  }
  for (i64 j = 1; j <= n; ++j) {
    for (i64 i = 1; i <= m; ++i) p[(j - 1) * ld + (i - 1)] = hinv[static_cast<std::size_t>((j - 1) * ldx + (i - 1))];
  }
}

// Gm, dGm/dx and x from the composition matrix (leading dimension lda),
// the site factors f, the reduced derivatives g of the real constituents,
// the amounts of components n_k and the number of moles per formula unit.
void molar_derivatives(i64 nc, i64 ny, const double* a, i64 lda, const double* f, const double* g,
                       const double* amounts, double moles, double gtotal, double& gm,
                       double* dgmdx, double* x, bool wide) {
  for (i64 k = 1; k <= nc; ++k) x[k - 1] = amounts[k - 1] / moles;
  const i64 ld = wide ? kQmatinv1Rows : nc;
  std::vector<double> jac(static_cast<std::size_t>(ld * ny), 0.0);
  for (i64 j = 1; j <= ny; ++j) {
    for (i64 k = 1; k <= nc; ++k) {
      jac[static_cast<std::size_t>((j - 1) * ld + k - 1)] =
          (a[(j - 1) * lda + k - 1] - x[k - 1] * f[j - 1]) / moles;
    }
  }
  gm = gtotal / moles;
  if (wide) {
    qmatinv1(nc, ny, jac.data());
  } else {
    qmatinv(nc, ny, jac.data());
  }
  if (error_pending()) return;
  for (i64 k = 1; k <= nc; ++k) {
    double qg = 0.0;
    double qf = 0.0;
    for (i64 j = 1; j <= ny; ++j) {
      const double q = jac[static_cast<std::size_t>((j - 1) * ld + k - 1)];
      qg += q * g[j - 1];
      qf += q * f[j - 1];
    }
    dgmdx[k - 1] = (qg - gm * qf) / moles;
  }
}

// z = M^-1 r for M(k,j) = A(k,j) - x_k F(j), r_k = x_k T (n x n).
bool real_fractions(i64 n, const double* a, i64 lda, const double* f, double t, const double* x,
                    double* z, bool wide) {
  const i64 ld = wide ? kQmatinv1Rows : n;
  std::vector<double> m(static_cast<std::size_t>(ld * n), 0.0);
  for (i64 j = 1; j <= n; ++j) {
    for (i64 k = 1; k <= n; ++k) {
      m[static_cast<std::size_t>((j - 1) * ld + k - 1)] = a[(j - 1) * lda + k - 1] - x[k - 1] * f[j - 1];
    }
  }
  if (wide) {
    qmatinv1(n, n, m.data());
  } else {
    qmatinv(n, n, m.data());
  }
  if (error_pending()) return false;
  for (i64 j = 1; j <= n; ++j) {
    double sum = 0.0;
    for (i64 k = 1; k <= n; ++k) sum += m[static_cast<std::size_t>((j - 1) * ld + k - 1)] * x[k - 1] * t;
    z[j - 1] = sum;
  }
  return true;
}

}  // namespace

void kzgphp(i64 index, i64& nc, i64& ny, i64& ncon, i64* map, double* composition, Ws rez,
            Ws rova3) {
  kzgnc(nc, rez, rova3);
  PhaseComposition& pc = scratch();
  if (!build(index, nc, "KZGPHP", pc, rez, rova3)) return;
  ny = pc.ny;
  ncon = pc.ncon;
  double t = 0.0;
  for (i64 s = 1; s <= pc.nsub; ++s) {
    if (pc.vacancy[static_cast<std::size_t>(s - 1)] == 0) t += pc.sites[static_cast<std::size_t>(s - 1)];
  }
  double* f = composition + nc * ny;
  for (i64 j = 1; j <= ny; ++j) {
    const i64 s = sub_of_real(pc, j);
    const i64 va = pc.vacancy[static_cast<std::size_t>(s - 1)];
    map[j - 1] = pc.real[static_cast<std::size_t>(j - 1)];
    map[ny + j - 1] = va;
    map[2 * ny + j - 1] = va > 0 ? 1 : 0;
    f[j - 1] = va > 0 ? pc.sites[static_cast<std::size_t>(s - 1)] : 0.0;
    for (i64 k = 1; k <= nc; ++k) composition[(j - 1) * nc + k - 1] = pc.A(k, j);
  }
  // The vacancy of the last sublattice that holds one.
  for (i64 s = pc.nsub; s >= 1; --s) {
    if (pc.vacancy[static_cast<std::size_t>(s - 1)] > 0) {
      map[3 * ny] = pc.vacancy[static_cast<std::size_t>(s - 1)];
      break;
    }
  }
  f[ny] = t;
}

void kzgmdx(i64 /*index*/, i64 nc, i64 ny, i64 /*ncon*/, const i64* map, const double* composition,
            const double* y, const double* dg, double& gm, double* dgmdx, double* x, Ws /*rez*/,
            Ws /*rova3*/) {
  std::vector<double> g(static_cast<std::size_t>(ny));
  std::vector<double> amounts(static_cast<std::size_t>(nc), 0.0);
  for (i64 j = 1; j <= ny; ++j) {
    const i64 c = map[j - 1];
    const i64 va = map[ny + j - 1];
    g[static_cast<std::size_t>(j - 1)] = va >= 1 ? dg[c] - dg[va] : dg[c];
    for (i64 k = 1; k <= nc; ++k) amounts[static_cast<std::size_t>(k - 1)] += composition[(j - 1) * nc + k - 1] * y[c - 1];
  }
  double moles = 0.0;
  for (double n : amounts) moles += n;
  molar_derivatives(nc, ny, composition, nc, composition + nc * ny, g.data(), amounts.data(), moles,
                    dg[0], gm, dgmdx, x, false);
}

void kzx2y(i64 /*index*/, i64 nc, i64 ny, i64 ncon, const i64* map, const double* composition,
           const double* x, double* y, Ws /*rez*/, Ws /*rova3*/) {
  if (ny != nc || ncon - ny > 1) {
    st2err(1234, "KZX2Y", "CONVERSION IMPOSSIBLE !");
    return;
  }
  const double* f = composition + nc * ny;
  std::vector<double> z(static_cast<std::size_t>(ny));
  if (!real_fractions(nc, composition, nc, f, f[ny], x, z.data(), false)) return;
  double occupied = 0.0;
  for (i64 j = 1; j <= ny; ++j) {
    y[map[j - 1] - 1] = z[static_cast<std::size_t>(j - 1)];
    occupied += static_cast<double>(map[2 * ny + j - 1]) * z[static_cast<std::size_t>(j - 1)];
  }
  if (ncon > ny && map[3 * ny] > 0) y[map[3 * ny] - 1] = 1.0 - occupied;
}

void kzgmdx1(i64 index, double& gm, double* dgmdx, double* x, Ws rez, Ws rova3) {
  std::fill(dgmdx, dgmdx + kMaxFractionComponents, 0.0);
  std::fill(x, x + kMaxFractionComponents, 0.0);
  i64 nc = 0;
  kzgnc(nc, rez, rova3);
  PhaseComposition& pc = scratch();
  if (!build(index, nc, "KZGMDX", pc, rez, rova3)) return;
  std::vector<double> dg(static_cast<std::size_t>(pc.ncon + 1), 0.0);
  kzgmdy(index, dg.data(), rez, rova3);
  if (error_pending()) return;
  std::vector<double> g(static_cast<std::size_t>(pc.ny)), f(static_cast<std::size_t>(pc.ny), 0.0),
      amounts(static_cast<std::size_t>(nc), 0.0);
  for (i64 j = 1; j <= pc.ny; ++j) {
    const i64 c = pc.real[static_cast<std::size_t>(j - 1)];
    const i64 s = sub_of_real(pc, j);
    const i64 va = pc.vacancy[static_cast<std::size_t>(s - 1)];
    g[static_cast<std::size_t>(j - 1)] = dg[static_cast<std::size_t>(c)];
    // A sublattice holds a vacancy when G depends on its fraction.
    if (va > 0 && dg[static_cast<std::size_t>(va)] != 0.0) {
      f[static_cast<std::size_t>(j - 1)] = pc.sites[static_cast<std::size_t>(s - 1)];
      g[static_cast<std::size_t>(j - 1)] -= dg[static_cast<std::size_t>(va)];
    }
    for (i64 k = 1; k <= nc; ++k) amounts[static_cast<std::size_t>(k - 1)] += pc.A(k, j) * pc.y[static_cast<std::size_t>(c - 1)];
  }
  molar_derivatives(nc, pc.ny, pc.a.data(), kMaxFractionComponents, f.data(), g.data(),
                    amounts.data(), pc.sums[0], dg[0], gm, dgmdx, x, true);
}

void kzx2y1(i64 index, i64 nc, const double* x, i64& ncon, double* y, Ws rez, Ws rova3) {
  PhaseComposition& pc = scratch();
  if (!build(index, nc, "KZX2Y", pc, rez, rova3)) return;
  ncon = pc.ncon;
  i64 vacancies = 0;
  for (i64 c = 1; c <= pc.ncon; ++c) {
    bool real = false;
    for (i64 j = 1; j <= pc.ny; ++j) real = real || pc.real[static_cast<std::size_t>(j - 1)] == c;
    if (!real) ++vacancies;
  }
  if (pc.ny != nc || vacancies > 1) {
    st2err(1234, "KZX2Y", "CONVERSION IMPOSSIBLE !");
    return;
  }
  double t = 0.0;
  for (i64 s = 1; s <= pc.nsub; ++s) {
    if (pc.vacancy[static_cast<std::size_t>(s - 1)] == 0) t += pc.sites[static_cast<std::size_t>(s - 1)];
  }
  std::vector<double> f(static_cast<std::size_t>(nc), 0.0), z(static_cast<std::size_t>(nc));
  for (i64 j = 1; j <= nc; ++j) {
    const i64 s = sub_of_real(pc, j);
    if (pc.vacancy[static_cast<std::size_t>(s - 1)] > 0) f[static_cast<std::size_t>(j - 1)] = pc.sites[static_cast<std::size_t>(s - 1)];
  }
  if (!real_fractions(nc, pc.a.data(), kMaxFractionComponents, f.data(), t, x, z.data(), true)) return;
  std::array<double, kMaxSublattices> occupied{};
  for (i64 j = 1; j <= nc; ++j) {
    y[pc.real[static_cast<std::size_t>(j - 1)] - 1] = z[static_cast<std::size_t>(j - 1)];
    occupied[static_cast<std::size_t>(sub_of_real(pc, j) - 1)] += z[static_cast<std::size_t>(j - 1)];
  }
  for (i64 s = 1; s <= pc.nsub; ++s) {
    const i64 va = pc.vacancy[static_cast<std::size_t>(s - 1)];
    if (va > 0) y[va - 1] = 1.0 - occupied[static_cast<std::size_t>(s - 1)];
  }
}

void qmatinv(i64 m, i64 n, double* p) { transpose_inverse(m, n, p, m); }

void qmatinv1(i64 m, i64 n, double* p) {
  if (m > kQmatinv1Rows) {
    inversion_failed(" IMPOSSIBLE TO INVERSE ?");
    return;
  }
  transpose_inverse(m, n, p, kQmatinv1Rows);
}

void fraction(i64 n, const double* m, i64 ld, const double* b, double* z, i64& status) {
  if (n < 1 || n > kFractionSolverLimit || ld < n) {
    status = -1;
    st2err(1236, "FRACTION", "SYSTEM LARGER THAN 8 EQUATIONS");
    return;
  }
  std::vector<double> a(static_cast<std::size_t>(n * n));
  for (i64 j = 0; j < n; ++j) {
    for (i64 i = 0; i < n; ++i) a[static_cast<std::size_t>(j * n + i)] = m[j * ld + i];
  }
  ExpertLinearSolver solver(n);
  const ExpertSolve r = solver.solve(a.data(), b, z, false);
  constexpr double kBound = 1.0e-3;
  const bool tight = r.ferr < kBound && r.berr < kBound;
  if (r.info == 0 || r.info == n + 1) {
    status = tight ? 0 : (r.info == 0 ? n + 2 : r.info);
  } else {
    status = r.info;
  }
}

}  // namespace vn
