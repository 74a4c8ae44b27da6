/*
 * Works out what the matrix and a class's precipitate look like at their interface, by two routes
 * that begin alike: set_up gathers the input and addgbeng puts the energy additions in force.
 * para2phs then leaves the whole calculation to one call of qparade1, while nple2phs runs two
 * equilibria in the ROVA-3 workspace, the second set up from what the first one shows. Failures
 * travel through the pending error, which is tested between steps so that later ones are skipped,
 * and each route reports it once before returning.
 */
#include "precipitation/core/interface_compositions.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include "zuvo/equilibrium/run_mode_entries.hpp"
#include "precipitation/core/driving_force_helpers.hpp"
#include "precipitation/core/element_utilities.hpp"
#include "precipitation/core/equilibrium_steps.hpp"
#include "precipitation/core/precipitation_records.hpp"
#include "precipitation/core/rova3_helpers.hpp"
#include "precipitation/core/run_services.hpp"
#include "support/error_state.hpp"
#include "zuvo/stepmap/paraequilibrium.hpp"

namespace vn {
namespace {

constexpr i64 kRecordedCode = 12;
constexpr std::size_t kWorkReals = 1000;

// What both calculations start from: the two phases, the alloy, the
// interstitials and the temperature.
struct InterfaceSetUp {
  i64 matrix = 0;
  i64 matrix_set = 0;
  i64 precipitate = 0;
  i64 precipitate_set = 0;
  i64 elements = 0;
  std::array<double, kParaMaxComponents> x0{};
  // The first ni places hold element numbers counted from 1, so element e has its composition at
  // x0[e - 1].
  std::array<i64, kMaxDrivingElements> interstitials{};
  i64 ni = 0;
  double t = 0.0;
};

InterfaceSetUp set_up(i64 root, i64 time_record, i64 class_record, Ws w) {
  InterfaceSetUp s;
  const TimeView tr(w, time_record);
  s.matrix = tr[ptime::kMatrixPhase];
  s.matrix_set = tr[ptime::kMatrixSet];
  const PrecipitateView p(w, ClassView(w, class_record)[pclass::kPrecipitate]);
  s.precipitate = p[pprec::kPhase];
  s.precipitate_set = p[pprec::kSet];
  const PrecipitationConditionView c = condition_of(root, w);
  s.elements = element_count(root, w);
  for (i64 e = 1; e <= s.elements; ++e) s.x0[e - 1] = c[nth(pcond::kAlloyComposition, e)];
  fnumz(root, s.interstitials.data(), s.ni, w);
  s.t = c[pcond::kTemperature];
  return s;
}

}  // namespace

// The record's energy is per mole of substitutional atoms, so it is multiplied by the phase's
// number of them: 100 J/mol on a phase with n = 3 sets 300.
void addgbeng(i64 root, Ws rez, Ws rova3, Ws w) {
  const i64 npre = condition_of(root, w)[pcond::kPrecipitates];
  i64 i = 0;
  for (const i64 p : chain<PrecipitateRecord>(w, RootView(w, root)[proot::kFirstPrecipitate])) {
    // The precipitate count of the condition record bounds the walk, so records chained beyond it
    // are passed over; a pending error ends it too.
    if (++i > npre || error_pending()) return;
    const PrecipitateView view(w, p);
    double n = 0.0;
    qcgnss(view[pprec::kPhase], view[pprec::kSet], n, rez);
    if (!error_pending())
      qcgmad(view[pprec::kPhase], view[pprec::kSet], n * view[pprec::kEnergyAddition], rova3, rez);
  }
}

void para2phs(i64 root, i64 time_record, i64 class_record, double* matrix_x,
              double* precipitate_x, Ws rova3, Ws /*scratch*/, Ws rez, Ws w) {
  // A class with neither condition leaves before the arrays are zeroed, so they and its
  // equilibrium amount keep their values.
  if (!is_true(isparaeq(class_record, w)) && !is_true(issmooth(class_record, w))) return;
  std::fill(matrix_x, matrix_x + kMaxDrivingElements, 0.0);
  std::fill(precipitate_x, precipitate_x + kMaxDrivingElements, 0.0);
  const InterfaceSetUp s = set_up(root, time_record, class_record, w);
  addgbeng(root, rez, rova3, w);
  double g = 0.0;
  std::array<double, kParaMaxComponents> xp{};
  std::array<double, kParaMaxComponents> xim{};
  std::array<double, kParaMaxComponents> xip{};
  std::array<double, kParaMaxComponents> amu{};
  std::vector<double> work(kWorkReals, 0.0);
  if (!error_pending())
    qparade1(3, s.matrix, s.matrix_set, s.precipitate, s.precipitate_set, s.ni,
             s.interstitials.data(), s.x0.data(), s.t, g, xp.data(), xim.data(), xip.data(),
             amu.data(), work.data(), rova3, rez);
  // After a failure both arrays are zero and the class's equilibrium amount is not touched.
  if (error_pending()) {
    tkserr("Calculation failed in PARA2PHS", kRecordedCode);
    return;
  }
  double fraction = 0.0;
  // When g is not positive the compositions stay zero and a fraction of 0 is stored for the class.
  if (g > 0.0) {
    for (i64 e = 1; e <= s.elements; ++e) {
      matrix_x[e - 1] = xim[e - 1];
      precipitate_x[e - 1] = xip[e - 1];
    }
    // The lever rule on the first interstitial.
    const i64 i1 = s.ni > 0 ? s.interstitials[0] : 0;
    if (i1 > 0) {
      // With 0.02 in the alloy, 0.01 in the matrix and 0.26 in the precipitate this gives 0.01 /
      // 0.25 = 0.04. Without an interstitial the fraction remains 0.
      fraction = (s.x0[i1 - 1] - matrix_x[i1 - 1]) / (precipitate_x[i1 - 1] - matrix_x[i1 - 1]);
    }
  }
  ClassView(w, class_record)[pclass::kEquilibriumAmount] = fraction;
}

// Unlike para2phs, this neither zeroes the arrays first nor writes the class's equilibrium amount.
void nple2phs(i64 root, i64 time_record, i64 class_record, double* matrix_x,
              double* precipitate_x, Ws rova3, Ws scratch, Ws rez, Ws w) {
  if (!is_true(isnpleeq(class_record, w))) return;
  const InterfaceSetUp s = set_up(root, time_record, class_record, w);
  addgbeng(root, rez, rova3, w);
  const i64 d = condition_of(root, w)[pcond::kDependent];
  // The first equilibrium is that of the alloy itself, with both phases entered and the matrix
  // starting with the whole amount. The energy additions set just before stay in force through
  // both equilibria.
  clear_and_suspend(rova3);
  if (s.matrix != 0 && !error_pending())
    qphsts(s.matrix, s.matrix_set, kPhaseEntered, 1.0, rova3, rez);
  if (s.precipitate != 0 && !error_pending())
    qphsts(s.precipitate, s.precipitate_set, kPhaseEntered, 0.0, rova3, rez);
  alloy_conditions(s.t, kStandardPressure, d, s.elements, s.x0.data(), rova3, rez);
  compute_with_fallbacks(rova3, scratch, rez);
  // Asked while the workspace still holds the first equilibrium, before the phase statuses change
  // below; after an error there is no major interstitial.
  const i64 m = error_pending() ? 0 : majorint(root, class_record, rova3, rez, w);
  // The precipitate alone with the alloy's substitutional ratios; its
  // major interstitial follows the matrix, interstitials it cannot hold
  // are absent.
  if (!error_pending()) qphsts(s.matrix, s.matrix_set, kPhaseFixed, 0.0, rova3, rez);
  // The matrix, fixed at amount 0, takes up no atoms but must still be in equilibrium, so the
  // overall composition conditions describe the precipitate.
  if (!error_pending()) qphsts(s.precipitate, s.precipitate_set, kPhaseEntered, 0.0, rova3, rez);
  for (i64 i = 0; i < s.ni && !error_pending(); ++i) {
    const i64 e = s.interstitials[static_cast<std::size_t>(i)];
    if (e == m) {
      // Fixing the matrix adds a condition, and giving up this element's composition makes room
      // for it. The other interstitials keep the alloy's value unless the precipitate cannot hold
      // them.
      release_composition(e, rova3, rez);
    } else if (is_true(nonexint(e, root, class_record, rez, w))) {
      one_term_condition(pvar::kX, e, 0, 0.0, rova3, rez);
    }
  }
  compute_with_fallbacks(rova3, scratch, rez);
  if (s.precipitate != 0)
    phase_composition(s.precipitate, s.precipitate_set, s.elements, precipitate_x, rova3, rez);
  if (s.matrix != 0) phase_composition(s.matrix, s.matrix_set, s.elements, matrix_x, rova3, rez);
  if (error_pending()) {
    tkserr("Calculation failed in NPLE2PHS", kRecordedCode);
    return;
  }
  // Reached only after success; a failure returns above and leaves the conditions and phase
  // statuses in place.
  clear_and_suspend(rova3);
}

}  // namespace vn
