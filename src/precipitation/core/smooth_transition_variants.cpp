/*
 * Builds pairs of matrix and precipitate compositions on the way from orthoequilibrium to
 * paraequilibrium and finds a critical radius and kinetic factor for them. calsmtpt drives this:
 * caloesmt and para2smt supply the two end pairs, gchembas the matrix potentials and mobilities,
 * crtcarry the path, and gchkasmt evaluates the rows. The nucleus site fractions in the class
 * record pass from one evaluation to the next. Outside that chain stand masscons, a tie-line
 * check, and the calkpar functions, which estimate an element's precipitate content relative to
 * x0.
 */
#include "precipitation/core/smooth_transition_variants.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "precipitation/core/driving_force_helpers.hpp"
#include "precipitation/core/element_utilities.hpp"
#include "precipitation/core/equilibrium_steps.hpp"
#include "precipitation/core/interface_compositions.hpp"
#include "precipitation/core/one_phase_equilibrium.hpp"
#include "precipitation/core/precipitation_records.hpp"
#include "precipitation/core/run_services.hpp"
#include "precipitation/core/smooth_transition.hpp"
#include "precipitation/core/two_phase_equilibrium.hpp"
#include "support/error_state.hpp"
#include "support/units.hpp"
#include "zuvo/stepmap/paraequilibrium.hpp"

namespace vn {
namespace {

constexpr i64 kRecordedCode = 12;
// Differences no larger than this count as zero, which keeps the path formulas from dividing by
// them.
constexpr double kPathTolerance = 1e-10;
constexpr double kTieLineTolerance = 0.001;

void take_row(const double* table, i64 row, double* x) {
  for (i64 e = 1; e <= kSmoothElements; ++e) x[e - 1] = candidate_entry(table, row, e);
}
void put_row(double* table, i64 row, const double* x) {
  for (i64 e = 1; e <= kSmoothElements; ++e) candidate_entry(table, row, e) = x[e - 1];
}

// The element of 1, 2, 3 that is neither i1 nor d (0 when there is none).
i64 third_element(i64 i1, i64 d) {
  i64 l3 = 0;
  for (i64 l = 1; l <= 3; ++l) {
    if (l != i1 && l != d) l3 = l;
  }
  return l3;
}

// x(l3) on the line through x0 and the matrix point m at x(i1) = at;
// where the line stands upright in i1, the matrix point's own content.
double on_matrix_line(const double* x0, double m_i1, double m_l3, i64 i1, i64 l3, double at) {
  const double run = x0[i1 - 1] - m_i1;
  if (std::abs(run) <= kPathTolerance) return m_l3;
  // With x0 = (0.02, 0.10) and the matrix point (0.01, 0.08) in (i1, l3), at = 0.05 gives 0.03 *
  // 0.02 / 0.01 + 0.10 = 0.16.
  return (at - x0[i1 - 1]) * (x0[l3 - 1] - m_l3) / run + x0[l3 - 1];
}

// Both tables zeroed and their end rows set; false when the path has no
// third element to follow.
bool start_paired_path(i64 i1, i64 d, const double* xm_oe, const double* xp_oe, const double* xm_pe,
                       const double* xp_pe, double* conmat, double* conpre, i64& l3) {
  std::fill(conmat, conmat + kCandidateTableReals, 0.0);
  std::fill(conpre, conpre + kCandidateTableReals, 0.0);
  put_row(conmat, 1, xm_oe);
  put_row(conpre, 1, xp_oe);
  put_row(conmat, kSmoothCandidates, xm_pe);
  put_row(conpre, kSmoothCandidates, xp_pe);
  l3 = third_element(i1, d);
  // An i1 of 0 means no interstitial, and only elements 1 to 3 are considered. On false the end
  // rows are already in place and the rows between stay zero.
  return l3 > 0 && i1 >= 1 && i1 <= 3;
}

double kappa_oe(i64 k, const double* x0, const double* x_oe) { return x_oe[k - 1] / x0[k - 1]; }

// Between no partitioning (base) and the orthoequilibrium ratio.
double bounded(double kappa, double base_low, double base_high) {
  // With bases 0.6 and 1.8, a kappa of 0.4 gives 0.6, 2.5 gives 1.8, and anything from 0.6 to 1.8
  // passes unchanged. A kappa of exactly 1 takes the upper branch.
  return kappa < 1.0 ? std::max(base_low, kappa) : std::min(base_high, kappa);
}

}  // namespace

// A class that is not smooth leaves both compositions zero. The solver's compositions are copied
// out before the error test, so after a failure they are not a valid result and the caller has to
// look at the error state.
void para2smt(i64 root, i64 tr, i64 k, double* xm, double* xp, Ws rova3, Ws /*scratch*/, Ws rez,
              Ws w) {
  std::fill(xm, xm + kSmoothElements, 0.0);
  std::fill(xp, xp + kSmoothElements, 0.0);
  if (!is_true(issmooth(k, w))) return;
  SmoothParaInputs in = smooth_para_inputs(root, tr, k, rova3, rez, w);
  std::array<double, kParaMaxComponents> first{};
  std::array<double, kParaMaxComponents> xim{};
  std::array<double, kParaMaxComponents> xip{};
  std::array<double, kParaMaxComponents> amu{};
  double np = 0.0;
  qparade1(3, in.matrix, in.matrix_set, in.phase, in.set, in.ni, in.interstitials.data(),
           in.x0.data(), in.t, np, first.data(), xim.data(), xip.data(), amu.data(), in.work.data(),
           rova3, rez);
  std::copy(xim.begin(), xim.begin() + kSmoothElements, xm);
  std::copy(xip.begin(), xip.begin() + kSmoothElements, xp);
  if (error_pending()) tkserr("Calculation failed in PARA2SMT", kRecordedCode);
}

void caloesmt(i64 root, i64 s, double* xm, double* xp, Ws rova3, Ws scratch, Ws rez, Ws w) {
  const SmoothSetting st = smooth_setting(root, s, w);
  addgbeng(root, rez, rova3, w);
  const std::array<double, 4> no_capillarity{};
  calcequil1(st.matrix, st.matrix_set, st.phase, st.set, st.dependent, st.cond[0], st.x0.data(),
             no_capillarity.data(), st.nel, 0.0, xm, xp, rova3, scratch, rez);
}

// The kinetic factor is the inverse of the sum of dx * dx / (x0 * m) over the elements, so x0 and
// m must be nonzero for each of them. It is set before the one-phase calculation: a failure there
// leaves rc as it was but kinetic already new.
void gchkasmt(i64 root, i64 s, const double* x0, const double* xm, const double* x,
              const double* mu, const double* m, double& rc, double& kinetic, Ws rova3, Ws scratch,
              Ws rez, Ws w) {
  const SmoothSetting st = smooth_setting(root, s, w);
  double sum = 0.0;
  for (i64 e = 1; e <= st.nel; ++e) {
    const double dx = x[e - 1] - xm[e - 1];
    sum += dx * dx / (x0[e - 1] * m[e - 1]);
  }
  kinetic = 1.0 / sum;

  const StateView state(w, s);
  const ClassView klass(w, state[pstate::kClass]);
  addgbeng(root, rez, rova3, w);
  SiteFractions y = site_buffer();
  for (i64 i = 1; i <= kMaxSiteFractions; ++i) y[static_cast<std::size_t>(i - 1)] = klass[nth(pclass::kSavedSiteFractions, i)];
  std::array<double, 31> out{};
  ce1p2(st.phase, st.set, y.data(), st.nel, st.dependent, st.cond.data(), x, out.data(), rova3,
        scratch, rez);
  if (error_pending()) {
    tkserr("Calculation failed in GCHKASMT", kRecordedCode);
    clear_conditions_keeping_error(rova3);
    return;
  }
  // Written back only after success, so a failed calculation does not spoil the starting values of
  // the next one.
  for (i64 i = 1; i <= kMaxSiteFractions; ++i) klass[nth(pclass::kSavedSiteFractions, i)] = y[static_cast<std::size_t>(i - 1)];
  double dg = out[0];
  for (i64 e = 1; e <= st.nel; ++e) dg -= x[e - 1] * mu[e - 1];
  const double sigma = state[pstate::kInterfacialEnergy];
  const double vm = state[pstate::kMolarVolume];
  const double shape = klass[pclass::kSurfaceFactor] -
                       2.0 * klass[pclass::kAreaFactor] * klass[pclass::kWettingCosine];
  // dg is the precipitate's energy less that of the same composition at the matrix potentials, so
  // a negative dg gives a positive radius for a positive shape term. For a sphere (surface factor
  // 4 pi, area factor 0, volume factor 4 pi / 3) the shape terms reduce to 1, leaving -2 sigma vm
  // / dg.
  rc = -(2.0 * sigma / dg) * vm * shape / 3.0 / klass[pclass::kVolumeFactor];
  clear_conditions_keeping_error(rova3);
}

// Potentials and mobilities are taken once, at the stored matrix composition, and serve every row,
// so the rows differ only in their matrix and precipitate compositions.
void calsmtpt(i64 root, i64 s, double* rcvalue, double* kpara, Ws rova3, Ws scratch, Ws rez,
              Ws w) {
  // The paired table, kept between calls.
  static std::vector<double> conmat(kCandidateTableReals, 0.0);
  static std::vector<double> conpre(kCandidateTableReals, 0.0);
  const StateView state(w, s);
  const i64 k = state[pstate::kClass];
  if (!is_true(issmooth(k, w))) return;
  std::array<double, kSmoothElements> xm_oe{};
  std::array<double, kSmoothElements> xp_oe{};
  std::array<double, kSmoothElements> xm_pe{};
  std::array<double, kSmoothElements> xp_pe{};
  std::array<double, kSmoothElements> mu{};
  std::array<double, kSmoothElements + 1> m{};
  std::array<double, kSmoothElements> nucleus{};
  double go = 0.0;
  caloesmt(root, s, xm_oe.data(), xp_oe.data(), rova3, scratch, rez, w);
  gchembas(root, s, nullptr, mu.data(), m.data(), go, nucleus.data(), rova3, scratch, rez, w);
  para2smt(root, state[pstate::kTimeRecord], k, xm_pe.data(), xp_pe.data(), rova3, scratch, rez, w);
  const SmoothSetting st = smooth_setting(root, s, w);
  const double* x0 = st.x0.data();
  gchkasmt(root, s, x0, xm_oe.data(), xp_oe.data(), mu.data(), m.data(), rcvalue[0], kpara[0],
           rova3, scratch, rez, w);
  gchkasmt(root, s, x0, xm_pe.data(), xp_pe.data(), mu.data(), m.data(),
           rcvalue[kSmoothCandidates - 1], kpara[kSmoothCandidates - 1], rova3, scratch, rez, w);
  crtcarry(st.nel, st.first_interstitial(), st.dependent, x0, xm_oe.data(), xp_oe.data(),
           xm_pe.data(), xp_pe.data(), conmat.data(), conpre.data());
  std::array<double, kSmoothElements> xm{};
  std::array<double, kSmoothElements> xp{};
  // Rows run from the orthoequilibrium end to the paraequilibrium end, and each success leaves its
  // site fractions as the start of the next, neighbouring composition.
  for (i64 i = 1; i <= kSmoothCandidates; ++i) {
    take_row(conmat.data(), i, xm.data());
    take_row(conpre.data(), i, xp.data());
    gchkasmt(root, s, x0, xm.data(), xp.data(), mu.data(), m.data(), rcvalue[i - 1], kpara[i - 1],
             rova3, scratch, rez, w);
  }
}

void crtcarry(i64 nel, i64 i1, i64 d, const double* x0, const double* xm_oe, const double* xp_oe,
              const double* xm_pe, const double* xp_pe, double* conmat, double* conpre) {
  if (nel == 3) return crtcarr3(nel, i1, d, x0, xm_oe, xp_oe, xm_pe, xp_pe, conmat, conpre);
  i64 l3 = 0;
  if (!start_paired_path(i1, d, xm_oe, xp_oe, xm_pe, xp_pe, conmat, conpre, l3)) return;
  const bool same_precipitate = std::abs(xp_oe[i1 - 1] - xp_pe[i1 - 1]) <= kPathTolerance;
  // i fills row i + 1 at step i / 100: row 2 lies at 0.01 and row 99 at 0.98, while rows 1 and 100
  // keep the end compositions.
  for (i64 i = 1; i <= kSmoothCandidates - 2; ++i) {
    const double step = static_cast<double>(i) / static_cast<double>(kSmoothCandidates);
    const double m_i1 = xm_oe[i1 - 1] + (xm_pe[i1 - 1] - xm_oe[i1 - 1]) * step;
    const double run = xm_oe[l3 - 1] - xm_pe[l3 - 1];
    const double m_l3 = std::abs(run) <= kPathTolerance
                            ? xm_oe[l3 - 1]
                            : (m_i1 - xm_oe[i1 - 1]) * (xm_oe[l3 - 1] - x0[l3 - 1]) / run +
                                  xm_oe[l3 - 1];
    candidate_entry(conmat, i + 1, i1) = m_i1;
    candidate_entry(conmat, i + 1, l3) = m_l3;
    if (same_precipitate) {
      candidate_entry(conpre, i + 1, i1) = xp_oe[i1 - 1];
      candidate_entry(conpre, i + 1, l3) = on_matrix_line(x0, m_i1, m_l3, i1, l3, xp_oe[i1 - 1]);
    }
  }
}

void crtcarr3(i64 /*nel*/, i64 i1, i64 d, const double* x0, const double* xm_oe,
              const double* xp_oe, const double* xm_pe, const double* xp_pe, double* conmat,
              double* conpre) {
  i64 l3 = 0;
  if (!start_paired_path(i1, d, xm_oe, xp_oe, xm_pe, xp_pe, conmat, conpre, l3)) return;
  if (d < 1 || d > 3) return;
  const bool same_precipitate = std::abs(xp_oe[i1 - 1] - xp_pe[i1 - 1]) <= kPathTolerance;
  const double slope = xp_oe[l3 - 1] - x0[l3 - 1];
  for (i64 i = 1; i <= kSmoothCandidates - 2; ++i) {
    const double step = static_cast<double>(i) / static_cast<double>(kSmoothCandidates);
    const double m_i1 = xm_oe[i1 - 1] + (xm_pe[i1 - 1] - xm_oe[i1 - 1]) * step;
    const double run = xm_oe[i1 - 1] - xm_pe[i1 - 1];
    // Matrix ends with one interstitial content: the third element moves
    // in even steps between them.
    const double m_l3 = std::abs(run) <= kPathTolerance
                            ? xm_oe[l3 - 1] + (xm_pe[l3 - 1] - xm_oe[l3 - 1]) * step
                            : (m_i1 - xm_oe[i1 - 1]) * (xm_oe[l3 - 1] - x0[l3 - 1]) / run +
                                  xm_oe[l3 - 1];
    candidate_entry(conmat, i + 1, i1) = m_i1;
    candidate_entry(conmat, i + 1, l3) = m_l3;
    candidate_entry(conmat, i + 1, d) = 1.0 - m_l3;

    double p_i1 = xp_oe[i1 - 1];
    double p_l3 = 0.0;
    if (!same_precipitate) {
      // Where the line through x0 and the matrix point meets the line
      // x(l3) = xp_oe(l3) + slope (x(i1) - xp_oe(i1)); parallel lines
      // leave the row as it is.
      const double run_x0 = m_i1 - x0[i1 - 1];
      // The matrix row is already filled at this point, so skipping leaves only the precipitate
      // row at zero.
      if (std::abs(run_x0) <= kPathTolerance) continue;
      const double q = (m_l3 - x0[l3 - 1]) / run_x0;
      if (std::abs(q - slope) <= kPathTolerance) continue;
      const double a = xp_oe[l3 - 1] - xp_oe[i1 - 1] * slope;
      // Equates a + slope * p with x0(l3) + q * (p - x0(i1)). With a = 0.25, slope = 0.2, q = 2
      // and x0 = (0.015, 0.10), p_i1 is 0.18 / 1.8 = 0.1 and p_l3 is 0.27 on both lines.
      p_i1 = (a - x0[l3 - 1] + q * x0[i1 - 1]) / (q - slope);
      p_l3 = a + slope * p_i1;
    } else {
      p_l3 = on_matrix_line(x0, m_i1, m_l3, i1, l3, p_i1);
    }
    candidate_entry(conpre, i + 1, i1) = p_i1;
    candidate_entry(conpre, i + 1, l3) = p_l3;
    candidate_entry(conpre, i + 1, d) = 1.0 - p_l3;
  }
}

// Extends the line from xm through x0 to the precipitate's content of i and compares the content
// of j found there with xp. x0 and xm must differ in i. A prediction of 0.16 accepts 0.1605 but
// not 0.162, and predicted is set either way.
i64 masscons(const double* x0, const double* xm, const double* xp, i64 i, i64 j,
             double& predicted) {
  predicted = (xp[i - 1] - x0[i - 1]) * ((x0[j - 1] - xm[j - 1]) / (x0[i - 1] - xm[i - 1])) +
              x0[j - 1];
  return logical_word(std::abs(predicted - xp[j - 1]) <= kTieLineTolerance);
}

// Mixes the two limits with a logistic weight and returns the result over x0. The weight of x_oe
// is 0.5 where ratio * |go / gp| is 0.5, about 0.08 at 0 and 0.92 at 1. The cap on gp keeps the
// division finite and is passed back to the caller.
double calkpart(i64 k, const double* x0, const double* dd, double go, double& gp,
                const double* x_oe, const double* x_pe, i64 i1) {
  gp = std::min(gp, -0.001);
  const double ratio = (dd[k - 1] * x0[k - 1]) / (x0[i1 - 1] * dd[i1 - 1]);
  const double weight = 1.0 / (1.0 + std::exp(-5.0 * (ratio * std::abs(go / gp) - 0.5)));
  return ((1.0 - weight) * x_pe[k - 1] + weight * x_oe[k - 1]) / x0[k - 1];
}

// Limits the orthoequilibrium ratio to a band whose width grows with s: s = 0.5 allows 0.6 to 1.8.
double calkpar2(i64 k, const double* x0, const double* dd, double go, double& gp,
                const double* x_oe, const double* x_pe, i64 i1) {
  gp = std::min(gp, -0.01);
  const double s = dd[k - 1] * go / dd[i1 - 1] / gp * (x_pe[i1 - 1] / x0[i1 - 1] - 1.0);
  return bounded(kappa_oe(k, x0, x_oe), 1.2 * (1.0 - s), 1.2 * (1.0 + s));
}

// Here the band grows exponentially with go / gp. With go = gp and a dd ratio of 0.1, s is about
// 0.27 and the band 0.73 to 1.27.
double calkpar3(i64 k, const double* x0, const double* dd, double go, double& gp,
                const double* x_oe, const double* /*x_pe*/, i64 i1) {
  gp = std::min(gp, -0.01);
  const double s = dd[k - 1] / dd[i1 - 1] * std::exp(go / gp);
  return bounded(kappa_oe(k, x0, x_oe), 1.0 - s, 1.0 + s);
}

// The sinh ratio is 1 when go equals gp, leaving s as the plain dd ratio. gp is held below zero so
// that the divisor cannot vanish, and t must be nonzero.
double calkpar4(i64 k, const double* x0, const double* dd, double go, double& gp,
                const double* x_oe, const double* /*x_pe*/, i64 i1, double t) {
  gp = std::min(gp, -1e-5);
  const double rt = kMolarGasConstant * t;
  const double g = std::sinh(-0.5 * go / rt) / std::sinh(-0.5 * gp / rt);
  const double s = dd[k - 1] / dd[i1 - 1] * g;
  return bounded(kappa_oe(k, x0, x_oe), 1.3 - s, 1.3 + s);
}

// The band narrows as the first size class grows faster, using the rate stored in its record, so
// that rate has to be filled in beforehand. Without a size class or a positive rate the spread is
// 0 and the result is exactly 1, no partitioning.
double calkpar6(i64 s, i64 k, const double* x0, const double* dd, double go, double& gp,
                const double* x_oe, const double* /*unused1*/, i64 /*unused2*/,
                double /*unused3*/, Ws w) {
  gp = std::min(gp, -1e-5);
  const i64 first = StateView(w, s)[pstate::kFirstSizeClass];
  const double b = first > 0 ? SizeClassView(w, first)[psize::kRate] : 0.0;
  const double spread = b > 0.0 ? dd[k - 1] * std::max(gp - go, 1e-5) / 1e-9 / b : 0.0;
  return bounded(kappa_oe(k, x0, x_oe), 1.0 - spread, 1.0 + spread);
}

}  // namespace vn
