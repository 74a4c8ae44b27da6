#include "zuvo/stepmap/mapping_start_points.hpp"

#include <array>

#include "bridge/bridge.hpp"
#include "rez/data/data.hpp"
#include "support/console_units.hpp"
#include "support/error_state.hpp"
#include "support/packed_text.hpp"
#include "support/record_chain.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/global/global.hpp"
#include "zuvo/stepmap/axes.hpp"
#include "zuvo/stepmap/mapping_calculation.hpp"
#include "zuvo/stepmap/mapping_messages.hpp"
#include "zuvo/stepmap/mapping_step_helpers.hpp"
#include "zuvo/stepmap/result_store.hpp"
#include "zuvo/stepmap/start_constitution_repair.hpp"

namespace vn {

namespace {

constexpr i64 kInitialList = 2;
constexpr i64 kStartList = 3;
constexpr i64 kCodeX = 102;
// Repetitions of one automatic start value whose storing fails, and of the
// repair loop at one value, before the value is given up.
constexpr i64 kMostStoreTrials = 20;
constexpr i64 kMostRepairs = 50;

i64 pending_code() { return fel1.code; }

// Sets X(component) = value active, or switches it off, and looks the
// condition up; 0 when there is none.
i64 fraction_condition(i64 component, double value, bool active, Ws w, Ws g) {
  const i64 indices[4] = {component, 0, 0, 0};
  const double one = 1.0;
  qscond(1, kCodeX, indices, &one, value, 0.0, active ? 0 : -1, -1, 0, w, g);
  if (error_pending()) return 0;
  return iqfcon(1, kCodeX, indices, &one, w, g);
}

// Calculates one automatic start equilibrium: globally when allowed, else
// (or when that fails) locally and tested globally. False with nothing
// left set when no equilibrium came out.
bool automatic_calculation(bool global, Ws w, Ws g) {
  NewPhaseList newphl;
  if (global) {
    qmjbsv1(0, 0, newphl.words(), w, g);
    if (!error_pending()) return true;
    reserr();
  }
  i64 result = 0;
  qequil(0, result, w, g);
  if (error_pending()) {
    reserr();
    qbstrt(-1, w, g);
    qequil(0, result, w, g);
  }
  if (!error_pending() && global) {
    qmjbsv1(30, 0, newphl.words(), w, g);
    if (error_pending()) {
      map_log("Not true equilibrium!");
      reserr();
      qmjbsv1(10, 0, newphl.words(), w, g);
      if (error_pending()) {
        reserr();
        qequil(0, result, w, g);
        // The result calculated again with the phase the test brought in
        // is held to its plane as well: one still off it is no start point.
        if (!error_pending()) hold_to_plane(kPlaneHoldRounds, w, g);
      }
    }
  }
  if (!error_pending()) return true;
  reserr();
  return false;
}

// Calculates again until neither constitution repair asks for it. False
// with the error cleared when a calculation fails or it never settles.
bool settle_constitutions(Ws w, Ws g) {
  const i64 eq = w[r3h::kCurrent];
  for (i64 k = 0; k < kMostRepairs; ++k) {
    i64 result = 0;
    qequil(0, result, w, g);
    if (error_pending()) break;
    i64 put_aside = 0;
    qbrsph1(put_aside, eq, w, g);
    if (error_pending()) break;
    i64 entered = 1;
    qbrsph2(entered, eq, w, g);
    if (put_aside == 0 && entered == 0) return true;
  }
  reserr();
  return false;
}

// The automatic start points after the automatic set-up of a binary: at
// three values of the temperature axis, a two-phase equilibrium with the
// second phase held at zero amount, stored for both directions along it.
void automatic_start_points(bool global, Ws mapkod, Ws w, Ws g) {
  const i64 component = mapkod[10];
  const i64 axis1 = qispax.record(1);
  const i64 axis2 = qispax.record(2);
  const double lo = qaspax.minimum(2);
  const double hi = qaspax.maximum(2);
  const double step = qaspax.increment(2);
  const double values[3] = {lo + step, (lo + hi) * 0.5, hi - step};
  for (const double value : values) {
    for (i64 trial = 0;; ++trial) {
      if (trial == kMostStoreTrials) {
        st2err(1675, "QMBZPF", "START POINT COULD NOT BE STORED");
        return;
      }
      fraction_condition(component, 0.1, true, w, g);
      w[axis1 + axw::kDirection] = 0;
      w[axis2 + axw::kDirection] = 1;
      storr(axis2 + axw::kValue, w, value);
      qaxval(w, g);
      if (error_pending()) return;
      if (!automatic_calculation(global, w, g)) break;
      i64 fixed = 0;
      double amount = 0.0;
      qmbxph1(w[r3h::kCurrent], 1, fixed, amount, w, g);
      if (error_pending()) {
        reserr();
        break;
      }
      fraction_condition(component, 0.1, false, w, g);
      qaxval(w, g);
      if (error_pending()) return;
      if (!settle_constitutions(w, g)) break;
      // A start point that cannot be stored is calculated again from the
      // same value, the held phase released as it was found.
      qsseql(kStartList, 0, w, g);
      if (error_pending()) {
        map_log(" WARNING, FAILED TO STORE START POINT");
        reserr();
        w[fixed + zpw::kStatus] = 1;
        continue;
      }
      w[axis2 + axw::kDirection] = -1;
      qsseql(kStartList, 0, w, g);
      if (error_pending()) {
        reserr();
        w[axis2 + axw::kDirection] = 1;
        w[fixed + zpw::kStatus] = 1;
        continue;
      }
      w[axis2 + axw::kDirection] = 1;
      w[fixed + zpw::kStatus] = 0;
      storr(fixed + zpw::kAmount, w, 0.0);
      break;
    }
  }
  fraction_condition(component, 0.1, false, w, g);
  qaxval(w, g);
}

}  // namespace

void qmbtipzpf(Ws mapkod, Ws store, Ws w, Ws g) {
  const bool global = !testb(rova3_option::kGlobalOff, &w[r3h::kOptions]);
  qdwrek(w);
  if (!error_pending()) qcwrec(w, g);
  if (error_pending()) return;
  qaxnum(w, g);
  if (error_pending()) return;
  if (mapkod[5] <= 10) {
    if (iqfri(w) != 0) {
      st2err(1322, "QMBZPF", "NO CONDITION N=1");
      return;
    }
    if (!(system_elements(w) == 3 && qispax.count == 2)) {
      automatic_start_points(global, mapkod, w, g);
      return;
    }
  }
  i64 number = 0;
  i64 position = 0;
  qstloa(kInitialList, number, position, w, g);
  if (error_pending()) return;
  const bool initial = position != 0;
  const i64* bits = &w[r3h::kOptions];
  if (!testb(rova3_option::kNoAutoStart, bits) && qispax.count == 2 && mapkod[3] >= 0 &&
      (testb(rova3_option::kDefaultStartPoints, bits) || !initial)) {
    clrb(rova3_option::kDefaultStartPoints, &w[r3h::kOptions]);
    qmpsea(0, store, w, g);
    reserr();
  }
  qmpsteq(store, w, g);
}

void qglobtest(i64& flag, Ws w, Ws g) {
  flag = 1;
  NewPhaseList newphl;
  qmjbsv1(30, 0, newphl.words(), w, g);
  if (!error_pending()) return;
  flag = 0;
  const i64 code = pending_code();
  if (code == kGlobalTurnedOff) return;
  if (code == kNewSets) {
    map_log("Trying global minimization! 1");
    reserr();
    qmjbsv1(10, 0, newphl.words(), w, g);
  } else if (code == kNotGlobal) {
    reserr();
    const i64 loc = newphl.record();
    i64 other = 0;
    double distance = 0.0;
    if (loc > 0) qmjphdist(loc, other, distance, w, g);
    if (!error_pending() && other > 0 && distance < 0.1) {
      qmjswitch(loc, other, w, g);
      i64 add = 0;
      i64 remove = 0;
      if (!error_pending() && confirmed_calculation(false, true, add, remove, w, g) && add == 0 &&
          remove == 0) {
        qmjbsv1(30, 0, newphl.words(), w, g);
      }
    }
  }
  reserr();
  i64 result = 0;
  qequil(0, result, w, g);
}

void qbnfz(i64& rec, Ws w) {
  const i64 eq = rec;
  rec = 0;
  double best = 0.0;
  for (const i64 p : chain(w, w[eq + eqw::kPhases])) {
    if (w[p + zpw::kStatus] != 1) continue;
    const double amount = loadr(p + zpw::kAmount, w);
    if (amount > 0.0 && amount > best) {
      best = amount;
      rec = p;
    }
  }
}

void qmbxph1(i64 leq, i64 mode, i64& fixed, double& value, Ws w, Ws g) {
  double first = 0.0;
  bool seen = false;
  for (const i64 p : chain(w, w[leq + eqw::kPhases])) {
    if (w[p + zpw::kStatus] != 1) continue;
    double moles = 0.0;
    qpmass(0, -1, w[p + zpw::kPhase], w[p + zpw::kSet], moles, w, g);
    if (error_pending()) return;
    const double amount = loadr(p + zpw::kAmount, w);
    if (!seen) {
      first = amount * moles;
      seen = true;
      continue;
    }
    value = 0.5 * (first + amount * moles) / moles;
    storr(p + zpw::kAmount, w, value);
    w[p + zpw::kStatus] = 3;
    fixed = p;
    return;
  }
  if (mode == 1) st2err(1330, "QMB", "SINGLE PHASE REGION");
}

void qphname(std::string& name, i64 /*unused*/, i64 loc, Ws w, Ws g) {
  name.assign(24, ' ');
  i64 pos = 1;
  qphasw(w[loc + zpw::kPhase], w[loc + zpw::kSet], name, pos, w, g);
}

}  // namespace vn
