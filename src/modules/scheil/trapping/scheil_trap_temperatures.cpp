/*
 * Searches for two characteristic temperatures of the primary phase at the present composition.
 * calct0 finds where liquid and primary phase have equal GM, by stepping on the sign of getendfd.
 * calctnuc walks down from the liquidus until the driving force from calnucdf allows growth at the
 * given velocity. Each probe changes phase statuses or conditions in the private workspace and
 * puts the statuses back before returning. A search that fails sets the fatal flag and still
 * returns a temperature.
 */
#include "modules/scheil/trapping/scheil_trap_temperatures.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "zuvo/equilibrium/run_mode_entries.hpp"
#include "modules/scheil/scheil_phase_sets.hpp"
#include "modules/scheil/solute_trapping_variables.hpp"
#include "modules/scheil/trapping/scheil_trap_interface.hpp"
#include "modules/scheil/trapping/scheil_trap_stores.hpp"
#include "rez/data/elements.hpp"
#include "support/error_state.hpp"
#include "support/text.hpp"
#include "zuvo/equilibrium/condition_command.hpp"
#include "zuvo/equilibrium/state_variable_values.hpp"
#include "zuvo/stepmap/orthoequilibrium.hpp"

namespace vn {

namespace scheil_solute_trapping_variables {

namespace {

constexpr double kFirstStep = 20.0;
constexpr double kSmallestStep = 0.01;

Ws rova3() { return Ws(iwse.data()); }
Ws rez() { return Ws(iwsg.data()); }
Ws scratch() { return Ws(iwsw.data()); }

std::size_t n_of() { return static_cast<std::size_t>(std::clamp<i64>(numcomp, 0, kMaxComponents)); }

void restore_statuses() {
  ssetst(-1, 1, kScheilEntered, 0.0, rova3(), scratch(), rez());
  scheil_suspend_gas_phase(rova3(), scratch(), rez());
}

double single_gm(double t, i64 phase, i64 set) {
  singleph(t, phase, set, composition.data());
  double gm = 0.0;
  // GM has to be read while this phase alone is entered, before the statuses are restored.
  qgval("GM", gm, rova3(), rez());
  reserr();
  restore_statuses();
  return gm;
}

void search_failed(const char* routine, const char* text) {
  st2err(kTrapCapacityError, routine, text);
  fatal_solute_trap_error = true;
}

}  // namespace

// Negative when phase2 has the lower Gibbs energy at t.
double getendfd(double t, i64 phase1, i64 set1, i64 phase2, i64 set2) {
  const double g1 = single_gm(t, phase1, set1);
  const double g2 = single_gm(t, phase2, set2);
  return g2 - g1;
}

// Moves down by s while phase2 is the less stable, and up by s, then halving it, once it is the
// more stable. Eleven upward moves bring 20 below 0.01 (20 / 2048 = 0.0098) and end the search.
// The upward moves total less than 40 K, so tstart must not lie further than that below the
// answer.
double t0_step(i64 phase1, i64 set1, i64 phase2, i64 set2, double tstart) {
  double t = tstart;
  double s = kFirstStep;
  for (;;) {
    const double d = getendfd(t, phase1, set1, phase2, set2);
    if (d == 0.0 || s < kSmallestStep) return t;
    if (d < 0.0) {
      t += s;
      s /= 2.0;
    } else {
      t -= s;
      if (t < kLowestSearchTemperature) {
        search_failed("T0_STEP", "No T0 temperature found above 1 K");
        return t + s;
      }
    }
  }
}

void calct0(double& t0) { t0 = t0_step(iliquid, cs_liquid, iprimary, cs_primary, liquidus); }

void setcpord(const double* x, double* xm) {
  for (std::size_t i = 0; i < n_of(); ++i) {
    i64 k = 0;
    gsela(trim_blanks(component[i]), k, rez());
    // Reorders fractions to the element numbering of the workspace; a component without a valid
    // index is skipped, so xm must be zeroed by the caller.
    if (k >= 1 && k <= static_cast<i64>(kMaxComponents)) xm[k - 1] = x[i];
  }
  reserr();
}

double calnucdf(double t, i64 primary, i64 primary_set, i64 liquid, i64 liquid_set) {
  double p0 = 0.0;
  // The pressure is read first because clearing all conditions below would lose it. Only N and P
  // are set again; T and the fractions come with the next equilibrium.
  qgval("P", p0, rova3(), rez());
  std::array<double, kMaxComponents> xm{};
  setcpord(composition.data(), xm.data());
  std::array<double, kMaxComponents> xp{};
  std::array<double, kMaxComponents> xim{};
  std::array<double, kMaxComponents> xip{};
  std::array<double, kMaxComponents> amu{};
  std::array<double, kMaxComponents> work{};
  double df = 0.0;
  qorthde(-1, liquid, liquid_set, primary, primary_set, xm.data(), t, df, xp.data(), xim.data(), xip.data(),
          amu.data(), work.data(), rova3(), rez());
  // An error counts as zero driving force, which makes calctnuc go on to a lower temperature when
  // velocity is positive.
  const double answer = error_pending() ? 0.0 : -df;
  reserr();
  restore_statuses();
  std::string line = "*=NONE";
  i64 pos = 0;
  qbsetc(line, pos, 0, rova3(), rez());
  pos = 0;
  qbstcr("N", pos, 1, 1.0, rova3(), rez());
  pos = 0;
  qbstcr("P", pos, 1, p0, rova3(), rez());
  reserr();
  return answer;
}

void calctnuc(double& tn) {
  // A zero step would repeat the same temperature for ever; the negated test catches NaN too.
  if (!(dtstep > 0.0)) {
    search_failed("CALCTNUC", "Temperature step must be positive");
    tn = liquidus;
    return;
  }
  double t = liquidus + dtstep;
  for (;;) {
    t -= dtstep;
    if (t < kLowestSearchTemperature) {
      search_failed("CALCTNUC", "No nucleation temperature found above 1 K");
      tn = t + dtstep;
      return;
    }
    const double d = calnucdf(t, iprimary, cs_primary, iliquid, cs_liquid);
    if (d > 0.0) continue;
    // Growth speed is the limit times 1 - exp(d / RT): d = -1000 J/mol at 1000 K gives about 0.11
    // of it. The factor stays below 1, so a velocity above the limit ends in the failure branch.
    if (velocity > kLimitingGrowthSpeed * (1.0 - std::exp(d / (kGasConstant * t)))) continue;
    tn = t;
    return;
  }
}

}  // namespace scheil_solute_trapping_variables

}  // namespace vn
