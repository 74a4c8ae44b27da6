#include "zuvo/equilibrium/equilibrium_driver.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "bridge/bridge.hpp"
#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "rez/console/console.hpp"
#include "rez/gibbs/models.hpp"
#include "support/record_chain.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/equilibrium/iteration_phase_data.hpp"
#include "zuvo/equilibrium/species_table.hpp"

namespace vn {

namespace {

constexpr double QSMALL = 1.0e-4;
constexpr double kTrialAmount = 0.001;
constexpr double kCoincidingForce = 1.0e-8;
constexpr double kNoForce = 1.0e20;
constexpr i64 kMaxSavedPhases = 50;
constexpr std::size_t kMessageLength = 72;
constexpr double kRaisedSmallestFraction = 3.0e-12;
constexpr std::size_t kMostDroppedEmpty = 20;

// Constitutions of the phases in the set, saved while the driver tries
// which phase should leave: the record of each and where its fractions
// begin in the store. The store grows to what the phases need and keeps
// its size between calls.
struct SavedConstitutions {
  i64 count = 0;
  i64 records[kMaxSavedPhases] = {};
  std::size_t first[kMaxSavedPhases + 1] = {};
  std::vector<double> fractions;
};
SavedConstitutions saved;
// Default constitution of one set.
std::array<double, kMaxIdealConstituents> default_fractions{};

// The state of one call that the steps share.
struct DriverState {
  DriverForm form;
  i64 eq = 0;
  i64 interval = 0;
  i64 counter = 0;
  i64 flag = 1;
  i64 temperature = 0;  // the T potential record
  double start_temperature = 0.0;
  // Phases taken out of a converged set because they had no amount and
  // their rows depended on the others' (each only once in a call).
  std::array<i64, kMostDroppedEmpty> dropped_empty{};
  std::size_t dropped_count = 0;
};

i64 status_of(i64 loc, Ws w) { return w[loc + zpw::kStatus]; }
void set_phase(i64 loc, i64 status, double amount, Ws w) {
  w[loc + zpw::kStatus] = status;
  storr(loc + zpw::kAmount, w, amount);
}

// One iteration pass with the call's phase-matrix schedule; false on error.
bool pass(DriverState& s, i64& add, i64& remove, Ws w, Ws g) {
  add = 0;
  remove = 0;
  qthiss(s.interval, s.counter, s.flag, add, remove, w, g);
  return !error_pending();
}

i64 pending_code() {
  i64 code = 0;
  sg2err(code);
  return code;
}

// Removes, before the first iteration, the surplus of phases over the free
// potentials less the potential conditions: each time the status-1 phase
// with the smallest amount (the later one of equal amounts).
bool trim_initial_phase_set(i64 eq, Ws w) {
  const i64 surplus = qkod.phases_in_set - (qkod.free_potentials - qkod.potential_conditions);
  for (i64 k = 0; k < surplus; ++k) {
    i64 smallest = 0;
    double least = 1.0e30;
    for (const i64 p : chain(w, w[eq + eqw::kPhases])) {
      if (status_of(p, w) != 1) continue;
      const double amount = loadr(p + zpw::kAmount, w);
      if (amount <= least) {
        least = amount;
        smallest = p;
      }
    }
    if (smallest == 0) {
      st2err(kTooManyPhases, "QEQUIL", "TOO MANY PHASES AT FIRST EQUILIBRIA");
      return false;
    }
    set_phase(smallest, 0, 0.0, w);
    storr(smallest + zpw::kDrivingForce, w, 0.0);
  }
  return true;
}

// Saves the constitutions of the phases whose status is at least `lowest`
// (at most 50): by default those in the set.
bool save_constitutions(i64 eq, Ws w, Ws g, i64 lowest = 1) {
  saved.count = 0;
  std::size_t used = 0;
  PhaseStructure s;
  for (const i64 p : chain(w, w[eq + eqw::kPhases])) {
    if (saved.count >= kMaxSavedPhases) break;
    if (status_of(p, w) < lowest) continue;
    if (!load_phase_structure(w[p + zpw::kPhase], w[p + zpw::kSet], false, s, g)) return false;
    const std::size_t n = s.fractions.size();
    if (saved.fractions.size() < used + n) saved.fractions.resize(used + n);
    std::copy_n(s.fractions.begin(), n, saved.fractions.begin() + static_cast<std::ptrdiff_t>(used));
    saved.records[saved.count] = p;
    saved.first[saved.count] = used;
    used += n;
    ++saved.count;
    saved.first[saved.count] = used;
  }
  return true;
}

// T (when free) and the saved constitutions back as they were before a
// trial.
void restore_constitutions(DriverState& s, double temperature, Ws w, Ws g) {
  if (s.temperature != 0 && w[s.temperature + ptw::kStatus] == 0) {
    storr(s.temperature + ptw::kValue, w, temperature);
    qtpini(s.eq, w, g);
  }
  for (i64 k = 0; k < saved.count; ++k) {
    const i64 p = saved.records[k];
    i64 set = w[p + zpw::kSet];
    gspyf(w[p + zpw::kPhase], set, saved.fractions.data() + saved.first[k], g);
    if (error_pending()) return;
    qtrany(p, w, g);
  }
}

// Ends a trial of step "which phase leaves": the tried phase goes back with
// its amount, T (when free) and the saved constitutions are restored.
void end_trial(DriverState& s, i64 tried, double amount, Ws w, Ws g) {
  set_phase(tried, 1, amount, w);
  restore_constitutions(s, s.start_temperature, w, g);
}

enum class Next { kIterate, kEnd };

// A smallest site fraction below the relative precision may be what keeps
// every phase in: it is raised to 3E-12, with a note on the error unit.
// False when it is not below the precision.
bool raise_smallest_fraction(Ws w) {
  const double old = loadr(r3h::kSmallestFraction, w);
  if (!(old < allbl3.relative_precision)) return false;
  storr(r3h::kSmallestFraction, w, kRaisedSmallestFraction);
  if (error_unit() > 0) {
    write_list(error_unit(),
               {"QEQUILS convergence problem, increasing smallest", " site fraction from ", old,
                " to hardware precision ", kRaisedSmallestFraction,
                ".  You can restore using SET-NUMERICAL-LIMITS"});
  }
  return true;
}

// A phase has been added and another must leave: each status-1 phase but
// the added one is tried out of the set.
Next choose_phase_to_leave(DriverState& s, i64 added, Ws w, Ws g) {
  if (!save_constitutions(s.eq, w, g)) return Next::kEnd;
  i64 best = 0;
  double best_force = kNoForce;
  for (const i64 tried : chain(w, w[s.eq + eqw::kPhases])) {
    if (status_of(tried, w) != 1 || tried == added) continue;
    const double amount = loadr(tried + zpw::kAmount, w);
    set_phase(tried, 0, 0.0, w);
    bool retried = false;
    for (;;) {
      i64 add = 0;
      i64 remove = 0;
      if (!pass(s, add, remove, w, g)) {
        const i64 code = pending_code();
        if (code == kTooManyIterations) {
          // Restores the trial but keeps the error for the caller.
          i64 c = 0;
          std::string name;
          std::string message(512, ' ');
          sg3err(c, name, message);
          reserr();
          end_trial(s, tried, amount, w, g);
          reserr();
          st2err(c, name, message);
          return Next::kEnd;
        }
        reserr();
        if (code == kConditionsNotFulfilled && !retried) {
          retried = true;
          storr(added + zpw::kAmount, w, 1.0);
          continue;
        }
      } else if (remove != 0) {
        if (remove != added) {
          set_phase(remove, 0, 0.0, w);
          set_phase(tried, 1, 1.0, w);
          return Next::kIterate;
        }
      } else if (add == 0) {
        return Next::kIterate;
      } else if (add != tried) {
        const double force = loadr(add + zpw::kDrivingForce, w);
        if (force < best_force) {
          best_force = force;
          best = tried;
        }
      }
      break;
    }
    end_trial(s, tried, amount, w, g);
    if (error_pending()) return Next::kEnd;
  }
  if (best == 0) {
    if (s.form.raise_smallest && raise_smallest_fraction(w)) return Next::kIterate;
    st2err(kTooManyPhases, "QEQUIL", "TOO MANY PHASES TAKING PART IN EQUILIBRIUM");
    return Next::kEnd;
  }
  set_phase(best, 0, 0.0, w);
  return Next::kIterate;
}

// A converged set whose Gibbs-energy rows depend on each other leaves a
// direction of the potentials that only rounding fixes: on a section where
// every phase keeps to one line of compositions, a solution phase met on
// that line with no amount adds nothing but such a row, and the potentials
// then run off along the free direction. The status-1 phase with the
// smallest amount leaves when that amount is nil; true when one left and
// the set must converge again. A phase leaves so at most once in a call:
// should it come back, it stays.
bool drop_empty_dependent_phase(DriverState& s, Ws w, Ws g) {
  constexpr double kEmptyAmount = 1.0e-8;
  iqfri(w);
  i64 dependent = 0;
  i64 inconsistent = 0;
  qdepeq(dependent, inconsistent, 1, 0, w, g);
  if (error_pending()) {
    reserr();
    return false;
  }
  if (dependent == 0) return false;
  i64 smallest = 0;
  double least = kEmptyAmount;
  for (const i64 p : chain(w, w[s.eq + eqw::kPhases])) {
    if (status_of(p, w) != 1) continue;
    const double amount = std::abs(loadr(p + zpw::kAmount, w));
    if (amount < least) {
      least = amount;
      smallest = p;
    }
  }
  const auto dropped = s.dropped_empty.begin() + static_cast<std::ptrdiff_t>(s.dropped_count);
  if (smallest == 0 || s.dropped_count == s.dropped_empty.size() ||
      std::find(s.dropped_empty.begin(), dropped, smallest) != dropped) {
    return false;
  }
  s.dropped_empty[s.dropped_count++] = smallest;
  set_phase(smallest, 0, 0.0, w);
  return true;
}

// A phase asked to be removed while a condition on a total fixes the amount
// of the system: take it out and find a phase set that converges.
Next remove_phase(DriverState& s, i64 removed, Ws w, Ws g) {
  iqfri(w);
  if (!(qkod.total_conditions > 0 && qkod.entered_phases > 1)) return Next::kIterate;
  set_phase(removed, 0, 0.0, w);
  i64 add = 0;
  i64 remove = 0;
  // A pass that wants the removed phase back would only start the same
  // round again: the phase has just run out of amount with that set. The
  // phases left out are tried instead, and the request is followed only
  // when none of them gives a set that converges as it is. (Where the
  // phases left fix fewer potentials than there are components, their
  // driving forces are taken on a plane the phases do not determine, and
  // the removed phase may be asked for on every round.)
  bool wants_removed_back = false;
  if (pass(s, add, remove, w, g)) {
    if (add != removed || remove != 0) {
      if (add != 0 && add != removed) set_phase(add, 1, QSMALL, w);
      return Next::kIterate;
    }
    wants_removed_back = true;
  } else if (pending_code() == kTooManyIterations) {
    return Next::kEnd;
  }
  reserr();
  // Each phase tried goes back as it was, the tried one too, so that a
  // trial leaves no constitution behind that the driving forces no longer
  // follow.
  if (wants_removed_back && !save_constitutions(s.eq, w, g, 0)) return Next::kEnd;
  const double temperature = s.temperature != 0 ? loadr(s.temperature + ptw::kValue, w) : 0.0;
  for (const i64 p : chain(w, w[s.eq + eqw::kPhases])) {
    if (status_of(p, w) != 0 || p == removed) continue;
    set_phase(p, 1, kTrialAmount, w);
    if (pass(s, add, remove, w, g)) {
      if (add == 0 && remove == 0) return Next::kIterate;
    } else if (pending_code() == kTooManyIterations) {
      return Next::kEnd;
    }
    reserr();
    set_phase(p, 0, 0.0, w);
    if (wants_removed_back) {
      restore_constitutions(s, temperature, w, g);
      if (error_pending()) return Next::kEnd;
    }
  }
  if (wants_removed_back) return Next::kIterate;
  st2err(kNoStablePhaseSet, "QEQUIL", "CANNOT FIND STABLE PHASE SET");
  return Next::kEnd;
}

// True when an element has all but vanished from a set of phases that are
// all fixed, with no condition beyond T and P: the compositions are then
// the phases' own to find, and one with no trace of a component is the
// iteration's dead end, not a result. When a component's fractions reach
// the smallest site fraction in every phase of the set, its potential
// takes up what the phases' Gibbs energies do not share, the fractions
// move no more and the pass counts as converged: two fixed phases with no
// tie-line at the temperature end as the same pure component, their Gibbs
// energies apart.
bool component_vanished_from_fixed_phases(i64 eq, Ws w, Ws g) {
  constexpr i64 kActive = 1;
  constexpr double kVanishedFraction = 1.0e-9;
  constexpr double kSmallestFractions = 1000.0;
  for (const i64 c : chain(w, w[eq + eqw::kConditions])) {
    if (w[c + cnw::kStatus] == kActive) return false;
  }
  // The largest mole fraction of each element over the phases of the set.
  std::vector<double> largest;
  for (const i64 p : chain(w, w[eq + eqw::kPhases])) {
    const i64 status = w[p + zpw::kStatus];
    if (status < kStatusEntered) continue;
    if (status != kStatusFixed || !iteration::load_phase(p, w, g)) {
      reserr();
      return false;
    }
    const PhaseStructure& s = iteration::phase_data().s;
    std::vector<double> moles;
    double total = 0.0;
    std::size_t place = 0;
    for (i64 l = 0; l < s.nsub; ++l) {
      for (i64 k = 0; k < s.counts[static_cast<std::size_t>(l)]; ++k, ++place) {
        i64 n = 0;
        i64 elements[kMaxSpeciesEntries] = {};
        double factors[kMaxSpeciesEntries] = {};
        double atoms = 0.0;
        double charge = 0.0;
        qgssps(s.species[place], n, elements, factors, atoms, charge);
        for (i64 e = 0; e < n; ++e) {
          if (elements[e] <= 0) continue;
          const auto at = static_cast<std::size_t>(elements[e]);
          if (moles.size() <= at) moles.resize(at + 1, 0.0);
          const double amount = s.sites[static_cast<std::size_t>(l)] * s.fractions[place] * factors[e];
          moles[at] += amount;
          total += amount;
        }
      }
    }
    if (!(total > 0.0)) return false;
    if (largest.size() < moles.size()) largest.resize(moles.size(), 0.0);
    for (std::size_t e = 0; e < moles.size(); ++e) largest[e] = std::max(largest[e], moles[e] / total);
  }
  const double vanished = std::max(kVanishedFraction, kSmallestFractions * loadr(r3h::kSmallestFraction, w));
  // An element none of the phases holds at all is not one they lost.
  return std::any_of(largest.begin(), largest.end(), [&](double x) { return x > 0.0 && x < vanished; });
}

// Passes the error on with its message cut to 72 characters.
void pass_error_on() {
  i64 code = 0;
  std::string name;
  std::string message(512, ' ');
  sg3err(code, name, message);
  reserr();
  if (code == 0) return;
  qeqfel(2, code);
  const std::string_view text = trim_blanks(message);
  st2err(code, trim_blanks(name), text.substr(0, std::min(text.size(), kMessageLength)));
}

}  // namespace

void qeqfel(i64 /*where*/, i64 /*code*/) {}

void qpoini(i64 equilibrium, Ws w) {
  for (const i64 p : chain(w, w[equilibrium + eqw::kPotentials])) {
    storr(p + ptw::kCoefficient, w, 0.0);
  }
}

void native_qequil(i64 mode, i64& result, Ws w, Ws g) {
  GFunctionCalculation calculation;
  run_equilibrium_driver(mode, result, {}, w, g);
  mark_calculation_failed(error_pending(), w);
}

void run_equilibrium_driver(i64 mode, i64& result, const DriverForm& form, Ws w, Ws g) {
  DriverState s;
  s.form = form;
  // With no system read there is nothing to calculate: the caller gets
  // the console's error, never a success with no values.
  if (!system_defined("QEQUIL", w)) return;
  s.eq = iqpreq(w);
  if (s.eq == 0) return;
  s.interval = std::abs(mode);
  qcomix(w, g);
  qtpini(s.eq, w, g);
  if (error_pending()) return;
  if (!conditions_complete(w, g)) return;
  i64 unconverged = 0;
  i64 output_level = 0;
  qnewva(unconverged, output_level, 0.0, w, g);
  if (error_pending()) return;
  if (qkod.total_conditions > 0 && qkod.entered_phases == 0) {
    st2err(kNoVariableAmount, "QEQUIL",
           "NO PHASE WITH VARIABLE AMOUNT, PLEASE USE SET_ALL_START_VAL");
    return;
  }
  if (!trim_initial_phase_set(s.eq, w)) return;
  qdwrek(w);
  qcwrec(w, g);
  if (error_pending()) return;
  qpfind(s.temperature, 1, 0, w);
  if (error_pending()) return;
  s.start_temperature = loadr(s.temperature + ptw::kValue, w);
  w[s.eq + eqw::kIterations] = 0;
  qiniid(w, g);

  i64 added = 0;
  i64 added_at = 0;
  while (!error_pending()) {
    i64 add = 0;
    i64 remove = 0;
    if (!pass(s, add, remove, w, g)) {
      // A failure in the first iteration after an addition takes the added
      // phase out again.
      if (added == 0 || w[s.eq + eqw::kIterations] > added_at + 1) break;
      reserr();
      add = 0;
      remove = added;
    }
    if (remove != 0) {
      added = 0;
      if (mode < 0) {
        result = -remove;
        break;
      }
      if (remove_phase(s, remove, w, g) == Next::kEnd) break;
      continue;
    }
    if (add == 0) {
      // A negative mode leaves every change of the set to the caller.
      if (mode >= 0 && drop_empty_dependent_phase(s, w, g)) {
        added = 0;
        continue;
      }
      qbcqf(w, g);
      if (error_pending()) {
        reserr();
        pass(s, add, remove, w, g);
      }
      if (!error_pending() && component_vanished_from_fixed_phases(s.eq, w, g)) {
        if (form.from_start_values_again) {
          qbstrt(0, w, g);
          if (error_pending()) break;
          DriverForm again = form;
          again.from_start_values_again = false;
          run_equilibrium_driver(mode, result, again, w, g);
          return;
        }
        st2err(kConditionsNotFulfilled, "QEQUIL", "CONDITIONS CAN NOT BE FULLFILLED");
      }
      break;
    }
    if (mode < 0) {
      result = add;
      break;
    }
    // A new set that would coincide with a stable set of the same phase is
    // restarted from the default constitution instead.
    i64 nearest = 0;
    double distance = 0.0;
    if (form.coinciding_check) qmjphdist(add, nearest, distance, w, g);
    if (error_pending()) break;
    if (nearest != 0 && status_of(add, w) == 0 &&
        std::abs(loadr(add + zpw::kDrivingForce, w)) < kCoincidingForce) {
      i64 set = w[add + zpw::kSet];
      gsdyf(w[add + zpw::kPhase], set, default_fractions.data(), g);
      if (error_pending()) break;
      qtrany_normalize(add, w, g);
      continue;
    }
    set_phase(add, 1, QSMALL, w);
    iqfri(w);
    bool must_leave = qkod.phases_in_set > qkod.free_potentials - qkod.potential_conditions;
    if (!must_leave) {
      i64 dependent = 0;
      i64 inconsistent = 0;
      qdepeq(dependent, inconsistent, 1, 0, w, g);
      if (error_pending()) break;
      must_leave = dependent > 0;
    }
    added = add;
    added_at = w[s.eq + eqw::kIterations];
    if (!must_leave) continue;
    if (choose_phase_to_leave(s, add, w, g) == Next::kEnd) break;
  }
  pass_error_on();
}

void qbcqf(Ws w, Ws g) {
  const i64 eq = iqpreq(w);
  if (eq == 0) return;
  gstaba(g);
  for (const i64 p : chain(w, w[eq + eqw::kPhases])) {
    if (status_of(p, w) < -1) continue;
    const i64 phase = w[p + zpw::kPhase];
    if (gstsph(phase_bit::kIdeal, phase, g)) {
      storr(p + zpw::kStability, w, 1.0);
      continue;
    }
    double gm = 0.0;
    gmc(phase, w[p + zpw::kSet], gm, g);
    if (error_pending()) break;
    double value = 0.0;
    if (gstabt(value, phase, w[p + zpw::kSet], g)) storr(p + zpw::kStability, w, value);
  }
  gstabb(g);
}

void qdepeq(i64& dependent, i64& inconsistent, i64 selection, i64 potential_rows, Ws w, Ws g) {
  dependent = 0;
  inconsistent = 0;
  const i64 eq = iqpreq(w);
  if (eq == 0) return;
  const double tolerance = 0.01 * loadr(r3h::kAccuracy, w);
  i64 phases = 0;
  if (selection == 1) phases = qkod.entered_phases;
  if (selection == 2) phases = qkod.fixed_phases;
  if (selection == 3) phases = qkod.phases_in_set;
  const i64 rows = phases + (potential_rows == 1 ? qkod.potential_conditions : 0);
  const i64 columns = qkod.free_potentials;
  if (rows > kSystemDimension || columns > kSystemDimension) return;
  // Only the rows and columns that qlindp reads are cleared: the whole
  // system is 2 MB, and a sweep over all its columns touches 500 pages.
  for (i64 column = 1; column <= columns; ++column) {
    std::fill_n(qmat.at((column - 1) * kSystemDimension + 1), rows, 0.0);
  }
  double* rhs = qmat.at(kSystemRhsFirst);
  std::fill_n(rhs, rows, 0.0);
  i64 row = 0;
  for (const i64 p : chain(w, w[eq + eqw::kPhases])) {
    if (row >= phases) break;
    const i64 status = status_of(p, w);
    const bool selected = (selection == 1 && status == 1) || (selection == 2 && status > 1) ||
                          (selection == 3 && status > 0);
    if (!selected) continue;
    ++row;
    qgmequ(0, eq, p, row, w, g);
    if (error_pending()) return;
  }
  if (potential_rows == 1) {
    const double rt = qrt(w);
    for (const i64 c : chain(w, w[eq + eqw::kConditions])) {
      const i64 code = w[c + cnw::kCode];
      if (w[c + cnw::kStatus] != 1 || code < 7 || code > 9) continue;
      ++row;
      qpoini(eq, w);
      for (const i64 t : chain(w, w[c + cnw::kTerms])) {
        i64 pot = 0;
        qpfind(pot, 7, w[t + cnw::kTermIndices], w);
        if (error_pending()) return;
        storr(pot + ptw::kCoefficient, w, loadr(t + cnw::kTermFactor, w));
      }
      const double value = loadr(w[c + cnw::kValueWord], w);
      double b = value;
      if (code == 8) b = std::log(value);
      if (code == 9) b = value / rt;
      for (const i64 pot : chain(w, w[eq + eqw::kPotentials])) {
        const double coefficient = loadr(pot + ptw::kCoefficient, w);
        const i64 status = w[pot + ptw::kStatus];
        if (status == 1) b -= coefficient * loadr(pot + ptw::kValue, w);
        if (status != 0 || coefficient == 0.0) continue;
        i64 column = 0;
        const i64 kind = w[pot + ptw::kKind];
        if (kind == 1) column = iqmat[kTColumnWord];
        if (kind == 2) column = iqmat[kPColumnWord];
        if (kind == 7) column = iqmat[kPotentialColumnBase + w[pot + ptw::kComponent]];
        if (column > 0) qmat[(column - 1) * kSystemDimension + row] = coefficient;
      }
      rhs[row - 1] = b;
    }
  }
  std::vector<i64> row_flags(static_cast<std::size_t>(std::max<i64>(rows, 1)), 0);
  std::vector<i64> column_flags(static_cast<std::size_t>(std::max<i64>(columns, 1)), 0);
  qlindp(qmat.at(1), kSystemDimension, rows, columns, rhs, row_flags.data(), column_flags.data(),
         tolerance, dependent, inconsistent);
}

}  // namespace vn
