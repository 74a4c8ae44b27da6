/*
 * Tests a calculated equilibrium against the global minimisation, or calculates one with qequil as
 * the fallback. Outcomes travel through the shared error state, so reserr has to clear a pending
 * code before the next calculation.
 */
#include "zuvo/global/global_test.hpp"

#include <array>

#include "bridge/bridge.hpp"
#include "zuvo/global/global_minimiser.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/equilibrium/result_acceptance.hpp"
#include "zuvo/global/global.hpp"
#include "zuvo/equilibrium/rova3_options.hpp"

namespace vn {

void qbscae(i64 mode, i64* result, Ws w, Ws g) {
  NewPhaseListView handed(result);
  if (roptim2.mode < 0) {
    handed.clear();
    return;
  }
  i64 level = 10;
  i64 unit = 0;
  if (mode == -1) {
    i64 unlinked = -1;
    qsstor(1, unlinked, 1, w, w, g);
    level = 30;
    unit = -1;
  } else if (mode > 0) {
    unit = output_unit();
  }
  i64 counter = 0;
  i64 flag = 1;
  i64 add = 0;
  i64 remove = 0;
  qthiss(1, counter, flag, add, remove, w, g);
  if (error_pending()) return;
  double t = 0.0;
  qgval("T", t, w, g);
  NewPhaseList newphl{};
  qmjbsv1(level, unit, newphl.words(), w, g);
  if (error_pending()) {
    handed.copy_head(newphl.view());
    // The list head is handed back on failure, but only kNotGlobal is cleared; other codes stay
    // pending for the caller.
    if (fel1.code != kNotGlobal) return;
    reserr();
  }
  qgval("T", t, w, g);
  if (mode == -1) {
    counter = 0;
    flag = 1;
    qthiss(1, counter, flag, add, remove, w, g);
    reserr();
  }
}

namespace {

void compute_equilibrium(Ws w, Ws g) {
  i64 result = 0;
  if (!global_minimisation_allowed(w)) {
    qequil(0, result, w, g);
    return;
  }
  NewPhaseList newphl{};
  qmjbsv1(0, output_unit(), newphl.words(), w, g);
  // kFreedomNotZero stays pending without a fallback; after other errors qequil calculates and job
  // 3 (30) tests its result.
  if (!error_pending() || fel1.code == kFreedomNotZero) return;
  reserr();
  qequil(0, result, w, g);
  if (error_pending()) return;
  newphl.clear();
  qmjbsv1(30, output_unit(), newphl.words(), w, g);
}

}  // namespace

void hold_to_plane(i64 rounds, Ws w, Ws g) {
  NewPhaseList newphl{};
  qmjbsv1(30, 0, newphl.words(), w, g);
  // A rounds of 2 allows two recalculations and three tests; kNotGlobal from the last test stays
  // pending.
  for (i64 round = 0; fel1.code == kNotGlobal && round < rounds; ++round) {
    reserr();
    i64 result = 0;
    qequil(0, result, w, g);
    if (error_pending()) return;
    newphl.clear();
    qmjbsv1(30, 0, newphl.words(), w, g);
  }
}

void computeequilibrium(Ws w, Ws g) {
  compute_equilibrium(w, g);
  // The result is checked only when no error is pending.
  if (!error_pending()) equilibrium_result_holds(w, g);
}

}  // namespace vn
