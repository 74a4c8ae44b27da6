// The equilibrium of one Scheil step with its recovery.
#include "zuvo/console/scheil_step_equilibrium.hpp"

#include <string>
#include "zuvo/console/scheil_log.hpp"

#include "bridge/bridge.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/host_messages.hpp"
#include "support/record_chain.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"
#include "zuvo/console/rova3_monitor.hpp"
#include "zuvo/equilibrium/degrees_of_freedom.hpp"
#include "zuvo/equilibrium/equation_system.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/equilibrium/equilibrium_records.hpp"
#include "zuvo/equilibrium/newton_step.hpp"
#include "zuvo/equilibrium/phase_set_search.hpp"
#include "zuvo/global/global.hpp"
#include "zuvo/global/global_minimiser.hpp"

namespace vn {

namespace {

constexpr double kSearchStart = 1e30;
constexpr double kCloseGlobal = 1.01;
constexpr double kCloseLocal = 1.1;
constexpr double kLowerGlobal = 0.1;
constexpr double kLowerLocal = 0.01;
constexpr i64 kGlobalTestMode = 30;
constexpr i64 kGlobalMinimisationMode = 0;

// One iteration of the current set; true when it reports a phase to add or
// to remove.
bool iterate_once(Ws w, Ws g) {
  i64 counter = 0;
  i64 flag = 1;
  i64 add = 0;
  i64 remove = 0;
  qthiss(1, counter, flag, add, remove, w, g);
  return add != 0 || remove != 0;
}

// The direct iteration from the present constitutions: with more stable
// phases than the phase rule allows, the one with the smallest amount is
// made unstable, until the count fits. True when the iteration reports a
// change of the phase set.
bool direct_iteration(Ws w, Ws g) {
  const i64 eq = w[r3h::kCurrent];
  qcomix(w, g);
  if (error_pending()) return false;
  qtpini(eq, w, g);
  if (error_pending()) return false;
  for (;;) {
    iqfri(w);
    if (error_pending()) return false;
    if (qkod.free_potentials - qkod.potential_conditions >= qkod.phases_in_set) break;
    i64 smallest = 0;
    double least = kSearchStart;
    for (const i64 rec : chain(w, w[eq + eqw::kPhases])) {
      if (w[rec + zpw::kStatus] != 1) continue;
      const double amount = loadr(rec + zpw::kAmount, w);
      if (amount < least) {
        least = amount;
        smallest = rec;
      }
    }
    if (smallest == 0) break;
    w[smallest + zpw::kStatus] = 0;
    storr(smallest + zpw::kAmount, w, 0.0);
    storr(smallest + zpw::kDrivingForce, w, 0.0);
  }
  i64 count = 0;
  i64 apply = 0;
  qnewva(count, apply, 0.0, w, g);
  if (error_pending()) return false;
  qiniid(w, g);
  if (error_pending()) return false;
  w[eq + eqw::kIterations] = 0;
  return iterate_once(w, g);
}

// The search for the stable set with start-value recovery, then the
// calculation.
void search_and_calculate(Ws w, Ws g) {
  i64 kph = 0;
  qbquil(0, kph, w, g);
  if (error_pending()) return;
  i64 result = 0;
  qequil(0, result, w, g);
}

// The smallest site fraction of the phase records with a positive amount.
double smallest_present_fraction(Ws w) {
  double ymin = 1.0;
  const i64 eq = w[r3h::kCurrent];
  for (const i64 rec : chain(w, eq > 0 ? w[eq + eqw::kPhases] : 0)) {
    if (loadr(rec + zpw::kAmount, w) <= 0.0) continue;
    for (i64 k = 0; k < w[rec + zpw::kFractions]; ++k) {
      ymin = std::min(ymin, loadr(rec + zpw::kFirstFraction + k, w));
    }
  }
  return ymin;
}

// Lowers the smallest site fraction y to factor * y when the present
// fractions reach down to closeness * y; true when it was lowered.
bool lower_limit(double closeness, double factor, Ws w) {
  const double y = loadr(r3h::kSmallestFraction, w);
  if (smallest_present_fraction(w) > closeness * y) return false;
  const double lowered = factor * y;
  scheil_log_line(" Lowering smallest site-fraction from " + fmt_e(y, 12, 5) + " to " +
                  fmt_e(lowered, 12, 5));
  scheil_log_line(" and recalculating equilibrium");
  storr(r3h::kSmallestFraction, w, lowered);
  return true;
}

// One calculation with global minimisation; false when the result must be
// recomputed with the global minimisation.
bool calculate_and_test(Ws w, Ws g, bool check) {
  const bool changed = direct_iteration(w, g);
  if (error_pending()) return false;
  if (changed) {
    search_and_calculate(w, g);
    if (error_pending()) return false;
    if (iterate_once(w, g) && !error_pending()) search_and_calculate(w, g);
    if (error_pending()) return false;
  }
  if (!changed && !check) return true;
  NewPhaseList newphl;
  qmjbsv1(kGlobalTestMode, output_unit(), newphl.words(), w, g);
  if (!error_pending() && newphl.record() == 0) return true;
  reserr();
  scheil_log_line(" Not true equilibrium, recalculating with global minimization");
  return false;
}

}  // namespace

void scheil_compute_eq(bool global, Ws w, Ws further, Ws g, bool check) {
  for (;;) {
    if (global) {
      if (!calculate_and_test(w, g, check)) {
        reserr();
        NewPhaseList newphl;
        qmjbsv1(kGlobalMinimisationMode, output_unit(), newphl.words(), w, g);
        reserr();
        search_and_calculate(w, g);
      }
      reserr();
      if (loadr(r3h::kSmallestFraction, w) > kScheilLowestLimitGlobal &&
          lower_limit(kCloseGlobal, kLowerGlobal, w)) {
        continue;
      }
      return;
    }
    const bool changed = direct_iteration(w, g);
    if (error_pending()) {
      reserr();
      std::string line = "compute-equilibrium -  !";
      i64 pos = 0;
      qequic(line, pos, w, further, g, static_cast<i64>(line.size()));
    } else if (changed) {
      search_and_calculate(w, g);
      if (!error_pending()) {
        const bool again = iterate_once(w, g);
        if (error_pending()) {
          reserr();
        } else if (again) {
          search_and_calculate(w, g);
        }
      }
    }
    if (!error_pending()) return;
    reserr();
    if (loadr(r3h::kSmallestFraction, w) <= kScheilLowestLimitLocal) {
      st2err(7856, "SCHCE", "Equilibrium calculation failed");
      return;
    }
    if (!lower_limit(kCloseLocal, kLowerLocal, w)) return;
  }
}

}  // namespace vn
