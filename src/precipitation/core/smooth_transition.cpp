/*
 * Works out what a precipitate of a smooth class looks like between two limits, orthoequilibrium
 * and paraequilibrium. gchembas and para2sm2 compute the two ends and smooth_ends bundles them.
 * From there calsmt22 mixes one composition, element by element, with smooth_weight, whereas
 * calsmtp2 tabulates a path of candidates between the ends, from which calrcksm later picks one
 * for a given radius. Critical radius and kinetic value come from gchkasmt in both cases. The
 * entry points that take a class or state do no work for classes that issmooth rejects, and
 * failures travel through the shared pending-error state.
 */
#include "precipitation/core/smooth_transition.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "zuvo/equilibrium/run_mode_entries.hpp"
#include "precipitation/core/driving_force_helpers.hpp"
#include "precipitation/core/element_utilities.hpp"
#include "precipitation/core/equilibrium_steps.hpp"
#include "precipitation/core/interface_compositions.hpp"
#include "precipitation/core/kinetic_data.hpp"
#include "precipitation/core/precipitation_records.hpp"
#include "precipitation/core/rova3_helpers.hpp"
#include "precipitation/core/run_services.hpp"
#include "precipitation/core/smooth_transition_variants.hpp"
#include "support/error_state.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "zuvo/console/rova3_monitor.hpp"
#include "zuvo/equilibrium/rova3_layout.hpp"
#include "zuvo/stepmap/paraequilibrium.hpp"

namespace vn {
namespace {

constexpr i64 kRecordedCode = 12;
constexpr std::size_t kParaWorkReals = 1000;
// Compositions that agree this closely in the first interstitial keep it
// along the whole path.
constexpr double kPathTolerance = 1e-10;
// The growth value from which the candidate search starts.
constexpr double kSearchStart = -10000.0;

constexpr std::string_view kSettingError = "*** VN SETTING ERROR IN GCHEMBAS!";

// The candidate row as a composition of 20 reals.
void take_row(const double* table, i64 row, double* x) {
  // Rows and elements count from 1 in the table and from 0 in the plain arrays, hence the shift by
  // one.
  for (i64 e = 1; e <= kSmoothElements; ++e) x[e - 1] = candidate_entry(table, row, e);
}
void put_row(double* table, i64 row, const double* x) {
  for (i64 e = 1; e <= kSmoothElements; ++e) candidate_entry(table, row, e) = x[e - 1];
}

}  // namespace

SmoothSetting smooth_setting(i64 root, i64 s, Ws w) {
  SmoothSetting out;
  const StateView state(w, s);
  const TimeView tr(w, state[pstate::kTimeRecord]);
  const PrecipitateView p(w, state[pstate::kPrecipitate]);
  const PrecipitationConditionView c = condition_of(root, w);
  // The cap protects the fixed arrays of kSmoothElements reals, which the loop below fills up to
  // nel.
  out.nel = std::min(element_count(root, w), kSmoothElements);
  out.dependent = c[pcond::kDependent];
  out.matrix = tr[ptime::kMatrixPhase];
  out.matrix_set = tr[ptime::kMatrixSet];
  out.phase = p[pprec::kPhase];
  out.set = p[pprec::kSet];
  out.cond = {c[pcond::kTemperature], c[pcond::kPressure], c[pcond::kSystemSize]};
  for (i64 e = 1; e <= out.nel; ++e) out.x0[e - 1] = tr[nth(ptime::kMatrixComposition, e)];
  fnumz(root, out.interstitials.data(), out.ni, w);
  return out;
}

void gchembas(i64 root, i64 s, const double* /*unused*/, double* potentials, double* mobilities,
              double& go, double* x_oe, Ws rova3, Ws scratch, Ws rez, Ws w) {
  // Scratch that is allocated once and reused by later calls. Only the mobilities go back to the
  // caller, and calls must not overlap.
  static std::vector<double> dij(kDiffusionLead * kDiffusionLead, 0.0);
  const StateView state(w, s);
  // A class that is not smooth leaves all outputs as they were, so callers start them with usable
  // values, as SmoothEnds does with zeros.
  if (!is_true(issmooth(state[pstate::kClass], w))) return;
  const SmoothSetting st = smooth_setting(root, s, w);
  const PrecipitationConditionView c = condition_of(root, w);
  addgbeng(root, rez, rova3, w);
  // Failures after the conditions are set pass through here, so the equilibrium does not keep this
  // alloy's conditions, while the error stays pending for the caller. Outputs filled before the
  // failure keep their values.
  const auto setting_failed = [&] {
    sdebugmes(posted(kSettingError));
    clear_conditions_keeping_error(rova3);
  };

  SiteFractions y = enter_alloy_matrix(c, st.matrix, st.matrix_set, rova3, scratch, rez);
  enter_dormant_precipitate(PrecipitateView(w, state[pstate::kPrecipitate]), st.phase, st.set, y,
                            rova3, rez);
  alloy_conditions(st.cond[0], st.cond[1], st.dependent, st.nel, st.x0.data(), rova3, rez);
  if (error_pending()) return setting_failed();

  // Potentials, diffusion data, precipitate composition and driving force are all read from the
  // state this call computes, so nothing below may move above it.
  if (!compute_driving_forces("GCHEMBAS", rova3, scratch, rez)) return;

  getchepot(st.nel, potentials, rova3, rez);
  getdc(root, st.matrix, st.matrix_set, st.nel - 1, st.dependent, dij.data(), mobilities, 0, rova3,
        rez, w);
  getdc(root, st.matrix, st.matrix_set, st.nel - 1, st.dependent, dij.data(), mobilities, -1, rova3,
        rez, w);
  if (error_pending()) return setting_failed();
  i64 count = 0;
  if (!read_site_fractions(st.matrix, st.matrix_set, y, count, "GCHEMBAS",
                           "TOO MANY ELEMENTS IN YFR (GCHEMBAS)!", rez))
    return setting_failed();
  phase_composition(st.phase, st.set, st.nel, x_oe, rova3, rez);
  const double dgm = state_value(pvar::kDgm, st.phase, st.set, 0, rova3, rez);
  if (error_pending()) return setting_failed();
  // The sign is turned and the value scaled by R * T: a dgm of 0.1 at 1000 K gives go = -100 R.
  // smooth_weight uses the magnitude only.
  go = -dgm * kMolarGasConstant * st.cond[0];
  if (!read_site_fractions(st.phase, st.set, y, count, "GCHEMBAS",
                           "TOO MANY ELEMENTS IN YFR (GCHEMBAS)!", rez))
    return setting_failed();
  clear_conditions_keeping_error(rova3);
}

// Takes a time record and a class where smooth_setting takes a state, and gathers just what the
// paraequilibrium solver needs. The work array is made new and zeroed for each call, so nothing
// carries over from an earlier solution.
SmoothParaInputs smooth_para_inputs(i64 root, i64 tr, i64 k, Ws rova3, Ws rez, Ws w) {
  const TimeView time(w, tr);
  const PrecipitateView p(w, ClassView(w, k)[pclass::kPrecipitate]);
  addgbeng(root, rez, rova3, w);
  SmoothParaInputs in;
  in.matrix = time[ptime::kMatrixPhase];
  in.matrix_set = time[ptime::kMatrixSet];
  in.phase = p[pprec::kPhase];
  in.set = p[pprec::kSet];
  const i64 nel = std::min(element_count(root, w), kSmoothElements);
  for (i64 e = 1; e <= nel; ++e) in.x0[e - 1] = time[nth(ptime::kMatrixComposition, e)];
  fnumz(root, in.interstitials.data(), in.ni, w);
  in.t = condition_of(root, w)[pcond::kTemperature];
  in.work.assign(kParaWorkReals, 0.0);
  return in;
}

void para2sm2(i64 root, i64 tr, i64 k, double* x_pe, double& gp, Ws rova3, Ws /*scratch*/, Ws rez,
              Ws w) {
  // Cleared before the class test, so a class that is not smooth gets a zero composition while gp
  // stays untouched.
  std::fill(x_pe, x_pe + kSmoothElements, 0.0);
  if (!is_true(issmooth(k, w))) return;
  SmoothParaInputs in = smooth_para_inputs(root, tr, k, rova3, rez, w);
  std::array<double, kParaMaxComponents> xp{};
  gp = 0.0;
  qparade2(3, in.matrix, in.matrix_set, in.phase, in.set, in.ni, in.interstitials.data(),
           in.x0.data(), in.t, gp, xp.data(), in.work.data(), rova3, rez);
  // The solver writes into an array of its own length, and the first kSmoothElements entries are
  // handed on. The copy runs even when an error is pending, so x_pe must not be used without
  // checking for one.
  std::copy(xp.begin(), xp.begin() + kSmoothElements, x_pe);
  if (error_pending()) tkserr("Calculation failed in PARA2SM2", kRecordedCode);
}

void gchkasm2(i64 root, i64 s, const double* x0, const double* x, const double* mu,
              const double* m, double& rc, double& kinetic, Ws rova3, Ws scratch, Ws rez, Ws w) {
  // The matrix composition fills two arguments of gchkasmt here.
  gchkasmt(root, s, x0, x0, x, mu, m, rc, kinetic, rova3, scratch, rez, w);
}

double smooth_weight(double ratio, double go, double& gp) {
  // The floor is written back to the caller's gp. It turns zero and negative values into 0.001, so
  // the quotient below has a positive divisor.
  gp = std::max(gp, 0.001);
  // A logistic step around 0.5: the product 0 gives about 0.007, 0.5 gives exactly 0.5 and 1 gives
  // about 0.993. A weight near 1 means orthoequilibrium, near 0 paraequilibrium.
  return 1.0 / (1.0 + std::exp(-10.0 * (ratio * std::abs(go / gp) - 0.5)));
}

namespace {

// The two ends a smooth class mixes between: the orthoequilibrium of
// gchembas (with the potentials, mobilities and its driving force) and the
// paraequilibrium of para2sm2.
struct SmoothEnds {
  std::array<double, kSmoothElements> mu{};
  std::array<double, kSmoothElements + 1> m{};
  std::array<double, kSmoothElements> x_oe{};
  std::array<double, kSmoothElements> x_pe{};
  double go = 0.0;
  double gp = 0.0;
};

SmoothEnds smooth_ends(i64 root, i64 s, Ws rova3, Ws scratch, Ws rez, Ws w) {
  const StateView state(w, s);
  SmoothEnds e;
  gchembas(root, s, nullptr, e.mu.data(), e.m.data(), e.go, e.x_oe.data(), rova3, scratch, rez, w);
  para2sm2(root, state[pstate::kTimeRecord], state[pstate::kClass], e.x_pe.data(), e.gp, rova3,
           scratch, rez, w);
  return e;
}

}  // namespace

void calsmt22(i64 root, i64 s, double& rc, double& kinetic, double* x, Ws rova3, Ws scratch,
              Ws rez, Ws w) {
  if (!is_true(issmooth(StateView(w, s)[pstate::kClass], w))) return;
  SmoothEnds ends = smooth_ends(root, s, rova3, scratch, rez, w);
  const SmoothSetting st = smooth_setting(root, s, w);
  const i64 i1 = st.first_interstitial();
  const i64 d = st.dependent;
  // The composition is cleared before the checks, so the early return leaves zeros in x and does
  // not touch rc and kinetic.
  std::fill(x, x + kSmoothElements, 0.0);
  // Without an interstitial there is no paraequilibrium to mix with (its
  // solver has left its error pending).
  if (i1 < 1 || d < 1 || d > st.nel) return;
  // The interstitial takes its paraequilibrium content unmixed. The dependent element starts at 1
  // and gives up what each other substitutional element gets; the interstitial is not subtracted.
  x[i1 - 1] = ends.x_pe[i1 - 1];
  x[d - 1] = 1.0;
  const double reference = st.x0[i1 - 1] * ends.m[i1 - 1];
  for (i64 e = 1; e <= st.nel; ++e) {
    if (e == i1 || e == d) continue;
    // Each element is measured by its matrix content times mobility against the same product of
    // the interstitial. With a weight of 0.5, ends of 0.02 and 0.10 mix to 0.06, and in a
    // three-element alloy the dependent element is left with 0.94.
    const double weight = smooth_weight(st.x0[e - 1] * ends.m[e - 1] / reference, ends.go, ends.gp);
    x[e - 1] = (1.0 - weight) * ends.x_pe[e - 1] + weight * ends.x_oe[e - 1];
    x[d - 1] -= x[e - 1];
  }
  gchkasm2(root, s, st.x0.data(), x, ends.mu.data(), ends.m.data(), rc, kinetic, rova3, scratch,
           rez, w);
}

void calsmtp2(i64 root, i64 s, double* rcvalue, double* kpara, double* conpre, Ws rova3,
              Ws scratch, Ws rez, Ws w) {
  if (!is_true(issmooth(StateView(w, s)[pstate::kClass], w))) return;
  SmoothEnds ends = smooth_ends(root, s, rova3, scratch, rez, w);
  const SmoothSetting st = smooth_setting(root, s, w);
  const double* x0 = st.x0.data();
  gchkasm2(root, s, x0, ends.x_oe.data(), ends.mu.data(), ends.m.data(), rcvalue[0], kpara[0],
           rova3, scratch, rez, w);
  gchkasm2(root, s, x0, ends.x_pe.data(), ends.mu.data(), ends.m.data(),
           rcvalue[kSmoothCandidates - 1], kpara[kSmoothCandidates - 1], rova3, scratch, rez, w);
  crtcarr2(st.nel, st.first_interstitial(), st.dependent, x0, ends.x_oe.data(), ends.x_pe.data(),
           conpre);
  std::array<double, kSmoothElements> x{};
  // The loop covers the end rows too, so rcvalue[i - 1] and kpara[i - 1] belong to row i of conpre
  // throughout. calrcksm relies on this pairing.
  for (i64 i = 1; i <= kSmoothCandidates; ++i) {
    take_row(conpre, i, x.data());
    gchkasm2(root, s, x0, x.data(), ends.mu.data(), ends.m.data(), rcvalue[i - 1], kpara[i - 1],
             rova3, scratch, rez, w);
  }
}

void calrcksm(double r, const double* rcvalue, const double* kpara, const double* conpre,
              double& rc, double& kinetic, double* x) {
  i64 chosen = 1;
  // At or below the critical radius of the first row the orthoequilibrium candidate is kept
  // without a search.
  if (rcvalue[0] < r) {
    double best = kSearchStart;
    for (i64 i = 1; i <= kSmoothCandidates; ++i) {
      // For r = 2, a row with critical radius 1 and kinetic value 4 scores 2 * (1 - 0.5) = 1, and
      // one with 0.5 and 1 scores 0.5 * (2 - 0.5) = 0.75, so the first wins. The strict comparison
      // lets the lower row win a tie.
      const double growth = (kpara[i - 1] / r) * (1.0 / rcvalue[i - 1] - 1.0 / r);
      if (growth > best) {
        best = growth;
        chosen = i;
      }
    }
  }
  rc = rcvalue[chosen - 1];
  kinetic = kpara[chosen - 1];
  take_row(conpre, chosen, x);
}

void crtcarr2(i64 nel, i64 i1, i64 d, const double* x0, const double* x_oe, const double* x_pe,
              double* table) {
  if (nel == 3) return crtcar33(nel, i1, d, x0, x_oe, x_pe, table);
  std::fill(table, table + kCandidateTableReals, 0.0);
  put_row(table, 1, x_oe);
  put_row(table, kSmoothCandidates, x_pe);
  // Without a valid interstitial the table holds the two end rows and zeros between them.
  if (i1 < 1 || i1 > nel) return;
  const double c = x_oe[i1 - 1];
  const double e = x_pe[i1 - 1];
  const bool same_interstitial = std::abs(c - e) <= kPathTolerance;
  for (i64 j = 2; j < kSmoothCandidates; ++j) {
    // Row 2 lies one step of 1 / kSmoothCandidates away from the first end. The last row is not
    // computed here but is the second end itself.
    const double step = static_cast<double>(j - 1) / static_cast<double>(kSmoothCandidates);
    const double interstitial = same_interstitial ? c : c + (e - c) * step;
    candidate_entry(table, j, i1) = interstitial;
    double rest = 1.0;
    for (i64 l = 1; l <= nel; ++l) {
      if (l == i1 || l == d) continue;
      double value = x_oe[l - 1];
      if (same_interstitial) {
        value += (x_pe[l - 1] - x_oe[l - 1]) * step;
      } else if (std::abs(x_oe[l - 1] - x_pe[l - 1]) > kPathTolerance) {
        // On the line through the matrix composition; an element that both
        // ends hold alike keeps its content.
        value += (x_oe[l - 1] - x0[l - 1]) / (x_oe[l - 1] - x_pe[l - 1]) * (interstitial - c);
      }
      candidate_entry(table, j, l) = value;
      rest -= value;
    }
    // The dependent element makes up the substitutional rest, as in the
    // three-element path.
    if (d >= 1 && d <= nel && d != i1) candidate_entry(table, j, d) = rest;
  }
}

void crtcar33(i64 /*nel*/, i64 i1, i64 d, const double* x0, const double* x_oe, const double* x_pe,
              double* table) {
  std::fill(table, table + kCandidateTableReals, 0.0);
  put_row(table, 1, x_oe);
  put_row(table, kSmoothCandidates, x_pe);
  i64 l3 = 0;
  for (i64 l = 1; l <= 3; ++l) {
    // Finds the element that is neither interstitial nor dependent: with i1 = 3 and d = 1 it is
    // element 2.
    if (l != i1 && l != d) l3 = l;
  }
  if (l3 == 0 || i1 < 1 || i1 > 3 || d < 1 || d > 3) return;
  const double c = x_oe[i1 - 1];
  const double e = x_pe[i1 - 1];
  for (i64 i = 1; i <= kSmoothCandidates - 2; ++i) {
    const double step = static_cast<double>(i) / static_cast<double>(kSmoothCandidates);
    double interstitial = c;
    double third = 0.0;
    if (std::abs(c - e) > kPathTolerance) {
      interstitial = c + (e - c) * step;
      // Follows the line from the orthoequilibrium content towards the matrix content. With c =
      // 0.01, e = 0.05 and step 0.25 the interstitial is 0.02; contents of 0.10 in x_oe and 0.02
      // in x0 then give 0.01 * 0.08 / -0.04 + 0.10 = 0.08, and the dependent element gets 0.92.
      third = (interstitial - c) * (x_oe[l3 - 1] - x0[l3 - 1]) / (c - e) + x_oe[l3 - 1];
    } else {
      // When both ends hold the same interstitial content, c - e would be a divisor near zero, so
      // the third element is interpolated straight between the two ends.
      third = x_oe[l3 - 1] + (x_pe[l3 - 1] - x_oe[l3 - 1]) * step;
    }
    candidate_entry(table, i + 1, i1) = interstitial;
    candidate_entry(table, i + 1, l3) = third;
    candidate_entry(table, i + 1, d) = 1.0 - third;
  }
}

}  // namespace vn
