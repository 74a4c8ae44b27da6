/*
 * Computes equilibria in which one phase stands alone at a given composition, and a binary
 * diffusivity from an Arrhenius law. The phase calculations all go through single_phase, which
 * sets the conditions and works through a ladder of retries; release then clears the shared
 * equilibrium again. The pending error steers the control flow: the small helpers do nothing while
 * one stands, so a sequence of calls can run on and be tested once at its end. Each retry must
 * therefore clear the error first.
 */
#include "precipitation/core/single_phase_states.hpp"

#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "zuvo/equilibrium/run_mode_entries.hpp"
#include "precipitation/core/precipitation_records.hpp"
#include "precipitation/core/rova3_helpers.hpp"
#include "precipitation/core/run_services.hpp"
#include "rez/data/outside_services.hpp"
#include "rez/gibbs/outside_services.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "zuvo/console/rova3_monitor.hpp"
#include "zuvo/equilibrium/conditions.hpp"
#include "zuvo/equilibrium/state_variable_values.hpp"
#include "zuvo/global/global.hpp"
#include "zuvo/global/global_minimiser.hpp"
#include "zuvo/stepmap/paraequilibrium.hpp"
#include "rez/gibbs/getter_entries.hpp"
#include "zuvo/equilibrium/command_texts.hpp"

namespace vn {
namespace {

constexpr i64 kCodeT = 1;
constexpr i64 kCodeP = 2;
constexpr i64 kCodeLnActivity = 7;
constexpr i64 kCodeGm = 32;
constexpr i64 kCodeGf = 35;
constexpr i64 kCodeX = 102;
constexpr i64 kCodeN = 121;

void condition(i64 code, i64 component, double value, Ws rova3, Ws rez) {
  if (error_pending()) return;
  const i64 indices[4] = {component, 0, 0, 0};
  const double one = 1.0;
  qscond(1, code, indices, &one, value, 0.0, 0, -1, 0, rova3, rez);
}

void remove_condition(i64 code, i64 component, Ws rova3, Ws rez) {
  if (error_pending()) return;
  const i64 indices[4] = {component, 0, 0, 0};
  const double one = 1.0;
  qscond(1, code, indices, &one, 0.0, 0.0, -1, -1, 0, rova3, rez);
}

void compute(Ws rova3, Ws rez) {
  if (error_pending()) return;
  i64 result = 0;
  qequil(0, result, rova3, rez);
}

// The phase alone at the composition, with the retries from the start
// fractions and from all start values; true when an equilibrium stands.
// With `global` the global minimisation is the last resort, otherwise the
// activities of the components replace their mole fractions.
bool single_phase(i64 phase, i64 set, const double* y, i64 dependent, const double* cond,
                  const double* x, i64 elements, bool global, Ws rova3, Ws scratch, Ws rez) {
  qclearc(rova3);
  qsuspha(rova3);
  if (!error_pending()) qphsts(phase, set, 1, 1.0, rova3, rez);
  if (!error_pending()) rsi(rez);
  condition(kCodeT, 0, cond[0], rova3, rez);
  condition(kCodeP, 0, cond[1], rova3, rez);
  condition(kCodeN, 0, 1.0, rova3, rez);
  // T, P, the amount of 1 and the fractions of all but the dependent element make elements + 2
  // conditions, as many as an equilibrium needs: five for three elements. The dependent fraction
  // follows from the sum of 1.
  for (i64 k = 1; k <= elements; ++k) {
    if (k != dependent) condition(kCodeX, k, x[k - 1], rova3, rez);
  }
  // An error in the set-up is returned as it is, since the retries below would wipe it and compute
  // with conditions missing.
  if (error_pending()) return false;

  for (int attempt = 0; attempt < 2; ++attempt) {
    reserr();
    // The start fractions are loaded again for each attempt because a failed calculation may have
    // moved them.
    sgyfr(phase, set, y, rova3, rez);
    compute(rova3, rez);
    if (!error_pending()) return true;
  }
  reserr();
  std::string line = fixed_width(rova3_command::kForcedStartComputeLine, 80);
  i64 pos = 0;
  qequic(line, pos, rova3, scratch, rez, 80);
  if (!error_pending()) return true;
  reserr();
  if (global) {
    NewPhaseList newphl;
    qmjbsv1(0, 6, newphl.words(), rova3, rez);
  } else {
    // Each fraction removed is replaced by one activity condition, ln a = 0 or activity 1, so the
    // number of conditions stays at elements + 2.
    for (i64 k = 1; k <= elements; ++k) {
      if (k == dependent) continue;
      remove_condition(kCodeX, k, rova3, rez);
      condition(kCodeLnActivity, k, 0.0, rova3, rez);
    }
    compute(rova3, rez);
  }
  return !error_pending();
}

double phase_value(i64 code, i64 phase, i64 set, Ws rova3, Ws rez) {
  const i64 indices[4] = {phase, set, 0, 0};
  // The caller gets this 0 when an error is already pending, so the result needs an error test
  // before use.
  double value = 0.0;
  if (!error_pending()) qvacal(0, code, indices, value, rova3, rez);
  return value;
}

// Conditions removed and every phase entered, whatever went before; the
// error of a failed step stays pending.
void release(Ws rova3) {
  KeepPendingError keep;
  qclearc(rova3);
  qentpha(rova3);
}

}  // namespace

// Fills words 0, 4 and 5 of va only on success; after a failure they keep what they held before.
void getpro(i64 phase, i64 set, const double* y, i64 dependent, const double* cond,
            const double* x, i64 elements, double* va, Ws rova3, Ws scratch, Ws rez) {
  if (single_phase(phase, set, y, dependent, cond, x, elements, false, rova3, scratch, rez)) {
    // Formula units to moles of atoms.
    const double ratio = phase_value(kCodeGf, phase, set, rova3, rez) /
                         phase_value(kCodeGm, phase, set, rova3, rez);
    double g = 0.0;
    double v = 0.0;
    if (!error_pending()) gmc(phase, set, g, rez);
    if (!error_pending()) vmc(phase, set, v, rez);
    // ratio is the number of atoms in a formula unit: with 4, a g of -200000 becomes -50000 per
    // mole of atoms. After a skipped phase_value it can be infinite or undefined, so it is used
    // only when no error is pending.
    if (!error_pending()) {
      va[0] = g / ratio;
      va[4] = v / ratio;
      va[5] = 0.0;
    }
  }
  if (error_pending()) write_list(output_unit(), {"VN calculation failed in GETPRO!"});
  release(rova3);
}

void getlplp1(i64 root, i64 state, const double* x, Ws rova3, Ws scratch, Ws rez, Ws w,
              double* va) {
  const StateView st(w, state);
  const PrecipitateView prec(w, st[pstate::kPrecipitate]);
  const ClassView cls(w, st[pstate::kClass]);
  const PrecipitationConditionView c = condition_of(root, w);
  const std::array<double, 3> cond = {c[pcond::kTemperature], c[pcond::kPressure],
                                      c[pcond::kSystemSize]};
  std::array<double, 80> y{};
  for (i64 k = 0; k < 80; ++k) y[static_cast<std::size_t>(k)] = cls[RealWord<ClassRecord>{pclass::kSavedSiteFractions + k}];
  getpro(prec[pprec::kPhase], prec[pprec::kSet], y.data(), c[pcond::kDependent], cond.data(), x,
         element_count(root, w), va, rova3, scratch, rez);
}

void singphas(i64 phase, i64 set, const double* y, i64 dependent, const double* cond,
              const double* x, i64 elements, Ws rova3, Ws scratch, Ws rez) {
  if (!single_phase(phase, set, y, dependent, cond, x, elements, true, rova3, scratch, rez)) {
    swarnmes("VN calculation failed in SINGPHAS!");
    swarnmes(trim_blanks(fel2.message));
  }
  release(rova3);
}

void calcdc(i64 /*n*/, double* dij, Ws w) {
  const i64 root = w[kRootWord];
  if (element_count(root, w) != 2) {
    // A binary formula asked of another system: the operation is refused.
    write_list(output_unit(), {"THIS IS NOT A BINARY SYSTEM!"});
    st2err(3411, "CALCDC", "THIS IS NOT A BINARY SYSTEM!");
    return;
  }
  const PrecipitationConditionView c = condition_of(root, w);
  // With an activation energy of 83145, T = 1000 and a gas constant of 8.3145 the exponent is -10,
  // so a prefactor of 1e-4 gives about 4.5e-9. dij is written only here; after the refusal above
  // it is unchanged.
  dij[0] = double(c[pcond::kBinaryPrefactor]) *
           std::exp(-double(c[pcond::kBinaryActivation]) / (double(c[pcond::kTemperature]) * kMolarGasConstant));
}

}  // namespace vn
