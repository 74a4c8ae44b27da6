#include "zuvo/equilibrium/phase_matrices.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "bridge/bridge.hpp"
#include "rez/gibbs/getter_entries.hpp"
#include "rez/data/setter_entries.hpp"
#include "zuvo/equilibrium/run_mode_entries.hpp"
#include "bridge/run_modes.hpp"
#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "rez/gibbs/current_derivatives.hpp"
#include "support/console_units.hpp"
#include "support/error_state.hpp"
#include "support/fixed_sizes.hpp"
#include "support/packed_text.hpp"
#include "support/record_chain.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/current_rt.hpp"
#include "zuvo/equilibrium/equilibrium_records.hpp"
#include "zuvo/equilibrium/iteration_blocks.hpp"
#include "zuvo/equilibrium/ideal_form.hpp"
#include "zuvo/equilibrium/iteration_phase_data.hpp"
#include "zuvo/equilibrium/packed_symmetric_solvers.hpp"
#include "zuvo/equilibrium/rova3_layout.hpp"
#include "zuvo/equilibrium/rova3_setup.hpp"
#include "zuvo/equilibrium/species_table.hpp"
#include "zuvo/equilibrium/statuses.hpp"
#include "zuvo/equilibrium/rova3_options.hpp"

namespace vn {

using iteration::phase_data;

namespace {

constexpr double kLogCeiling = 3.0e307;
constexpr double kLogOfCeiling = 708.0;
constexpr double kExpLimit = 708.0;
constexpr double kExpOverflow = 10.0;
// Tolerance of the eliminations: only an exactly zero pivot fails.
constexpr double kNoTolerance = 0.0;

double* scratch(i64 place) { return qmat.at(place); }

bool header_bit(i64 b, Ws w) { return testb(b, w.at(r3h::kOptions)); }

void ill_conditioned(const char* routine) {
  st2err(kIllConditioned, routine, "PHASE MATRIX ILL-CONDITIONED");
}

// Inverts the packed m x m matrix e in place: regularised when the header
// asks for positive definite matrices and no charge row is bordered,
// otherwise by elimination. A matrix whose eigenvalues all lie above the
// regularisation limit, which the regularisation would leave as they are,
// is inverted by Cholesky factorisation; only the others (ill-conditioned
// or indefinite) go through the eigen-decomposition. Reports 1610 under
// routine.
bool invert(double* a, double* e, i64 m, bool charged, const char* routine, Ws w) {
  i64 ier = 0;
  if (header_bit(rova3_option::kPositiveHessian, w) && !charged) {
    qinvr2_definite(a, e, m, ier);
    if (ier != 0) reserr();
  } else {
    qinvrt(a, e, m, kNoTolerance, ier, scratch(kScratchB));
  }
  if (ier != 0) {
    ill_conditioned(routine);
    return false;
  }
  return true;
}

// Site-number corrections of an ionic liquid's matrix (equilibrium past its
// first iteration): the derivatives of the two site numbers for each pair,
// weighted by the potential sums of the species.
void ionic_liquid_correction(i64 phase, i64 set, double* e, Ws w, Ws g) {
  const auto& d = phase_data();
  double sublattice1_sum = 0.0;
  for (i64 k = 1; k <= d.n; ++k) {
    if (d.sublattice[static_cast<std::size_t>(k)] != 1) continue;
    sublattice1_sum += d.y[static_cast<std::size_t>(k)] *
                       iteration::potential_sum(d.species[static_cast<std::size_t>(k)],
                                                ptw::kValue, w);
  }
  for (i64 i = 1; i <= d.n; ++i) {
    const auto ii = static_cast<std::size_t>(i);
    for (i64 j = 1; j <= i; ++j) {
      const auto jj = static_cast<std::size_t>(j);
      const i64 icon[4] = {d.sublattice[ii], d.species[ii], d.sublattice[jj], d.species[jj]};
      calc_ionic_liquid_p_q_derivatives(phase, set, icon, 3, g);
      if (error_pending()) return;
      double a[2] = {0.0, 0.0};
      dasdy1(a, g);
      double c = 0.0;
      if (a[0] != 0.0) c = a[0] * iteration::potential_sum(d.species[jj], ptw::kValue, w);
      if (a[1] != 0.0) c += a[1] * iteration::potential_sum(d.species[ii], ptw::kValue, w);
      // The cation's charge is its species' own: the structure loaded for
      // the liquid carries no charges (the liquid is neutral whatever its
      // constitution), so the charge list of the load holds only zeros.
      if (d.sublattice[ii] == 2 && d.sublattice[jj] == 1 && iteration::is_vacancy(d.species[ii])) {
        c += species_charge(d.species[jj]) * sublattice1_sum;
      }
      e[packed_index(j, i) - 1] -= c;
    }
  }
}

// Removes from the inverse e (m x m, the first n rows the fractions) the
// changes that alter a sublattice sum: with S the sums of the inverse over
// pairs of sublattices and D the sums over one sublattice,
// Einv := Einv - D^T S^-1 D. False when S is singular.
// project_sublattice_sums for fractions that all lie in one group: the
// same sums, each formed in the same order from 0, with the loops over
// groups of one pass left out. The scratch places receive what the general
// form leaves there. Fixed above 0 is the matrix dimension (n and m) when
// known when compiled, so that the loops are laid out in full.
template <i64 Fixed = 0>
bool project_one_group(i64 m_given, double* a, double* b, double* s, double* dd, double* e) {
  const i64 n = Fixed > 0 ? Fixed : phase_data().n;
  const i64 m = Fixed > 0 ? Fixed : m_given;
  double total = 0.0;
  for (i64 i = 1; i <= n; ++i) {
    for (i64 j = 1; j <= n; ++j) total += e[packed_index(i, j) - 1];
  }
  s[0] = total;
  for (i64 k = 1; k <= m; ++k) {
    double sum = 0.0;
    for (i64 j = 1; j <= n; ++j) sum += e[packed_index(j, k) - 1];
    dd[k - 1] = sum;
  }
  i64 ier = 0;
  qinvrt(a, s, 1, kNoTolerance, ier, b + m);
  if (ier != 0) return false;
  const double inverse = s[0];
  for (i64 k = 1; k <= m; ++k) {
    double sum = 0.0;
    sum += inverse * dd[k - 1];
    b[k - 1] = sum;
  }
  for (i64 k = 1; k <= m; ++k) {
    for (i64 j = 1; j <= k; ++j) {
      double sum = 0.0;
      sum += b[j - 1] * dd[k - 1];
      e[packed_index(j, k) - 1] -= sum;
    }
  }
  return true;
}

// The fractions of the loaded phase lie in two groups, the first `first`
// of them in group 1 and the others in group 2.
bool in_two_blocks(i64 first) {
  const auto& d = phase_data();
  for (i64 i = 1; i <= d.n; ++i) {
    if (d.group[static_cast<std::size_t>(i)] != (i <= first ? 1 : 2)) return false;
  }
  return true;
}

// The group of fraction i: with First above 0 the fractions lie in two
// groups as in_two_blocks(First) finds, known when compiled.
template <i64 First>
i64 group_of(const iteration::PhaseData& d, i64 i) {
  if constexpr (First > 0) {
    return i <= First ? 1 : 2;
  } else {
    return d.group[static_cast<std::size_t>(i)];
  }
}

// project_sublattice_sums for fractions in more than one group: N, Groups
// and M above 0 are n, the number of groups and m when known when
// compiled, so that the loops are laid out in full; First as in group_of.
template <i64 N = 0, i64 Groups = 0, i64 M = 0, i64 First = 0>
bool project_groups(i64 m_given, double* a, double* b, double* s, double* dd, double* e) {
  const auto& d = phase_data();
  const i64 ns = Groups > 0 ? Groups : d.ngroups;
  const i64 n = N > 0 ? N : d.n;
  const i64 m = M > 0 ? M : m_given;
  for (i64 k = 0; k < ns * (ns + 1) / 2; ++k) s[k] = 0.0;
  for (i64 k = 0; k < ns * m; ++k) dd[k] = 0.0;
  for (i64 i = 1; i <= n; ++i) {
    const i64 gi = group_of<First>(d, i);
    for (i64 j = 1; j <= n; ++j) {
      const i64 gj = group_of<First>(d, j);
      if (gi <= gj) s[packed_index(gi, gj) - 1] += e[packed_index(i, j) - 1];
    }
  }
  for (i64 j = 1; j <= n; ++j) {
    const i64 t = group_of<First>(d, j);
    for (i64 k = 1; k <= m; ++k) dd[(k - 1) * ns + (t - 1)] += e[packed_index(j, k) - 1];
  }
  i64 ier = 0;
  qinvrt(a, s, ns, kNoTolerance, ier, b + ns * m);
  if (ier != 0) return false;
  // B(k, s) = sum over t of Sinv(s, t) D(t, k).
  for (i64 k = 1; k <= m; ++k) {
    for (i64 sg = 1; sg <= ns; ++sg) {
      double sum = 0.0;
      for (i64 t = 1; t <= ns; ++t) sum += s[packed_index(sg, t) - 1] * dd[(k - 1) * ns + (t - 1)];
      b[(sg - 1) * m + (k - 1)] = sum;
    }
  }
  for (i64 k = 1; k <= m; ++k) {
    for (i64 j = 1; j <= k; ++j) {
      double sum = 0.0;
      for (i64 sg = 1; sg <= ns; ++sg) {
        sum += b[(sg - 1) * m + (j - 1)] * dd[(k - 1) * ns + (sg - 1)];
      }
      e[packed_index(j, k) - 1] -= sum;
    }
  }
  return true;
}

// project_sublattice_sums for every case but two fractions in one group.
bool project_other_sizes(i64 m, double* a, double* b, double* s, double* dd, double* e) {
  const auto& d = phase_data();
  const i64 ns = d.ngroups;
  if (ns == 1) {
    if (m == 3 && d.n == 3) return project_one_group<3>(m, a, b, s, dd, e);
    return project_one_group(m, a, b, s, dd, e);
  }
  if (ns == 2 && m == 4 && d.n == 4) {
    return in_two_blocks(2) ? project_groups<4, 2, 4, 2>(m, a, b, s, dd, e)
                            : project_groups<4, 2, 4>(m, a, b, s, dd, e);
  }
  if (ns == 2 && m == 6 && d.n == 6) {
    return in_two_blocks(3) ? project_groups<6, 2, 6, 3>(m, a, b, s, dd, e)
                            : project_groups<6, 2, 6>(m, a, b, s, dd, e);
  }
  return project_groups(m, a, b, s, dd, e);
}

bool project_sublattice_sums(i64 m, double* a, double* b, double* s, double* dd, double* e) {
  const auto& d = phase_data();
  if (d.ngroups == 1 && m == 2 && d.n == 2) return project_one_group<2>(m, a, b, s, dd, e);
  return project_other_sizes(m, a, b, s, dd, e);
}

// Keeps the regularisation of the inverse to the changes the sublattice
// sums allow. The matrix e (packed n x n) is replaced by P E P + c (I - P),
// P the projection onto changes that keep every sublattice sum, c > 0. The
// constrained inverse that project_sublattice_sums then forms is the same
// for both matrices, but the eigenvalues of the new one are those of the
// phase's constrained matrix and c for the changes of the sums; so the
// eigenvalue limits of the regularisation alter only curvatures the
// iteration can step along. Regularising the matrix as formed would also
// flip and shift eigenvalues of directions that change the sums (an
// ordered phase's reference energies make those negative), which changes
// the curvature along the allowed directions of a phase that needs no
// regularisation at all: the Newton step then overshoots and can cycle.
// c is taken per group: the largest size of a diagonal element of that
// group (at least 1). Near a trace the diagonal holds 1/y, and a unit added
// to elements of that size would be lost in rounding, leaving the new
// matrix singular; but one c for all groups would bury the elements of a
// group without traces under the 1/y of another (1E30 at a smallest
// fraction of 1E-30), which leaves the projected inverse singular. rows receives the
// group means of the rows (n x ngroups), means the packed means over pairs
// of groups.
// restrict_to_sublattice_sums for fractions that all lie in one group, the
// same operations in the same order: the group holds all n, each row mean
// and the mean of the means are formed from 0. Fixed above 0 is n when
// known when compiled.
template <i64 Fixed = 0>
void restrict_to_one_group(i64 n_given, double* e, double* rows, double* means) {
  const i64 n = Fixed > 0 ? Fixed : n_given;
  double size = 0.0;
  for (i64 i = 1; i <= n; ++i) size += 1.0;
  double scale = 1.0;
  for (i64 i = 1; i <= n; ++i) scale = std::max(scale, std::fabs(e[packed_index(i, i) - 1]));
  for (i64 i = 1; i <= n; ++i) {
    double row = 0.0;
    for (i64 k = 1; k <= n; ++k) row += e[packed_index(i, k) - 1] / size;
    rows[i - 1] = row;
  }
  double mean = 0.0;
  for (i64 i = 1; i <= n; ++i) mean += rows[i - 1] / size;
  means[0] = mean;
  for (i64 j = 1; j <= n; ++j) {
    for (i64 i = 1; i <= j; ++i) {
      double v = e[packed_index(i, j) - 1] - rows[i - 1] - rows[j - 1] + mean;
      v += scale / size;
      e[packed_index(i, j) - 1] = v;
    }
  }
}

// restrict_to_sublattice_sums for fractions in more than one group: N and
// Groups above 0 are n and the number of groups when known when compiled;
// First as in group_of (the group sizes then known too, summed as below).
template <i64 N = 0, i64 Groups = 0, i64 First = 0>
void restrict_to_groups(i64 n_given, double* e, double* rows, double* means) {
  const auto& d = phase_data();
  const i64 ns = Groups > 0 ? Groups : d.ngroups;
  const i64 n = N > 0 ? N : n_given;
  const auto group = [&](i64 i) { return group_of<First>(d, i); };
  std::array<double, kMaxSublattices + 1> members{};
  for (i64 i = 1; i <= n; ++i) members[static_cast<std::size_t>(group(i))] += 1.0;
  const auto size = [&](i64 g) { return members[static_cast<std::size_t>(g)]; };
  std::array<double, kMaxSublattices + 1> scales{};
  scales.fill(1.0);
  for (i64 i = 1; i <= n; ++i) {
    double& c = scales[static_cast<std::size_t>(group(i))];
    c = std::max(c, std::fabs(e[packed_index(i, i) - 1]));
  }
  for (i64 k = 0; k < n * ns; ++k) rows[k] = 0.0;
  for (i64 k = 0; k < ns * (ns + 1) / 2; ++k) means[k] = 0.0;
  for (i64 i = 1; i <= n; ++i) {
    for (i64 k = 1; k <= n; ++k) {
      rows[(group(k) - 1) * n + (i - 1)] += e[packed_index(i, k) - 1] / size(group(k));
    }
  }
  for (i64 i = 1; i <= n; ++i) {
    for (i64 t = 1; t <= ns; ++t) {
      if (group(i) <= t) {
        means[packed_index(group(i), t) - 1] += rows[(t - 1) * n + (i - 1)] / size(group(i));
      }
    }
  }
  for (i64 j = 1; j <= n; ++j) {
    for (i64 i = 1; i <= j; ++i) {
      const i64 gi = group(i);
      const i64 gj = group(j);
      double v = e[packed_index(i, j) - 1] - rows[(gj - 1) * n + (i - 1)] -
                 rows[(gi - 1) * n + (j - 1)] + means[packed_index(gi, gj) - 1];
      if (gi == gj) v += scales[static_cast<std::size_t>(gi)] / size(gi);
      e[packed_index(i, j) - 1] = v;
    }
  }
}

// restrict_to_sublattice_sums for every case but two fractions in one group.
void restrict_other_sizes(i64 n, double* e, double* rows, double* means) {
  const i64 ns = phase_data().ngroups;
  if (ns == 1) {
    if (n == 3) {
      restrict_to_one_group<3>(n, e, rows, means);
    } else {
      restrict_to_one_group(n, e, rows, means);
    }
  } else if (ns == 2 && n == 4) {
    if (in_two_blocks(2)) {
      restrict_to_groups<4, 2, 2>(n, e, rows, means);
    } else {
      restrict_to_groups<4, 2>(n, e, rows, means);
    }
  } else if (ns == 2 && n == 6) {
    if (in_two_blocks(3)) {
      restrict_to_groups<6, 2, 3>(n, e, rows, means);
    } else {
      restrict_to_groups<6, 2>(n, e, rows, means);
    }
  } else {
    restrict_to_groups(n, e, rows, means);
  }
}

void restrict_to_sublattice_sums(i64 n, double* e, double* rows, double* means) {
  if (phase_data().ngroups == 1 && n == 2) {
    restrict_to_one_group<2>(n, e, rows, means);
  } else {
    restrict_other_sizes(n, e, rows, means);
  }
}

// The packed inverse of the phase record: the place of its first word in
// the matrix record and the number of reals kept there.
i64 inverse_first(i64 loc, Ws w) {
  return w[loc + zpw::kMatrixRecord] + 1 + w[loc + zpw::kMatrixDimension];
}

double addition_of(i64 loc, Ws w, Ws g) {
  if (w[loc + zpw::kAdditionKind] == 0) return 0.0;
  double add = 0.0;
  qcphad(loc, add, w, g);
  return add;
}

// The vectors a call forms: kind 0 (with its gradient, kind 3) in the
// iteration, kind 1 when T is free, kind 2 when P is free.
bool vector_wanted(i64 kind, i64 mode) {
  return (kind == 0 && mode == 0) || (kind == 1 && iteration::t_free()) ||
         (kind == 2 && iteration::p_free());
}

// The getters of the phase's values are this library's own (no other
// side serves or checks them): their derivatives may then be read in a
// row through CurrentDerivatives, with the very values they give.
bool own_getters(i64 phase, Ws g) {
  return get_run_mode() == kRouteOwn && get_phase_getter_run_mode(phase, g) == kRouteOwn;
}

// While the phase loads are held, the entropy and volume that the equation
// system reads of a stable record (with T or P free), taken while the
// results of its Gibbs energy are at hand; the equation system then needs
// no second calculation of the phase at the same state.
void hold_state_values(i64 loc, i64 phase, i64 set, Ws w, Ws g) {
  const bool t_free = iteration::t_free();
  const bool p_free = iteration::p_free();
  if (!t_free && !p_free) return;
  if (!iteration::phase_values_held() || w[loc + zpw::kStatus] <= 0 || !own_getters(phase, g)) {
    return;
  }
  CurrentDerivatives results(phase, set, g);
  if (!results.at_hand()) return;
  iteration::HeldPhaseValues v;
  if (t_free) {
    smc(phase, set, v.entropy, g);
    if (error_pending()) return;
    v.has_entropy = true;
  }
  if (p_free) {
    vmc(phase, set, v.volume, g);
    if (error_pending()) return;
    v.has_volume = true;
  }
  iteration::hold_phase_values(loc, v);
}

// The derivative with respect to one fraction that a vector kind needs:
// of G (kind 0), of -S (kind 1), of V (kind 2).
double fraction_derivative(i64 kind, i64 phase, i64 set, const i64* icon, Ws g) {
  double value = 0.0;
  if (kind == 0) {
    dgmc(phase, set, icon, value, g);
  } else if (kind == 1) {
    dsmc(phase, set, icon, value, g);
    value = -value;
  } else {
    dvmc(phase, set, icon, value, g);
  }
  return value;
}

}  // namespace

double qmjdln(double x, double floor) {
  if (x >= floor && x < kLogCeiling) return std::log(x);
  if (x < floor) return std::log(floor);
  if (x > kLogCeiling) return kLogOfCeiling;
  return 0.0;
}

double qmjex(double x) {
  if (x >= -kExpLimit && x < kExpLimit) return std::exp(x);
  if (x < -kExpLimit) return 0.0;
  if (x > kExpLimit) return kExpOverflow;
  return 1.0;
}

namespace {

// qmatmu, with the dimension fixed when compiled when Fixed is above 0 (the
// loops then laid out in full); element(k) gives the packed element at
// place k from 0.
template <i64 Fixed = 0, typename Element>
void multiply_packed(i64 m_given, double* out, Element element, const double* gv) {
  const i64 m = Fixed > 0 ? Fixed : m_given;
  for (i64 i = 1; i <= m; ++i) {
    double sum = 0.0;
    for (i64 j = 1; j <= m; ++j) sum += element(packed_index(i, j) - 1) * gv[j - 1];
    out[i - 1] = sum;
  }
}

template <typename Element>
void multiply_packed_of_size(i64 m, double* out, Element element, const double* gv) {
  with_fixed_size<2, 3, 4, 6>(
      m, [&](auto size) { multiply_packed<decltype(size)::value>(m, out, element, gv); });
}

}  // namespace

void qmatmu(i64 m, double* out, const double* e, const double* gv) {
  multiply_packed_of_size(
      m, out, [e](i64 k) { return e[k]; }, gv);
}

void qmatmu_kept(i64 m, double* out, i64 first, Ws w, const double* gv) {
  multiply_packed_of_size(
      m, out, [first, w](i64 k) { return loadr(first + k, w); }, gv);
}

void qvecmu(i64 m, double* out, const double* y, const double* gv) {
  for (i64 i = 0; i < m; ++i) out[i] = y[i] * gv[i];
}

void qveqmu(i64 kind, i64 m, double* out, const double* y, const double* z, const double* gv,
            double zbar, double z2bar) {
  const double d = 1.0 / (z2bar - zbar * zbar);
  double s1 = 0.0;
  double s2 = 0.0;
  for (i64 i = 0; i < m; ++i) {
    s1 += y[i] * gv[i];
    s2 += y[i] * gv[i] * (z[i] - zbar);
  }
  for (i64 i = 0; i < m; ++i) {
    out[i] = y[i] * ((gv[i] - s1) - (z[i] - zbar) * s2 * d);
    if (kind == 0) out[i] += y[i] * d * zbar * (z[i] - zbar);
  }
}

namespace {

// The routines below work on the phase the iteration's phase data holds
// (loaded by the caller), so that one phase matrix loads its record once.

// What the inverse and the vectors of one loaded phase both read, taken
// once for the phase: RT, whether it is an ionic liquid, and whether its
// getters are this library's own.
struct LoadedTraits {
  double rt = 0.0;
  bool ionic = false;
  bool own = false;
};

// The results' numbers of the loaded phase's fractions, when the inverse
// found the results at hand before its first read and looked them up: the
// inverse only copies from the results and nothing after it calculates, so
// the vectors of the same phase matrix find them at hand too, and take the
// numbers and the reader the inverse used instead of looking them up again.
// (When the inverse's first read went through the calculation front, the
// vectors' first read does too, with a reader of their own.)
struct FractionNumbers {
  bool found = false;
  std::array<i64, iteration::kMaxMatrix> number;
};

LoadedTraits traits_of_loaded(double rt, Ws g) {
  const i64 phase = phase_data().phase;
  return {rt, iteration::phase_bit(phase_bit::kIonicLiquid, phase, g), own_getters(phase, g)};
}

void inverse_of_loaded(double* a, double* b, double* s, double* d, double* e,
                       const LoadedTraits& traits, CurrentDerivatives& reader,
                       FractionNumbers& numbers, Ws w, Ws g) {
  const auto& pd = phase_data();
  const i64 phase = pd.phase;
  const i64 set = pd.set;
  const i64 n = pd.n;
  const bool charged = pd.charged;
  if (n + (charged ? 1 : 0) > iteration::kMaxMatrix) {
    st2err(1622, "QINVG2", "TOO MANY CONSTITUENTS");
    return;
  }
  const i64 eq = iqpreq(w);
  const bool ionic = traits.ionic && eq > 0 && w[eq + eqw::kIterations] > 1;
  const double rt = traits.rt;
  const bool own = traits.own;
  // Once the first read has the results at hand, the others take them by
  // the results' numbers of the fractions, looked up once.
  auto& number = numbers.number;
  bool by_number = own && reader.at_hand() &&
                   reader.numbers(n, pd.sublattice.data() + 1, pd.species.data() + 1,
                                  number.data());
  numbers.found = by_number;
  for (i64 i = 1; i <= n; ++i) {
    const auto ii = static_cast<std::size_t>(i);
    for (i64 j = 1; j <= i; ++j) {
      const auto jj = static_cast<std::size_t>(j);
      double v = 0.0;
      if (by_number) {
        v = reader.second_of(number[ii - 1], number[jj - 1]);
      } else {
        const i64 icon[4] = {pd.sublattice[ii], pd.species[ii], pd.sublattice[jj],
                             pd.species[jj]};
        if (own) {
          reader.second(icon, v);
        } else {
          d2gmc(phase, set, icon, v, g);
        }
        if (error_pending()) return;
        by_number = own && i == 1 &&
                    reader.numbers(n, pd.sublattice.data() + 1, pd.species.data() + 1,
                                   number.data());
      }
      e[packed_index(j, i) - 1] = v / rt;
    }
  }
  if (ionic) {
    ionic_liquid_correction(phase, set, e, w, g);
    if (error_pending()) return;
  }
  i64 m = n;
  if (!charged && pd.ngroups > 0 && header_bit(rova3_option::kPositiveHessian, w)) {
    restrict_to_sublattice_sums(n, e, d, s);
  }
  if (charged) {
    if (header_bit(rova3_option::kPositiveHessian, w)) {
      i64 ier = 0;
      qinvrt3(a, e, n, kNoTolerance, ier, nullptr);
      if (ier != 0) return;
    }
    m = n + 1;
    for (i64 i = 1; i <= n; ++i) {
      const auto ii = static_cast<std::size_t>(i);
      e[packed_index(i, m) - 1] = pd.z[ii] * pd.sites[ii];
    }
    e[packed_index(m, m) - 1] = 0.0;
  }
  if (!invert(a, e, m, charged, "QINVG2", w)) return;
  if (!project_sublattice_sums(m, a, b, s, d, e)) {
    if (!charged) ill_conditioned("QINVG2");
  }
}

void aqueous_inverse_of_loaded(double* a, double* e, Ws w, Ws g) {
  const auto& pd = phase_data();
  const i64 phase = pd.phase;
  const i64 set = pd.set;
  const i64 n1 = pd.s.counts[0];
  const double sites = pd.s.sites[0];
  i64 vacancy = 0;
  for (i64 k = 1; k <= n1 && vacancy == 0; ++k) {
    if (iteration::is_vacancy(pd.s.species[static_cast<std::size_t>(k - 1)])) vacancy = k;
  }
  if (vacancy == 0) {
    // Outside data (the phase's constituents), not a broken record: the
    // calculation is abandoned with the reason.
    st2err(1634, "QINVAQ", "*** Fatal Error, No Vacancies in Aqueous Phase");
    return;
  }
  const bool charged = pd.charged;
  const double rt = qrt(g);
  // The matrix over the constituents of sublattice 1 without the vacancy.
  const i64 k1 = n1 - 1;
  auto constituent = [&](i64 i) { return i < vacancy ? i : i + 1; };
  for (i64 i = 1; i <= k1; ++i) {
    const i64 ci = constituent(i);
    for (i64 j = 1; j <= i; ++j) {
      const i64 cj = constituent(j);
      const i64 icon[4] = {1, pd.s.species[static_cast<std::size_t>(ci - 1)], 1,
                           pd.s.species[static_cast<std::size_t>(cj - 1)]};
      double v = 0.0;
      d2gmc(phase, set, icon, v, g);
      if (error_pending()) return;
      e[packed_index(j, i) - 1] = v / rt;
    }
  }
  i64 m = k1;
  if (charged) {
    m = k1 + 1;
    for (i64 i = 1; i <= k1; ++i) {
      e[packed_index(i, m) - 1] = pd.s.charges[static_cast<std::size_t>(constituent(i) - 1)] * sites;
    }
    e[packed_index(m, m) - 1] = 0.0;
  }
  if (!invert(a, e, m, charged, "QINVAQ", w)) return;
  // Re-expand to sublattice 1 (and the charge row) with a zero row and
  // column for the vacancy, from the last element backwards.
  const i64 full = n1 + (charged ? 1 : 0);
  auto reduced = [&](i64 i) { return i == vacancy ? 0 : (i < vacancy ? i : i - 1); };
  for (i64 j = full; j >= 1; --j) {
    for (i64 i = j; i >= 1; --i) {
      const i64 ri = reduced(i);
      const i64 rj = reduced(j);
      e[packed_index(i, j) - 1] = ri == 0 || rj == 0 ? 0.0 : e[packed_index(ri, rj) - 1];
    }
  }
}

void ideal_vectors_of_loaded(i64 mode, double* gv, double* v, Ws w, Ws g) {
  const i64 loc = phase_data().loc;
  const auto& pd = phase_data();
  const i64 n = pd.n;
  const double rt = qrt(g);
  const bool charged = pd.charged;
  i64 tloc = 0;
  qpfind(tloc, 1, 0, w);
  if (error_pending()) return;
  const double t = loadr(tloc + ptw::kValue, w);
  const double add = addition_of(loc, w, g);
  if (error_pending()) return;
  const double* y = pd.y.data() + 1;
  const double* z = pd.z.data() + 1;
  // Without a charge constraint the end-member values and the addition
  // (per formula unit) are taken per site of the constituent's sublattice,
  // as the ideal entropy is: the step of a phase whose sublattice has more
  // than one site then has the same fixed point as its Gibbs-energy row.
  auto share = [&](i64 i) {
    return charged ? 1.0 : 1.0 / pd.sites[static_cast<std::size_t>(i)];
  };
  for (const i64 rec : chain(w, w[loc + zpw::kVectorRecords])) {
    const i64 kind = w[rec + vrw::kKind];
    if (!vector_wanted(kind, mode)) continue;
    if (kind == 0) {
      const i64 ends = iteration::vector_record(loc, -1, w);
      if (ends == 0) return iteration::internal_stop("QEICAL", "QEICAL FATAL ERROR 1");
      const i64 gradient = iteration::vector_record(loc, 3, w);
      if (gradient == 0) return iteration::internal_stop("QEICAL", "QEICAL FATAL ERROR 2");
      for (i64 i = 1; i <= n; ++i) {
        gv[i - 1] = iteration::vector_value(ends, i, w) * share(i) +
                    qmjdln(pd.y[static_cast<std::size_t>(i)], allbl3.tiny);
      }
      if (!charged) {
        iteration::store_vector(gradient, n, gv, w);
        for (i64 i = 1; i <= n; ++i) gv[i - 1] += add / rt * share(i);
        qvecmu(n, v, y, gv);
      } else {
        gv[n] = pd.zbar;
        iteration::store_vector(gradient, n + 1, gv, w);
        qveqmu(0, n, v, y, z, gv, pd.zbar, pd.z2bar);
      }
    } else if (kind == 1) {
      const i64 ends = iteration::vector_record(loc, -2, w);
      if (ends == 0) return iteration::internal_stop("QEICAL", "QEICAL  FATAL ERROR");
      for (i64 i = 1; i <= n; ++i) {
        gv[i - 1] = iteration::vector_value(ends, i, w) * share(i) +
                    std::log(std::max(pd.y[static_cast<std::size_t>(i)], allbl3.tiny)) / t;
      }
      if (!charged) {
        for (i64 i = 1; i <= n; ++i) gv[i - 1] += add / (t * rt) * share(i);
        qvecmu(n, v, y, gv);
      } else {
        qveqmu(1, n, v, y, z, gv, pd.zbar, pd.z2bar);
      }
    } else {
      const i64 ends = iteration::vector_record(loc, -3, w);
      if (ends == 0) return iteration::internal_stop("QEICAL", "QEICAL  FATAL ERROR");
      for (i64 i = 1; i <= n; ++i) gv[i - 1] = iteration::vector_value(ends, i, w) * share(i);
      if (charged) {
        qveqmu(1, n, v, y, z, gv, pd.zbar, pd.z2bar);
      } else {
        for (i64 i = 1; i <= n; ++i) gv[i - 1] += add / rt * share(i);
        qvecmu(n, v, y, gv);
      }
    }
    iteration::store_vector(rec, n, v, w);
  }
}

void ideal_form_vectors_of_loaded(i64 mode, double* gv, Ws w, Ws g) {
  const i64 loc = phase_data().loc;
  const auto& pd = phase_data();
  const i64 n = pd.n;
  const i64 phase = pd.phase;
  const i64 set = pd.set;
  const double rt = qrt(g);
  const bool charged = pd.charged;
  double* v = qmatd.at(kVectorPlaces + 1);
  for (const i64 rec : chain(w, w[loc + zpw::kVectorRecords])) {
    const i64 kind = w[rec + vrw::kKind];
    if (!vector_wanted(kind, mode)) continue;
    i64 gradient = 0;
    if (kind == 0) {
      gradient = iteration::vector_record(loc, 3, w);
      if (gradient == 0) return iteration::internal_stop("QEDCAL", "QEDCAL  FATAL ERROR");
    }
    for (i64 i = 1; i <= n; ++i) {
      const auto ii = static_cast<std::size_t>(i);
      const i64 icon[2] = {pd.sublattice[ii], pd.species[ii]};
      const double value = fraction_derivative(kind, phase, set, icon, g);
      if (error_pending()) return;
      gv[i - 1] = value / rt;
    }
    if (kind == 0) iteration::store_vector(gradient, n, gv, w);
    if (charged) {
      qveqmu(kind, n, v, pd.y.data() + 1, pd.z.data() + 1, gv, pd.zbar, pd.z2bar);
    } else {
      qvecmu(n, v, pd.y.data() + 1, gv);
    }
    iteration::store_vector(rec, n, v, w);
  }
}

void vectors_of_loaded(i64 mode, double* gv, double* v, const double* e, const LoadedTraits& traits,
                       CurrentDerivatives& inverse_reader, const FractionNumbers& numbers, Ws w,
                       Ws g) {
  const i64 loc = phase_data().loc;
  const auto& pd = phase_data();
  const i64 n = pd.n;
  const i64 phase = pd.phase;
  const i64 set = pd.set;
  const double rt = traits.rt;
  const bool charged = pd.charged;
  const bool ionic = traits.ionic;
  const i64 m = n + (charged ? 1 : 0);
  for (const i64 rec : chain(w, w[loc + zpw::kVectorRecords])) {
    const i64 kind = w[rec + vrw::kKind];
    if (!vector_wanted(kind, mode)) continue;
    i64 gradient = 0;
    if (kind == 0) {
      gradient = iteration::vector_record(loc, 3, w);
      if (gradient == 0) return iteration::internal_stop("QEZCAL", "QEZCAL, FATAL ERROR");
    }
    // Site-number derivatives of an ionic liquid, one value per sublattice
    // for each fraction, behind the packed inverse.
    const i64 nsub = w[loc + zpw::kSublattices];
    const i64 site_data = iteration::site_number_data(loc, m, w);
    const bool read_in_a_row = kind == 0 && !ionic && traits.own;
    const bool inverse_numbers = read_in_a_row && numbers.found;
    CurrentDerivatives own_reader(phase, set, g);
    CurrentDerivatives& reader = inverse_numbers ? inverse_reader : own_reader;
    std::array<i64, iteration::kMaxMatrix> number;
    bool by_number = false;
    if (inverse_numbers) {
      by_number = true;
      std::copy(numbers.number.begin(), numbers.number.begin() + n, number.begin());
    } else {
      by_number = read_in_a_row && n <= iteration::kMaxMatrix && reader.at_hand() &&
                  reader.numbers(n, pd.sublattice.data() + 1, pd.species.data() + 1, number.data());
    }
    for (i64 i = 1; i <= n; ++i) {
      const auto ii = static_cast<std::size_t>(i);
      const i64 icon[4] = {pd.sublattice[ii], pd.species[ii], 0, 0};
      double value = 0.0;
      if (by_number) {
        value = reader.first_of(number[ii - 1]);
      } else if (read_in_a_row) {
        reader.first(icon, value);
        by_number = !error_pending() && n <= iteration::kMaxMatrix &&
                    reader.numbers(n, pd.sublattice.data() + 1, pd.species.data() + 1,
                                   number.data());
      } else {
        value = fraction_derivative(kind, phase, set, icon, g);
      }
      if (!error_pending() && kind == 0 && ionic) {
        calc_ionic_liquid_p_q_derivatives(phase, set, icon, 1, g);
        double a[2] = {0.0, 0.0};
        if (!error_pending()) dasdy1(a, g);
        for (i64 t = 0; t < nsub; ++t) {
          storr(site_data + (i - 1) * nsub + t, w, t < 2 ? a[t] : 0.0);
        }
      }
      if (error_pending()) return;
      gv[i - 1] = value / rt;
    }
    i64 dim = n;
    if (kind == 0) {
      if (charged) {
        gv[n] = pd.zbar;
        dim = m;
      }
      iteration::store_vector(gradient, dim, gv, w);
    }
    qmatmu(dim, v, e, gv);
    iteration::store_vector(rec, dim, v, w);
  }
}

}  // namespace

void qinvg2(i64 loc, double* a, double* b, double* s, double* d, double* e, Ws w, Ws g) {
  if (!iteration::load_phase(loc, w, g)) return;
  CurrentDerivatives reader(phase_data().phase, phase_data().set, g);
  FractionNumbers numbers;
  inverse_of_loaded(a, b, s, d, e, traits_of_loaded(qrt(g), g), reader, numbers, w, g);
}

void qinvaq(i64 loc, double* a, double* /*b*/, double* /*s*/, double* /*d*/, double* e, Ws w,
            Ws g) {
  if (!iteration::load_phase(loc, w, g)) return;
  aqueous_inverse_of_loaded(a, e, w, g);
}

void qeical(i64 mode, i64 loc, double* gv, double* v, Ws w, Ws g) {
  if (!iteration::load_phase(loc, w, g)) return;
  ideal_vectors_of_loaded(mode, gv, v, w, g);
}

void qedcal(i64 mode, i64 loc, double* gv, Ws w, Ws g) {
  if (!iteration::load_phase(loc, w, g)) return;
  ideal_form_vectors_of_loaded(mode, gv, w, g);
}

void qezcal(i64 mode, i64 loc, double* gv, double* v, double* /*d*/, double* e, Ws w, Ws g) {
  if (!iteration::load_phase(loc, w, g)) return;
  CurrentDerivatives unused(phase_data().phase, phase_data().set, g);
  vectors_of_loaded(mode, gv, v, e, traits_of_loaded(qrt(g), g), unused, FractionNumbers{}, w, g);
}

void qphinv(i64 mode, i64 recompute, Ws w, Ws g) {
  const i64 eq = iqpreq(w);
  if (eq == 0) return;
  // The phase matrices leave T as it is: R*T is formed once for them all.
  const KeptRt rt_kept;
  for (const i64 loc : chain(w, w[eq + eqw::kPhases])) {
    if (w[loc + zpw::kStatus] < kLowestWorkedStatus) continue;
    phase_matrix_of_record(loc, mode, recompute, true, w, g);
    if (error_pending()) return;
  }
}

void store_record_gibbs_energy(i64 loc, Ws w, Ws g) {
  double gm = 0.0;
  gmc(w[loc + zpw::kPhase], w[loc + zpw::kSet], gm, g);
  if (error_pending()) return;
  gm += addition_of(loc, w, g);
  if (error_pending()) return;
  storr(loc + zpw::kGibbsEnergy, w, gm / qrt(g));
}

void phase_matrix_of_record(i64 loc, i64 mode, i64 recompute, bool lift, Ws w, Ws g) {
  double* a = scratch(kScratchA);
  double* b = scratch(kScratchB);
  double* s = scratch(kScratchS);
  double* d = scratch(kScratchD);
  double* e = scratch(kScratchE);
  double* gv = qmatd.at(1);
  double* v = qmatd.at(kVectorPlaces + 1);
  const double rt = qrt(g);
  const i64 phase = w[loc + zpw::kPhase];
  const i64 set = w[loc + zpw::kSet];
  const bool ideal = iteration::phase_bit(phase_bit::kIdeal, phase, g);
  const bool ideal_form = iteration::phase_in_ideal_form(phase, g);
  const bool aqueous =
      w[loc + zpw::kSublattices] == 2 && iteration::phase_bit(phase_bit::kAqueous, phase, g);
  const i64 n = w[loc + zpw::kMatrixDimension];
  double gm = 0.0;
  gmc(phase, set, gm, g);
  if (error_pending()) return;
  hold_state_values(loc, phase, set, w, g);
  if (error_pending()) return;
  gm += addition_of(loc, w, g);
  if (error_pending()) return;
  storr(loc + zpw::kGibbsEnergy, w, gm / rt);
  double stability = 0.0;
  if (gstabt(stability, phase, set, g)) storr(loc + zpw::kStability, w, stability);
  if (n == 0) return;
  if (!iteration::load_phase(loc, w, g)) return;
  // Work records made for another number of fractions would be overrun.
  if (w[loc + zpw::kMatrixRecord] < 1 || phase_data().n != n) {
    st2err(1633, "QPHINV", "NO WORK RECORDS FOR A PHASE");
    return;
  }
  // RT as read above: the Gibbs energy and the addition leave T as it is.
  const LoadedTraits traits = ideal || ideal_form ? LoadedTraits{rt} : traits_of_loaded(rt, g);
  CurrentDerivatives reader(phase, set, g);
  FractionNumbers numbers;
  if (!ideal && !ideal_form) {
    const bool charged = phase_data().charged;
    const i64 m = n + (charged ? 1 : 0);
    const i64 first = inverse_first(loc, w);
    if (recompute == 1) {
      if (aqueous) {
        aqueous_inverse_of_loaded(a, e, w, g);
      } else {
        lift = lift && mode != 0 && header_bit(rova3_option::kPositiveHessian, w);
        if (lift) clrb(rova3_option::kPositiveHessian, w.at(r3h::kOptions));
        inverse_of_loaded(a, b, s, d, e, traits, reader, numbers, w, g);
        if (lift) setb(rova3_option::kPositiveHessian, w.at(r3h::kOptions));
      }
      if (error_pending()) return;
      // The whole inverse, charge row included; the fraction block is its
      // leading part.
      for (i64 k = 0; k < m * (m + 1) / 2; ++k) storr(first + k, w, e[k]);
    } else {
      for (i64 k = 0; k < m * (m + 1) / 2; ++k) e[k] = loadr(first + k, w);
    }
  }
  if (ideal) {
    ideal_vectors_of_loaded(mode, gv, v, w, g);
  } else if (ideal_form) {
    ideal_form_vectors_of_loaded(mode, gv, w, g);
  } else {
    vectors_of_loaded(mode, gv, v, e, traits, reader, numbers, w, g);
  }
}

}  // namespace vn
